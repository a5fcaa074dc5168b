#pragma once
// The settlement of taxes withheld at source: the two computed cells of a
// row of Part I (suma), a total of its row 13 (sumas) and the balance of
// Part II (vz3). Each stores its results at once.

#include "core/recordaccess.h"

#include <QString>

namespace veld::core::dans {

inline constexpr int Months = 12;
inline constexpr int TotalsRow = 13;

// The cell of Part I: row 1 to 12 a month, 13 the totals; column 1 to 10:
// "VZ" and 10 x row + column (VZ11 ... VZ140).
QString cell(int row, int column);
// The letter cell beside column 8, 9 or 10 of the row: VZ18a, VZ139a.
QString letterCell(int row, int column);

// Column 9 := column 6 - column 5, column 9a := column 1 - column 8 of the
// row 1 to 13; another row changes nothing.
void suma(RecordAccess& r, int row);
// A total of row 13 over the months: column 1 to 10, 11 for column 9a,
// 12 for column 10a; another number changes nothing.
void sumas(RecordAccess& r, int column);
// Line 5 := line 4 - line 1.
void vz3(RecordAccess& r);

}  // namespace veld::core::dans
