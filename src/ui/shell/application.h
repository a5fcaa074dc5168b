#pragma once
// oApp: the one application object, class main based on application. It lives
// from its creation after the data-folder picker to exit, carries the
// program-wide state and is the way every other part reaches the shell.

#include "environment.h"
#include "installation.h"
#include "systemmenu.h"

#include "ui/framework/appcontext.h"
#include "ui/utility.h"

#include <QEventLoop>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace veld::dbf {
class Container;
}

namespace veld::ui::shell {

class MainWindow;

// What the entry program hands to the application object.
struct StartInfo {
    QString programFolder;  // the current folder at start
    QString pickedFolder;   // the picker's answer, trimmed
    bool startFlag = false;  // started by the accounting application ROVAK
    EntrySnapshot entry;
    QString programName = ProgramName;  // names the program's INI file
};

// A window that may refuse to close when CleanUp asks.
class ClosingQuery {
public:
    virtual ~ClosingQuery() = default;
    virtual bool queryUnload() = 0;
};

// class application.
class ShellApplication : public Application, public ShutdownTarget {
    Q_OBJECT
public:
    ShellApplication(MainWindow& screen, const StartInfo& start);
    // Destroy: CleanUp unless it has run; then the settings go back.
    ~ShellApplication() override;

    static ShellApplication* instance();

    // ---- properties
    bool loginsupervisor() const { return m_loginsupervisor; }
    QString INIPATH() const { return iniPath(); }
    static constexpr int Z_DROK = 2017;
    QString cDatabase() const { return m_cDatabase; }
    // The picked folder's name in capitals (dataDir() keeps it as named on disk).
    QString cDataDir() const { return m_cDataDir; }
    QString cAplikace() const { return m_cAplikace; }
    bool Z_ROVAK() const { return m_zRovak; }
    QString cMainWindCaption() const { return m_cMainWindCaption; }
    QString cMainMenu() const { return m_cMainMenu; }
    QString cOldWindCaption() const { return m_cOldWindCaption; }
    int nFormInstanceCount() const { return formInstanceCount(); }
    QWidget* oToolBar() const { return m_oToolBar; }
    QString LoginUser() const { return m_loginUser; }
    QString loginUser() const override { return m_loginUser; }
    QString LoginStart() const { return m_loginStart; }
    QString FontGridName() const { return m_fontGridName; }
    int FontGridSize() const { return m_fontGridSize; }
    QString FontGridStyle() const { return m_fontGridStyle; }
    QString Firma() const { return m_firma; }
    bool lIsClean() const { return m_lIsClean; }
    const std::vector<std::pair<QString, bool>>& aToolBars() const { return m_aToolBars; }
    Environment* oEnvironment() const { return m_environment.get(); }

    // The data folder's full path, the program's INI file, the open container.
    QString dataFolder() const { return dataPath(); }
    QString programIni() const { return m_programIni; }
    dbf::Container* database() const { return m_database.get(); }
    // The program-wide set's container; the direct file editor opens one when none is.
    void setDatabase(std::unique_ptr<dbf::Container> database);
    // Closes every table and container of the program-wide set.
    void closeAllData();
    MainWindow& screen() const { return m_screen; }
    SystemMenu* systemMenu() const { return m_menu; }

