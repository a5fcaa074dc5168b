/*
 * Builds the main window's tool bar and keeps it usable while a modal form is open. Most buttons
 * look up the active form at the moment of the click and call a method on it. Events that may
 * change the modal state end in scheduleFollow(), which runs followModal() once control is back in
 * the event loop. That lifts a docked bar out as a floating window belonging to the modal form and
 * later puts it back; m_homeDock holds the dock to return to, or -1 when the bar has not been
 * lifted. The place is saved either as a dock number or as a rectangle relative to the main
 * window.
 */
#include "maintoolbar.h"

#include "appcontext.h"
#include "gridlayouts.h"
#include "mainbuttons.h"
#include "mainform.h"

#include "core/profile.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/utility.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTableView>
#include <QTimer>
#include <QWindow>

namespace veld::ui {

namespace {

constexpr int PositionReadLength = 16;  // 15 characters of the value are read
const QString PositionsSection = QStringLiteral("WindowPositions");

// The inverse of dockPosition(): 0 and any other unlisted number mean the top.
Qt::ToolBarArea areaOf(int position)
{
    switch (position) {
    case 1:
        return Qt::LeftToolBarArea;
    case 2:
        return Qt::RightToolBarArea;
    case 3:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

// A whole number, or nothing when the text is none.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Saving and forgetting a layout must both use this folder, or the saved layout would not be found
// again.
QString gridFolder()
{
    Application* app = Application::instance();
    return app ? app->settingsFolder() : QDir::currentPath();
}

}  // namespace

MainToolBar::MainToolBar(QMainWindow* mainWindow) : QToolBar(NavToolBarCaption, mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("maintoolbar"));
    setBaseClass(this, BaseClassToolbar);
    addFormAction("cmdList", "list.bmp", QStringLiteral("Náhled na vybraný soubor v listovacím okně"),
                  &MainForm::recList);
    addFormAction("cmdPrint", "print.bmp", QStringLiteral("Tisk obecné sestavy z vybraného souboru "),
                  &MainForm::recPrint);
    addFormAction("cmdPrintDetail", "print_d.bmp", QStringLiteral("Tisk obecné sestavy z detailních položek"),
                  &MainForm::recPrintDetail);
    addSeparator()->setObjectName(QStringLiteral("Separator1"));
    add("cmdKalkulacka", "kalkulacka.bmp", QStringLiteral("Spuštění kalkulačky"), &MainToolBar::calculator);
    addFormAction("btnExport", "excel.bmp", QStringLiteral("Export vybraného souboru do různých formátů (dbf,txt,xls)"),
                  &MainForm::recExport);
    addFormAction("btnExportDetail", "excel_d.bmp",
                  QStringLiteral("Export položek z detailní mřížky do různých formátů (dbf,txt,xls)"),
                  &MainForm::recExportDetail);
    addSeparator()->setObjectName(QStringLiteral("Separator2"));
    // The joined view needs a form's query; no form of the program has one.
    add("cmdSQL", "sql.bmp", QStringLiteral("Náhled na spojený hlavní a vedlejší soubor v listovacím okně"), nullptr);
    add("cmdSaveGrid", "browse_save.bmp", QStringLiteral("Uložení nastavení mřížky"), &MainToolBar::saveGrid);
    add("btnUndoSaveGrid", "browse_stand.bmp", QStringLiteral("Obnovení standardního nastavení mřížky"),
        &MainToolBar::undoSaveGrid);
    if (m_mainWindow)
        m_mainWindow->addToolBar(Qt::TopToolBarArea, this);
    // Modal windows come and go while the bar is shown.
    qApp->installEventFilter(this);
    // Activation can pass between windows that are already open, with no show or hide for the
    // event filter to see.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { scheduleFollow(); });
    // A modal window may already be open when the bar is created.
    scheduleFollow();
}

// A null action leaves a button whose click does nothing; addFormAction() relies on this and sets
// its own click afterwards.
MainButtonTool* MainToolBar::add(const char* name, const char* picture, const QString& tip,
                                 void (MainToolBar::*action)())
{
    auto* b = new MainButtonTool(this);
    b->setObjectName(QString::fromLatin1(name));
    b->look(QString(), QString::fromLatin1(picture), tip);
    if (action)
        b->setClick([this, action] { (this->*action)(); });
    else
        b->setClick([] {});
    addWidget(b);
    return b;
}

MainButtonTool* MainToolBar::addFormAction(const char* name, const char* picture, const QString& tip,
                                           void (MainForm::*method)())
{
    MainButtonTool* b = add(name, picture, tip, nullptr);
    // The form is found at each click, so one button serves whichever form is active then; with
    // none active the click does nothing.
    b->setClick([method] {
        if (MainForm* form = activeForm())
            (form->*method)();
    });
    return b;
}

MainButtonTool* MainToolBar::button(const QString& name) const { return findChild<MainButtonTool*>(name); }

// Goes from the most certain answer to the least: the modal form, the active window, the last
// opened visible modal form, then the active MDI child. Null when none of these is a MainForm.
MainForm* MainToolBar::activeForm()
{
    if (auto* form = qobject_cast<MainForm*>(QApplication::activeModalWidget()))
        return form;
    if (auto* form = qobject_cast<MainForm*>(QApplication::activeWindow()))
        return form;
    // A modal list shown but not (yet) activated by the window system.
    const auto& forms = MainForm::openForms();
    // Searched from the end, so the form opened last wins when modal forms are stacked.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if ((*it)->isVisible() && (*it)->isWindow() && (*it)->windowModality() != Qt::NonModal)
            return *it;
    if (QMdiArea* area = MainForm::mdiArea())
        if (QMdiSubWindow* sw = area->activeSubWindow())
            return qobject_cast<MainForm*>(sw->widget());
    return nullptr;
}

// ---- modal windows

bool MainToolBar::event(QEvent* event)
{
    // Qt sends this to the bar's own window when a modal window begins to block it.
    if (event->type() == QEvent::WindowBlocked)
        scheduleFollow();
    return QToolBar::event(event);
}

bool MainToolBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter sits on the application and sees the events of all its objects, so the cheap
    // tests come first and the widget type is checked before the cast. Events are observed, not
    // swallowed.
    if ((type == QEvent::Show || type == QEvent::Hide) && watched != this && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->windowModality() != Qt::NonModal)
            scheduleFollow();
    }
    return QToolBar::eventFilter(watched, event);
}

