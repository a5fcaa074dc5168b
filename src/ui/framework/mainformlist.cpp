/*
 * Runs a window that lists one table in a grid, with buttons and keys for working on its records.
 * The constructor opens the table before the grid is bound to it, init places the record pointer,
 * and activate brings rows and buttons up to date when the window comes forward. refreshButn
 * decides which buttons are on; keyPreview and addRecord ask those buttons before acting, so one
 * set of rules governs mouse and keys. Adding and editing hand a request to an edit form, while
 * deleting runs inside a transaction that is rolled back when a step fails.
 */
#include "mainformlist.h"

#include "appcontext.h"
#include "foreignindex.h"
#include "mainbuttons.h"
#include "mainformedit.h"
#include "frozen.h"
#include "maingrid.h"
#include "mainpageframe.h"

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/recno.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <algorithm>

namespace veld::ui {

namespace {

// A missing row or a row without that button is passed over, so callers can name buttons without
// checking for them first.
void enable(MainButtonRow* row, const char* name, bool on)
{
    if (MainButton* b = row ? row->button(QString::fromLatin1(name)) : nullptr)
        b->setEnabled(on);
}

}  // namespace

// The names build on each other: faktury.dbf without an alias gives the alias FAKTURY, the window
// FAKTURY_LIST and the edit form FAKTURY_LISTED. openEditForm later finds the edit form by that
// last name.
MainFormList::MainFormList(const QString& tablePath, const QString& alias)
    : m_path(tablePath), m_alias(alias.isEmpty() ? QFileInfo(tablePath).completeBaseName().toUpper() : alias)
{
    // Over a modal window (the command window) it must be modal too, or it could not be used.
    setModal(QApplication::activeModalWidget() != nullptr);
    setMinMaxButtons(true);
    setName(m_alias + QStringLiteral("_LIST"));
    setCaption(m_alias);
    setProperty("FormList", true);
    setCtoolbar(QStringLiteral("maintoolbar"));
    setGridPropertyChild(QString());
    m_editForm = name() + QStringLiteral("ED");
    // The table must be open under its alias before the grid takes it as its source further down.
    tables().use(m_path, m_alias);

    m_listButtons = new MainBtnList(this);
    m_listButtons->setObjectName(QStringLiteral("Mainbtnlist1"));
    m_searchButtons = new MainBtnSearch(this);
    m_searchButtons->setObjectName(QStringLiteral("Mainbtnsearch1"));
    m_printButtons = new MainBtnPrint(this);
    m_printButtons->setObjectName(QStringLiteral("Mainbtnprint1"));
    m_close = new MainBtnClose(this);
    m_close->setObjectName(QStringLiteral("Mainbtnclose1"));
    // The button row on top; the page frame and its grid are placed by the
    // form's sizing (Resize), which follows the window's size.
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_listButtons);
    buttons->addWidget(m_searchButtons);
    buttons->addWidget(m_printButtons);
    buttons->addSpacing(20);
    buttons->addWidget(m_close);
    row->move(5, 5);
    // The row needs its final size here, because the frame's position and the window's width are
    // computed from it.
    row->adjustSize();

    m_frame = new MainPageFrame(this, 1);
    m_frame->move(5, row->y() + row->height() + 5);
    m_frame->resize(750, 400);
    MainPage* page = m_frame->page(0);
    page->setObjectName(QStringLiteral("Page1"));
    page->setCaption(m_alias);
    m_grid = new MainGridList(page);
    m_grid->setObjectName(QStringLiteral("MainGridList1"));
    m_grid->setSource(tables(), m_alias);
    m_grid->setGeometry(2, 2, 740, 360);
    // The window is at least 760 wide: a row of 700 gives 760, a row of 800 gives 810.
    resize(std::max(row->width() + 10, 760), 480);
}

void MainFormList::dataPath() { refuseForeignIndex(m_path); }

dbf::Cursor& MainFormList::cursor() { return tables().cursor(m_alias); }

// A key places the list on the nearest match, but only while an order is active, since the seek
// needs one. With no key, an empty key or no order the list starts on its last record.
void MainFormList::init(const QVariant& key)
{
    MainFormModal::init(key);
    dbf::Cursor& c = cursor();
    if (key.isValid() && !key.toString().isEmpty() && c.order()) {
        c.seek(dbf::Value(key.toString()), dbf::SeekMode::Nearest);
    } else {
        c.bottom();
    }
    // Inside the work area the change of sub-window also has to reach activate. The connection is
    // tied to this form, so it ends with it.
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()); sw && mdiArea())
        connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this, sw](QMdiSubWindow* active) {
            if (active == sw)
                activate();
        });
    m_grid->refreshRows();
    refreshButn();
}

