#pragma once
// A named order over a table: the records its FOR filter takes, sorted by a
// key, held in memory as (key, record number) and built by one scan.
//
// Keys: text through the collation's sort key (Machine or Czech), numbers by
// value, dates by date, logicals false before true. Equal keys keep record
// number order. A descending order walks the ascending one backwards, as a
// descending index tag does, so equal keys then come last record first.
//
// Staleness: the order notes the source's change stamp when it is built and
// rebuilds itself at its next use once the stamp has moved. The orders of a
// table set take as stamp the table's count of writes made in this process
// (Table::changeCount) with its record count, so any record written, deleted
// or recalled here, or appended by anyone, rebuilds them. A change another
// process makes to an existing record shows once something here rebuilds. A
// rebuild costs one scan; the tables that carry orders are read far more
// often than written.

#include "collation.h"
#include "value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace veld::dbf {

class Table;

enum class SeekMode {
    Prefix,   // the first key that begins with the searched text (numbers, dates: equal)
    Exact,    // the key equals the searched text, trailing blanks aside
    Nearest,  // as Prefix; when nothing matches, the first key after the searched one
};

struct OrderDefinition {
    QString name;
    QString keyExpression;
    QString forExpression;  // empty: every record
    bool descending = false;
    bool unique = false;     // only the first record of each key value
    bool candidate = false;  // noted from an index tag; nothing to enforce when only reading
};

class Order {
public:
    // What an order reads. covers and stamp may be empty (every record; never stale).
    struct Source {
        std::function<quint32()> recordCount;
        std::function<Value(quint32 recno)> key;
        std::function<bool(quint32 recno)> covers;
        std::function<quint64()> stamp;
    };

    // Positions [first, end) in walking order whose keys match a search; an
    // empty run stands where the searched key would be.
    struct Run {
        qsizetype first = 0;
        qsizetype end = 0;
        bool empty() const { return first >= end; }
    };

    Order(OrderDefinition definition, Collation collation, Source source);
    ~Order();
    Order(const Order&) = delete;
    Order& operator=(const Order&) = delete;

    const OrderDefinition& definition() const;
    const QString& name() const;
    Collation collation() const;

    qsizetype size();
    quint32 recnoAt(qsizetype position);   // position in walking order, 0 .. size()-1
    qsizetype positionOf(quint32 recno);   // -1 when the order does not hold the record

    // Throws Error(TypeMismatch) when the searched value's type differs from the keys'.
    Run find(const Value& searched, SeekMode mode);

    void invalidate();  // rebuild at the next use

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes through a cursor note themselves here; tableChangeStamp() moves with
// every note and with the table's record count.
quint64 tableChangeStamp(const Table& table);

}  // namespace veld::dbf