// Several triggers in a row lead to one pass. The zero timer lets the current event finish first,
// so followModal() sees the settled state and not a window halfway through showing or hiding.
void MainToolBar::scheduleFollow()
{
    if (m_followScheduled)
        return;
    m_followScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that a change caused during it can schedule another.
        m_followScheduled = false;
        followModal();
    });
}

void MainToolBar::followModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window that is already hidden counts as gone, and the bar cannot follow itself.
    if (modal && (modal == this || !modal->isVisible()))
        modal = nullptr;
    // A message box or file dialog over a form blocks the bar like the rest.
    if (modal && !qobject_cast<MainForm*>(modal))
        return;
    if (!modal) {
        if (m_homeDock >= 0) {
            const int dock = m_homeDock;
            // Cleared before docking; otherwise dockAt() could take the bar for one still lifted
            // and merely note the position.
            m_homeDock = -1;
            dockAt(dock);
        } else if (isWindow() && windowHandle() && m_mainWindow) {
            // A bar the user left floating stays where it is but belongs to the main window again.
            windowHandle()->setTransientParent(m_mainWindow->windowHandle());
        }
        return;
    }
    if (!isVisible() && m_homeDock < 0)
        return;  // hidden by its owner
    if (!isWindow()) {
        // Both the dock and the place on screen are read before the flags change; once the bar is
        // a window, dockPosition() would return -1.
        const int dock = dockPosition();
        const QRect place(mapToGlobal(QPoint(0, 0)), size());
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(place);
        m_homeDock = dock;
        // Changing the window flags hides a widget, so it has to be shown again.
        show();
    }
    QWindow* host = modal->window()->windowHandle();
    // Qt does not block a window whose transient parent is the modal window, so the buttons keep
    // working. Stacked modal forms pass the bar on to the newest one.
    if (windowHandle() && host && windowHandle()->transientParent() != host)
        windowHandle()->setTransientParent(host);
    raise();
}

// ---- place

QString MainToolBar::iniPath() const
{
    // Always beside the program, whatever folder the other settings use.
    Application* app = Application::instance();
    return core::orvestaIniPath(app ? app->programFolder() : QDir::currentPath());
}

// The place is relative to the main window's top left corner, matching what saveWindowPos()
// stores.
void MainToolBar::floatAt(const QRect& place)
{
    const QPoint origin = m_mainWindow ? m_mainWindow->mapToGlobal(QPoint(0, 0)) : QPoint();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(QRect(origin + place.topLeft(), place.size()));
    m_homeDock = -1;  // the user's own place now
    show();
    scheduleFollow();  // a new window: it is given to the modal window again
}

