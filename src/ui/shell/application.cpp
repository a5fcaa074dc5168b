/*
 * Carries the application from start to exit. Init prepares the environment, handles the update
 * flags and opens the database container; Do builds the menu and waits in an event loop; CleanUp
 * closes the forms and the data and ends that loop. Init must have succeeded before Do is called,
 * and m_lIsClean records that CleanUp has finished. Forms are created by name through
 * FormRegistry. MainApplication puts its own steps around the base ones: paths and a rebuild
 * before Init, intro and login after it, the start form before Do.
 */
#include "application.h"

#include "folders.h"
#include "formregistry.h"
#include "mainwindow.h"
#include "fileeditor.h"
#include "notinstalled.h"
#include "rebuild.h"
#include "rebuildform.h"
#include "users.h"

#include "core/profile.h"
#include "dbf/container.h"
#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"
#include "ui/crashmarker.h"
#include "ui/framework/mainformmodal.h"
#include "ui/framework/maintoolbar.h"
#include "ui/msgbox.h"
#include "ui/notice.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QToolBar>

namespace veld::ui::shell {

namespace {
// Not an owner: the constructor sets it and the destructor clears it, so instance() gives null
// outside that span.
ShellApplication* g_app = nullptr;
}

// The lines are separated by a carriage return. The extension is added here, so the path comes
// without it; a cause, when there is one, becomes one more line.
QString containerMissingText(const QString& databasePath, const QString& cause)
{
    QString text = QStringLiteral("Soubor databáze neexistuje nebo jej nelze otevřít:\r%1.DBC").arg(databasePath);
    // The cause names the file that failed: the container's memo file .DCT as well.
    if (!cause.isEmpty())
        text += QLatin1Char('\r') + cause;
    return text;
}

QString formNotInstalledText(const QString& name)
{
    return QStringLiteral("Formulář %1 není součástí této instalace programu.").arg(name.trimmed().toLower());
}

// ---- application -------------------------------------------------------------------

ShellApplication::ShellApplication(MainWindow& screen, const StartInfo& start)
    : m_screen(screen), m_start(start)
{
    g_app = this;
    setProgramFolder(start.programFolder);
    m_programIni = programIniPath(start.programFolder, start.programName);
    registerShellForms();
    screen.setShutdownTarget(this);
}

ShellApplication::~ShellApplication()
{
    // Covers an exit on which CleanUp has not finished. Inside a destructor the call reaches this
    // class's CleanUp, not an override of a derived class.
    if (!m_lIsClean)
        CleanUp();
    m_screen.setShutdownTarget(nullptr);
    // The environment settings object goes with its owner and writes the
    // recorded settings back.
    m_environment.reset();
    // The test leaves the pointer alone if a newer object has already taken it over.
    if (g_app == this)
        g_app = nullptr;
}

ShellApplication* ShellApplication::instance() { return g_app; }

bool ShellApplication::Init()
{
    m_environment = std::make_unique<Environment>(m_start.entry);
    m_environment->Set();

    m_cOldWindCaption = m_screen.windowTitle();
    m_screen.setWindowTitle(m_cMainWindCaption);
    m_screen.maximise();

    // Two spellings are kept. With "data1" picked and a folder "Data1" on disk, m_cDataDir is
    // "DATA1" and the data folder is "Data1", which matters where file names are case-sensitive.
    m_cDataDir = m_start.pickedFolder.toUpper();
    const QString onDisk = dbf::findFileNoCase(m_start.programFolder, m_start.pickedFolder);
    setDataDir(onDisk.isEmpty() ? m_start.pickedFolder : QFileInfo(onDisk).fileName());

    // The program's flag is spread to the data folders first and removed afterwards. The data
    // folder's own flag is looked for only then, so a copy that lands there takes effect in this
    // same start.
    const QString sources = dbf::findFileNoCase(m_start.programFolder, SourcesFolder);
    const QString programFlag = sources.isEmpty() ? QString() : dbf::findFileNoCase(sources, UpdateFlag);
    if (!programFlag.isEmpty()) {
        AktualDataDir();
        QFile::remove(programFlag);
    }
    // The flag goes only after the rebuild has returned; if the rebuild throws, the flag stays for
    // the next start.
    if (const QString dataFlag = dbf::findFileNoCase(dataFolder(), UpdateFlag); !dataFlag.isEmpty()) {
        rebuild(dataFolder());
        QFile::remove(dataFlag);
    }

    closeAllData();
    const QString dbc = dbf::findFileNoCase(dataFolder(), cAplikace() + QStringLiteral(".DBC"));
    QString cause;
    if (!dbc.isEmpty()) {
        try {
            m_database = dbf::Container::open(dbc, dbf::OpenMode::Shared);
            // The member list lies in the memo file .DCT: a container whose
            // tables cannot be listed is no container to work with.
            m_database->tables();
        } catch (const dbf::Error& e) {
            m_database.reset();
            cause = e.message();
        }
    }
    // One test for both cases: no file found, where the cause is empty, and a container that
    // failed to open or list its tables, where it holds the error's message.
    if (!m_database) {
        MsgBoxErr(containerMissingText(m_cDatabase, cause), QStringLiteral("CHYBA"));
        return false;
    }

    // The toolbars are hidden and the menu bar is pushed before DoMenu fills it; CleanUp undoes
    // both.
    ReleaseToolBars();
    m_menuStack.push(m_screen.menuBar());
    return true;
}

void ShellApplication::Do()
{
    DoMenu();
    Reindex();
    if (!m_loginStart.trimmed().isEmpty())
        carryOutStartAction(m_loginStart);
    // The BEGIN call and the END call below enclose the wait, so END is reached only when the loop
    // has ended in the normal way.
    REINDEXA(QStringLiteral("BEGIN"), dataFolder(),
             [this] { runHiddenReindex(dataFolder(), programFolder()); });
    emit waiting();
    // The start action or a receiver of waiting() may already have run CleanUp. It would have
    // found no loop to quit, so a loop started now would miss its end.
    if (!m_lIsClean) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    REINDEXA(QStringLiteral("END"));
}

// Walks the open forms while releasing them shrinks the list. With A, a toolbar and B open, A goes
// and position stays 0; the toolbar now there moves it to 1; B is then found at 1. The count taken
// at the start bounds the rounds. A form that refuses ends everything with false: forms already
// released stay closed, but the data stays open and the wait goes on.
bool ShellApplication::CleanUp()
{
    const int count = int(MainForm::openForms().size());
    size_t position = 0;
    for (int i = 0; i < count; ++i) {
        const auto& forms = MainForm::openForms();
        if (position >= forms.size())
            break;
        MainForm* form = forms[position];
        if (form->property(BaseClassProperty).toString() == QLatin1String(BaseClassToolbar)) {
            ++position;
            continue;
        }
        if (auto* query = dynamic_cast<ClosingQuery*>(form); query && !query->queryUnload())
            return false;
        form->release();
        // Only the pointer is compared, since the form may be gone after release. If it is still
        // in its place, position steps past it so that it is not released twice.
        const auto& now = MainForm::openForms();
        if (position < now.size() && now[position] == form)
            ++position;
    }
    // The environment object marks that Init has begun. Without it no old caption was saved, and
    // the window title would be emptied.
    if (m_environment)
        m_screen.setWindowTitle(m_cOldWindCaption);
    closeAllData();
    // Null when no wait is running, for example after a failed login.
    if (m_loop)
        m_loop->quit();
    m_menuStack.popToFirst(m_screen.menuBar());
    delete m_menu;
    m_menu = nullptr;
    ShowToolBars();
    m_lIsClean = true;
    return true;
}

// The tables are closed before the container is let go.
void ShellApplication::closeAllData()
{
    programWideTables().closeAll();
    m_database.reset();
}

void ShellApplication::setDatabase(std::unique_ptr<dbf::Container> database) { m_database = std::move(database); }

// A modal form runs to its end inside exec. Another form stays open after startUp and is deleted
// here only when startUp refuses. Without a parameter the form receives an invalid QVariant.
void ShellApplication::DoForm(const QString& name, const std::optional<QVariant>& parameter)
{
    MainForm* form = FormRegistry::instance().create(name);
    if (!form) {
        MsgBoxOK(formNotInstalledText(name), QStringLiteral("FORMULÁŘ"));
        return;
    }
    const QVariant given = parameter.value_or(QVariant());
    if (auto* modal = qobject_cast<MainFormModal*>(form); modal && modal->isModal()) {
        modal->exec(given);
        return;
    }
    if (!form->startUp(given))
        delete form;
}

// An unknown name gives false without a message, unlike DoForm. True means that the name is
// registered, not that the form did open.
bool ShellApplication::doForm(const QString& name, const QVariant& parameter)
{
    if (!FormRegistry::instance().has(name))
        return false;
    DoForm(name, parameter.isValid() ? std::optional<QVariant>(parameter) : std::nullopt);
    return true;
}

QVariant ShellApplication::DoFormRetVal(const QString& name, const QVariantList& parameters)
{
    MainForm* form = FormRegistry::instance().create(name);
    if (!form) {
        MsgBoxOK(formNotInstalledText(name), QStringLiteral("FORMULÁŘ"));
        return false;
    }
    // No parameter becomes an invalid value, a single one is passed as it is, and several travel
    // as one list: {5} arrives as 5, {5, 7} as a list of two.
    const QVariant given = parameters.isEmpty()      ? QVariant()
                           : parameters.size() == 1 ? parameters.front()
                                                    : QVariant(parameters);
    // A MainFormModal is always executed here, without the isModal test of DoForm. For other forms
    // the call does not wait and the result is false.
    if (auto* modal = qobject_cast<MainFormModal*>(form)) {
        const QVariant result = modal->exec(given);
        return result.isValid() ? result : QVariant(false);
    }
    if (!form->startUp(given))
        delete form;
    return false;
}

QVariant ShellApplication::Login(bool flag) { return DoFormRetVal(QStringLiteral("loginform"), {flag}); }

// Remembers and hides the visible toolbars except the program's own. They are noted by object
// name, so a bar needs a distinct name to be found again by ShowToolBars.
void ShellApplication::ReleaseToolBars()
{
    m_aToolBars.clear();
    for (QToolBar* bar : m_screen.findChildren<QToolBar*>())
        if (bar->isVisible() && bar != m_oToolBar) {
            m_aToolBars.emplace_back(bar->objectName(), true);
            bar->hide();
        }
}

void ShellApplication::ShowToolBars()
{
    for (const auto& [name, visible] : m_aToolBars)
        if (QToolBar* bar = m_screen.findChild<QToolBar*>(name); bar && visible)
            bar->show();
    m_aToolBars.clear();
}

// Acts only while the count of form instances is zero. The bar is created once and takes its saved
// position then; later calls just show it.
void ShellApplication::ShowNavToolBar(const QString&)
{
    if (formInstanceCount() != 0)
        return;
    m_screen.menuBar()->show();
    if (!m_oToolBar) {
        auto* bar = new MainToolBar(&m_screen);
        m_oToolBar = bar;
        bar->restoreWindowPos();
    }
    m_oToolBar->show();
}

// The position is saved before the bar is deleted. The QPointer becomes null by itself, so the
// next ShowNavToolBar creates a new bar; with no bar, nothing happens.
void ShellApplication::ReleaseNavToolBar()
{
    if (formInstanceCount() != 0)
        return;
    if (auto* bar = qobject_cast<MainToolBar*>(m_oToolBar.data()))
        bar->saveWindowPos();
    delete m_oToolBar.data();
}

void ShellApplication::DoMenu()
{
    delete m_menu;
    m_menu = new SystemMenu(m_screen.menuBar(), *this);
    m_menu->build();
}

void ShellApplication::Reindex()
{
    const QString flag = dbf::findFileNoCase(dataFolder(), ReindexFlag);
    if (flag.isEmpty())
        return;
    // The flag is removed after the reindex, so one that throws is tried again at the next start.
    runHiddenReindex(dataFolder(), programFolder());
    QFile::remove(flag);
}

void ShellApplication::AktualDataDir()
{
    const QString sources = dbf::findFileNoCase(programFolder(), SourcesFolder);
    const QString flag = sources.isEmpty() ? QString() : dbf::findFileNoCase(sources, UpdateFlag);
    if (flag.isEmpty())
        return;
    const QDir program(programFolder());
    for (const QString& name : updateFlagFolders(programFolder())) {
        const QString folder = program.filePath(name);
        // QFile::copy does not overwrite, so an old flag has to go first. It is looked up
        // regardless of case, or a differently spelled one could remain beside the new one.
        if (const QString old = dbf::findFileNoCase(folder, UpdateFlag); !old.isEmpty())
            QFile::remove(old);
        QFile::copy(flag, QDir(folder).filePath(UpdateFlag));
    }
}

// "Arial, 10, B" gives the name Arial, size 10 and style B. An empty entry keeps the defaults,
// while "Arial" alone sets size 0 and an empty style.
void ShellApplication::RestoreFont()
{
    const QString folder = iniPath().isEmpty() ? programFolder() : iniPath();
    const QString value = core::getPrivateProfileString(QStringLiteral("FontGrid"), QStringLiteral("Font"), {},
                                                        150, core::orvestaIniPath(folder));
    if (value.isEmpty())
        return;
    const QStringList parts = value.split(QLatin1Char(','));
    m_fontGridName = parts.value(0).trimmed();
    m_fontGridSize = parts.value(1).trimmed().toInt();
    m_fontGridStyle = parts.value(2).trimmed();
}

void ShellApplication::carryOutStartAction(const QString& action)
{
    const QString name = action.trimmed();
    if (name.isEmpty())
        return;
    if (FormRegistry::instance().has(name))
        DoForm(name);
    else
        showStatus(QStringLiteral("Úvodní akci uživatele „%1“ program nezná.").arg(name));
}

// If a form refuses to close, the object is not released and the program goes on.
void ShellApplication::konec()
{
    if (CleanUp())
        release();
}

void ShellApplication::tableService() { runTableService(); }
void ShellApplication::fileEditor() { runFileEditor(); }
void ShellApplication::printerSetup() { runPrinterSetup(&m_screen); }
void ShellApplication::aboutBox() { showAboutBox(&m_screen); }

// ---- main -----------------------------------------------------------------------------------

MainApplication::MainApplication(MainWindow& screen, const StartInfo& start) : ShellApplication(screen, start) {}

// The caption and the database path are set first because the base Init uses them. The folder is
// worked out here from the start data, as the base Init sets the data folder only later; the
// rebuild therefore runs before the container is opened.
bool MainApplication::Init()
{
    setCaptionWhileRunning(QStringLiteral("Veld 2017     verze 6.18.1"));
    const QString onDisk = dbf::findFileNoCase(start().programFolder, start().pickedFolder);
    const QString dataFolderPath = onDisk.isEmpty() ? QDir(start().programFolder).filePath(start().pickedFolder)
                                                    : onDisk;
    setDatabasePath(QDir(dataFolderPath).filePath(cAplikace()));
    setRovak(start().startFlag);

    rebuild(dataFolderPath);

    bool ok = ShellApplication::Init();
    // Only the answer 2 stops the start. A form without a result gives false, which converts to 0
    // and lets the start continue.
    if (ok && showIntroForm(programIni()))
        ok = DoFormRetVal(QStringLiteral("introform")).toInt() != 2;
    if (ok)
        ok = login();
    if (!ok) {
        CleanUp();
        return false;
    }
    return true;
}

// Without a password, setLogin is not called: user and start action stay empty, and Do carries out
// no action.
bool MainApplication::login()
{
    const LoginOutcome outcome = loginAgainstUsers(dataFolder(), [this] { return Login(false); });
    switch (outcome.result) {
    case LoginOutcome::NoPassword:
        return true;
    case LoginOutcome::LoggedIn:
        setLogin(outcome.loginUser, outcome.start);
        return true;
    case LoginOutcome::Empty:
    case LoginOutcome::Wrong:
    case LoginOutcome::Unreadable:
        return false;
    }
    return false;
}

void MainApplication::Do()
{
    DoForm(QStringLiteral("start"));
    ShellApplication::Do();
}

// An unknown name is passed over without a message, and the parameters arrive as one list whatever
// their number.
void MainApplication::DoFormList(const QString& name, const QVariantList& sevenParameters)
{
    MainForm* form = FormRegistry::instance().create(name);
    if (form && !form->startUp(QVariant(sevenParameters)))
        delete form;
}

}  // namespace veld::ui::shell
