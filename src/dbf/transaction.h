#pragma once
// A transaction over table writes: before a record is first written inside
// it the record's bytes as they are on disk are kept, and before the first
// append the record count; a rollback puts the bytes back and drops the
// appended records, a commit forgets them. Records it wrote stay locked by
// this process until it ends, so another instance never reads a half-stored
// save as final. Whoever drops state of its own when a write succeeds (a
// record buffer) registers how to take it back on a rollback.

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace veld::dbf {

class Table;

class Transaction {
public:
    Transaction() = default;
    ~Transaction();  // an open transaction rolls back
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Before a write to an existing record: locks it (Error(RecordInUse)
    // when another instance holds it) and keeps its bytes once.
    void noteRecord(const std::shared_ptr<Table>& table, quint32 recno);
    // Before an append, and after it with the new record's number.
    void noteAppend(const std::shared_ptr<Table>& table);
    void noteAppended(const std::shared_ptr<Table>& table, quint32 recno);
    // Run in reverse order of registration by a rollback.
    void onRollback(std::function<void()> undo);

    bool isOpen() const { return m_open; }
    void commit();
    void rollback();

private:
    struct Touched {
        std::shared_ptr<Table> table;
        std::map<quint32, QByteArray> before;  // record -> bytes before our first write
        quint32 countBefore = 0;               // record count before our first append
        std::vector<quint32> appended;         // our new records
        std::vector<quint32> locked;           // taken by us, released at the end
    };
    Touched& touched(const std::shared_ptr<Table>& table);
    void release();

    bool m_open = true;
    std::vector<Touched> m_tables;
    std::vector<std::function<void()>> m_undo;
};

}  // namespace veld::dbf
