#pragma once
// Text conversions of the shared library: Czech letters to plain ones, the
// digits of a text as a number, and a table's records as XML text.

#include "dbf/decimal.h"
#include "dbf/value.h"

#include <QString>

namespace veld::dbf {
class TableSet;
}

namespace veld::core {

// Replaces ě é š č ř ž ý á í ú ů and their capitals by plain letters; ď ť ň ó
// and everything else stay.
QString StrNoCZ(const QString& text);

// The number the text's digits form in their order; 0 when it has none.
// Error(ValueTooLarge) for more digits than a number holds.
dbf::Decimal AlfaToDigit(const QString& text);

// The records of a table as XML: `table` names an open alias or (holding a
// point) a table file, empty the selected table; `scope` a record scope (ALL,
// NEXT n, REST, RECORD n, FOR cond, WHILE cond), empty all records; `indent`
// the number of tabs before each record. Values are escaped for XML. Empty
// when an argument is of the wrong kind or the table is missing.
QString MyDBFToXML(dbf::TableSet& set, const dbf::Value& table, const dbf::Value& scope = false,
                   const dbf::Value& indent = {});

// The text with & < > " and ' written as XML entities.
QString xmlEscaped(const QString& text);

}  // namespace veld::core
