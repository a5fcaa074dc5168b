#pragma once
// The computations of the road tax return. The vehicle methods work on one
// column (a, b or c) of the sheet on show, the section III methods on the
// header record; each stores its results at once, and none does anything
// while the return is locked (`locked`, the header record's BLOKZ). Each
// runs only its own step: no method reaches the next of its own accord.

#include "core/dan/lines.h"
#include "core/dansil/rates.h"
#include "core/dansil/sheet.h"

#include <QDate>
#include <QStringList>

namespace veld::core::dansil {

using dan::Message;
using dan::Messages;

// First registration (D15ax) in or before 1989: not blank, and the number the
// last four characters of its trimmed text begin with (blanks skipped, 0 when
// no digit starts them) is at most 1989; "1/90" reads 1.
bool registeredBy1989(const RecordAccess& sheet, char letter);

// The percentage of the rate that the reduction code leaves (dan_21).
int reducedPercent(bool registeredBy1989, const dbf::Decimal& reductionCode);
// The percentage with the increase code 8 (dan_21z): 125 less the reduction.
int increasedPercent(const dbf::Decimal& reductionCode);

// Leaving the reduction code D21x: adjusted rate D22x1 := D20x x p / 100.
void dan_21(RecordAccess& sheet, char letter, bool locked);
// Leaving the increase code D21xz: with code 8, D22x1 := D20x x p / 100;
// any other code leaves it. The reduction code stays as typed.
void dan_21z(RecordAccess& sheet, char letter, bool locked);

// Months of a column: the digit each month field's trimmed text begins with
// ("12" counts 1, a blank or other first character 0), summed.
int taxMonths(const RecordAccess& sheet, char letter);
// Days at the daily rate: the whole numbers the month fields hold, summed.
int taxDays(const RecordAccess& sheet, char letter);
inline constexpr int DailyRate = 25;

// Leaving a month box: D22x := D22x1 / 12 x months, or at the daily rate
// D20x x days; whole crowns.
void dan(RecordAccess& sheet, char letter, bool locked);
inline void dan_a(RecordAccess& sheet, bool locked) { dan(sheet, 'a', locked); }
inline void dan_b(RecordAccess& sheet, bool locked) { dan(sheet, 'b', locked); }
inline void dan_c(RecordAccess& sheet, bool locked) { dan(sheet, 'c', locked); }

// Leaving the exemption or the rebate: D27x := D22x - D25x - D26x, also below 0.
void osvob(RecordAccess& sheet, char letter, bool locked);
inline void osvob_a(RecordAccess& sheet, bool locked) { osvob(sheet, 'a', locked); }
inline void osvob_b(RecordAccess& sheet, bool locked) { osvob(sheet, 'b', locked); }
inline void osvob_c(RecordAccess& sheet, bool locked) { osvob(sheet, 'c', locked); }

// Leaving the tax: with months > 0, D28x_31 := D27x / months x D28x_30.
void d28_31(RecordAccess& sheet, char letter, bool locked);
inline void d28a_31(RecordAccess& sheet, bool locked) { d28_31(sheet, 'a', locked); }
inline void d28b_31(RecordAccess& sheet, bool locked) { d28_31(sheet, 'b', locked); }
inline void d28c_31(RecordAccess& sheet, bool locked) { d28_31(sheet, 'c', locked); }

// Leaving the total D29a or the advances D29b: what remains to pay (D29c)
// and what was overpaid (D29d).
void doplatek(RecordAccess& header, bool locked);
// Leaving D30a or D30b: D30c := D30a - D30b.
void d30c(RecordAccess& header, bool locked);

// Entering page "Strana 2b": D29a := D27a + D27b + D27c over the sheets, then
// the split of doplatek.
void fillSettlement(RecordAccess& header, const Sheets& sheets, bool locked);
dbf::Decimal totalTax(const Sheets& sheets);

// Leaving the kind box: kind 0 gives the message (the focus stays) and
// changes nothing; kind 1 zeroes axles and tonnes, any other the engine volume.
Messages kindCheck(RecordAccess& sheet, char letter, bool locked);
// Leaving the engine volume (D17x) or the tonnes (D19x): the rate D20x from
// the first matching row; no match leaves it.
void engineVolumeLookup(RecordAccess& sheet, char letter, const RateTables& rates, bool locked);
void axleWeightLookup(RecordAccess& sheet, char letter, const RateTables& rates, bool locked);
// Leaving the rate: above 1000 with all five month boxes blank they get
// 3, 3, 3, 2 and 1.
void defaultMonths(RecordAccess& sheet, char letter, bool locked);

// One action of a box's leave by its name, as a field table writes it: the
// methods above ("dan_21:A", "dan_21z:b", "dan_a", "osvob_b", "d28c_31",
// "doplatek", "d30c") and the vehicles page's own handlers on a column
// ("kind:a", "engineRate:a", "axleRate:a", "defaultMonths:a"); the rate
// lookups need the rate tables. Error(UnknownName) for any other name.
Messages runLine(const QString& action, RecordAccess& sheet, bool locked, const RateTables* rates = nullptr);
bool isLineMethod(const QString& action);

// Adding a sheet while a plate is blank; the frame gives the other messages
// of moving through and deleting the sheets.
Message blankPlateMessage();

// A bank account of BUC (prefix-number/bank code) split for line 14: the
// prefix before the first "-" as it stands, the number after it (the whole
// text without one) up to "/", trimmed and zero-filled to ten (a longer one
// keeps its last ten), the bank code after the first "/", trimmed.
struct Account {
    QString prefix;
    QString number;
    QString bank;
    friend bool operator==(const Account&, const Account&) = default;
};
Account splitAccount(const QString& ucet);

// Entering page "Strana 1a": D2 := SYS.DICO; D4 := "řádné" while no type is
// chosen (a type once chosen stays).
Messages fillPage1a(RecordAccess& header, const RecordAccess& sys, bool locked);
// Entering page "Strana 1b": the address and telephone from SYS, the state,
// and one account row for each of the first two accounts (in UCET order),
// each firm text whole or not at all;
// a row without an account keeps what it held.
Messages fillPage1b(RecordAccess& header, const RecordAccess& sys, const QStringList& accounts, bool locked);
// Entering page "Strana 2c": DATUM35 := today when empty.
void fillPage2c(RecordAccess& header, QDate today, bool locked);

}  // namespace veld::core::dansil
