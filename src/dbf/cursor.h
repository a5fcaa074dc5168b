#pragma once
// A position in a table: the record number, end and beginning of file, and
// whether deleted records are seen. Several cursors may share one table.
// A cursor may carry a filter and an order: navigation then passes over the
// records the filter refuses and walks in the order's sequence.

#include "order.h"
#include "table.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace veld::dbf {

class Transaction;

// Optimistic buffering: changes wait in the cursor and are stored on
// request; nothing is locked while they wait.
enum class Buffering {
    None,   // every change goes to disk at once
    Row,    // the current row's changes; leaving the row stores them
    Table,  // any number of rows until they are stored
};

class Cursor {
public:
    // Starts at the first visible record (at the end when there is none).
    explicit Cursor(std::shared_ptr<Table> table);

    Table& table() const { return *m_table; }
    const std::shared_ptr<Table>& sharedTable() const { return m_table; }

    // False (the default): navigation passes over deleted records.
    bool showDeleted() const { return m_showDeleted; }
    void setShowDeleted(bool show) { m_showDeleted = show; }

    // Records the filter refuses are passed over like hidden deleted ones.
    // Empty: no filter. The pointer stays where it is.
    void setFilter(std::function<bool(quint32 recno)> filter) { m_filter = std::move(filter); }
    bool hasFilter() const { return bool(m_filter); }
    const std::function<bool(quint32 recno)>& filter() const { return m_filter; }
    // Navigation follows the order; null returns to record order. The pointer stays.
    void setOrder(std::shared_ptr<Order> order) { m_order = std::move(order); }
    Order* order() const { return m_order.get(); }

    // Finds the key in the order and goes to the first shown record holding
    // it; true when found. Not found: at the end, but a nearest seek stops on
    // the first shown record after the key (the end when there is none).
    // Error(UnknownName) without an order.
    bool seek(const Value& key, SeekMode mode = SeekMode::Prefix);
    bool found() const { return m_found; }

    void top();
    void bottom();
    // Moves over n visible records, backwards when negative. Past the last one
    // the cursor is at the end (recno = count + 1); before the first it stays
    // on the first with bof() set.
    // A record the order does not hold (its FOR refuses it, reached by goTo)
    // is left forwards to the end and backwards to the last one.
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
    void setDeleted(bool deleted);

    // ---- buffering
    Buffering buffering() const { return m_buffering; }
    // Error(Validation) while buffered changes wait.
    void setBuffering(Buffering mode);
    // A blank record; buffered it is a new row numbered -1, -2 ... (as
    // quint32, see isNewRecno) that lives only here until it is stored,
    // otherwise it is appended at once. The pointer goes to it.
    quint32 appendBlank();
    static bool isNewRecno(quint32 recno) { return qint32(recno) < 0; }
    // RECNO() as the language sees it: negative for a new buffered row.
    qint64 signedRecno() const { return isNewRecno(m_recno) ? qint64(qint32(m_recno)) : qint64(m_recno); }
    // The states of the current row: the deletion mark's, then one per field:
    // 1 unchanged, 2 changed, 3 new, 4 new and changed. Empty without
    // buffering or without a current row.
    QString fieldStates() const;
    bool rowChanged() const;  // the current row has a change waiting
    bool hasChanges() const;  // any row has
    std::vector<quint32> changedRows() const;
    // The field as it was when the row began to change, and as it is on disk now.
    Value oldValue(int field) const;
    Value diskValue(int field);
    // The records navigation stops at, in its order, then the new buffered
    // rows; the pointer stays (a buffered row is not left, so not stored).
    std::vector<quint32> shownRecords() const;
    // Any record's field as this cursor shows it (buffered changes included).
    Value valueAt(quint32 recno, int field) const;
    // Stores the current row or every row. A row that another user changed
    // since it began to change is refused with Error(UpdateConflict) and then
    // nothing is stored, unless force overwrites it. The writes join the set's
    // open transaction, or else form one of their own: all rows or none.
    void update(bool allRows, bool force = false);
    // Drops the waiting changes; the pointer leaves a dropped new row for the end.
    void revert(bool allRows);
    // The set's open transaction; null when none is open.
    void setTransaction(Transaction* transaction) { m_transaction = transaction; }

private:
    struct BufferedRow {
        bool appended = false;
        std::vector<Value> original;                 // when the row began to change
        bool originalDeleted = false;
        std::vector<std::optional<Value>> changed;   // per field
        std::optional<bool> deleted;
    };
    BufferedRow* bufferedRow(quint32 recno);
    const BufferedRow* bufferedRow(quint32 recno) const;
    BufferedRow& rowToChange();
    bool rowHasChange(const BufferedRow& row) const;
    // Row buffering stores the row before the pointer leaves it.
    void leaveRow();
    bool deletedAt(quint32 recno) const;

    // The single test of which records navigation stops at.
    bool visible(quint32 recno) const;
    // Navigation steps through places 1..places(): record numbers, or the
    // order's positions plus one.
    qint64 places() const;
    quint32 recordAt(qint64 place) const;
    qint64 placeOf(quint32 recno) const;  // 0 when the order does not hold it
    // The first visible record from place `from` on in the direction of step (+1 or -1); 0 when none.
    quint32 nextVisible(qint64 from, int step) const;
    void atEnd();
    // top and bottom: the first visible record from there on, or the end with bof set.
    void goFirstFrom(qint64 from, int step);
    int indexOf(QStringView field) const;

    std::shared_ptr<Table> m_table;
    quint32 m_recno = 1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_showDeleted = false;
    bool m_found = false;
    std::function<bool(quint32)> m_filter;
    std::shared_ptr<Order> m_order;
    Buffering m_buffering = Buffering::None;
    std::map<quint32, BufferedRow> m_rows;
    quint32 m_newRows = 0;
    Transaction* m_transaction = nullptr;
};

}  // namespace veld::dbf
