#include "core/zdr/lines.h"

#include "core/soc/insurance.h"

#include <algorithm>

namespace veld::core::zdr {

using dbf::Decimal;

namespace {

using insurance::ceilQuotient;
using insurance::Half;
using insurance::put;

const Decimal Rate = Decimal::fromUnits(135, 3);

constexpr auto a = insurance::amount;

// Line 14 is half of line 12, but never below the minimum base of line 9.
void baseFromProfit(RecordAccess& r, const Decimal& profit)
{
    const Decimal half = (profit * Half).rounded(0);
    put(r, "ZDR12", std::max(half, a(r, "ZDR9")));
}

}  // namespace

void prijvyd(RecordAccess& r, const std::optional<JournalTotals>& totals)
{
    insurance::putJournal(r, totals, "ZDR1", "ZDR2");
}

void zd12(RecordAccess& r)
{
    const Decimal profit = a(r, "ZDR1") - a(r, "ZDR2");
    put(r, "ZDR12a", profit);
    baseFromProfit(r, profit);
}

void zd12a(RecordAccess& r)
{
    baseFromProfit(r, a(r, "ZDR12a"));
}

void zd9(RecordAccess& r)
{
    const Decimal minimum = a(r, "ZDR6") * Decimal(MinMonthlyBase);
    put(r, "ZDR9", minimum);
    if (a(r, "ZDR12") < minimum)
        put(r, "ZDR12", minimum);
}

void zd16(RecordAccess& r)
{
    const Decimal months = a(r, "ZDR4");
    put(r, "ZDR16", months.isZero() ? Decimal()
                                    : ceilQuotient(Rate * a(r, "ZDR12") * a(r, "ZDR5"), months));
}

void zd43(RecordAccess& r)
{
    put(r, "ZDR43", a(r, "ZDR41") - a(r, "ZDR16"));
}

void zd51(RecordAccess& r)
{
    const Decimal months = a(r, "ZDR4");
    if (months.isZero())
        return;
    // A loss gives no advance at all, never a negative one.
    const Decimal advance = std::max(ceilQuotient(Rate * Half * a(r, "ZDR12a"), months), Decimal());
    put(r, "ZDR51", advance);
    put(r, "ZDR51a", Decimal());
    if (advance >= Decimal(MinAdvance2018)) {
        put(r, "MINZAKLAD", Decimal(NoKind));
        return;
    }
    switch (int(a(r, "MINZAKLAD").toInt64())) {
    case MinimumBase:
        put(r, "ZDR51", Decimal(MinAdvance2018));
        put(r, "ZDR51a", Decimal(MinAdvance2018));
        break;
    case NoMinimumBase:
        put(r, "ZDR51a", advance);
        break;
    case Employed:
        put(r, "ZDR51", Decimal());
        break;
    default:
        break;
    }
}

void pickKind(RecordAccess& r, int kind)
{
    put(r, "MINZAKLAD", Decimal(kind));
    zd51(r);
}

const QHash<QString, LineMethod>& lineMethods()
{
    static const QHash<QString, LineMethod> table = {
        {"zd12", zd12}, {"zd12a", zd12a}, {"zd9", zd9}, {"zd16", zd16}, {"zd43", zd43}, {"zd51", zd51},
    };
    return table;
}

}  // namespace veld::core::zdr