bool MainFormList::event(QEvent* event)
{
    const bool done = MainFormModal::event(event);
    // The base class handles the event first and may release the form meanwhile, hence the check
    // before activate touches the table.
    if (event->type() == QEvent::WindowActivate && !isReleased())
        guard(*this, ErrorContext(name() + QStringLiteral(".Activate")), [&] { activate(); });
    return done;
}

void MainFormList::activate()
{
    // An activation that arrives while this one is still running returns at once, so refreshing
    // and focusing cannot recurse.
    if (m_activating)
        return;
    m_activating = true;
    resizeGrids();
    refreshButn();
    m_grid->refreshRows();
    // A nonzero number is a one-time request to stand on that record. It is cleared after use,
    // otherwise the next activation would pull the user back to it.
    if (activeRecno() != 0) {
        dbf::V_RECNO(tables(), activeRecno(), m_alias);
        setActiveRecno(0);
        m_grid->refreshRows();
    }
    if (!gridProperty().isEmpty())
        m_grid->setFocus();
    m_activating = false;
}

// Any row name other than "list" means the search row, and a button that does not exist counts as
// disabled.
bool MainFormList::buttonEnabled(const char* row, const char* name) const
{
    const MainButtonRow* r = qstrcmp(row, "list") == 0 ? static_cast<MainButtonRow*>(m_listButtons)
                                                         : static_cast<MainButtonRow*>(m_searchButtons);
    const MainButton* b = r->button(QString::fromLatin1(name));
    return b && b->isEnabled();
}

// Emptiness is tested by going to the top, so the pointer has to be put back afterwards. The rules
// then run from weak to strong: the record count, m_readOnlyList, and last m_noButtons, which
// overrides what was set before it.
void MainFormList::refreshButn()
{
    FrozenScreen frozen(this);
    dbf::Cursor& c = cursor();
    const bool wasAtEnd = c.eof();
    const quint32 here = c.recno();
    c.top();
    const bool empty = c.eof();
    if (!empty) {
        // Past the end there is no record to return to by number, so that position is rebuilt by
        // stepping one beyond the last record.
        if (wasAtEnd) {
            c.bottom();
            c.skip(1);
        } else {
            c.goTo(here);
        }
    }
    enable(m_listButtons, "cmdEdit", !empty && !m_noEdit);
    enable(m_listButtons, "cmdDelete", !empty && !m_noDele);
    enable(m_printButtons, "cmdPrint", !empty);
    for (const char* b : {"cmdHledat", "cmdDalsi", "cmdRadit", "cmdFilter", "cmdSuma"})
        enable(m_searchButtons, b, !empty);
    // Unlike the five buttons above, this one is not switched off when no row is visible; it keeps
    // the state it had.
    if (!empty)
        enable(m_searchButtons, "cmdZrusVyber", true);
    if (m_readOnlyList)
        for (const char* b : {"cmdAdd", "cmdEdit", "cmdDelete"})
            enable(m_listButtons, b, false);
    if (m_noButtons) {
        for (const char* b : {"cmdAdd", "cmdEdit", "cmdDelete"})
            enable(m_listButtons, b, false);
        // Here cmdPrint follows m_printStays alone, whatever the record count said above.
        enable(m_printButtons, "cmdPrint", m_printStays);
        for (const char* b : {"cmdHledat", "cmdDalsi", "cmdRadit", "cmdFilter", "cmdZrusVyber", "cmdSuma"})
            enable(m_searchButtons, b, false);
    } else if (!m_readOnlyList) {
        // cmdAdd does not depend on the record count, since an empty table must still be able to
        // take its first record.
        enable(m_listButtons, "cmdAdd", !m_noAdd);
    }
}

MainForm* MainFormList::openEditForm() const
{
    // formNumber counts from 1 and gives 0 for a form that is not open, so number 3 is element 2
    // of openForms().
    const int number = m_editForm.isEmpty() ? 0 : formNumber(m_editForm);
    return number > 0 ? openForms()[size_t(number - 1)] : nullptr;
}

MainForm* MainFormList::createEditForm() { return new MainFormEdit(m_path, m_alias, m_editForm); }

void MainFormList::openEdit(const QVariant& parameter)
{
    if (Application* app = Application::instance(); app && app->doForm(m_editForm, parameter))
        return;  // a form kind registered its own edit form under that name
    MainForm* form = nullptr;
    if (!guard(*this, ErrorContext(m_editForm + QStringLiteral(".Load")), [&] { form = createEditForm(); }) || !form)
        return;
    // A form that fails to start is deleted here; one that started is left to run.
    if (!form->startUp(parameter))
        delete form;
}

// The button is asked again because this can be called without a click. An edit form that is
// already open gets the request instead of a second one being started.
void MainFormList::addRecord()
{
    if (m_editForm.isEmpty() || !buttonEnabled("list", "cmdAdd"))
        return;
    if (auto* edit = qobject_cast<MainFormEdit*>(openEditForm())) {
        // The request is stored before the form comes forward, so an activation set off by that
        // already finds it.
        edit->setLogAdd(true);
        edit->bringForward();
        edit->activate();
        return;
    }
    openEdit(true);
}

