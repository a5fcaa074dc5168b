// The cursor's record buffer: changes that wait until they are stored.
#include "cursor.h"

#include "error.h"
#include "transaction.h"

namespace veld::dbf {

namespace {

Value newRowValue(const Table& table, int field)
{
    const FieldDef& f = table.field(field);
    return f.defaultValue.isNull() ? table.emptyValue(field) : table.normalizedValue(field, f.defaultValue);
}

}  // namespace

void Cursor::setBuffering(Buffering mode)
{
    if (mode == m_buffering)
        return;
    if (hasChanges())
        throw Error(ErrorKind::Validation,
                    QStringLiteral("Tabulka %1 má neuložené změny, způsob ukládání nelze změnit.").arg(m_table->name()));
    m_rows.clear();
    m_buffering = mode;
}

Cursor::BufferedRow* Cursor::bufferedRow(quint32 recno)
{
    const auto it = m_rows.find(recno);
    return it == m_rows.end() ? nullptr : &it->second;
}

const Cursor::BufferedRow* Cursor::bufferedRow(quint32 recno) const
{
    const auto it = m_rows.find(recno);
    return it == m_rows.end() ? nullptr : &it->second;
}

Cursor::BufferedRow& Cursor::rowToChange()
{
    if (BufferedRow* row = bufferedRow(m_recno))
        return *row;
    // What the row held when it began to change, as it is on disk now.
    BufferedRow row;
    m_table->diskRecord(m_recno);
    row.original.reserve(size_t(m_table->fieldCount()));
    for (int i = 0; i < m_table->fieldCount(); ++i)
        row.original.push_back(m_table->value(m_recno, i));
    row.originalDeleted = m_table->isDeleted(m_recno);
    row.changed.resize(size_t(m_table->fieldCount()));
    return m_rows.emplace(m_recno, std::move(row)).first->second;
}

bool Cursor::rowHasChange(const BufferedRow& row) const
{
    if (row.appended)
        return true;
    if (row.deleted && *row.deleted != row.originalDeleted)
        return true;
    for (const auto& c : row.changed)
        if (c)
            return true;
    return false;
}

quint32 Cursor::appendBlank()
{
    if (m_buffering == Buffering::None) {
        leaveRow();
        if (m_transaction)
            m_transaction->noteAppend(m_table);
        const quint32 recno = m_table->append();
        if (m_transaction)
            m_transaction->noteAppended(m_table, recno);
        m_recno = recno;
        m_eof = m_bof = false;
        return recno;
    }
    leaveRow();
    BufferedRow row;
    row.appended = true;
    for (int i = 0; i < m_table->fieldCount(); ++i)
        row.original.push_back(newRowValue(*m_table, i));
    row.changed.resize(size_t(m_table->fieldCount()));
    const quint32 recno = quint32(-qint64(++m_newRows));
    m_rows.emplace(recno, std::move(row));
    m_recno = recno;
    m_eof = m_bof = false;
    return recno;
}

std::vector<quint32> Cursor::shownRecords() const
{
    std::vector<quint32> records;
    for (quint32 r = nextVisible(1, +1); r != 0; r = nextVisible(placeOf(r) + 1, +1))
        records.push_back(r);
    // New rows in the order they were added: -1, -2, ...
    for (auto it = m_rows.rbegin(); it != m_rows.rend() && isNewRecno(it->first); ++it)
        if (m_showDeleted || !it->second.deleted.value_or(false))
            records.push_back(it->first);
    return records;
}

QString Cursor::fieldStates() const
{
    if (m_buffering == Buffering::None || m_eof)
        return {};
    const BufferedRow* row = bufferedRow(m_recno);
    const bool appended = row && row->appended;
    const QChar same = appended ? u'3' : u'1';
    const QChar changed = appended ? u'4' : u'2';
    QString states;
    states += row && row->deleted && (appended ? *row->deleted : *row->deleted != row->originalDeleted) ? changed : same;
    for (int i = 0; i < m_table->fieldCount(); ++i)
        states += row && row->changed[size_t(i)] ? changed : same;
    return states;
}

bool Cursor::rowChanged() const
{
    if (m_eof)
        return false;
    const BufferedRow* row = bufferedRow(m_recno);
    return row && rowHasChange(*row);
}

bool Cursor::hasChanges() const
{
    for (const auto& [recno, row] : m_rows)
        if (rowHasChange(row))
            return true;
    return false;
}

std::vector<quint32> Cursor::changedRows() const
{
    std::vector<quint32> rows;
    for (const auto& [recno, row] : m_rows)
        if (rowHasChange(row))
            rows.push_back(recno);
    return rows;
}

Value Cursor::oldValue(int field) const
{
    if (m_eof)
        return m_table->emptyValue(field);
    if (const BufferedRow* row = bufferedRow(m_recno))
        return row->original.at(size_t(field));
    return m_table->value(m_recno, field);
}

Value Cursor::diskValue(int field)
{
    if (m_eof || isNewRecno(m_recno))
        return m_table->emptyValue(field);
    m_table->diskRecord(m_recno);
    return m_table->value(m_recno, field);
}

void Cursor::leaveRow()
{
    if (m_buffering == Buffering::Row && !m_eof && rowChanged())
        update(false);
}

void Cursor::update(bool allRows, bool force)
{
    if (m_buffering == Buffering::None)
        return;
    std::vector<quint32> keys;
    if (allRows)
        keys = changedRows();
    else if (rowChanged())
        keys.push_back(m_recno);
    if (keys.empty())
        return;
    std::unique_ptr<Transaction> own;
    Transaction* t = m_transaction;
    if (!t) {
        own = std::make_unique<Transaction>();
        t = own.get();
    }

    // Every row is looked at before any is written, so a conflict stores nothing.
    for (quint32 key : keys) {
        const BufferedRow& row = m_rows.at(key);
        if (row.appended)
            continue;
        t->noteRecord(m_table, key);
        if (force)
            continue;
        bool same = m_table->isDeleted(key) == row.originalDeleted;
        int differs = -1;
        for (int i = 0; same && i < m_table->fieldCount(); ++i)
            if (!(m_table->value(key, i) == row.original[size_t(i)])) {
                same = false;
                differs = i;
            }
        if (!same)
            throw Error(ErrorKind::UpdateConflict,
                        QStringLiteral("Záznam %2 tabulky %1 mezitím změnil jiný uživatel%3.")
                            .arg(m_table->name())
                            .arg(key)
                            .arg(differs >= 0 ? QStringLiteral(" (pole %1)").arg(m_table->field(differs).name)
                                              : QString()));
    }

    std::vector<std::pair<quint32, quint32>> stored;  // new row -> its record
    for (quint32 key : keys) {
        const BufferedRow& row = m_rows.at(key);
        std::vector<std::pair<int, Value>> values;
        for (int i = 0; i < m_table->fieldCount(); ++i)
            if (row.changed[size_t(i)])
                values.emplace_back(i, *row.changed[size_t(i)]);
        if (row.appended) {
            t->noteAppend(m_table);
            const quint32 recno = m_table->append(values);
            t->noteAppended(m_table, recno);
            if (row.deleted && *row.deleted)
                m_table->setDeleted(recno, true);
            stored.emplace_back(key, recno);
            continue;
        }
        if (!values.empty())
            m_table->setValues(key, values);
        if (row.deleted && *row.deleted != m_table->isDeleted(key))
            m_table->setDeleted(key, *row.deleted);
    }

    // Stored: the rows leave the buffer, but a rollback brings them back.
    std::map<quint32, BufferedRow> taken;
    for (quint32 key : keys) {
        taken.emplace(key, std::move(m_rows.at(key)));
        m_rows.erase(key);
    }
    const bool wasOnNewRow = isNewRecno(m_recno);
    const quint32 before = m_recno;
    for (const auto& [key, recno] : stored)
        if (m_recno == key && !m_eof)
            m_recno = recno;
    t->onRollback([this, taken = std::move(taken), wasOnNewRow, before]() mutable {
        for (auto& [key, row] : taken)
            m_rows[key] = std::move(row);
        if (wasOnNewRow) {
            m_recno = before;
            m_eof = m_bof = false;
        }
    });
    if (own)
        own->commit();
}

void Cursor::revert(bool allRows)
{
    if (allRows) {
        m_rows.clear();
    } else if (!m_eof) {
        m_rows.erase(m_recno);
    }
    if (!m_eof && isNewRecno(m_recno) && !bufferedRow(m_recno)) {
        m_recno = m_table->recordCount() + 1;
        m_eof = true;
    }
}

}  // namespace veld::dbf
