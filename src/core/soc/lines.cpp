#include "core/soc/lines.h"

#include "core/soc/insurance.h"

#include <algorithm>

namespace veld::core::soc {

using dbf::Decimal;

namespace {

using insurance::ceilQuotient;
using insurance::Half;
using insurance::put;

// The pension rate; a participant in the pension savings (DUCHODSPOR) pays
// the lowered rate, with lowered minimum advances.
const Decimal PensionRate = Decimal::fromUnits(292, 3);
const Decimal SavingsPensionRate = Decimal::fromUnits(262, 3);
const Decimal SicknessRate = Decimal::fromUnits(23, 3);
const Decimal Rate44 = Decimal::fromUnits(44, 3);

constexpr auto a = insurance::amount;

Decimal wholeQuotient(const Decimal& dividend, const Decimal& divisor)
{
    return divisor.isZero() ? Decimal() : Decimal::divide(dividend, divisor, 0);
}

int typ(const RecordAccess& r) { return int(a(r, "TYP").toInt64()); }

// The 2018 advances are owed for the activity of 2018 (section G): main when
// TYPBUD is 1, secondary otherwise, as the filing file says it.
bool mainIn2018(const RecordAccess& r) { return a(r, "TYPBUD") == Decimal(1); }

bool savings(const RecordAccess& r) { return r.flag(u"DUCHODSPOR"); }

Decimal pensionRate(const RecordAccess& r) { return savings(r) ? SavingsPensionRate : PensionRate; }

}  // namespace

void prijvyd(RecordAccess& r, const std::optional<JournalTotals>& totals)
{
    insurance::putJournal(r, totals, "O1", "O2");
}

void o3(RecordAccess& r)
{
    put(r, "O3", (a(r, "O1") - a(r, "O2")).ceiled(0));
}

void o5a(RecordAccess& r)
{
    put(r, "O5A", wholeQuotient(a(r, "O3"), a(r, "O4D")));
    put(r, "O6", (a(r, "O3") * Half).ceiled(0));
}

void o5aa(RecordAccess& r)
{
    put(r, "O5A", wholeQuotient(a(r, "O3"), a(r, "O4D") + a(r, "O4DV")));
}

void o26a(RecordAccess& r)
{
    put(r, "O26A", a(r, "O5A") * a(r, "O4D"));
    put(r, "O26AV", a(r, "O5A") * a(r, "O4DV"));
}

void o6a(RecordAccess& r)
{
    put(r, "O6", (a(r, "O26A") * Half).ceiled(0));
    put(r, "O6V", (a(r, "O26AV") * Half).ceiled(0));
}

void o27aa(RecordAccess& r)
{
    put(r, "O27A", a(r, "O4D") * Decimal(MinMonthlyBaseMain));
    put(r, "O27AV", a(r, "O4DV") * Decimal(MinMonthlyBaseSecondary));
}

void o7a(RecordAccess& r)
{
    // Line 31 is already the base of the months worked: only the minimum goes
    // by months, and the maximum is the year's whatever their number.
    const Decimal months = std::min(a(r, "O4D"), Decimal(12));
    if (months.sign() <= 0) {
        put(r, "O7A", Decimal());
        return;
    }
    const Decimal minimum = months * Decimal(MinMonthlyBaseMain);
    const Decimal computed = a(r, "O6");
    put(r, "O7A", std::clamp(computed, minimum, Decimal(MaxYearlyBase)));
}

void o7aa(RecordAccess& r)
{
    const Decimal main = a(r, "O27A");
    put(r, "O7A", main + std::max(a(r, "O27AV"), a(r, "O6V")));
}

void o8(RecordAccess& r)
{
    const Decimal base = a(r, "O8");
    if (base < a(r, "O7A"))
        put(r, "O8", a(r, "O7A"));
    else if (base > Decimal(MaxYearlyBase))
        put(r, "O8", Decimal(MaxYearlyBase));
}

void o8a(RecordAccess& r)
{
    const Decimal base = a(r, "O8");
    const Decimal maximum = Decimal(MaxMonthlyBase) * (a(r, "O4D") + a(r, "O4DV"));
    if (base < a(r, "O7A"))
        put(r, "O8", a(r, "O7A"));
    else if (base > maximum)
        put(r, "O8", maximum);
}

void o8b(RecordAccess& r)
{
    put(r, "O8B", a(r, "O8") + a(r, "O8A"));
}

void o11(RecordAccess& r)
{
    const Decimal difference = (a(r, "O9") - a(r, "O10")).ceiled(0);
    put(r, "O11A", difference);
    // An overpayment that has turned into arrears is no longer to be returned.
    put(r, "O11C", difference.sign() < 0 ? -difference : Decimal());
}

void o12(RecordAccess& r)
{
    const int kind = typ(r);
    // Each kind of activity divides by the months it was carried on, and
    // without such months there is no base to divide.
    const Decimal months = kind == 3   ? a(r, "O4C") + a(r, "O4CV")
                           : kind == 2 ? a(r, "O4CV")
                                       : a(r, "O4C");
    if (months.sign() <= 0)
        return;
    const Decimal minimum(mainIn2018(r) ? MinAdvanceBaseMain2018 : MinAdvanceBaseSecondary2018);
    const Decimal base = std::max(ceilQuotient(a(r, "O3") * Half, months), minimum);
    put(r, "O12", std::min(base, Decimal(MaxAdvanceBase2018)));
}

void o13(RecordAccess& r)
{
    const Decimal base = a(r, "O12");
    const Decimal minimum(mainIn2018(r) ? (savings(r) ? MinSavingsAdvanceMain2018 : MinAdvanceMain2018)
                                        : (savings(r) ? MinSavingsAdvanceSecondary2018 : MinAdvanceSecondary2018));
    put(r, "O13", std::max((base * pensionRate(r)).ceiled(0), minimum));
    put(r, "POJNP", std::max((base * SicknessRate).ceiled(0), Decimal(MinSicknessPremium2018)));
}

void o14(RecordAccess& r)
{
    put(r, "O14", (a(r, "O12") * Rate44).ceiled(0));
}

void o15(RecordAccess& r)
{
    put(r, "O15", a(r, "O13") + a(r, "O14"));
}

void o9(RecordAccess& r)
{
    put(r, "O9", (a(r, "O8C") * pensionRate(r)).ceiled(0));
    o11(r);
}

void o8c(RecordAccess& r)
{
    const Decimal maximum(MaxYearlyBase);
    put(r, "O8C", a(r, "O8B") <= maximum ? a(r, "O8") : maximum - a(r, "O8A"));
    // Entering the page takes the full rate whatever DUCHODSPOR holds;
    // leaving line 37 (o9) then takes the participant's.
    put(r, "O9", (a(r, "O8C") * PensionRate).ceiled(0));
    o11(r);
}

void o7aToO8(RecordAccess& r)
{
    put(r, "O8", a(r, "O7A"));
}

namespace {

bool mainOnly(const RecordAccess& r) { return typ(r) == 1; }
bool secondary(const RecordAccess& r) { return typ(r) == 2 || typ(r) == 3; }

}  // namespace

void o29to31(RecordAccess& r)
{
    if (mainOnly(r)) {
        o5a(r);
    } else if (secondary(r)) {
        o5aa(r);
        o26a(r);
        o6a(r);
    }
}

void o32(RecordAccess& r)
{
    if (secondary(r))
        o27aa(r);
}

void o33(RecordAccess& r)
{
    if (mainOnly(r))
        o7a(r);
    else if (secondary(r))
        o7aa(r);
}

const QHash<QString, LineMethod>& lineMethods()
{
    static const QHash<QString, LineMethod> table = {
        {"o3", o3},     {"o3a", o3},     {"o5a", o5a},     {"o5aa", o5aa}, {"o26a", o26a},
        {"o6a", o6a},   {"o27aa", o27aa}, {"o7a", o7a},    {"o7aa", o7aa}, {"o8", o8},
        {"o8a", o8a},   {"o8b", o8b},    {"o11", o11},     {"o12", o12},   {"o13", o13},
        {"o14", o14},   {"o15", o15},    {"o8c", o8c},     {"o9", o9},     {"o7atoo8", o7aToO8},
    };
    return table;
}

}  // namespace veld::core::soc
