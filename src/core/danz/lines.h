#pragma once
// The line methods of the settlement of tax on employment income (17DANZ):
// the employee counts, the column totals and columns 8 and 9 of part I, the
// recapitulation and balance of part II, and what entering pages 1, 3, 4 and
// 5 fills in, the payroll import of page 3 among them. Each stores its
// results at once; the form's dispatcher keeps them from running while the
// record is locked.

#include "core/payroll/payroll.h"
#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace veld::core::danz {

// VZ9 ... VZ20: the employees entered by the end of each month of the year in
// VZ3 and not left by then.
void zamestn(RecordAccess& r, const std::vector<payroll::Employee>& employees);

// Part I: each column total the sum of its twelve months.
void s23(RecordAccess& r);   // sl. 1
void s24(RecordAccess& r);   // sl. 2
void s26(RecordAccess& r);   // sl. 3, the amounts
void s27(RecordAccess& r);   // sl. 4
void s27a(RecordAccess& r);  // sl. 5
void s27b(RecordAccess& r);  // sl. 6
void s28(RecordAccess& r);   // sl. 7
void s29(RecordAccess& r);   // sl. 8
void s31(RecordAccess& r);   // sl. 11
void sd31(RecordAccess& r);  // sl. 10
// sl. 8 = sl. 4 + sl. 5 and sl. 9 = sl. 1 - sl. 3 - sl. 4 - sl. 5 of every month, with their totals.
void s30(RecordAccess& r);
// Part II: line 8 = 1 - 2 + 3 - 4 + 5; line 10 = 9 - 8.
void s39(RecordAccess& r);
void s41(RecordAccess& r);

// Entering page 1: the payer from SYS (line 03 the firm's name only for a
// legal person, MEMTABLE.DP_PRAV; the municipality the town unless the user
// typed another), VZ3 := the year, today into VZ21, the
// counts, and VYPLATA of PRACT's last employee into VZ22 (kept when PRACT
// shows none). The employees are read after the payer is filled in, so a
// missing PRACT leaves the counts and VZ22 alone.
taxform::Messages fillPage1(RecordAccess& r, int year, QDate today,
               const std::function<std::vector<payroll::Employee>()>& employees);
// Entering page 3: sl. 1, 2, 4 and 5 from the payroll items of codes 75 and
// 71 of the year in VZ3 and the employees' annual settlements; then the totals
// and columns 8 and 9.
void importPayroll(RecordAccess& r, const std::vector<payroll::Item>& items, const payroll::SettlementLookup& settlement);
// Entering page 4: lines 1, 2, 4 and 9 from the column totals, then s39, s41.
void fillPage4(RecordAccess& r);
// Entering page 5: the date of the signature.
void fillPage5(RecordAccess& r, QDate today);

// The line methods that need only the record, by their names in small letters.
using LineMethod = void (*)(RecordAccess&);
const QHash<QString, LineMethod>& lineMethods();

}  // namespace veld::core::danz
