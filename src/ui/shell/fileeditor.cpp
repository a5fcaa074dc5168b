#include "fileeditor.h"

#include "application.h"
#include "installation.h"
#include "loginform.h"
#include "mainwindow.h"
#include "tablebrowse.h"

#include "dbf/container.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "ui/errorhandler.h"
#include "ui/framework/mainform.h"
#include "ui/msgbox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veld::ui::shell {

namespace {

QString tableFilter() { return QStringLiteral("Tabulky (*.dbf *.DBF)"); }
QString containerFilter() { return QStringLiteral("Databáze (*.dbc *.DBC)"); }

// A page of the editor's window: the title line, a note, the browse.
struct Page : QWidget {
    QLabel* title;
    QLabel* note;
    TableBrowse* browse;
};

Page* pageOf(QStackedWidget* stack)
{
    return stack ? static_cast<Page*>(stack->currentWidget()) : nullptr;
}

QString uniqueAlias(const dbf::TableSet& tables, const QString& path)
{
    const QString base = QFileInfo(path).completeBaseName().toUpper();
    QString alias = base;
    for (int n = 2; tables.isUsed(alias); ++n)
        alias = QStringLiteral("%1_%2").arg(base).arg(n);
    return alias;
}

}  // namespace

QString FileChooser::chooseTable(QWidget* parent, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Otevřít tabulku"), folder, tableFilter());
}

QString FileChooser::chooseContainer(QWidget* parent, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Otevřít databázi"), folder, containerFilter());
}

FileChooser& FileChooser::standard()
{
    static FileChooser chooser;
    return chooser;
}

dbf::TableSet& programWideTables()
{
    try {
        return MainForm::programTables();
    } catch (const dbf::Error&) {
        static dbf::TableSet own;
        return own;
    }
}

FileEditor::FileEditor(ShellApplication& app, dbf::TableSet& tables) : m_app(app), m_tables(tables) {}

FileEditor::~FileEditor() { delete m_window.data(); }

TableBrowse* FileEditor::currentBrowse() const
{
    Page* page = pageOf(m_stack);
    return page ? page->browse : nullptr;
}

QString FileEditor::currentTitle() const
{
    Page* page = pageOf(m_stack);
    return page ? page->title->text() : QString();
}

QString FileEditor::currentNote() const
{
    Page* page = pageOf(m_stack);
    return page && !page->note->isHidden() ? page->note->text() : QString();
}

int FileEditor::browseCount() const { return m_stack ? m_stack->count() : 0; }

void FileEditor::run()
{
    // 1 and 2: the password decides the mode.
    auto* login = new LoginForm(QStringLiteral("Editace souborů"));
    const QVariant answer = login->exec(true);
    if (answer.typeId() != QMetaType::QString)
        return;  // Esc: the editor does not start
    m_editing = passwordMatches(answer.toString(), editorPassword(m_app.programIni()));
    if (!m_editing && !MsgBoxYes(WrongEditorPassword, WrongEditorPasswordTitle))
        return;

    // 3: a container to work in, opened so that its definitions stay as they are.
    if (!m_app.database()) {
        const QString path = service<FileChooser>().chooseContainer(&m_app.screen(), m_app.dataFolder());
        if (path.isEmpty())
            return;
        const bool opened = guard(ErrorContext(QStringLiteral("file_editor.container"), path), [&] {
            m_app.setDatabase(dbf::Container::open(path, dbf::Container::NoUpdate));
        });
        if (!opened)
            return;
    }

    // 4: the window, at the top left of the main window, 27 rows by 125 columns.
    auto* window = new QWidget(&m_app.screen(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                    | Qt::WindowMinMaxButtonsHint);
    window->setObjectName(QStringLiteral("file_editor"));
    window->setWindowTitle(QStringLiteral("Editace souborů"));
    QFont font(QStringLiteral("Arial CE"), 8);
    font.setBold(true);
    window->setFont(font);
    const QFontMetrics metrics(font);
    window->resize(125 * metrics.averageCharWidth(), 27 * metrics.lineSpacing());
    window->move(m_app.screen().mapToGlobal(QPoint(0, 0)));
    window->setWindowModality(Qt::ApplicationModal);
    m_stack = new QStackedWidget(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_window = window;
    window->show();

    // The password unlocks the pick lists' reach to other files for as long as the editor runs.
    struct Unlocked {
        ShellApplication& app;
        ~Unlocked() { app.setEditorUnlocked(false); }
    } unlocked{m_app};
    m_app.setEditorUnlocked(m_editing);

    // 6: the first table; 8: its closing ends the editor.
    F_DALSI();
    if (browseCount() > 0) {
        QEventLoop loop;
        m_loop = &loop;
        emit browsing();
        if (browseCount() > 0)
            loop.exec();
        m_loop = nullptr;
    }
    delete m_window.data();
    m_stack = nullptr;
    m_tables.closeAll();
    m_app.closeAllData();
}

void FileEditor::F_DALSI()
{
    const QString path = service<FileChooser>().chooseTable(m_window, m_app.dataFolder());
    if (path.isEmpty())
        return;
    const bool hasCdx = hasForeignIndex(path);
    const QString alias = uniqueAlias(m_tables, path);
    const bool opened = guard(ErrorContext(QStringLiteral("file_editor.f_dalsi"), path), [&] {
        dbf::OpenOptions options;
        if (hasCdx)
            options.mode = dbf::OpenMode::ReadOnly;
        m_tables.use(path, alias, options);
    });
    if (!opened)
        return;

    auto* page = new Page;
    page->title = new QLabel(alias + QStringLiteral("  ") + BrowseTitleTail, page);
    page->title->setObjectName(QStringLiteral("title"));
    page->note = new QLabel(CdxReadOnlyNote, page);
    page->note->setObjectName(QStringLiteral("note"));
    page->note->setVisible(hasCdx);
    page->browse = new TableBrowse(m_tables, alias, m_editing && !hasCdx, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(page->title);
    layout->addWidget(page->note);
    layout->addWidget(page->browse);
    connect(page->browse, &TableBrowse::furtherTable, this, &FileEditor::F_DALSI);
    connect(page->browse, &TableBrowse::commandWindow, this, &FileEditor::F_COMMAND);
    connect(page->browse, &TableBrowse::closeRequested, this, &FileEditor::closeBrowse);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    page->browse->setFocus();
}

void FileEditor::F_COMMAND()
{
    // The command window reaches every table; it belongs to the editing mode.
    if (!m_editing) {
        MsgBoxOK(QStringLiteral("Příkazové okno lze otevřít jen při editaci souborů se zadaným heslem."),
                 QStringLiteral("PŘÍKAZ"));
        return;
    }
    m_app.DoForm(QStringLiteral("file_command"));
    if (TableBrowse* browse = currentBrowse())
        browse->refresh();
}

void FileEditor::closeBrowse()
{
    Page* page = pageOf(m_stack);
    if (!page)
        return;
    m_stack->removeWidget(page);
    page->deleteLater();
    if (TableBrowse* below = currentBrowse()) {
        below->refresh();
        below->setFocus();
    } else if (m_loop) {
        m_loop->quit();
    }
}

void runFileEditor()
{
    ShellApplication* app = ShellApplication::instance();
    if (!app)
        return;
    FileEditor editor(*app, programWideTables());
    editor.run();
}

}  // namespace veld::ui::shell
