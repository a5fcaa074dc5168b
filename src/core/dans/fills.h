#pragma once
// What entering a page of the settlement of taxes withheld at source fills:
// the payer from the firm's table (page 1a), the tax withheld per month from
// the payroll (page 2a), and the totals, contacts and date of Part II
// (page 3b). Each overwrites on every entry, but the municipality the user
// corrected.

#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QDate>
#include <map>

namespace veld::core::dans {

// The payroll's item code of the tax withheld at source.
inline constexpr int WithheldAtSourceCode = 76;

// VZ1 from SYS.DICO; VZ4f the firm's town, unless the user typed another.
taxform::Messages fillPage1a(RecordAccess& r);
// Columns 1 to 4 of each month the payroll has (its sums as monthSums gives
// them, with the payroll's sign) take the sum negated; other months keep
// theirs. Then the rows of the months and the totals of columns 1 to 10.
void importPayroll(RecordAccess& r, const std::map<int, dbf::Decimal>& monthSums);
// The phone, e-mail and date, lines 1 and 4 of Part II from the totals of
// Part I, and line 5.
taxform::Messages fillPage3b(RecordAccess& r, const QDate& today);

}  // namespace veld::core::dans
