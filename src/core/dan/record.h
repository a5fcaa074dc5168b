#pragma once
// What the line rules of the personal return see of the year's records: fields
// read and written by name. A bare name is a field of the page table; a name
// with an alias ("_d_pril2.D204", "SYS.MESTO") reaches another open table.
// Names ignore case. The form implements it over its cursors, tests over a map.

#include "dbf/value.h"

#include <QHash>
#include <QString>

namespace veld::core::dan {

class Record {
public:
    virtual ~Record() = default;
    virtual dbf::Value get(const QString& field) const = 0;
    virtual void set(const QString& field, const dbf::Value& value) = 0;
    // Moves the table of the alias to its last record in its order; false when
    // the table shows no record.
    virtual bool goLast(const QString& alias) = 0;
};

// A record held in memory: fields by upper-cased name; "BUC.*" and the like
// count as a table with one record when any of its fields is present.
class MapRecord : public Record {
public:
    MapRecord() = default;
    MapRecord(std::initializer_list<std::pair<QString, dbf::Value>> values);

    dbf::Value get(const QString& field) const override;
    void set(const QString& field, const dbf::Value& value) override;
    bool goLast(const QString& alias) override;

    bool has(const QString& field) const;
    int writes() const { return m_writes; }

private:
    QHash<QString, dbf::Value> m_values;
    int m_writes = 0;
};

}  // namespace veld::core::dan
