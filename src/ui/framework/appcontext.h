#pragma once
// What the framework needs of the application object (oApp). The shell builds
// the real one on this class; until it exists (data-folder picker, login at
// start) instance() is null and the forms skip every step that needs it.

#include <QObject>
#include <QString>
#include <QVariant>

namespace veld::ui {

class WindowMenu;

class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // The one object, or null while none exists.
    static Application* instance();

    // oApp.nFormInstanceCount: open registered forms, never below 0.
    int formInstanceCount() const { return m_formInstanceCount; }
    void raiseFormInstanceCount();
    void lowerFormInstanceCount();

    // The program folder (current folder at start) and the chosen data folder
    // (its name, a subfolder of the program folder).
    QString programFolder() const { return m_programFolder; }
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    QString dataDir() const { return m_dataDir; }
    void setDataDir(const QString& name) { m_dataDir = name; }
    QString dataPath() const;  // program folder joined with the data folder

    // oApp.INIPATH: folder of ORVESTA.INI and CGRID; empty means the program folder.
    QString iniPath() const { return m_iniPath; }
    void setIniPath(const QString& folder) { m_iniPath = folder; }
    // The folder ORVESTA.INI lies in.
    QString settingsFolder() const;

    QString fontGridName() const { return QStringLiteral("Arial CE"); }
    int fontGridSize() const { return 8; }

    // The "Okno" popup of the system menu.
    WindowMenu& windowMenu() { return *m_windowMenu; }

    // The navigation toolbar "Pomůcky"; the shell gives them a body.
    virtual void showNavToolBar(const QString& className) { Q_UNUSED(className); }
    virtual void releaseNavToolBar() {}
    // oApp.LoginUser: the logged-in user's name; empty before the login.
    virtual QString loginUser() const { return {}; }
    // oApp.DoForm: opens a form by name; false when no such form is known.
    virtual bool doForm(const QString& name, const QVariant& parameter = {})
    {
        Q_UNUSED(name);
        Q_UNUSED(parameter);
        return false;
    }

signals:
    void formInstanceCountChanged(int count);

private:
    int m_formInstanceCount = 0;
    QString m_programFolder;
    QString m_dataDir;
    QString m_iniPath;
    WindowMenu* m_windowMenu;
};

}  // namespace veld::ui
