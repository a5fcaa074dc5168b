#pragma once
// The bookkeeping journal's income and expenses of a tax year, as attachment
// no. 1 and both insurance overviews take them: DENIK entries related to
// JKODY by KOD, counted by the category JVYKAZ holds for the code.

#include "dbf/decimal.h"

#include <QString>
#include <optional>

namespace veld::dbf {
class TableSet;
}

namespace veld::core {

// Aliases the scan reads; openJournalTables opens them under these names.
inline constexpr char JournalAlias[] = "DENIK";
inline constexpr char JournalCodesAlias[] = "JKODY";
inline constexpr char JournalCategoriesAlias[] = "JVYKAZ";

struct JournalTotals {
    dbf::Decimal income;    // ZAPP of categories 1..4, less ZAPP of codes 77 and 78
    dbf::Decimal expenses;  // ODPV of categories 91..96

    // The overviews take whole crowns, rounded up.
    dbf::Decimal incomeCrowns() const { return income.ceiled(0); }
    dbf::Decimal expensesCrowns() const { return expenses.ceiled(0); }
};

// Opens DENIK (record order), JKODY (order KOD) and JVYKAZ (order VYKAZ) of
// the data folder read only under their own names. Error(NoSuchTable) names
// a missing file; Error(NoSuchOrder) a missing order key.
void openJournalTables(dbf::TableSet& set, const QString& dataFolder);

// Scans the journal in physical order. Nothing when no entry is dated in the
// year: the callers then keep what they hold. The journal's own pointer is
// left where it was; JKODY and JVYKAZ are moved by the lookups.
std::optional<JournalTotals> journalTotals(dbf::TableSet& set, int year);

}  // namespace veld::core
