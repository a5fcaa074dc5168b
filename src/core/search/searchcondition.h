#pragma once
// The conditions of the search and selection dialogs: up to three lines of
// field, operator and typed value, joined by and or or (and binds tighter),
// made into a predicate over a table's records. The typed text is only ever
// read as a value of the field's type, never as an expression.

#include "dbf/decimal.h"
#include "dbf/field.h"
#include "dbf/value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace veld::dbf {
class Table;
class Cursor;
}

namespace veld::core {

// In the order of the operator lists: the position counts, not the caption.
enum class SearchOperator {
    Equals = 1,    // "rovná se": a text field begins with the value
    NotEquals,     // "nerovná se"
    Greater,       // "větší než"
    Less,          // "menší než"
    IsEmpty,       // "je prázdný"
    IsNull,        // "je NULL"
    Contains,      // "obsahuje"
    InSet,         // "je v množině": comma-separated values
    Between,       // "v rozmezí": two comma-separated bounds, both included
    Exactly,       // "je přesně": a text over the field's whole width
    GreaterEqual,  // "větší a rovno než"
    LessEqual,     // "menší a rovno než"
};

const QStringList& searchOperatorCaptions();
// The value box means nothing for these two.
bool operatorTakesNoValue(SearchOperator op);

struct SearchLine {
    QString field;  // empty: the line gives no condition
    SearchOperator op = SearchOperator::Equals;
    QString value;  // as typed
};

enum class SearchJoin { And, Or };

struct SearchRequest {
    std::array<SearchLine, 3> lines;
    SearchJoin join12 = SearchJoin::And;  // between lines 1 and 2 (and 1 and 3 when 2 gives none)
    SearchJoin join23 = SearchJoin::And;  // between lines 2 and 3
    bool caseSensitive = false;
    qint64 forId = 0;  // above 0: only records whose ID equals it
};

using RecordPredicate = std::function<bool(quint32 recno)>;

// The typed text as a value of the field's type (DataExpr); nothing for a memo,
// general or other field that has no such value. Text in capitals unless case
// counts; numbers from their leading digits (0 when none), commas read as
// points, to four decimals; dates dd.mm.yy (no date: the empty date).
std::optional<dbf::Value> typedValue(const dbf::FieldDef& field, const QString& text, bool caseSensitive);

// The condition of one line; empty when the line gives none. A condition
// keeps no table open: once its table closes it meets no record.
RecordPredicate searchItem(const std::shared_ptr<dbf::Table>& table, const SearchLine& line, bool caseSensitive);
// The joined condition of the request; empty when no line gives one.
RecordPredicate searchCondition(const std::shared_ptr<dbf::Table>& table, const SearchRequest& request);

// "Suma": the total of a number field, or the count of records for any other
// field; over the records the cursor shows (and rows takes, when given). The
// cursor's pointer is put back.
struct SearchTotal {
    bool isSum = false;
    dbf::Decimal sum;
    qint64 count = 0;
    // "Suma " and the sum in 17 places with four decimals, or
    // "Počet záznamů  " and the count in 7 places.
    QString text() const;
};
SearchTotal searchTotal(dbf::Cursor& cursor, const QString& field, const RecordPredicate& rows = {});

// True for the field types that "Suma" adds up.
bool isSummedType(char type);
// True for the number types (a number value box, "rovná se" preset).
bool isNumberType(char type);

}  // namespace veld::core
