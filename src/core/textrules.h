#pragma once
// How the forms show and read dates and numbers: dates day.month.year with
// two-digit years (54..99 are 1954..1999, 00..53 are 2000..2053), numbers
// with a decimal comma and blanks between thousands.

#include "dbf/decimal.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace veld::core {

// The century rule for a two-digit year 0..99. With latestYear 0 the fixed
// rule: 54..99 are 1954..1999, 00..53 are 2000..2053 (the dates of a tax year
// and of its filing). Otherwise the latest year with those two digits that is
// not after latestYear: a date of birth in a 2017 return takes 00..17 as
// 2000..2017 and 18..99 as 1918..1999.
int expandTwoDigitYear(int yy, int latestYear = 0);

// "dd.mm.yy" or "dd.mm.yyyy"; day and month may have one digit, blanks around
// the parts are allowed (" 1. 2.17"). Anything else, and dates that do not
// exist, give an invalid QDate, as does the empty mask "  .  .  ". A
// two-digit year is read by expandTwoDigitYear with latestYear.
QDate parseShortDate(QStringView text, int latestYear = 0);
// "dd.mm.yy"; an invalid (empty) date is "  .  .  ".
QString formatShortDate(QDate date);
// "dd.mm.yyyy", for the filing files and printing; an empty date is "  .  .    ".
QString formatLongDate(QDate date);

// The value rounded half away from zero to `decimals` places (a negative count
// keeps the value's own places) with a decimal comma, e.g. "-1 234,50" when
// thousandsBlank, "-1234,50" otherwise.
QString formatNumber(const dbf::Decimal& value, int decimals, bool thousandsBlank);
// A number as typed: an optional sign, digits with blanks between thousands,
// and a decimal comma or point ("1 234,50", "-0.5", "7"). Empty or malformed
// text gives nothing; digits too many for a Decimal throw Error(ValueTooLarge).
std::optional<dbf::Decimal> parseNumber(QStringView text);

}  // namespace veld::core
