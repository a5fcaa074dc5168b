#pragma once
// The payroll items of the companion payroll application (MZDY), which the
// employer's settlements read and never write: ROK, MES, KOD and CASTKA of
// every employee's item.

#include "dbf/decimal.h"

#include <map>

namespace veld::dbf {
class Cursor;
}

namespace veld::core::payroll {

// The sum of CASTKA per MES over the items of the year with the code, as the
// payroll keeps them (tax withheld is negative). Months outside 1 to 12 stand
// as they are; the cursor shows what its settings show and ends at its end.
std::map<int, dbf::Decimal> monthSums(dbf::Cursor& items, int year, int code);

}  // namespace veld::core::payroll
