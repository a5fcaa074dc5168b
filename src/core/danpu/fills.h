#pragma once
// What entering a page of the legal-person return fills in, in the order the
// page takes it. The frame runs them by the names form.cpp registers, and
// none while the return is locked; each overwrites what it fills, except the
// answers filled only while empty, which the user may change later.

#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QDate>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::danpu {

inline constexpr char NoticeTurnovers[] = "Probíhá příprava databáze, čekejte...";

// "Strana 1a": DIČ and IČ from SYS, the return type "řádné" while none is
// chosen, and while empty the letter of the tax period and the period of the
// year. A firm's text too long for its box is not put, and said.
taxform::Messages fillPage1(RecordAccess& r, int year);
// "Strana 1b": the seat from SYS; "Ano" for lines 08, 10 and 11 and "Ne" for
// line 12 while empty; the account that sorts first in BUC, when it has one
// (`tables`, when given, is moved to BUC's first record first).
taxform::Messages fillPage2(RecordAccess& r, dbf::TableSet* tables);
// "Strana 2a": line 10 from the account turnovers of the year. Nothing is
// stored unless the whole computation succeeded.
void fillPage3(RecordAccess& r, dbf::TableSet& tables, int year);
// "Strana 3a": the DIČ in the heading of table A.
void fillPage5(RecordAccess& r);
// "Strana 7a": line 170, then line 200.
void fillPage15(RecordAccess& r);
// "Strana 7b": the rate 19 on line 280 where it holds none, then lines 270 and 290.
void fillPage16(RecordAccess& r);
// "Strana 8a": section III line 2.
void fillPage18(RecordAccess& r);
// "Strana 8b": the date of the return.
void fillPage19(RecordAccess& r, QDate today);

}  // namespace veld::core::danpu