void MainToolBar::dockAt(int position)
{
    if (!m_mainWindow)
        return;
    // A lifted bar must stay with the modal form, so the new position is just remembered for
    // followModal().
    if (m_homeDock >= 0 && QApplication::activeModalWidget()) {
        m_homeDock = position;  // docks when the modal windows are gone
        return;
    }
    if (isWindow())
        setWindowFlags(Qt::Widget);
    m_mainWindow->addToolBar(areaOf(position), this);
    show();
}

// While the bar is lifted for a modal form this returns its home dock, so that saving at that
// moment does not record the temporary place. -1 means floating, or no main window.
int MainToolBar::dockPosition() const
{
    if (m_homeDock >= 0)
        return m_homeDock;
    if (isWindow() || !m_mainWindow)
        return -1;
    switch (m_mainWindow->toolBarArea(const_cast<MainToolBar*>(this))) {
    case Qt::LeftToolBarArea:
        return 1;
    case Qt::RightToolBarArea:
        return 2;
    case Qt::BottomToolBarArea:
        return 3;
    default:
        return 0;
    }
}

// Returns false and leaves the bar where it is when the stored value is missing or malformed.
bool MainToolBar::restoreWindowPos()
{
    const QString value = core::getPrivateProfileString(PositionsSection, NavToolBarCaption, QString(),
                                                        PositionReadLength, iniPath());
    if (value.isEmpty())
        return false;
    // Without a comma the value is a dock number from 0 to 3.
    if (!value.contains(u',')) {
        const auto position = wholeNumber(value);
        if (!position || *position < 0 || *position > 3)
            return false;
        dockAt(*position);
        return true;
    }
    const QStringList parts = value.split(u',');
    if (parts.size() < 4)
        return false;
    std::optional<int> n[4];
    for (int i = 0; i < 4; ++i)
        if (!(n[i] = wholeNumber(parts[i])))
            return false;
    // The stored order is top, left, width, height, while QRect takes left first: "50,100,300,30"
    // becomes x 100, y 50, 300 wide and 30 high.
    floatAt(QRect(*n[1], *n[0], *n[2], *n[3]));
    return true;
}

void MainToolBar::saveWindowPos()
{
    const int position = dockPosition();
    QString value;
    if (position >= 0) {
        value = QString::number(position);
    } else {
        const QPoint origin = m_mainWindow ? m_mainWindow->mapToGlobal(QPoint(0, 0)) : QPoint();
        // With the main window at x 200, y 100 and the bar at x 300, y 150, top 50 and left 100
        // are stored, so the bar keeps its place relative to a main window that has moved.
        const QRect r = geometry().translated(-origin);
        value = core::formatWindowPosition({r.top(), r.left(), r.width(), r.height()});
    }
    core::writePrivateProfileString(PositionsSection, NavToolBarCaption, value, iniPath());
}

// ---- grid layouts

void MainToolBar::saveGrid()
{
    MainForm* form = activeForm();
    if (!form || form->gridProperty().isEmpty())
        return;
    // A form without a detail grid has an empty second path, which is skipped, as is a path that
    // leads to no table view.
    for (const QString& path : {form->gridProperty(), form->gridPropertyChild()})
        if (auto* grid = path.isEmpty() ? nullptr : qobject_cast<QTableView*>(form->controlAt(path)))
            saveGridLayout(*grid, gridFolder(), form->name(), path);
    showStatus(QStringLiteral("Nastavení mřížky uloženo..."));
}

void MainToolBar::undoSaveGrid()
{
    MainForm* form = activeForm();
    if (!form || form->gridProperty().isEmpty())
        return;
    // Form name and grid path must be the same as in saveGrid(), as they identify the saved
    // layout. The open grid itself is not changed here.
    forgetGridLayout(gridFolder(), form->name(), form->gridProperty());
    if (!form->gridPropertyChild().isEmpty())
        forgetGridLayout(gridFolder(), form->name(), form->gridPropertyChild());
    MsgBoxOK(QStringLiteral("Standardní nastavení mřížky obnoveno. Standardní nastavení se projeví až po novém "
                            "spuštění okna."),
             QStringLiteral("OBNOVENÍ STANDARNÍHO NASTAVENÍ"));
}

void MainToolBar::calculator()
{
    const QString program =
        firstInstalledProgram({"gnome-calculator", "galculator", "kcalc", "qalculate-gtk", "mate-calc", "xcalc"});
    // The calculator is started detached and outlives the program. The message appears both when
    // none is installed and when the start fails.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        MsgBoxOK(QStringLiteral("Kalkulačku nelze spustit, v systému není nainstalována."), QStringLiteral("KALKULAČKA"));
}

}  // namespace veld::ui
