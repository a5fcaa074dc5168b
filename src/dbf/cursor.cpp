/*
 * Moves a record pointer through a table, by record number or along an order, and reads and
 * changes the row it stands on. Navigation counts in places from 1: placeOf turns the current
 * record into a place, nextVisible walks on past hidden records, and recordAt turns a place back
 * into a record number. Moves that leave the row call leaveRow while m_recno still names it, since
 * row buffering stores it at that moment. Reads prefer a waiting change over the table, and writes
 * go either straight to the table or into the buffered row.
 */
#include "cursor.h"

#include "error.h"
#include "transaction.h"

namespace veld::dbf {

// The table must not be null: top() asks it for its record count at once.
Cursor::Cursor(std::shared_ptr<Table> table) : m_table(std::move(table)) { top(); }

bool Cursor::visible(quint32 recno) const
{
    // The deletion test comes first, so the filter is not called for a deleted record that is
    // hidden anyway.
    return (m_showDeleted || !deletedAt(recno)) && (!m_filter || m_filter(recno));
}

qint64 Cursor::places() const { return m_order ? m_order->size() : qint64(m_table->recordCount()); }

quint32 Cursor::recordAt(qint64 place) const { return m_order ? m_order->recnoAt(place - 1) : quint32(place); }

qint64 Cursor::placeOf(quint32 recno) const
{
    if (isNewRecno(recno))
        return 0;  // a new buffered row has no place: it is left as an unordered record
    // positionOf counts from 0 and places from 1, so a record the order lacks, at -1, becomes
    // place 0.
    return m_order ? m_order->positionOf(recno) + 1 : qint64(recno);
}

quint32 Cursor::nextVisible(qint64 from, int step) const
{
    const qint64 count = places();
    // A start outside 1..count ends the loop at once, so bottom() on an empty table (from = 0)
    // gets 0.
    for (qint64 p = from; p >= 1 && p <= count; p += step) {
        const quint32 r = recordAt(p);
        if (visible(r))
            return r;
    }
    return 0;
}

void Cursor::atEnd()
{
    m_recno = m_table->recordCount() + 1;
    m_eof = true;
}

void Cursor::top()
{
    leaveRow();
    goFirstFrom(1, +1);
}

void Cursor::bottom()
{
    leaveRow();
    goFirstFrom(places(), -1);
}

void Cursor::goFirstFrom(qint64 from, int step)
{
    const quint32 r = nextVisible(from, step);
    m_bof = m_eof = false;
    if (r == 0) {
        // With nothing visible both flags end up set: atEnd() sets eof and the next line bof.
        atEnd();
        m_bof = true;
    } else {
        m_recno = r;
    }
}

void Cursor::skip(qint64 n)
{
    if (n != 0)
        leaveRow();
    if (n > 0) {
        if (m_eof)
            return;
        m_bof = false;
        for (qint64 i = 0; i < n; ++i) {
            // The place is looked up afresh from m_recno at each step; place 0 (a new row, or a
            // record outside the order) leads to the end.
            const qint64 place = placeOf(m_recno);
            const quint32 r = place > 0 ? nextVisible(place + 1, +1) : 0;
            if (r == 0) {
                atEnd();
                return;
            }
            m_recno = r;
        }
    } else if (n < 0) {
        // From the end, the first step back tries the last place itself. Place 1 gives 0, which
        // means the beginning was passed, while place 0 gives -1 and restarts from the last place.
        qint64 from = m_eof ? places() : placeOf(m_recno) - 1;
        if (from < 0)
            from = places();
        for (qint64 i = 0; i > n; --i) {
            const quint32 r = from >= 1 ? nextVisible(from, -1) : 0;
            if (r == 0) {
                // Skipping -5 from place 3 with all records visible reaches places 2 and 1, then
                // finds nothing and lands here. bof is set after top(), which clears it when it
                // finds a record.
                top();
                m_bof = true;
                return;
            }
            m_recno = r;
            m_eof = false;
            from = placeOf(r) - 1;
        }
        m_bof = false;
    }
}

bool Cursor::seek(const Value& key, SeekMode mode)
{
    if (!m_order)
        throw Error(ErrorKind::NoSuchOrder,
                    QStringLiteral("Tabulka %1 nemá nastavené pořadí, nelze hledat.").arg(m_table->name()));
    leaveRow();
    const Order::Run run = m_order->find(key, mode);
    m_bof = false;
    m_found = false;
    // Several records may hold the key; hidden ones are passed over until a visible one turns up.
    for (qint64 p = run.first; p < run.end; ++p) {
        const quint32 r = m_order->recnoAt(p);
        if (visible(r)) {
            m_recno = r;
            m_eof = false;
            m_found = true;
            return true;
        }
    }
    // run.end is a position counted from 0 and lies just past the run, so the same entry is place
    // run.end + 1. A nearest hit moves the pointer but still returns false.
    const quint32 next = mode == SeekMode::Nearest ? nextVisible(run.end + 1, +1) : 0;
    if (next == 0) {
        atEnd();
    } else {
        m_recno = next;
        m_eof = false;
    }
    return false;
}

void Cursor::goTo(quint32 recno)
{
    // Going to the record already current does not leave it, so its buffered changes keep waiting.
    if (recno != m_recno || m_eof)
        leaveRow();
    if (isNewRecno(recno) && bufferedRow(recno)) {
        m_recno = recno;
        m_eof = m_bof = false;
        return;
    }
    if (recno < 1 || recno > m_table->recordCount()) {
        // The known record count may be out of date, so it is refreshed before the number is
        // refused. A new row's number with no buffered row, such as -1 read as 4294967295, also
        // fails here.
        m_table->refresh();
        if (recno < 1 || recno > m_table->recordCount())
            throw Error(ErrorKind::RecordOutOfRange,
                        QStringLiteral("Tabulka %1 nemá záznam číslo %2.").arg(m_table->name()).arg(recno));
    }
    m_recno = recno;
    m_eof = m_bof = false;
}

int Cursor::indexOf(QStringView field) const
{
    const int i = m_table->fieldIndex(field);
    if (i < 0)
        throw Error(ErrorKind::NoSuchField,
                    QStringLiteral("Tabulka %1 nemá pole %2.").arg(m_table->name(), field.toString()));
    return i;
}

Value Cursor::value(int field) const
{
    if (m_eof)
        return m_table->emptyValue(field);
    return valueAt(m_recno, field);
}

Value Cursor::valueAt(quint32 recno, int field) const
{
    if (const BufferedRow* row = bufferedRow(recno)) {
        if (field >= 0 && size_t(field) < row->changed.size() && row->changed[size_t(field)])
            return *row->changed[size_t(field)];
        // An appended row has no record on disk, so its untouched fields come from the values it
        // began with; an existing row's untouched fields are read from the table.
        if (row->appended)
            return row->original.at(size_t(field));
    }
    return m_table->value(recno, field);
}

Value Cursor::value(QStringView field) const { return value(indexOf(field)); }

void Cursor::setValue(int field, const Value& v)
{
    if (m_eof)
        throw Error(ErrorKind::RecordOutOfRange,
                    QStringLiteral("Tabulka %1 je na konci, není záznam, kam hodnotu uložit.").arg(m_table->name()));
    if (m_buffering == Buffering::None) {
        // The transaction is told of the record before the write, while the table still holds its
        // old content.
        if (m_transaction)
            m_transaction->noteRecord(m_table, m_recno);
        m_table->setValue(m_recno, field, v);
        return;
    }
    // The value is brought to the field's stored form first, so that the comparison is like with
    // like. It is compared with the buffered value: changing A to B and back to A leaves A
    // recorded as a change.
    const Value stored = m_table->normalizedValue(field, v);
    if (valueAt(m_recno, field) == stored)
        return;  // the same value again changes nothing
    rowToChange().changed.at(size_t(field)) = stored;
}

void Cursor::setValue(QStringView field, const Value& v) { setValue(indexOf(field), v); }

bool Cursor::isDeleted() const { return !m_eof && deletedAt(m_recno); }

bool Cursor::deletedAt(quint32 recno) const
{
    if (const BufferedRow* row = bufferedRow(recno)) {
        if (row->deleted)
            return *row->deleted;
        // A new row without a mark of its own counts as not deleted; the table has no such record
        // to ask.
        if (row->appended)
            return false;
    }
    return m_table->isDeleted(recno);
}

void Cursor::setDeleted(bool deleted)
{
    if (m_eof)
        throw Error(ErrorKind::RecordOutOfRange,
                    QStringLiteral("Tabulka %1 je na konci, není záznam k výmazu.").arg(m_table->name()));
    if (m_buffering == Buffering::None) {
        if (m_transaction)
            m_transaction->noteRecord(m_table, m_recno);
        m_table->setDeleted(m_recno, deleted);
        return;
    }
    if (isDeleted() == deleted)
        return;
    rowToChange().deleted = deleted;
}

}  // namespace veld::dbf
