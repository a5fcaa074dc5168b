#include "filecommand.h"

#include "application.h"
#include "commandlang.h"
#include "fileeditor.h"
#include "tablebrowse.h"

#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/foreignindex.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/mainformlist.h"
#include "ui/msgbox.h"
#include "ui/notice.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace veld::ui::shell {

namespace {

QString appDataFolder()
{
    ShellApplication* app = ShellApplication::instance();
    return app ? app->dataFolder() : QString();
}

// The list of saved commands is a pick list in the framework; opening one
// hides the open windows from the count, as the command window does.
void forgetOpenWindows()
{
    if (Application* app = Application::instance())
        while (app->formInstanceCount() > 0)
            app->lowerFormInstanceCount();
}

MainButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new MainButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    return b;
}

}  // namespace

FileCommandForm::FileCommandForm() : FileCommandForm(programWideTables(), appDataFolder()) {}

FileCommandForm::FileCommandForm(dbf::TableSet& tables, const QString& dataFolder)
    : MainFormModal(nullptr, &tables), m_tables(tables), m_dataFolder(dataFolder)
{
    setName(QStringLiteral("file_command"));
    setCaption(QStringLiteral("Příkaz"));
    setCtoolbar(QStringLiteral("maintoolbar"));
    build();
}

void FileCommandForm::build()
{
    m_command = new MainEditBox(this);
    m_command->setObjectName(QStringLiteral("edtPrikaz"));
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("edtVystup"));
    m_output->setReadOnly(true);
    m_run = button(this, "btnPrikaz", QStringLiteral("&Provést příkaz"));
    m_save = button(this, "Mainbutton1", QStringLiteral("&Uložit příkaz"));
    m_pick = button(this, "Mainbutton2", QStringLiteral("&Vybrat příkaz"));
    m_drop = button(this, "Mainbutton3", QStringLiteral("&Zrušit příkaz"));
    auto* close = new MainBtnCloseModal(this);
    close->setObjectName(QStringLiteral("Mainbtnclose_modal1"));
    m_run->setClick([this] { btnPrikaz(); });
    m_save->setClick([this] { saveCommand(); });
    m_pick->setClick([this] { pickCommand(); });
    m_drop->setClick([this] { dropCommand(); });

    auto* buttons = new QHBoxLayout;
    for (QWidget* b : {static_cast<QWidget*>(m_run), static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_pick),
                       static_cast<QWidget*>(m_drop)})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Příkaz:"), this));
    layout->addWidget(m_command);
    layout->addWidget(new QLabel(QStringLiteral("Výstup:"), this));
    layout->addWidget(m_output);
    resize(760, 560);
}

void FileCommandForm::openCommands()
{
    if (m_tables.isUsed(CommandsTable))
        return;
    QString path = dbf::findFileNoCase(m_dataFolder, CommandsTable + QStringLiteral(".DBF"));
    if (path.isEmpty()) {
        // The saved commands are this window's own table; the first use makes it.
        path = QDir(m_dataFolder).filePath(CommandsTable + QStringLiteral(".DBF"));
        dbf::Table::create(path, {dbf::FieldDef::character(QStringLiteral("NAZEV"), 40),
                                  dbf::FieldDef::memo(QStringLiteral("PRIKAZ"))});
    }
    m_tables.use(path, CommandsTable);
}

void FileCommandForm::selectAgain(const QString& alias)
{
    if (!alias.isEmpty() && m_tables.isUsed(alias))
        m_tables.select(alias);
}

void FileCommandForm::init(const QVariant& parameter)
{
    m_remembered = m_tables.selectedAlias();
    openCommands();
    m_list = new TableBrowse(m_tables, CommandsTable, true, this);
    m_list->setObjectName(QStringLiteral("MainGridList1"));
    dbf::Table& t = m_tables.cursor(CommandsTable).table();
    m_list->browseModel()->setFields({t.fieldIndex(u"NAZEV"), t.fieldIndex(u"PRIKAZ")},
                                     {QStringLiteral("Název příkazu"), QStringLiteral("Příkaz")});
    m_list->verticalHeader()->setDefaultSectionSize(35);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->refresh();
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_list, 1);
    selectAgain(m_remembered);
    MainFormModal::init(parameter);
    m_command->setFocus();
}

