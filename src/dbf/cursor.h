#pragma once
// A position in a table: the record number, end and beginning of file, and
// whether deleted records are seen. Several cursors may share one table.

#include "table.h"

#include <QStringView>
#include <memory>

namespace veld::dbf {

class Cursor {
public:
    // Starts at the first visible record (at the end when there is none).
    explicit Cursor(std::shared_ptr<Table> table);

    Table& table() const { return *m_table; }
    const std::shared_ptr<Table>& sharedTable() const { return m_table; }

    // False (the default): navigation passes over deleted records.
    bool showDeleted() const { return m_showDeleted; }
    void setShowDeleted(bool show) { m_showDeleted = show; }

    void top();
    void bottom();
    // Moves over n visible records, backwards when negative. Past the last one
    // the cursor is at the end (recno = count + 1); before the first it stays
    // on the first with bof() set.
    void skip(qint64 n = 1);
    // Goes to the record whatever it holds, deleted or not.
    void goTo(quint32 recno);

    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    quint32 recno() const { return m_recno; }

    // At the end of file every field reads as its empty value.
    Value value(int field) const;
    Value value(QStringView field) const;
    void setValue(int field, const Value& v);
    void setValue(QStringView field, const Value& v);
    bool isDeleted() const;

private:
    // The single test of which records navigation stops at.
    bool visible(quint32 recno) const;
    // The first visible record from `from` on in the direction of step (+1 or -1); 0 when none.
    quint32 nextVisible(quint32 from, int step) const;
    void atEnd();
    int indexOf(QStringView field) const;

    std::shared_ptr<Table> m_table;
    quint32 m_recno = 1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_showDeleted = false;
};

}  // namespace veld::dbf