// At the end of the table there is no record to edit and nothing opens. Whether cmdEdit is enabled
// is checked by keyPreview, not here.
void MainFormList::editRecord()
{
    if (m_editForm.isEmpty())
        return;
    dbf::Cursor& c = cursor();
    if (c.eof())
        return;
    if (auto* edit = qobject_cast<MainFormEdit*>(openEditForm())) {
        edit->setLogRecno(c.signedRecno());
        edit->bringForward();
        edit->activate();
        return;
    }
    openEdit(qlonglong(c.signedRecno()));
}

// Called by deleteRecord inside its transaction, where false would mean that the record may not be
// deleted. The stamp is written only to a field of type T, so a table that uses the name for
// another type is left alone.
bool MainFormList::saveBefore()
{
    dbf::Cursor& c = cursor();
    const int stamp = c.table().fieldIndex(u"Aktualizace");
    if (stamp >= 0 && c.table().field(stamp).type == 'T' && !c.eof())
        c.setValue(stamp, service<Clock>().now());
    return true;
}

void MainFormList::deleteRecord()
{
    dbf::TableSet& set = tables();
    dbf::Cursor& c = cursor();
    const auto finish = [&] {
        refreshButn();
        m_grid->setFocus();
    };
    // The second question is asked only after the first was accepted and only with m_potvrzHlaska
    // set. A refusal, or no current record, ends here with buttons and focus refreshed.
    if (!MsgBoxNo(QStringLiteral("Chcete záznam skutečně odstranit ?"), QStringLiteral("ODSTRANĚNÍ ZÁZNAMU"))
        || (m_potvrzHlaska && !MsgBoxNo(QStringLiteral("Opravdu chcete záznam odstranit ?"),
                                        QStringLiteral("POTVRZENÍ ODSTRANĚNÍ ZÁZNAMU")))
        || c.eof()) {
        finish();
        return;
    }
    if (!oldTag().isEmpty()) {
        // The user's sort is left for the order the list had before it.
        const quint32 here = c.recno();
        set.setOrder(m_alias, oldTag());
        c.goTo(here);
    }
    set.beginTransaction();
    // The flag is cleared first so that the checks below speak of this deletion and not of an
    // earlier error. mayDelete starts as false, so a saveBefore that fails midway also leads to
    // the rollback.
    setHadError(false);
    bool mayDelete = false;
    guard(*this, ErrorContext(name() + QStringLiteral(".DeleteRecord")), [&] { mayDelete = saveBefore(); });
    if (!mayDelete || hadError()) {
        set.rollbackTransaction();
    } else {
        // Both branches also move off the deleted record: deleteRecordMinus looks for the
        // following one itself, otherwise a plain skip does it.
        guard(*this, ErrorContext(name() + QStringLiteral(".DeleteRecord")), [&] {
            c.setDeleted(true);
            if (!m_fieldDeleteIndex.isEmpty())
                deleteRecordMinus();
            else
                c.skip(1);
        });
        if (hadError()) {
            // A record another user holds stays as it was.
            setHadError(false);
            // The rollback takes back the time stamp from saveBefore together with the deletion
            // mark.
            set.rollbackTransaction();
        } else {
            set.commitTransaction();
        }
    }
    // After deleting the last row the pointer is past the end; the list then stands on the new
    // last row.
    if (c.eof())
        c.bottom();
    m_grid->refreshRows();
    refreshControls();
    finish();
}

