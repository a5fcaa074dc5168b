#pragma once
// What the line methods of both insurance overviews share: whole-crown
// amounts read and stored by field name, the exact ceiling of a quotient, the
// change lock and the journal sums.

#include "core/journal/journaltotals.h"
#include "core/recordaccess.h"

#include <optional>

namespace veld::core::insurance {

inline const dbf::Decimal Half = dbf::Decimal::fromUnits(5, 1);

inline bool locked(const RecordAccess& r) { return r.flag(u"BLOKZ"); }

inline dbf::Decimal amount(const RecordAccess& r, const char* field) { return r.number(QString::fromLatin1(field)); }

// Whole-crown fields take the nearest whole number, a half away from zero.
inline void put(RecordAccess& r, const char* field, const dbf::Decimal& value)
{
    r.set(QString::fromLatin1(field), dbf::Value(value.rounded(0)));
}

// Crowns (with at most three places, as a rate gives them) over whole months:
// a quotient that is not whole lies further from the next whole number than
// eighteen places reach, so this ceiling is exact.
inline dbf::Decimal ceilQuotient(const dbf::Decimal& dividend, const dbf::Decimal& divisor)
{
    return dbf::Decimal::divide(dividend, divisor, dbf::Decimal::MaxScale).ceiled(0);
}

// The journal's income and expenses in whole crowns rounded up; nothing when
// the journal has no entry of the year or the record is locked.
inline void putJournal(RecordAccess& r, const std::optional<JournalTotals>& totals, const char* incomeField,
                       const char* expensesField)
{
    if (locked(r) || !totals)
        return;
    put(r, incomeField, totals->incomeCrowns());
    put(r, expensesField, totals->expensesCrowns());
}

}  // namespace veld::core::insurance
