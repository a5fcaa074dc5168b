/*
 * Runs a form either as a blocking dialog or as a modeless window, with m_modal deciding in
 * showForm, paintEvent and event. A dialog goes through exec, which starts the form up, waits in a
 * local event loop for the released signal and hands back uRetVal as it stood at that moment. Key
 * presses go to the base form first, then to the Esc rule, then to the search keys, which work on
 * the selected table and the grid named by the grid property. Resizing and window activation lay
 * the named grids out again in resizeGrids.
 */
#include "mainformmodal.h"

#include "mainbuttons.h"
#include "maingrid.h"

#include "dbf/tableset.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace veld::ui {

MainFormModal::MainFormModal(QWidget* parent, dbf::TableSet* callerSet) : MainForm(parent, callerSet) {}

void MainFormModal::makeTaxForm()
{
    // showForm reads m_modal as the form is shown, so this has to run before it; a later call
    // leaves the window modality as already set.
    m_modal = false;
    m_minMax = true;
    clearManagedGrids();
}

void MainFormModal::clearManagedGrids()
{
    // With an empty grid property resizeGrids returns at its first test, so the form's controls
    // keep the sizes the form gives them.
    setGridProperty({});
    setGridPropertyChild({});
    setGridPropertyEdit({});
    setGridEditButton({});
    setPageFrameProperty({});
}

void MainFormModal::showForm()
{
    if (!m_modal) {
        MainForm::showForm();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    // Noted before show(), because activateWindow() below makes this window the active one.
    if (QWidget* active = QApplication::activeWindow(); active && active != window())
        m_opener = active;
    show();
    raise();
    activateWindow();
}

void MainFormModal::paintEvent(QPaintEvent* event)
{
    MainForm::paintEvent(event);
    // A dialog draws its own edge: on a screen without a window manager it has
    // no frame, and its controls would seem to be the form's beneath it.
    if (!m_modal || !isWindow())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1: in
    // a 300 by 200 window the edge then runs through column 299 and row 199 instead of falling
    // outside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QVariant MainFormModal::exec(const QVariant& parameter)
{
    // Starting up may close the form and even delete it; the guarded pointer turns null then, and
    // it is tested before any member is touched.
    QPointer<MainFormModal> self(this);
    if (!startUp(parameter)) {
        // The form deletes itself here, so it has to be created with new, and the caller must not
        // use its pointer after exec.
        delete this;
        return false;
    }
    // A form released during its own start-up has no closing left to wait for, so the loop is not
    // entered and the caller gets false, whatever uRetVal holds.
    if (!self || isReleased())
        return false;
    // The window may be deleted before the loop returns: take the value as it closes.
    QVariant result = false;
    QEventLoop loop;
    // The loop is also the context object of the connection: when it goes out of scope the
    // connection ends, so a late signal cannot reach the local variables captured by reference.
    connect(this, &MainForm::released, &loop, [&] {
        result = m_uRetVal;
        loop.quit();
    });
    loop.exec();
    return result;
}

bool MainFormModal::keyPreview(QKeyEvent* event)
{
    if (MainForm::keyPreview(event))
        return true;  // a cancel button answers Esc itself
    // Esc is consumed even when the focused field refuses its content; the form then stays open.
    // Esc with a modifier goes on to the search keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (focusedFieldAccepts())
            release();
        return true;
    }
    return m_searchKeyActive && searchKey(event);
}

static MainButton* searchButton(const QWidget& form, const char* name)
{
    // The first search row holding a button of that name wins. Null means no row has it, which
    // searchKey treats like a disabled button.
    for (auto* row : form.findChildren<MainBtnSearch*>())
        if (MainButton* b = row->button(QString::fromLatin1(name)))
            return b;
    return nullptr;
}

bool MainFormModal::searchKey(QKeyEvent* event)
{
    // The plus sign may come from the number pad or need Shift, so both modifiers are dropped.
    // Shift+F7 therefore acts like F7.
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    auto enabled = [this](const char* name) {
        MainButton* b = searchButton(*this, name);
        return b && b->isEnabled();
    };
    dbf::Cursor* c = tables().selected();
    auto move = [this, c](bool first) {
        if (!c)
            return;
        first ? c->top() : c->bottom();
        // refreshRows takes its current row from the pointer, so it has to follow the move.
        if (auto* grid = qobject_cast<MainGrid*>(gridProperty().isEmpty() ? nullptr : controlAt(gridProperty())))
            grid->refreshRows();
    };
    if (mods == Qt::ControlModifier && key == Qt::Key_F) {
        // Without a usable search button Ctrl+F goes to the last record; F5 in the same state is
        // left unhandled.
        if (!enabled("cmdHledat")) {
            move(false);
            return true;
        }
        // The focused field is noted before the dialog opens, because searchField looks at this
        // name first and the dialog takes the focus away.
        setGridVarread(fieldOfFocus());
        searchHledat();
        return true;
    }
    if (mods != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_Home:
        move(true);
        return true;
    case Qt::Key_End:
        move(false);
        return true;
    case Qt::Key_F5:
        if (!enabled("cmdHledat"))
            return false;
        setGridVarread(fieldOfFocus());
        searchHledat();
        return true;
    case Qt::Key_F6:
        if (!enabled("cmdDalsi"))
            return false;
        searchDalsi();
        return true;
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_Plus: {
        const char* button = key == Qt::Key_F7 ? "cmdRadit" : key == Qt::Key_F8 ? "cmdFilter" : "cmdSuma";
        if (!enabled(button))
            return false;
        setGridVarread(fieldOfFocus());
        key == Qt::Key_F7 ? searchRadit() : key == Qt::Key_F8 ? searchVyber() : searchSuma();
        return true;
    }
    default:
        return false;
    }
}

void MainFormModal::refreshButn()
{
    if (!m_searchKeyActive)
        return;
    dbf::Cursor* c = tables().selected();
    if (!c)
        return;
    // Position and end state are read before top() moves the pointer; top() then shows whether the
    // table has any record to offer. Standing on record 12, the pointer goes to the first record
    // and back to 12; a pointer past the end stays on the first record instead.
    const bool atEnd = c->eof();
    const quint32 here = c->recno();
    c->top();
    const bool any = !c->eof();
    if (any && !atEnd)
        c->goTo(here);
    for (const char* name : {"cmdHledat", "cmdDalsi", "cmdRadit", "cmdFilter", "cmdZrusVyber", "cmdSuma"})
        if (MainButton* b = searchButton(*this, name))
            b->setEnabled(any);
}

void MainFormModal::searchVse()
{
    MainForm::searchVse();
    // Other records may be shown now, so the buttons are judged anew.
    refreshButn();
}

}  // namespace veld::ui

