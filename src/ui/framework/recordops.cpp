// The form base's operations on buffered records: saving in a transaction,
// undoing, asking before leaving unsaved changes, moving between records and
// adding, deleting and copying detail rows.
#include "mainform.h"

#include "frozen.h"
#include "maingrid.h"
#include "saveflag.h"

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/recno.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/msgbox.h"
#include "ui/notice.h"

namespace veld::ui {

namespace {

// Status texts shared by the methods below, so that saving, undoing and moving report the same
// situation in the same words.
const QString NoChanges = QStringLiteral("Žádné změny v záznamu nebyly provedeny...");
const QString FirstRecord = QStringLiteral("První záznam...");
const QString LastRecord = QStringLiteral("Poslední záznam...");
const QString EmptyFile = QStringLiteral("Prázdný soubor...");

}  // namespace

// The parent table in master-detail mode, else the selected one.
static dbf::Cursor* savedCursor(MainForm& form)
{
    dbf::TableSet& set = form.tables();
    // The selection is a side effect that callers build on: saveRecordChecked() reads
    // selectedAlias() afterwards and gets the parent's alias. The result is null when no table is
    // selected.
    if (form.form1N() && set.isUsed(form.relation().parent))
        set.select(form.relation().parent);
    return set.selected();
}

// Unlike savedCursor(), this leaves the selection alone. It gives null outside master-detail mode
// or when the child table is not open, so callers test the result.
static dbf::Cursor* childCursor(MainForm& form)
{
    dbf::TableSet& set = form.tables();
    return form.form1N() && set.isUsed(form.relation().child) ? &set.cursor(form.relation().child) : nullptr;
}

static void refreshWindow(MainForm& form)
{
    form.refreshControls();
    for (MainGrid* grid : form.findChildren<MainGrid*>())
        if (grid->source())
            grid->refreshRows();
}

// The const_cast is there only to reach tables(). Without m_data the answer is false, and tables()
// is not called.
bool MainForm::selectedBuffered() const
{
    const dbf::Cursor* c = m_data ? const_cast<MainForm*>(this)->tables().selected() : nullptr;
    return c && c->buffering() != dbf::Buffering::None;
}

void MainForm::revertSelected()
{
    if (dbf::Cursor* c = tables().selected())
        c->revert(true);
}

// One character per field: a 2 or a 4 anywhere, as in "3343", means a change. A record with only
// 3s, the pattern isNewAndEmpty() looks for, is not a change by itself, but pending changes in the
// child table still are. In master-detail mode the call also selects the parent.
bool MainForm::isChanged()
{
    dbf::Cursor* c = savedCursor(*this);
    if (!c)
        return false;
    const QString states = c->fieldStates();
    if (states.contains(u'2') || states.contains(u'4'))
        return true;
    dbf::Cursor* child = childCursor(*this);
    return child && child->hasChanges();
}

// The test for an empty string is needed because with no cursor the count and the size would both
// be 0 and compare as equal.
bool MainForm::isNewAndEmpty()
{
    dbf::Cursor* c = tables().selected();
    const QString states = c ? c->fieldStates() : QString();
    return !states.isEmpty() && states.count(u'3') == states.size();
}

// m_isAdd stays set until the record is saved or undone; undoRecord() uses it to know that it must
// find another record to stand on.
void MainForm::addRecord()
{
    dbf::Cursor* c = savedCursor(*this);
    if (!c)
        return;
    c->appendBlank();
    m_isAdd = true;
    refreshWindow(*this);
}

bool MainForm::overwriteOtherChange()
{
    return MsgBoxYes(QStringLiteral("Data byla mezitím změněna jiným uživatelem, uložit !"),
                     QStringLiteral("ZMĚNA ZÁZNAMU"));
}

// Tells the caller whether it may go on, not whether something was stored: true also comes back
// when nothing had changed. It is false when the flag cannot be taken, when saveBefore() refuses,
// and on a broken field rule or a duplicate key, so that the user stays on the record.
bool MainForm::saveRecordChecked()
{
    dbf::TableSet& set = tables();
    dbf::Cursor* c = savedCursor(*this);
    if (!c || !isChanged()) {
        showStatus(NoChanges);
        return true;
    }
    // Read after savedCursor() has selected the parent. It is used to select that table again
    // after the updates and after a rollback.
    const QString alias = set.selectedAlias();
    SaveFlag flag(set, alias);
    // Taken before the transaction begins, so a long wait for another program does not keep a
    // transaction open.
    if (!flag.take())
        return false;

    set.beginTransaction();
    // The transaction releases the records it locked; nothing else is
    // locked while buffered rows wait, and locks of other windows on the
    // same tables are theirs to keep.
    auto giveUp = [&] {
        // The flag is released only after the rollback, so that others waiting for it do not start
        // while this save is still being undone. The successful path keeps the same order with its
        // commit.
        set.rollbackTransaction();
        flag.release();
    };
    bool mayGoOn = false;
    try {
        mayGoOn = saveBefore();
    } catch (...) {
        giveUp();
        throw;
    }
    if (!mayGoOn) {
        giveUp();
        return false;
    }
    int error = 0;
    QString message;
    try {
        // Another user's change is refused, never overwritten without asking.
        c->update(true);
        if (dbf::Cursor* child = childCursor(*this))
            child->update(true);
        // saveAfter() starts with the saved table selected, whatever the updates did to the
        // selection.
        set.select(alias);
        saveAfter();
    } catch (const dbf::Error& e) {
        error = errorNumber(e.kind());
        message = e.message();
    } catch (const NumberedError& e) {
        error = e.number();
        message = e.message();
    }
    if (error == 0) {
        set.commitTransaction();
        showStatus(QStringLiteral("Záznam uložen..."));
        flag.release();
        refreshWindow(*this);
        m_isAdd = false;
        activeRecnoToFormList();
        return true;
    }
    // Ends the transaction and gives back the flag before any message box opens, so nobody has to
    // wait while the user reads.
    giveUp();
    set.select(alias);
    switch (error) {
    case errnum::TriggerFailed:
        showStatus(QStringLiteral("Porušení pravidla Triggeru..."));
        break;
    // This case and the next one return without reverting or refreshing, which leaves the user on
    // the record to correct it.
    case errnum::FieldRule:
        MsgBoxErr(QStringLiteral("Záznam nelze uložit. ") + message, QStringLiteral("NELZE ULOŽIT ZÁZNAM"));
        return false;
    case errnum::Uniqueness:
        // The engine's message names the index.
        MsgBoxErr(QStringLiteral("Záznam se stejným ") + message + QStringLiteral(" již v systému existuje..."),
                  QStringLiteral("DUPLICITNÍ ZÁZNAM"));
        return false;
    case errnum::UpdateConflict:
        if (overwriteOtherChange()) {
            c->update(true, true);
            if (dbf::Cursor* child = childCursor(*this))
                child->update(true, true);
            m_isAdd = false;
            showStatus(QStringLiteral("Záznam uložen..."));
        } else {
            // The user chose not to overwrite, so the edits in both the parent and the child are
            // dropped.
            c->revert(true);
            if (dbf::Cursor* child = childCursor(*this))
                child->revert(true);
        }
        break;
    default: {
        // Not stored, and the user must know it (a record another user holds, a file that failed).
        ErrorDetails details;
        details.number = error;
        details.message = message;
        details.method = siteMethod(siteName(), QStringLiteral("SaveRecord"));
        handleError(*this, details);
        break;
    }
    }
    refreshWindow(*this);
    return true;
}

void MainForm::undoRecord()
{
    dbf::TableSet& set = tables();
    if (isChanged()) {
        if (dbf::Cursor* child = childCursor(*this))
            child->revert(true);
        // Not null here, because isChanged() returns false when there is no cursor.
        dbf::Cursor* c = savedCursor(*this);
        c->revert(false);
        showStatus(QStringLiteral("Záznam obnoven..."));
        // Undoing an added record leaves nothing to stand on, so the cursor goes to the last
        // record. If there is none either, the form is released, and the return skips the refresh
        // of a closing window.
        if (m_isAdd) {
            c->bottom();
            if (!dbf::V_RECNO(set, c->signedRecno())) {
                m_isAdd = false;
                CINK();
                showStatus(EmptyFile);
                release();
                return;
            }
            CINK();
            showStatus(LastRecord);
        }
        FrozenScreen frozen(this);
        noEditRecord();
        setAllProp();
        refreshWindow(*this);
    } else {
        showStatus(NoChanges);
    }
    m_isAdd = false;
}

// Returns whether the caller may leave the record. With withoutCancel the answer is always true,
// even if the save itself returned false. Otherwise a refused save or a cancelled question gives
// false.
bool MainForm::saveYesNo(bool withoutCancel)
{
    if (!isChanged())
        return true;
    const QString text = QStringLiteral("Data byla změněna, chcete změny uložit !");
    const QString title = QStringLiteral("Změna záznamu");
    if (withoutCancel) {
        if (MsgBoxNo(text, title))
            saveRecordChecked();
        else
            undoRecord();
        return true;
    }
    switch (MsgBoxYesCancel(text, title)) {
    case AnswerYes:
        return saveRecordChecked();
    case AnswerNo:
        undoRecord();
        return true;
    default:
        return false;
    }
}

namespace {
enum class Move { First, Prior, Next, Last };
}

static void moveRecord(MainForm& form, Move move)
{
    // The question can end in undoRecord(), which releases the form when the table turns out to be
    // empty, so saveYesNo() returning true is not enough to go on.
    if (!form.saveYesNo() || form.isReleased())
        return;
    dbf::TableSet& set = form.tables();
    dbf::Cursor* c = savedCursor(form);
    if (!c)
        return;
    // Past the end the number checked is one more than the record count, for example 11 for 10
    // records, added in 64 bits. An empty table gets only the message, but the refresh below still
    // runs.
    if (!dbf::V_RECNO(set, c->eof() ? qint64(c->table().recordCount()) + 1 : c->signedRecno())) {
        CINK();
        showStatus(EmptyFile);
    } else {
        switch (move) {
        case Move::First:
            CINK();
            showStatus(FirstRecord);
            c->top();
            break;
        case Move::Prior:
            // Stepping before the first record is turned back to it with top(), and Next does the
            // same at the other end with bottom(), so a move does not leave the cursor outside the
            // records.
            c->skip(-1);
            if (c->bof()) {
                CINK();
                showStatus(FirstRecord);
                c->top();
            }
            break;
        case Move::Next:
            c->skip(1);
            if (c->eof()) {
                CINK();
                showStatus(LastRecord);
                c->bottom();
            }
            break;
        case Move::Last:
            CINK();
            showStatus(LastRecord);
            c->bottom();
            break;
        }
    }
    FrozenScreen frozen(&form);
    form.noEditRecord(true);
    form.setAllProp();
    refreshWindow(form);
    form.activeRecnoToFormList();
}

void MainForm::recFirst() { moveRecord(*this, Move::First); }
void MainForm::recPrior() { moveRecord(*this, Move::Prior); }
void MainForm::recNext() { moveRecord(*this, Move::Next); }
void MainForm::recLast() { moveRecord(*this, Move::Last); }

// The last two characters of the form's name are cut off to find its entry, so "ABCDE01" is looked
// up as "ABCDE"; a name of two characters or fewer has nothing left to look up. formNumber()
// counts from 1, hence the - 1 for the index.
void MainForm::activeRecnoToFormList()
{
    dbf::Cursor* c = savedCursor(*this);
    const QString own = name().trimmed();
    if (!c || own.size() <= 2)
        return;
    const int number = formNumber(own.left(own.size() - 2));
    if (number > 0)
        openForms()[size_t(number - 1)]->setActiveRecno(c->signedRecno());
}

// ---- detail rows

void MainForm::gridAdd()
{
    if (!m_gridInsert)
        return;
    // When gridAddSpec() returns false only the insertion is skipped; the grid is still refreshed
    // and the first detail field still gets the focus.
    if (gridAddSpec())
        m_gridInsert();
    if (auto* grid = qobject_cast<MainGrid*>(controlAt(gridPropertyEdit())); grid && grid->source()) {
        tables().select(grid->alias());
        grid->refreshRows();
    }
    refreshWindow(*this);
    if (QWidget* first = m_firstFieldDetail.isEmpty() ? nullptr : controlAt(m_firstFieldDetail))
        first->setFocus();
}

static void focusEditGrid(MainForm& form)
{
    if (QWidget* grid = form.controlAt(form.gridPropertyEdit()))
        grid->setFocus();
}

// Works on the child table in master-detail mode, else on the selected one. sumaRecord() runs
// while the child is still selected, and the parent is selected again even if the user declines.
void MainForm::gridDelete()
{
    dbf::TableSet& set = tables();
    if (form1N() && set.isUsed(m_relation.child))
        set.select(m_relation.child);
    if (MsgBoxNo(QStringLiteral("Chcete zrušit označený řádek?"), QStringLiteral("ZRUŠENÍ ŘÁDKU"))) {
        if (dbf::Cursor* c = set.selected(); c && !c->eof())
            c->setDeleted(true);
        focusEditGrid(*this);
        sumaRecord();
        refreshWindow(*this);
    }
    if (form1N() && set.isUsed(m_relation.parent))
        set.select(m_relation.parent);
}

void MainForm::gridCopy()
{
    dbf::TableSet& set = tables();
    if (!form1N() || !set.isUsed(m_relation.child))
        return;
    set.select(m_relation.child);
    dbf::Cursor& c = set.cursor(m_relation.child);
    if (!c.eof()) {
        // The whole row is read before appendBlank(), because the cursor then stands on the new
        // row. Every field is copied, the key to the parent included, so the copy belongs to the
        // same parent.
        std::vector<dbf::Value> row;
        for (int i = 0; i < c.table().fieldCount(); ++i)
            row.push_back(c.value(i));  // long texts too
        c.appendBlank();
        for (int i = 0; i < int(row.size()); ++i)
            c.setValue(i, row[size_t(i)]);
    }
    focusEditGrid(*this);
    sumaRecord();
    refreshWindow(*this);
    if (set.isUsed(m_relation.parent))
        set.select(m_relation.parent);
}

// Numbers other than 1 to 3 do nothing.
void MainForm::gridPop(int bar)
{
    switch (bar) {
    case 1: gridAdd(); break;
    case 2: gridDelete(); break;
    case 3: gridCopy(); break;
    default: break;
    }
}

}  // namespace veld::ui
