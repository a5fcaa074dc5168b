#pragma once
// The road tax return keeps three vehicles to a record of 17SILDAN, the
// columns a, b and c; the year's records are its sheets, the first of them
// (the header record) also carrying the header, section III and the lock.

#include "core/recordaccess.h"

#include <QString>
#include <array>
#include <vector>

namespace veld::dbf {
class Cursor;
}

namespace veld::core::dansil {

using Sheets = std::vector<const RecordAccess*>;  // header record first

inline constexpr std::array<char, 3> Columns{'a', 'b', 'c'};

// The column's field of a line: column('a', "D20") is "D20a",
// column('b', "D21", "z") "D21bz", column('c', "D28", "_31") "D28c_31".
// Error(UnknownName) for a letter other than a, b or c (either case).
QString column(char letter, const char* line, const char* rest = "");
// Line 15a puts its column letter last: "D15aa", "D15ab", "D15ac".
QString firstRegistration(char letter);
// The five month fields D21x1 .. D21x5 of periods I to V.
std::array<QString, 5> monthFields(char letter);

// Copies of the sheets the cursor shows (the form's filter to the tax year),
// deleted ones passed over whatever the cursor shows, in record order; memo
// fields are left out. The cursor is left on the header record.
std::vector<MemoryRecord> readSheets(dbf::Cursor& cursor);
Sheets sheetsOf(const std::vector<MemoryRecord>& copies);

// A column counts as filled when its plate is not blank.
bool filled(const RecordAccess& sheet, char letter);

// The return's change lock: BLOKZ of the header record; the BLOKZ of a later
// sheet means nothing.
bool locked(const RecordAccess& header);

// Adding a sheet: the index of the first sheet with a blank plate, which
// refuses the new sheet (with blankPlateMessage); -1 when every plate of
// every sheet is filled and a sheet may be added.
int firstSheetWithBlankPlate(const Sheets& sheets);

}  // namespace veld::core::dansil
