#pragma once
// A record seen by field name: what the line rules, the page fills and the
// filing-file writers read and write, whether it lives in tables or in memory.
// Names ignore case. Where several tables are open a name may carry an alias
// ("_d_pril2.D204", "SYS.MESTO") to reach a table other than the record's own.

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/value.h"

#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>

namespace veld::dbf {
class TableSet;
}

namespace veld::core {

class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual dbf::Value get(QStringView field) const = 0;
    virtual void set(QStringView field, const dbf::Value& value) = 0;
    // Moves the table of the alias to its last record in its order; false when
    // the table shows no record or the record reaches no other table.
    virtual bool goLast(QStringView alias) { Q_UNUSED(alias); return false; }

    // The number a numeric field holds (0 when empty).
    dbf::Decimal number(QStringView field) const
    {
        const dbf::Value v = get(field);
        return v.type() == dbf::ValueType::Number ? v.number() : dbf::Decimal();
    }
    QString text(QStringView field) const
    {
        const dbf::Value v = get(field);
        return v.type() == dbf::ValueType::Text ? v.text() : QString();
    }
    bool flag(QStringView field) const
    {
        const dbf::Value v = get(field);
        return v.type() == dbf::ValueType::Logical && v.logical();
    }
};

// The current record of one cursor; each set goes to the table at once.
// Error(NoSuchField) for a name the table lacks.
class CursorRecord : public RecordAccess {
public:
    explicit CursorRecord(dbf::Cursor& cursor) : m_cursor(cursor) {}
    dbf::Value get(QStringView field) const override { return m_cursor.value(field); }
    void set(QStringView field, const dbf::Value& value) override { m_cursor.setValue(field, value); }

private:
    dbf::Cursor& m_cursor;
};

// The records of a set of open tables as a form sees them: a bare name is a
// field of the page table, "alias.field" one of another table of the set. A
// table past its end reads as null.
class TableSetRecord : public RecordAccess {
public:
    TableSetRecord(dbf::TableSet& tables, QString pageAlias);
    dbf::Value get(QStringView field) const override;
    void set(QStringView field, const dbf::Value& value) override;
    bool goLast(QStringView alias) override;

private:
    std::pair<QStringView, QStringView> split(QStringView field) const;
    dbf::TableSet& m_tables;
    QString m_pageAlias;
};

// A record in memory. With a field list (a layout) unknown names are refused
// with Error(NoSuchField) and unset fields read as their empty values; without
// one any name is taken and an unset one reads as null, and an alias ("BUC" of
// "BUC.BANKA") counts as a table with one record once any of its fields is set.
class MemoryRecord : public RecordAccess {
public:
    MemoryRecord() = default;
    explicit MemoryRecord(const dbf::FieldList& fields);
    MemoryRecord(std::initializer_list<std::pair<QString, dbf::Value>> values);

    dbf::Value get(QStringView field) const override;
    void set(QStringView field, const dbf::Value& value) override;
    bool goLast(QStringView alias) override;

    bool has(QStringView field) const { return m_values.contains(field.toString().toUpper()); }
    // How many sets the record has taken.
    int writes() const { return m_writes; }

private:
    QHash<QString, dbf::Value> m_values;
    bool m_closed = false;
    int m_writes = 0;
};

}  // namespace veld::core