void FileCommandForm::btnPrikaz()
{
    const QString text = m_command->toPlainText().trimmed();
    CommandInterpreter interpreter(m_tables, m_dataFolder);
    interpreter.setBrowse([this] { RecList(); });
    interpreter.setEdit([this] { editSelected(); });
    try {
        if (text.startsWith(QLatin1String("BROW"))) {
            forgetOpenWindows();
            RecList();
        } else if (text.startsWith(QLatin1String("SELE"))) {
            forgetOpenWindows();
            m_output->setPlainText(interpreter.run(text));
            RecList();
        } else {
            m_output->setPlainText(interpreter.run(text));
        }
    } catch (const dbf::Error& e) {
        MsgBoxErr(e.message(), QStringLiteral("PŘÍKAZ"));
        return;
    }
    if (m_list)
        m_list->refresh();
    CINK();
    showStatus(QStringLiteral("Příkaz proveden..."));
}

void FileCommandForm::saveCommand()
{
    const QString text = m_command->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    dbf::Table& t = m_tables.cursor(CommandsTable).table();
    const quint32 recno = t.append({{t.fieldIndex(u"PRIKAZ"), dbf::Value(text)}});
    m_list->browseModel()->reload();
    m_list->setCurrentIndex(m_list->browseModel()->index(m_list->browseModel()->rowOf(recno), 0));
    m_list->setFocus();
    CINK();
    showStatus(QStringLiteral("Příkaz uložen, zapište název příkazu..."));
}

void FileCommandForm::pickCommand()
{
    dbf::Cursor& c = m_tables.cursor(CommandsTable);
    const quint32 recno = m_list->browseModel()->recnoAt(m_list->currentIndex().row());
    const QString text = recno ? c.table().value(recno, u"PRIKAZ").toDisplayString() : QString();
    m_command->setPlainText(text);
    m_command->setFocus();
    CINK();
    showStatus(QStringLiteral("Příkaz vybrán..."));
}

void FileCommandForm::dropCommand()
{
    dbf::Table& t = m_tables.cursor(CommandsTable).table();
    const quint32 recno = m_list->browseModel()->recnoAt(m_list->currentIndex().row());
    const QString name = recno ? t.value(recno, u"NAZEV").toDisplayString().trimmed() : QString();
    if (!MsgBoxYes(QStringLiteral("Zrušit příkaz %1.").arg(name), QStringLiteral("ZRUŠENÍ PŘÍKAZU")))
        return;
    if (recno == 0)
        return;
    m_list->deleteCurrent();
    m_command->setFocus();
    selectAgain(m_remembered);
    CINK();
    showStatus(QStringLiteral("Příkaz zrušen..."));
}

void FileCommandForm::RecList()
{
    const QString alias = m_tables.selectedAlias();
    if (alias.isEmpty())
        throw dbf::Error(dbf::ErrorKind::NoSuchAlias, QStringLiteral("Není vybrána žádná tabulka."));
    // The shared pick list over the selected table; other files and the
    // command window are within its reach only behind the editor's password.
    PickListFileAccess access;
    ShellApplication* app = ShellApplication::instance();
    if (app && app->editorUnlocked()) {
        access.chooseTable = [this](QWidget* parent) {
            return service<FileChooser>().chooseTable(parent, m_dataFolder);
        };
        access.commandWindow = [app] { app->DoForm(QStringLiteral("file_command")); };
    }
    auto* list = new MainFormListBox(this, m_tables, alias, alias + QStringLiteral("_FILE"));
    list->setFileAccess(access);
    list->exec();
}

void FileCommandForm::editSelected()
{
    // The list form opens the table for itself; it keeps the records of any table.
    const QString alias = m_tables.selectedAlias();
    if (alias.isEmpty())
        throw dbf::Error(dbf::ErrorKind::NoSuchAlias, QStringLiteral("Není vybrána žádná tabulka."));
    const dbf::Table& table = m_tables.cursor(alias).table();
    refuseForeignIndex(table);
    if (table.mode() == dbf::OpenMode::ReadOnly)
        throw dbf::Error(dbf::ErrorKind::ReadOnly, QStringLiteral("Tabulka %1 je otevřena jen pro čtení.").arg(alias));
    openListForm(table.path(), alias);
}

}  // namespace veld::ui::shell
