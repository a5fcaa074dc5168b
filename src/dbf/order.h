#pragma once
// A named order over a table: the records its FOR filter takes, sorted by a
// key, held in memory and built by one scan.
//
// Keys: text through the collation's sort key (Machine or Czech), numbers by
// value, dates by date, logicals false before true. Equal keys keep record
// number order. A descending order walks the ascending one backwards, as a
// descending index tag does, so equal keys then come last record first.
//
// Keys are kept compact: every key's bytes in one arena, and one sorted array
// of (first bytes, place in the arena, record number).
//
// Staying current: the order notes the source's change stamp when it is
// built. Once the stamp has moved, the source's change notes say which
// records were written: each is keyed again, and moved only when its key (or
// whether FOR takes it) changed; a new record gets its one key. Where the
// source cannot say (no notes, too many, or another instance wrote), the
// order rebuilds at its next use. A unique order rebuilds at every change.

#include "changelog.h"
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
        // The records written since the stamp read `since`, oldest first;
        // false when that is not known. Empty: every move of the stamp rebuilds.
        std::function<bool(quint64 since, std::vector<RecordChange>& out)> changes;
        // The fields the key and FOR read (RecordChange bits); a noted write
        // of none of them leaves the order as it is.
        quint64 fields = RecordChange::Whole;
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

    // Counts of work done, for tests and benches.
    struct Statistics {
        quint64 builds = 0;
        quint64 rekeyed = 0;  // records keyed again after a noted write
        quint64 moved = 0;    // of those, the ones whose key or cover changed
    };
    const Statistics& statistics() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace veld::dbf