namespace veld::ui {

void MainFormModal::resizeEvent(QResizeEvent* event)
{
    MainForm::resizeEvent(event);
    resizeGrids();
}

bool MainFormModal::event(QEvent* event)
{
    const bool done = MainForm::event(event);
    if (event->type() == QEvent::WindowActivate)
        resizeGrids();  // Activate runs Resize
    // Only a hide that belongs to closing counts; a dialog hidden for another reason keeps its
    // opener for later.
    if (event->type() == QEvent::Hide && m_modal && isReleased())
        giveBackActivation();
    return done;
}

void MainFormModal::giveBackActivation()
{
    // Without a window manager nobody else activates the window below, and
    // until something does, the menu takes no form as active and no key
    // reaches the form. As a window manager's, the activation comes once the
    // caller's code after the modal window has run (a form entered again
    // selects its own table). A window the user activated meanwhile keeps it.
    // Only the main window with its forms is given it back; a modal window
    // below is left to the toolkit, as before.
    QPointer<QWidget> opener = m_opener;
    // Cleared at once, so that a second Hide does not activate the opener again.
    m_opener = nullptr;
    if (!opener || opener->windowModality() != Qt::NonModal)
        return;
    // The form may be gone before the timer fires, so the closure keeps guarded pointers and does
    // not capture this.
    QPointer<QWidget> self = window();
    QTimer::singleShot(0, qApp, [opener, self] {
        if (!opener || !opener->isVisible())
            return;
        QWidget* active = QApplication::activeWindow();
        if (!active || active == self || !active->isVisible())
            opener->activateWindow();
    });
}

void MainFormModal::resizeGrids()
{
    if (gridProperty().isEmpty())
        return;
    QWidget* grid = controlAt(gridProperty());
    if (!grid)
        return;
    QWidget* child = gridPropertyChild().isEmpty() ? nullptr : controlAt(gridPropertyChild());
    const bool childKeepsWidth = [&] {
        auto* list = qobject_cast<MainGridList*>(child);
        return list && list->noWidth();
    }();
    constexpr int margin = 5;
    setUpdatesEnabled(false);
    // Inside a page frame the grids are measured against the frame, which is itself fitted to the
    // window first. Each size is changed only if the window or frame reaches beyond the control's
    // origin.
    if (QWidget* frame = pageFrameProperty().isEmpty() ? nullptr : controlAt(pageFrameProperty())) {
        if (width() > frame->x())
            frame->resize(width() - frame->x() - margin, frame->height());
        if (height() > frame->y())
            frame->resize(frame->width(), height() - frame->y() - margin);
        if (frame->width() > grid->x())
            grid->resize(frame->width() - grid->x() - margin, grid->height());
        if (child) {
            if (frame->width() > child->x() && !childKeepsWidth)
                child->resize(frame->width() - child->x() - margin, child->height());
            // With a frame 400 high and the grid at y 30, the grid gets 400 - 30 - 200 - 15 = 155;
            // the child starts at 30 + 155 + 5 = 190 with the same height and ends at 345.
            if (frame->height() > grid->y())
                grid->resize(grid->width(), frame->height() - grid->y() - frame->height() / 2 - 15);
            child->setGeometry(child->x(), grid->y() + grid->height() + margin, child->width(), grid->height());
        } else if (frame->height() > grid->y()) {
            grid->resize(grid->width(), frame->height() - grid->y() - 30);
        }
    } else {
        if (width() > grid->x() + margin)
            grid->resize(width() - grid->x() - margin, grid->height());
        if (height() > grid->y() + margin)
            grid->resize(grid->width(), height() - grid->y() - margin);
        if (child) {
            // In a window 600 high with the grid at y 40, the grid gets 560 / 2 - 5 = 275, the
            // child starts at 320 and ends at 595, which leaves the margin free.
            if (height() > grid->y())
                grid->resize(grid->width(), (height() - grid->y()) / 2 - margin);
            child->setGeometry(child->x(), grid->y() + grid->height() + margin, child->width(), grid->height());
            if (!childKeepsWidth)
                child->resize(width() - grid->x() - margin, child->height());
        }
    }
    setUpdatesEnabled(true);
}

}  // namespace veld::ui
