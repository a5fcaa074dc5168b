#include "mainform.h"

#include "appcontext.h"
#include "control.h"
#include "core/profile.h"
#include "fieldcontrol.h"
#include "gridlayouts.h"
#include "mainbuttons.h"
#include "windowmenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>

namespace veld::ui {

namespace {

std::vector<MainForm*>& registry()
{
    static std::vector<MainForm*> forms;
    return forms;
}

QPointer<QMdiArea>& workArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

// Gives the window the key press before its focused control (FoxPro's
// KeyPreview), and commits the focused box before a button that does not take
// the focus (a toolbar button) acts.
class FormEventFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // A press whose focus change a box refused, or a press on a
            // button that takes no focus while the box refuses: the press and
            // its release do nothing.
            m_eatRelease = takeRefusedClick() || !commitBeforeButton(static_cast<QWidget*>(watched));
            if (m_eatRelease)
                return true;
            // The user let go of the button while the box he left showed its
            // message: this late press is his whole click.
            if (takeClickEndedDuringLeave() && event->type() == QEvent::MouseButtonPress) {
                auto* button = qobject_cast<QAbstractButton*>(watched);
                if (button && button->isEnabled() &&
                    static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    button->click();
                    return true;
                }
            }
        }
        if (event->type() == QEvent::MouseButtonRelease && m_eatRelease) {
            m_eatRelease = false;
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Only the first delivery, to the focused widget, not its propagation.
        if (w != QApplication::focusWidget() && !(QApplication::focusWidget() == nullptr &&
                                                   qobject_cast<MainForm*>(w)))
            return false;
        MainForm* form = nullptr;
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if ((form = qobject_cast<MainForm*>(p)))
                break;
            if (p->isWindow())
                break;  // a popup of a control is not the window's own key
        }
        return form && !form->isReleased() && form->keyPreview(static_cast<QKeyEvent*>(event));
    }

private:
    // False when the focused box refuses its value.
    static bool commitBeforeButton(QWidget* w)
    {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button || !button->isEnabled() || (button->focusPolicy() & Qt::ClickFocus))
            return true;
        QWidget* fw = QApplication::focusWidget();
        MainForm* form = fw ? formOf(fw) : nullptr;
        return !form || form->commitFocusedField();
    }

    bool m_eatRelease = false;
};

void installFormFilter()
{
    static FormEventFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new FormEventFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

}  // namespace

MainForm::MainForm(QWidget* parent, dbf::TableSet* callerSet) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_gridProperty = QStringLiteral("MainPageframe1.Page1.MainGridList1");
    m_pageFrameProperty = QStringLiteral("MainPageframe1");
    m_gridPropertyChild = QStringLiteral("MainPageframe1.Page1.MainGridList2");
    m_gridPropertyEdit = QStringLiteral("MainGridEdit1");
    m_gridEditButton = QStringLiteral("Mainbtngrid1.cmdAdd");
    registry().push_back(this);
    installFormFilter();
    // Load, steps 1 and 2: before the window's own tables and controls exist.
    m_hadError = false;
    openTableSet(callerSet);
    applyLoadSettings();
}

