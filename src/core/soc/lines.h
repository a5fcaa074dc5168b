#pragma once
// The line methods of the social-insurance overview (17DANSOC): each
// recomputes its lines in the year's record and stores them at once, and none
// reaches a further line unless its comment says so; the form's dispatcher
// holds them back while the record is locked (BLOKZ). Bases and rates are
// those of 2017, the advances those of 2018. Page 3 carries main activity only (TYP 1), page 4 secondary
// or both (TYP 2, 3); where their rules differ each has its own method.

#include "core/journal/journaltotals.h"
#include "core/recordaccess.h"

#include <QHash>
#include <QString>
#include <optional>

namespace veld::core::soc {

// Assessment bases of 2017.
inline constexpr int MinMonthlyBaseMain = 7058;        // 25 % of the average wage 28 232
inline constexpr int MinMonthlyBaseSecondary = 2824;   // 10 %, rounded up
inline constexpr int MinYearlyBase = 84696;            // 12 x 7058
inline constexpr int MaxYearlyBase = 1355136;          // 48 x 28 232
inline constexpr int MaxMonthlyBase = 112928;          // 1355136 / 12

// The 2018 advances (average wage 29 979).
inline constexpr int MinAdvanceBaseMain2018 = 7495;
inline constexpr int MinAdvanceBaseSecondary2018 = 2998;
inline constexpr int MaxAdvanceBase2018 = 119916;
inline constexpr int MinAdvanceMain2018 = 2189;
inline constexpr int MinAdvanceSecondary2018 = 876;
inline constexpr int MinSicknessPremium2018 = 115;
// The minimum advances of a participant in the pension savings (26.2 %).
inline constexpr int MinSavingsAdvanceMain2018 = 1769;
inline constexpr int MinSavingsAdvanceSecondary2018 = 708;

// O1, O2: the journal's income and expenses in whole crowns rounded up;
// nothing when the journal has no entry of the year. (prijvyd, prijvyda)
void prijvyd(RecordAccess& r, const std::optional<JournalTotals>& totals);

void o3(RecordAccess& r);     // 26: O3 = O1 - O2 (pages 3 and 4 alike)
void o5a(RecordAccess& r);    // 29, 31 on page 3: O5A = O3 / O4D, O6 = half of O3
void o5aa(RecordAccess& r);   // 29 on page 4: O5A = O3 / (O4D + O4DV)
void o26a(RecordAccess& r);   // 30: O26A, O26AV = O5A x months
void o6a(RecordAccess& r);    // 31 on page 4: O6, O6V = half of line 30
void o27aa(RecordAccess& r);  // 32: O27A, O27AV = monthly minimum x months
void o7a(RecordAccess& r);    // 33 on page 3
void o7aa(RecordAccess& r);   // 33 on page 4
void o8(RecordAccess& r);     // 34 on page 3: at least O7A, at most the yearly maximum
void o8a(RecordAccess& r);    // 34 on page 4: at least O7A, at most the monthly maximum x months
void o8b(RecordAccess& r);    // 36 = 34 + 35
void o11(RecordAccess& r);    // 40 = 38 - 39, and the overpayment O11C
void o12(RecordAccess& r);    // 41: monthly base of the 2018 advances
void o13(RecordAccess& r);    // 42, 43: pension advance and sickness premium for 2018
void o14(RecordAccess& r);    // O14 = 4.4 % of line 41
void o15(RecordAccess& r);    // O15 = O13 + O14

// Entering page 5: line 37 from 34 and 35 under the yearly maximum, line 38
// from 37 at 29.2 %, then o11.
void o8c(RecordAccess& r);
// Leaving line 37: line 38 from 37 (26.2 % with DUCHODSPOR), then o11.
void o9(RecordAccess& r);
// Leaving line 33: line 34 takes line 33, whatever it held.
void o7aToO8(RecordAccess& r);

// The lines as they follow their inputs, by the activity of TYP: page 3's
// rules for main activity only (1), page 4's for secondary or both (2, 3),
// nothing for a record that says neither.
void o29to31(RecordAccess& r);  // 29 to 31: o5a, or o5aa then o26a and o6a
void o32(RecordAccess& r);      // 32 on page 4: o27aa
void o33(RecordAccess& r);      // 33: o7a, or o7aa

// The line methods by their names ("o12", "o8c", "o3a" ...), lower case, for the frame
// that runs them from its field table; prijvyd needs the journal and is not
// among them.
using LineMethod = void (*)(RecordAccess&);
const QHash<QString, LineMethod>& lineMethods();

}  // namespace veld::core::soc
