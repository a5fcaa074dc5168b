#pragma once
// maintoolbar "Pomůcky": the navigation toolbar of the list windows. Its
// buttons act on the active form: list, print and export its table or its
// detail rows, the desk calculator, and saving or forgetting the layout of
// the form's grids in CGRID. Docked at an edge of the main window or
// floating; its place is kept in ORVESTA.INI of the program folder.

#include <QToolBar>

class QMainWindow;

namespace veld::ui {

class MainForm;
class MainButtonTool;

class MainToolBar : public QToolBar {
    Q_OBJECT
public:
    // Docked at the top of the main window until its remembered place says otherwise.
    explicit MainToolBar(QMainWindow* mainWindow);

    MainButtonTool* button(const QString& name) const;

    // The entry "Pomůcky" of [WindowPositions]: a dock position (0 top,
    // 1 left, 2 right, 3 bottom) or top,left,width,height when floating; only
    // its first 15 characters are read. False without a usable entry.
    bool restoreWindowPos();
    void saveWindowPos();

    // Floating at a place relative to the main window.
    void floatAt(const QRect& place);
    void dockAt(int position);
    // The dock position, or -1 while floating; while it floats over a modal
    // window, the dock it came from.
    int dockPosition() const;

    // A modal window blocks every window that is not its own, the main
    // window with a docked bar included; so while one is open the bar floats
    // in its place as a window of the topmost modal one, and goes back to its
    // dock when the last closes. What is saved is the place the user gave it.
    void followModal();

    // The buttons' actions on the active form.
    void saveGrid();
    void undoSaveGrid();
    void calculator();

    // The form the buttons act on: the active modal window, else the active
    // window of the work area; null when no form is active.
    static MainForm* activeForm();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString iniPath() const;
    void scheduleFollow();
    MainButtonTool* add(const char* name, const char* picture, const QString& tip, void (MainToolBar::*action)());
    MainButtonTool* addFormAction(const char* name, const char* picture, const QString& tip,
                                  void (MainForm::*method)());

    QMainWindow* m_mainWindow;
    int m_homeDock = -1;  // the dock it left to float over a modal window; -1: none
    bool m_followScheduled = false;
};

inline const QString NavToolBarCaption = QStringLiteral("Pomůcky");

}  // namespace veld::ui
