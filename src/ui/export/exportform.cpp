#include "exportform.h"

#include "exportvyber.h"

#include "core/export/exportfile.h"
#include "core/export/fieldlist.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "ui/filing/savexml.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainlabels.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/utility.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>

namespace veld::ui {

namespace ex = core::exportfile;

namespace {

const QString FieldList = QString::fromLatin1(ex::FieldListAlias);

// The table list (XALIAS): the open aliases but the dialog's own work tables, in alias order.
QStringList exportableAliases(dbf::TableSet& set)
{
    QStringList out;
    for (const QString& a : set.aliases())
        if (a.compare(FieldList, Qt::CaseInsensitive) != 0 && a.compare(u"XALIAS", Qt::CaseInsensitive) != 0)
            out.append(a.toUpper());
    out.sort();
    return out;
}

}  // namespace

void RecExport(MainForm& caller)
{
    if (caller.tables().selectedAlias().isEmpty())
        return;
    MainFormExport* form = nullptr;
    if (!guard(ErrorContext(QStringLiteral("Load")), [&] { form = new MainFormExport(caller); }))
        return;
    form->exec();
}

MainFormExport::MainFormExport(MainForm& caller) : MainFormModal(&caller, &caller.tables())
{
    setName(QStringLiteral("mainformexport"));
    setCaption(QStringLiteral("Export souboru"));
    setGridProperty({});
    setGridPropertyChild({});
    setGridPropertyEdit({});
    setGridEditButton({});
    auto* layout = new QGridLayout(this);
    m_file = new MainComboBox(this);
    m_file->setObjectName(QStringLiteral("cmbFile"));
    auto* fields = new MainButton(this);
    fields->setObjectName(QStringLiteral("Mainbutton1"));
    fields->look(QStringLiteral("Exportované údaje"), QString(), QStringLiteral("Exportované údaje"));
    fields->setClick([this] { chooseFields(); });
    m_type = new MainOptionGroup(this, 3);
    m_type->setObjectName(QStringLiteral("Mainoptiongroup1"));
    m_type->button(0)->setText(QStringLiteral("Microsoft Excel (xls)"));
    m_type->button(1)->setText(QStringLiteral("Tabulka (dbf)"));
    m_type->button(2)->setText(QStringLiteral("Textový soubor oddělen tabulátory (txt)"));
    m_type->setValue(1);
    m_codePage = new MainOptionGroup(this, 4);
    m_codePage->setObjectName(QStringLiteral("optCP"));
    m_codePage->button(0)->setText(QStringLiteral("&Přednastavená"));
    m_codePage->button(1)->setText(QStringLiteral("&EE MS-DOS - 852 (Latin II)"));
    m_codePage->button(2)->setText(QStringLiteral("&Czech MS-DOS - 895 (Kamenických)"));
    m_codePage->button(3)->setText(QStringLiteral("&Windows EE - 1250 (česká Windows)"));
    m_codePage->setValue(1);
    auto* run = new MainButton(this);
    run->setObjectName(QStringLiteral("Mainbutton2"));
    run->look(QStringLiteral("Export souboru"), QString(), QStringLiteral("Export souboru"));
    run->setClick([this] { exportFile(); });
    auto* close = new MainBtnCloseModal(this);
    close->setObjectName(QStringLiteral("Mainbtnclose_modal1"));

    layout->addWidget(new MainLabel(QStringLiteral("Exportovaný soubor"), this), 0, 0);
    layout->addWidget(m_file, 0, 1);
    layout->addWidget(fields, 0, 2);
    layout->addWidget(new MainLabel(QStringLiteral("Typ nového souboru"), this), 1, 0);
    layout->addWidget(m_type, 1, 1, 1, 2);
    layout->addWidget(new MainLabel(QStringLiteral("Kódová stránka při exportu do dbf"), this), 2, 0);
    layout->addWidget(m_codePage, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    layout->addLayout(buttons, 3, 0, 1, 3);
}

void MainFormExport::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    dbf::TableSet& set = tables();
    const QString alias = set.selectedAlias().toUpper();
    ex::buildFieldList(set, alias);
    for (const QString& a : exportableAliases(set))
        m_file->addChoice(a, dbf::Value(a));
    m_file->setValue(dbf::Value(alias));
    m_file->installEventFilter(this);
}

bool MainFormExport::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box, not the window: another window coming up (the field
    // selection, a message) must not rebuild the field list under it.
    const auto leaving = [](QEvent* e) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
    };
    if (watched == m_file && event->type() == QEvent::FocusOut && leaving(event))
        guard(*this, ErrorContext(QStringLiteral("cmbFile.LostFocus")), [this] { tableLeft(); });
    return MainFormModal::eventFilter(watched, event);
}

QString MainFormExport::chosenAlias() const
{
    return m_file->currentText().trimmed();
}

void MainFormExport::tableLeft()
{
    const QString alias = chosenAlias();
    if (alias.isEmpty())
        return;
    tables().select(alias);
    ex::buildFieldList(tables(), alias);
}

void MainFormExport::chooseFields()
{
    const QString alias = chosenAlias();  // X_EXP
    if (alias.isEmpty())
        return;
    dbf::TableSet& set = tables();
    set.select(alias);
    ex::buildFieldList(set, alias);
    set.select(FieldList);
    set.cursor(FieldList).top();
    auto* form = new ExportVyber(*this, alias);
    form->exec();
    set.select(FieldList);
}

void MainFormExport::exportFile()
{
    const int type = m_type->value();
    const int codePage = m_codePage->value();
    static const char* const masks[] = {"*.xls", "*.dbf", "*.txt"};
    static const char* const kinds[] = {"XLS", "DBF", "TXT"};
    if (type < 1 || type > 3)
        return;
    const QString path = service<SaveFileDialogs>().ask(this, QStringLiteral("Název nového souboru"),
                                                        QString::fromLatin1(masks[type - 1]),
                                                        QString::fromLatin1(kinds[type - 1]));
    if (path.isEmpty())
        return;
    showStatus(QStringLiteral("Probíhá export vybraného souboru, čekejte..."));
    dbf::TableSet& set = tables();
    const QStringList fields = ex::markedFields(set);
    if (fields.isEmpty()) {
        clearStatus();
        MsgBoxOK(QStringLiteral("Nebyly vybrány žádné údaje v exportovaném souboru..."),
                 QStringLiteral("NEJSOU EXPORTOVANÉ ÚDAJE"));
        return;
    }
    const QString alias = chosenAlias();
    set.select(alias);
    ex::ExportResult written;
    try {
        written = ex::exportTable(set, alias, fields, ex::ExportType(type), ex::ExportCodePage(codePage), path);
    } catch (const dbf::Error&) {
        clearStatus();
        MsgBoxOK(QStringLiteral("Soubor nelze vytvořit..."), path);
        return;
    }
    registerWrittenFile(written.path);
    if (written.path != path) {
        clearStatus();
        MsgBoxOK(QStringLiteral("Tabulka má více záznamů, než kolik pojme list Excelu (%1), údaje byly proto "
                                "uloženy jako text oddělený tabulátory do souboru %2")
                     .arg(16384)
                     .arg(written.path),
                 QStringLiteral("EXPORT DO TEXTOVÉHO SOUBORU"));
    }
    showStatus(QStringLiteral("Konec exportu..."));
}

}  // namespace veld::ui
