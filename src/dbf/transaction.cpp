/*
 * Remembers, table by table, what undoing the writes takes: old record bytes, the count before the
 * first append, the new record numbers and the locks taken. Writers call noteRecord before
 * changing a record, noteAppend before adding one and noteAppended after it. Commit drops these
 * notes and rollback plays them back; both end in release(), which closes the transaction.
 */
#include "transaction.h"

#include "error.h"
#include "table.h"

#include <algorithm>

namespace veld::dbf {

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        rollback();
    } catch (...) {
        // Nothing is left to tell; the locks go with the tables.
    }
}

// The reference holds until another table is added to m_tables.
Transaction::Touched& Transaction::touched(const std::shared_ptr<Table>& table)
{
    for (Touched& t : m_tables)
        if (t.table == table)
            return t;
    m_tables.push_back(Touched{table, {}, 0, {}, {}});
    return m_tables.back();
}

void Transaction::noteRecord(const std::shared_ptr<Table>& table, quint32 recno)
{
    Touched& t = touched(table);
    if (t.before.count(recno))
        return;
    if (std::find(t.appended.begin(), t.appended.end(), recno) != t.appended.end())
        return;  // ours: a rollback drops it whole
    // A lock this process already held is not listed in locked, so it outlives the transaction.
    if (!table->isRecordLocked(recno)) {
        if (!table->lockRecord(recno))
            throw Error(ErrorKind::RecordInUse,
                        QStringLiteral("Záznam %2 tabulky %1 právě upravuje jiný uživatel.").arg(table->name()).arg(recno));
        t.locked.push_back(recno);
    }
    // Read under the lock, so no other instance's write slips in between.
    t.before.emplace(recno, table->diskRecord(recno));
}

void Transaction::noteAppend(const std::shared_ptr<Table>& table)
{
    Touched& t = touched(table);
    if (t.appended.empty()) {
        // Counts other instances' appends as already there: if they took the table from 10 to 12
        // records, countBefore is 12.
        table->refresh();
        t.countBefore = table->recordCount();
    }
}

void Transaction::noteAppended(const std::shared_ptr<Table>& table, quint32 recno)
{
    Touched& t = touched(table);
    t.appended.push_back(recno);
    if (!table->isRecordLocked(recno) && table->lockRecord(recno))
        t.locked.push_back(recno);
}

void Transaction::onRollback(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

void Transaction::release()
{
    for (Touched& t : m_tables)
        for (quint32 r : t.locked)
            t.table->unlockRecord(r);
    m_tables.clear();
    m_undo.clear();
    m_open = false;
}

void Transaction::commit()
{
    if (m_open)
        release();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    // The records first, then the appends, then whoever keeps state of its own.
    for (Touched& t : m_tables) {
        for (const auto& [recno, bytes] : t.before)
            t.table->restoreRecord(recno, bytes);
        for (quint32 r : t.locked)
            t.table->unlockRecord(r);
        // Emptied so that release() does not unlock the same records again.
        t.locked.clear();
        t.table->dropAppended(t.countBefore, t.appended);
    }
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        (*it)();
    release();
}

}  // namespace veld::dbf