// Frees the key by overwriting it with a negative one. For this the filter is lifted and deleted
// records are made visible, and both are restored with the order before the pointer moves on. A
// field name the table does not have leaves the keys untouched.
void MainFormList::deleteRecordMinus(const QString& field)
{
    dbf::TableSet& set = tables();
    dbf::Cursor& c = cursor();
    const quint32 deleted = c.recno();
    c.skip(1);
    // The following record is noted before order and filter change, while "next" still means what
    // the user sees; 0 stands for none.
    const qint64 back = c.eof() ? 0 : c.signedRecno();
    const bool showDeleted = c.showDeleted();
    const QString order = set.orderName(m_alias);
    const QString filter = set.filterText(m_alias);
    c.setShowDeleted(true);
    set.setFilter(m_alias, QString());
    bool hasDeletedTag = false;
    for (const auto& o : set.orders(m_alias))
        hasDeletedTag = hasDeletedTag || o.name.compare(QStringLiteral("DELETED"), Qt::CaseInsensitive) == 0;
    if (hasDeletedTag)
        set.setOrder(m_alias, QStringLiteral("DELETED"));
    c.goTo(deleted);

    const QString keyName = field.isEmpty() ? m_fieldDeleteIndex : field;
    const int key = c.table().fieldIndex(keyName);
    if (key >= 0) {
        const dbf::FieldDef& f = c.table().field(key);
        if (f.type == 'C') {
            // The number has at most ten digits and is padded with spaces to ten, so the text is
            // 11 characters long: 4711 becomes a minus, six spaces and 4711.
            const quint64 number = QRandomGenerator::global()->bounded(quint64(10000000000ULL));
            c.setValue(key, QStringLiteral("-%1").arg(number, 10));
        } else if (!hasDeletedTag) {
            // Without the tag the freed key is one below the lowest key, on the deleted record itself.
            dbf::Decimal lowest(0);
            // Reading by record number reaches every record regardless of order. The search starts
            // from 0, so keys 5 and 8 give -1, while a lowest key of -3 gives -4.
            for (quint32 r = 1; r <= c.table().recordCount(); ++r)
                lowest = std::min(lowest, c.table().value(r, key).number());
            c.setValue(key, dbf::Decimal(lowest - dbf::Decimal(1)));
        } else {
            c.skip(1);
            if (c.eof()) {
                c.bottom();
                c.setValue(key, dbf::Decimal(-1));
            } else {
                c.bottom();
                // The value comes from the last record in the DELETED order, so it must be read
                // before moving to the top: a last key of -4 gives -5.
                const dbf::Decimal next = c.value(key).number() - dbf::Decimal(1);
                c.top();
                c.setValue(key, next);
            }
        }
    }
    c.setShowDeleted(showDeleted);
    set.setOrder(m_alias, order);
    if (!filter.isEmpty())
        set.setFilter(m_alias, filter);
    // If no record followed, or it cannot be reached under the restored filter, the list goes to
    // its last record.
    if (back == 0 || !dbf::V_RECNO(set, back, m_alias))
        c.bottom();
}

// True means the key is used up. Insert, Enter and Delete are swallowed even while their button is
// disabled, whereas a disabled F5 to F8 or plus returns false and goes on to others.
bool MainFormList::keyPreview(QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Remembers the field of the current grid column, which the search, sort, filter and sum
    // actions called after it work from.
    const auto column = [this] {
        if (m_grid->source() && m_grid->currentIndex().isValid())
            setGridVarread(m_grid->source()->fieldAt(m_grid->currentIndex().column()));
    };
    // A value still being typed is committed before the action can move the record pointer. The
    // key counts as handled even if the action fails.
    const auto run = [&](auto&& action) {
        commitFocusedField();
        guard(*this, ErrorContext(name() + QStringLiteral(".KeyPress")), action);
        return true;
    };
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_F && buttonEnabled("search", "cmdHledat"))
        return run([&] { column(); searchHledat(); });
    // Shift is let through for plus alone, because many keyboards need it to type that character.
    if (mods != Qt::NoModifier && !(mods == Qt::ShiftModifier && event->key() == Qt::Key_Plus))
        return MainFormModal::keyPreview(event);
    switch (event->key()) {
    case Qt::Key_Insert:
        return buttonEnabled("list", "cmdAdd") ? run([&] { addRecord(); }) : true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return buttonEnabled("list", "cmdEdit") ? run([&] { editRecord(); }) : true;
    case Qt::Key_Delete:
        return buttonEnabled("list", "cmdDelete") ? run([&] { deleteRecord(); }) : true;
    case Qt::Key_Escape:
        release();
        return true;
    case Qt::Key_Home:
        return run([&] { cursor().top(); m_grid->refreshRows(); });
    case Qt::Key_End:
        return run([&] { cursor().bottom(); m_grid->refreshRows(); });
    case Qt::Key_F5:
        return buttonEnabled("search", "cmdHledat") ? run([&] { column(); searchHledat(); }) : false;
    case Qt::Key_F6:
        return buttonEnabled("search", "cmdDalsi") ? run([&] { searchDalsi(); }) : false;
    case Qt::Key_F7:
        return buttonEnabled("search", "cmdRadit") ? run([&] { column(); searchRadit(); }) : false;
    case Qt::Key_F8:
        return buttonEnabled("search", "cmdFilter") ? run([&] { column(); searchVyber(); }) : false;
    case Qt::Key_Plus:
        return buttonEnabled("search", "cmdSuma") ? run([&] { column(); searchSuma(); }) : false;
    default:
        return MainFormModal::keyPreview(event);
    }
}

void MainFormList::destroyForm()
{
    // An edit form still open is told to finish before the list it belongs to goes away.
    if (MainForm* edit = openEditForm())
        edit->preRelease();
    MainFormModal::destroyForm();
}

MainFormList* openListForm(const QString& tablePath, const QString& alias)
{
    return openForm<MainFormList>(tablePath, alias);
}

}  // namespace veld::ui
