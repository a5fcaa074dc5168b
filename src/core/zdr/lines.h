#pragma once
// The line methods of the health-insurance overview (17DANZDR): each
// recomputes its lines in the year's record and stores them at once. The
// form's dispatcher keeps them from running while the record is locked. The
// base and rate are those of 2017, the minimum advance that of 2018.

#include "core/journal/journaltotals.h"
#include "core/recordaccess.h"

#include <QHash>
#include <QString>
#include <optional>

namespace veld::core::zdr {

inline constexpr int MinMonthlyBase = 14116;      // half the average wage 28 232
inline constexpr int MinAdvance2018 = 2024;       // 13.5 % of 14 990, rounded up

// The kinds of advance of MINZAKLAD.
enum Kind { NoKind = 0, MinimumBase = 1, NoMinimumBase = 2, Employed = 3 };

// ZDR1, ZDR2: the journal's income and expenses in whole crowns rounded up;
// nothing when the journal has no entry of the year.
void prijvyd(RecordAccess& r, const std::optional<JournalTotals>& totals);

void zd12(RecordAccess& r);   // 12 = 1 - 2; 14 = half of it, at least line 9
void zd12a(RecordAccess& r);  // 14 = half of line 12, at least line 9
void zd9(RecordAccess& r);    // 9 = 14116 x line 6; raises 14 to it
void zd16(RecordAccess& r);   // 16 = 13.5 % of (14 x 5 / 4), rounded up
void zd43(RecordAccess& r);   // 43 = 41 - 16
void zd51(RecordAccess& r);   // 51, 51a and the kind of advance; nothing while line 4 is 0

// The user picks a kind of advance: it is stored and, while line 4 is not 0,
// zd51 runs with it.
void pickKind(RecordAccess& r, int kind);

// The line methods by their names ("zd12", "zd51" ...), lower case, for the frame
// that runs them from its field table; prijvyd needs the journal and is not
// among them.
using LineMethod = void (*)(RecordAccess&);
const QHash<QString, LineMethod>& lineMethods();

}  // namespace veld::core::zdr