    // ---- methods
    // application.Init: settings, caption, update flags, container, menu copy.
    virtual bool Init();
    // application.Do: menu, reindex flag, start action, crash marker, the wait.
    virtual void Do();
    // Closes the windows, restores caption and menu, closes all data, ends the wait.
    bool CleanUp() override;
    // Opens a form by name; the parameter is passed only when one is given.
    void DoForm(const QString& name, const std::optional<QVariant>& parameter = std::nullopt);
    bool doForm(const QString& name, const QVariant& parameter = {}) override;
    // Opens the form with exactly the parameters given and waits until it
    // closes: its uRetVal, or false when it leaves none.
    QVariant DoFormRetVal(const QString& name, const QVariantList& parameters = {});
    // The password dialog: the typed text, or false after Esc.
    QVariant Login(bool flag);
    void ReleaseToolBars();
    void ShowToolBars();
    void ShowNavToolBar(const QString& toolbarName = {});
    void showNavToolBar(const QString& className) override { ShowNavToolBar(className); }
    void DoMenu();
    void ReleaseNavToolBar();
    void releaseNavToolBar() override { ReleaseNavToolBar(); }
    // Nothing calls them; they do nothing.
    void AddInstance() {}
    void RemoveInstance() {}
    // The reindex flag ORVEST.IND of the data folder.
    void Reindex();
    // Copies ZDROJS/ORVEST.NEW into the folders of the program folder.
    void AktualDataDir();
    // The grid font from ORVESTA.INI [FontGrid] Font; nothing calls it.
    void RestoreFont();

    // ShutdownTarget: the variable goes; the entry program deletes the object.
    void release() override { m_released = true; }
    bool released() const { return m_released; }

    // True while the direct file editor runs with its password given: only
    // then do the pick lists reach other table files and the command window.
    bool editorUnlocked() const { return m_editorUnlocked; }
    void setEditorUnlocked(bool on) { m_editorUnlocked = on; }

    // The menu's actions.
    void konec();  // "Konec" and Alt+F4
    void tableService();
    void fileEditor();
    void printerSetup();
    void aboutBox();

    // Carries out the user's start action (a form name).
    void carryOutStartAction(const QString& action);

signals:
    // The wait for events is about to begin.
    void waiting();

protected:
    void setLogin(const QString& user, const QString& start)
    {
        m_loginUser = user;
        m_loginStart = start;
    }
    const StartInfo& start() const { return m_start; }
    void setDatabasePath(const QString& path) { m_cDatabase = path; }
    void setCaptionWhileRunning(const QString& caption) { m_cMainWindCaption = caption; }
    void setRovak(bool on) { m_zRovak = on; }

private:
    MainWindow& m_screen;
    StartInfo m_start;
    bool m_loginsupervisor = true;
    QString m_cDatabase = QStringLiteral("\\MAINDATA\\VELD2017");
    QString m_cDataDir = QStringLiteral("MAINDATA");
    QString m_cAplikace = QStringLiteral("VELD2017");
    bool m_zRovak = false;
    QString m_cMainWindCaption;
    QString m_cMainMenu = QStringLiteral("menus/main");
    QString m_cOldWindCaption;
    QPointer<QWidget> m_oToolBar;
    QString m_loginUser;
    QString m_loginStart;
    QString m_fontGridName = QStringLiteral("Arial CE");
    int m_fontGridSize = 8;
    QString m_fontGridStyle;
    QString m_firma;
    bool m_lIsClean = false;
    std::vector<std::pair<QString, bool>> m_aToolBars;
    std::unique_ptr<Environment> m_environment;
    QString m_programIni;
    std::unique_ptr<dbf::Container> m_database;
    SystemMenu* m_menu = nullptr;
    MenuStack m_menuStack;
    QEventLoop* m_loop = nullptr;
    bool m_released = false;
    bool m_editorUnlocked = false;
};

// class main.
class MainApplication : public ShellApplication {
    Q_OBJECT
public:
    MainApplication(MainWindow& screen, const StartInfo& start);

    // main.Init: the container check, application.Init, the intro switch and
    // the login; false when the program may not run (CleanUp has then run).
    bool Init() override;
    // main.Do: the start screen, then application.Do.
    void Do() override;
    // Opens the form with all seven parameters; nothing calls it.
    void DoFormList(const QString& name, const QVariantList& sevenParameters);

private:
    bool login();
};

// The stop message when the container cannot be opened.
QString containerMissingText(const QString& databasePath, const QString& cause = {});
// The message for a form that is not installed.
QString formNotInstalledText(const QString& name);

}  // namespace veld::ui::shell
