#pragma once
// The three lines of a user print layout: the column titles (L_TNADPIS), the
// detail line of each record (what P_TRADEK gives) and the sums (L_SUMA).
// Each column is one blank and then as wide as the longer of its title and
// its field; numbers and their titles stand right-aligned, other values and
// their titles left-aligned. The detail line is built here from the column
// list, field by field, never from an expression text.

#include "dbf/decimal.h"
#include "dbf/expr.h"

#include <QHash>
#include <QString>
#include <vector>

namespace veld::core::userprint {

struct PrintColumn {
    QString field;  // the field's name, trimmed
    char type = 'C';
    int width = 0;
    int decimals = 0;
    QString title;  // trimmed
    bool sum = false;  // numeric columns only

    bool printed() const { return type == 'N' || type == 'C' || type == 'D' || type == 'L'; }
    bool summed() const { return sum && type == 'N'; }
};

QString titleLine(const std::vector<PrintColumn>& columns);
// The record's line; its fields are read through the context, dates written
// in the context's date format.
QString detailLine(const std::vector<PrintColumn>& columns, const dbf::EvalContext& record);
// Sums keyed by the field's name in capitals, each in its column's width.
QString sumLine(const std::vector<PrintColumn>& columns, const QHash<QString, dbf::Decimal>& sums);
// Widens each summed column whose sum is wider than its field, so the sum is
// printed whole (never as asterisks) and the column's values and title stay
// aligned with it; the room comes from the title where that is wider.
void widenForSums(std::vector<PrintColumn>& columns, const QHash<QString, dbf::Decimal>& sums);

// The engine's STR(value, width, decimals).
QString numberText(const dbf::Decimal& value, int width, int decimals);

}  // namespace veld::core::userprint