MainForm::~MainForm()
{
    // Deleted without being released (its host went first): the "Okno" bar
    // and the count go all the same, and whoever works on its tables hears of it.
    if (m_registered && !m_destroyed)
        removeFromMenu();
    if (!m_released)
        emit tablesClosing();
    auto& forms = registry();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

bool MainForm::startUp(const QVariant& parameter)
{
    // Load, step 3: any error met while loading, even an ignored one, refuses the window.
    guard(*this, ErrorContext(name() + QStringLiteral(".DataPath")), [&] { dataPath(); });
    if (m_hadError)
        return false;
    prepareHost();
    guard(*this, ErrorContext(name() + QStringLiteral(".Init")), [&] { init(parameter); });
    showForm();
    return true;
}

void MainForm::init(const QVariant& parameter)
{
    Q_UNUSED(parameter);
    if (Application* app = Application::instance()) {
        restoreWindowPos();
        if (!m_ctoolbar.isEmpty())
            app->showNavToolBar(m_ctoolbar);
        addToMenu();
    }
    if (m_gridProperty.isEmpty())
        return;
    const QString folder = Application::instance() ? Application::instance()->settingsFolder() : QDir::currentPath();
    if (auto* grid = qobject_cast<QTableView*>(controlAt(m_gridProperty)))
        applyGridLayout(*grid, folder, name(), m_gridProperty);
    if (!m_gridPropertyChild.isEmpty())
        if (auto* child = qobject_cast<QTableView*>(controlAt(m_gridPropertyChild)))
            applyGridLayout(*child, folder, name(), m_gridPropertyChild);
}

void MainForm::destroyForm()
{
    if (Application* app = Application::instance()) {
        removeFromMenu();
        saveWindowPos();
        if (!m_ctoolbar.isEmpty())
            app->releaseNavToolBar();
    }
}

QWidget* MainForm::controlAt(const QString& path) const
{
    const QWidget* at = this;
    for (const QString& part : path.split(u'.', Qt::SkipEmptyParts)) {
        QWidget* next = nullptr;
        for (auto* child : at->findChildren<QWidget*>()) {
            if (child->objectName().compare(part, Qt::CaseInsensitive) == 0) {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<QWidget*>(at);
}

// ---- window position

QWidget* MainForm::placeWidget() const
{
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sw;
    return const_cast<MainForm*>(this);
}

static QPoint placeOrigin(const QWidget* place)
{
    if (place->isWindow() && workArea())
        return workArea()->viewport()->mapToGlobal(QPoint(0, 0));
    return {};
}

QRect MainForm::windowRect() const
{
    const QWidget* place = placeWidget();
    const QPoint at = place->pos() - placeOrigin(place);
    return {at.x(), at.y(), width(), height()};
}

void MainForm::setWindowPlace(int top, int left)
{
    QWidget* place = placeWidget();
    place->move(placeOrigin(place) + QPoint(left, top));
}

void MainForm::setWindowSize(int w, int h)
{
    QWidget* place = placeWidget();
    if (place == this) {
        resize(w, h);
        return;
    }
    const QSize frame = place->size() - size();
    resize(w, h);
    place->resize(QSize(w, h) + frame.expandedTo(QSize(0, 0)));
}

void MainForm::restoreWindowPos(const QString& entry)
{
    Application* app = Application::instance();
    if (!app)
        return;
    const QString key = entry.isEmpty() ? name() : entry;
    const auto pos = core::readWindowPosition(core::orvestaIniPath(app->settingsFolder()), key);
    if (!pos)
        return;
    setWindowPlace(pos->top, pos->left);
    if (m_borderStyle == BorderStyle::Sizable)
        setWindowSize(pos->width, pos->height);
    keepInWorkArea();
}

void MainForm::keepInWorkArea()
{
    QMdiArea* area = workArea();
    if (!area)
        return;
    const QRect room = area->viewport()->rect();
    if (room.isEmpty())
        return;
    QWidget* place = placeWidget();
    const QRect r(windowRect().topLeft(), place->size());
    // Kept while it is no larger than the work area and a grip of it that
    // the user can take lies there (a place edited by hand a few pixels
    // beyond an edge stays as it is).
    const QRect seen = r.intersected(room);
    const QSize fits = r.size().boundedTo(room.size());
    if (fits == r.size() && seen.width() >= std::min(r.width(), 100) && seen.height() >= std::min(r.height(), 30))
        return;
    if (m_borderStyle == BorderStyle::Sizable && fits != r.size()) {
        const QSize frame = place->size() - size();
        setWindowSize(fits.width() - frame.width(), fits.height() - frame.height());
    }
    const QSize now = place->size();
    setWindowPlace(std::clamp(r.top(), 0, std::max(0, room.height() - now.height())),
                   std::clamp(r.left(), 0, std::max(0, room.width() - now.width())));
}

void MainForm::saveWindowPos(const QString& entry)
{
    Application* app = Application::instance();
    if (!app)
        return;
    const QString key = entry.isEmpty() ? name() : entry;
    const QRect r = windowRect();
    core::writeWindowPosition(core::orvestaIniPath(app->settingsFolder()), key,
                              {r.top(), r.left(), r.width(), r.height()});
}

// ---- "Okno" and the count

void MainForm::addToMenu()
{
    Application* app = Application::instance();
    if (!app)
        return;
    app->windowMenu().addBar(caption(), name());
    app->raiseFormInstanceCount();
    m_registered = true;
}

void MainForm::removeFromMenu(const QString& captionText)
{
    Application* app = Application::instance();
    if (!app)
        return;
    app->windowMenu().removeBar(captionText.isEmpty() ? caption() : captionText);
    app->lowerFormInstanceCount();
}

// ---- open windows

const std::vector<MainForm*>& MainForm::openForms() { return registry(); }

int MainForm::formNumber(const QString& name)
{
    const QString wanted = name.trimmed().toUpper();
    if (wanted.isEmpty())
        return 0;
    const auto& forms = registry();
    for (size_t i = 0; i < forms.size(); ++i)
        if (forms[i]->name().trimmed().toUpper() == wanted)
            return int(i) + 1;
    return 0;
}

void MainForm::setMdiArea(QMdiArea* area) { workArea() = area; }
QMdiArea* MainForm::mdiArea() { return workArea(); }

void MainForm::prepareHost()
{
    if (isModalWindow()) {
        prepareDialog();
        return;
    }
    if (parentWidget())
        return;
    if (!workArea()) {
        centreOverOwner();
        return;
    }
    QMdiSubWindow* sw = workArea()->addSubWindow(this);
    sw->setAttribute(Qt::WA_DeleteOnClose, false);
    sw->setWindowTitle(windowTitle());
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (hasMinMaxButtons())
        flags |= Qt::WindowMinMaxButtonsHint;
    sw->setWindowFlags(flags);
    sw->adjustSize();
    const QSize area = workArea()->viewport()->size();
    // A form never opens larger than the work area; its pages scroll instead.
    if (area.isValid() && !area.isEmpty())
        sw->resize(sw->size().boundedTo(area));
    sw->move(std::max(0, (area.width() - sw->width()) / 2),
             std::max(0, (area.height() - sw->height()) / 2));
}

void MainForm::prepareDialog()
{
    // A window of its own over the main window (or over the window of the
    // widget that opened it). setParent replaces every window flag, so the
    // window's own hints (no close button, ...) are carried over.
    QWidget* owner = workArea() ? workArea()->window() : parentWidget() ? parentWidget()->window() : nullptr;
    Qt::WindowFlags flags = (windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
    flags &= ~Qt::WindowMinMaxButtonsHint;
    if (parentWidget() != owner || windowFlags() != flags)
        setParent(owner, flags);
    centreOverOwner();
}

void MainForm::centreOverOwner()
{
    // Centred when first shown; a remembered place overrides it.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    QRect over;
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible())
        over = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid())
        move(over.center() - QPoint(width() / 2, height() / 2));
}

void MainForm::showForm()
{
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sw->show();
        workArea()->setActiveSubWindow(sw);
        return;
    }
    show();
}

void MainForm::bringForward()
{
    QWidget* place = placeWidget();
    if (place->isMinimized())
        place->showNormal();
    place->show();
    place->raise();
    if (auto* sw = qobject_cast<QMdiSubWindow*>(place))
        workArea()->setActiveSubWindow(sw);
    else
        activateWindow();
}

// ---- closing

void MainForm::release()
{
    if (m_released)
        return;
    leaveFocusedField();
    m_released = true;
    if (!m_destroyed) {
        m_destroyed = true;
        guard(*this, ErrorContext(name() + QStringLiteral(".Destroy")), [&] { destroyForm(); });
    }
    auto& forms = registry();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    emit released();
    emit tablesClosing();
    QWidget* place = placeWidget();
    place->hide();
    place->deleteLater();
}

void MainForm::keyPressEvent(QKeyEvent* event)
{
    // A key no control took (also one sent while the window is not active).
    if (!m_released && keyPreview(event))
        return;
    QWidget::keyPressEvent(event);
}

void MainForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // The window's own close: a box that refuses its value keeps the window.
    if (focusedFieldAccepts())
        release();
}

bool MainForm::keyPreview(QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool esc = event->key() == Qt::Key_Escape;
    if (!enter && !esc)
        return false;
    // Enter in an edit box is a line break, not the default button.
    if (enter && controlKindOf(QApplication::focusWidget() ? QApplication::focusWidget() : this) ==
                     ControlKind::EditBox)
        return false;
    for (auto* b : findChildren<MainButton*>()) {
        if (!(enter ? b->isDefaultRole() : b->isCancelRole()) || !b->isEnabled() || !b->isVisibleTo(this))
            continue;
        if (commitFocusedField())
            b->click();
        return true;
    }
    return false;
}

// ---- focused field

static FieldControl* fieldHolding(QWidget* w, const QWidget* form)
{
    for (; w && w != form; w = w->parentWidget())
        if (auto* field = dynamic_cast<FieldControl*>(w))
            return field;
    return nullptr;
}

QWidget* MainForm::focusedControl() const
{
    QWidget* fw = QApplication::focusWidget();
    if (fw && formOf(fw) == this)
        return fw;
    // The window is not the active one: its remembered focus child.
    fw = focusWidget();
    return fw && formOf(fw) == this ? fw : nullptr;
}

bool MainForm::commitFocusedField()
{
    FieldControl* field = fieldHolding(focusedControl(), this);
    if (!field)
        return true;
    if (!field->acceptsValue())
        return false;
    field->commit();
    return true;
}

bool MainForm::focusedFieldAccepts()
{
    FieldControl* field = fieldHolding(focusedControl(), this);
    return !field || field->acceptsValue();
}

bool MainForm::leaveFocusedField()
{
    QWidget* fw = focusedControl();
    if (!fw)
        return true;
    if (fw->hasFocus()) {
        fw->clearFocus();  // the box's own leave runs; a refusing box takes the focus back
        return !fw->hasFocus();
    }
    if (FieldControl* field = fieldHolding(fw, this)) {
        if (!field->acceptsValue())
            return false;
        field->commit();
    }
    fw->clearFocus();
    return true;
}

void MainForm::refreshControls()
{
    for (auto* w : findChildren<QWidget*>())
        if (auto* field = dynamic_cast<FieldControl*>(w))
            field->refresh();
}

}  // namespace veld::ui
