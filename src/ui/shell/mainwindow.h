#pragma once
// The program's main window: its caption, the menu bar, the status bar that
// shows the menu messages, and the work area in which the forms live.

#include <QMainWindow>
#include <QPointer>

class QMdiArea;

namespace veld::ui {
class ShutdownTarget;
}

namespace veld::ui::shell {

inline const QString InitialCaption = QStringLiteral("Veld");

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    QMdiArea* workArea() const { return m_area; }
    // Closing the window or the session's end goes to this object's CleanUp.
    void setShutdownTarget(ShutdownTarget* target) { m_target = target; }

    // Maximised, in front and active; also where no window manager maximises it.
    void maximise();

    // The desktop stops the program: ends it as "Konec programu" does, after
    // the dialogs that wait for an answer have given way; before the
    // application object exists, the open window (the picker) closes.
    void endProgram();

    // The main window of this program, or null.
    static MainWindow* instance();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* m_area;
    ShutdownTarget* m_target = nullptr;
};

}  // namespace veld::ui::shell
