#pragma once
// The per-year record: each form keeps one record per tax year in each of its
// tables (the road-tax return several) and inserts the year's first record
// when the form opens and finds none.

#include "dbf/value.h"

#include <QString>
#include <utility>
#include <vector>

namespace veld::dbf {
class Cursor;
class Table;
}

namespace veld::core::schema {

// Values a form gives the record it inserts, by field name (17DANSOC: TYP 1).
using FieldValues = std::vector<std::pair<QString, dbf::Value>>;

// The first record of the year that is not deleted; 0 when there is none.
quint32 findYearRecord(dbf::Table& table, int year);

// Returns the year's record, inserting one that holds the year, the table's
// defaults and `onInsert` when there is none. The check and the insert run
// under the table's header lock, so two processes preparing the same year
// at once end with one record. Throws Error(RecordInUse) when another process
// keeps the header locked for longer than a few seconds.
quint32 prepareYearRecord(dbf::Table& table, int year, const FieldValues& onInsert = {});

// The same, leaving the cursor filtered to the year and on its record.
void prepareYearRecord(dbf::Cursor& cursor, int year, const FieldValues& onInsert = {});

}  // namespace veld::core::schema
