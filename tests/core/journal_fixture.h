#pragma once
// Small companion tables written by the tests themselves, one row a record.

#include "dbf/field.h"
#include "dbf/table.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace veld::fixture {

using Row = std::vector<dbf::Value>;

// Creates folder/name.DBF with the fields and rows (values in field order);
// rows listed in `deleted` (1-based) carry the deletion mark.
inline void writeTable(const QString& folder, const QString& name, const dbf::FieldList& fields,
                       const std::vector<Row>& rows, const std::vector<quint32>& deleted = {})
{
    auto table = dbf::Table::create(folder + "/" + name + ".DBF", fields);
    for (const Row& row : rows) {
        std::vector<std::pair<int, dbf::Value>> values;
        for (size_t i = 0; i < row.size(); ++i)
            values.emplace_back(int(i), row[i]);
        table->append(values);
    }
    for (quint32 r : deleted)
        table->setDeleted(r, true);
}

inline dbf::Decimal dec(const char* text) { return *dbf::Decimal::parse(text); }
inline dbf::Value num(const char* text) { return dbf::Value(*dbf::Decimal::parse(text)); }
inline dbf::Value day(int y, int m, int d) { return dbf::Value(QDate(y, m, d)); }

}  // namespace veld::fixture
