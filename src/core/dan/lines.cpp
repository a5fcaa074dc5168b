/*
 * Computes the lines of the personal return, each rule reading its inputs from the current record
 * and writing its result back there, so the record is the only state they share. Some rules run on
 * into their followers: d53 and d53a lead through d54a to d55a, and t_1 through dt74 and dt75 to
 * dt76. Others, such as d36, d37, d39 and dt77, stop at their own line, so whoever calls them must
 * run them in the order in which the lines depend on each other. Results are stored as whole
 * numbers through put.
 */
#include "lines.h"

#include "dbf/error.h"


namespace veld::core::dan {

using dbf::Decimal;

namespace {

// Rounding happens before storing, so a rule that follows reads the rounded value and not the
// exact one.
void put(RecordAccess& r, const char* field, const Decimal& value)
{
    r.set(QString::fromLatin1(field), dbf::Value(value.rounded(0)));
}

Decimal sum(const RecordAccess& r, std::initializer_list<const char*> fields)
{
    Decimal total;
    for (const char* f : fields)
        total += amount(r, QString::fromLatin1(f));
    return total;
}

Decimal a(const RecordAccess& r, const char* field)
{
    return amount(r, QString::fromLatin1(field));
}

// Lines 46 to 53, the amounts only (months and text take no part).
Decimal deductions(const RecordAccess& r)
{
    // Shared by d53 and d54to57, so both store the same total in D53_1.
    return sum(r, {"D47_2", "D48_2", "D49_2", "D50_2", "D50a_2", "D51_2", "D51_3", "D51_4", "D52_2"});
}

// A limit is inclusive: an amount equal to it gives no message. The number is repeated inside the
// text, so the two must change together.
struct Warning {
    const char* field;
    int above;  // warns above this amount
    const char* text;
    const char* title;
};

// These limits only warn. The amount is neither lowered nor left out of the sum in deductions.
const Warning kWarnings[] = {
    {"D48_2", 300000, "Odpočet úroků nesmí být větší než 300 000 Kč !", "ÚROKY"},
    {"D49_2", 24000, "Odpočet na penzijní připojištění nesmí být větší než 24 000 Kč !",
     "PENZIJNÍ PŘIPOJIŠTĚNÍ"},
    {"D50_2", 24000, "Odpočet na životní pojištění nesmí být větší než 24 000 Kč !",
     "ŽIVOTNÍ POJIŠTĚNÍ"},
    {"D50a_2", 3000, "Odpočet na odborové příspěvky nesmí být větší než 3 000 Kč !",
     "ODBOROVÉ PŘÍSPĚVKY"},
    {"D51_2", 10000,
     "Odpočet úhrady za zkoušky ověřující výsledky dalšího vzdělání nesmí být větší než 10 000 Kč !",
     "ÚHRADA ZA DALŠÍ VZDĚLÁNÍ"},
};

Messages deductionWarning(const RecordAccess& r, const QString& field)
{
    if (field.compare(QLatin1String("D47_2"), Qt::CaseInsensitive) == 0) {
        // Gifts count when they reach 1 000 Kč or exceed 2 % of the base, up to 15 % of it.
        const Decimal gifts = a(r, "D47_2");
        const Decimal base = a(r, "D39");
        // With a base of 40 000, 2 % is 800 and 15 % is 6 000: gifts of 900 pass although below 1
        // 000, gifts of 700 are too small and 6 500 too large.
        const bool enough = gifts >= Decimal(1000) || gifts > base * Decimal::fromUnits(2, 2);
        // Gifts of zero are no claim and give no message.
        if (gifts.sign() > 0 && (!enough || gifts > base * Decimal::fromUnits(15, 2)))
            return {{QStringLiteral("Hodnota darů musí činit alespoň 1 000 Kč nebo přesáhnout 2 % základu daně "
                                    "a nesmí být větší než 15 % základu daně !"),
                     QStringLiteral("HODNOTA DARU")}};
        return {};
    }
    // Case is ignored because the field table writes bindings in lower case, as in "d53:d47_2".
    for (const Warning& w : kWarnings)
        if (field.compare(QLatin1String(w.field), Qt::CaseInsensitive) == 0) {
            if (a(r, w.field) > Decimal(w.above))
                return {{QString::fromUtf8(w.text), QString::fromUtf8(w.title)}};
            return {};
        }
    return {};
}

// The deductions reach at most the base: line 55 stops at nothing.
Decimal baseAfterDeductions(const Decimal& rest)
{
    return rest.sign() < 0 ? Decimal() : rest;
}

// Indexed by column - 3, so the order must follow columns 3 to 8.
const char* const kColumnTotals[] = {"T_1_35", "T_1_45", "T_1_55", "T_1_65", "T_1_75", "T_1_85"};

}  // namespace

Decimal amount(const RecordAccess& r, const QString& field) { return r.number(field); }

void d204(RecordAccess& r)
{
    put(r, "D204", a(r, "D201") + a(r, "D202") - a(r, "D203"));
}

void d36(RecordAccess& r)
{
    put(r, "D36", sum(r, {"D32", "D33", "D34", "D35"}));
}

void d37(RecordAccess& r)
{
    // A negative D36a counts as nothing: D31a of 300 000 with D36a of -20 000 gives 300 000.
    const Decimal other = a(r, "D36a");
    put(r, "D37", a(r, "D31a") + (other.sign() > 0 ? other : Decimal()));
}

void d39(RecordAccess& r)
{
    put(r, "D39", a(r, "D37") - a(r, "D38"));
}

Messages d53(RecordAccess& r, const QString& fieldLeft)
{
    // The warning does not stop the calculation; the lines below are recomputed with the amount as
    // entered. Unlike d53a, this rule takes no account of attachment no. 5.
    Messages out = fieldLeft.isEmpty() ? Messages{} : deductionWarning(r, fieldLeft);
    const Decimal total = deductions(r);
    put(r, "D53_1", total);
    put(r, "D53_2", baseAfterDeductions(a(r, "D39") - total));
    d54a(r);
    return out;
}

void d53a(RecordAccess& r)
{
    const Decimal att5 = amount(r, QStringLiteral("_d_pril5.D526"));
    // A positive amount from attachment no. 5 replaces the difference entirely. Otherwise the
    // stored D53_1 is used, which is why d54to57 writes it before calling here.
    put(r, "D53_2", att5.sign() > 0 ? att5 : baseAfterDeductions(a(r, "D39") - a(r, "D53_1")));
    d54a(r);
}

void d54to57(RecordAccess& r)
{
    put(r, "D53_1", deductions(r));
    d53a(r);
}

void d54a(RecordAccess& r)
{
    const Decimal base = a(r, "D53_2");
    // Rounds down to whole hundreds: 123 456 becomes 123 400. d55a reads the stored field, so it
    // has to run after this line.
    put(r, "D54_2", base.sign() > 0 ? base.floored(-2) : Decimal());
    d55a(r);
}

void d55a(RecordAccess& r)
{
    // Fifteen per cent of the rounded base: 123 400 gives 18 510.
    put(r, "D55_2", Decimal::divide(a(r, "D54_2") * Decimal(15), Decimal(100), 0));
}

void d58(RecordAccess& r)
{
    // Rounds a fraction up, where put alone would round to the nearest whole number.
    put(r, "D58", (a(r, "D56") + a(r, "D57")).ceiled(0));
}

void d64(RecordAccess& r)
{
    put(r, "D64", a(r, "D59"));
}

void d71(RecordAccess& r)
{
    const Decimal total = sum(r, {"D62_sl", "D63_sl", "D40_2", "D42a_2", "D42b_2", "D43_2", "D44_2",
                                  "D45_2", "D46_2", "D69_sl", "D69b_sl"});
    // D70_sl keeps the full total even where the tax is smaller: with D58 at 18 510 and credits of
    // 24 840, D70_sl is 24 840 and D71_sl is 0.
    put(r, "D70_sl", total);
    // The credits reduce the tax at most to nothing: a negative line 71 would
    // otherwise pass into lines 73 to 75 and raise the bonus.
    const Decimal tax = a(r, "D58") - total;
    put(r, "D71_sl", tax.sign() < 0 ? Decimal() : tax);
}

namespace {

// Rows 1 to 4 go into row 5: column 3 adds T_1_31 to T_1_34 into T_1_35. The column must be 3 to
// 8, or the index into kColumnTotals leaves the array; t_1 checks this and t_1Columns loops over
// just that range.
void columnTotal(RecordAccess& r, int column)
{
    Decimal total;
    for (int row = 1; row <= 4; ++row)
        total += amount(r, QStringLiteral("T_1_%1%2").arg(column).arg(row));
    put(r, kColumnTotals[column - 3], total);
}

}  // namespace

void t_1(RecordAccess& r, int column)
{
    if (column < 3 || column > 8)
        throw dbf::Error(dbf::ErrorKind::UnknownName,
                         QStringLiteral("Sloupec měsíců %1 neexistuje.").arg(column));
    columnTotal(r, column);
    dt74(r);
}

void t_1Columns(RecordAccess& r)
{
    for (int column = 3; column <= 8; ++column)
        columnTotal(r, column);
}

void dt74(RecordAccess& r)
{
    // Months in columns 4, 6 and 8 count double. With 12 in T_1_35 and 12 in T_1_65 the result is
    // 12 x 1117 + 24 x 1617 = 52 212.
    const Decimal first = a(r, "T_1_35") + Decimal(2) * a(r, "T_1_45");
    const Decimal second = a(r, "T_1_55") + Decimal(2) * a(r, "T_1_65");
    const Decimal further = a(r, "T_1_75") + Decimal(2) * a(r, "T_1_85");
    put(r, "DT74", first * Decimal(1117) + second * Decimal(1617) + further * Decimal(2017));
    dt75(r);
}

void dt75(RecordAccess& r)
{
    const Decimal benefit = a(r, "DT74");
    const Decimal tax = a(r, "D71_sl");
    // Takes the smaller of the two: a benefit of 13 404 against a tax of 10 000 gives 10 000, and
    // dt76 then leaves a tax of 0.
    put(r, "DT75", benefit > tax ? tax : benefit);
    dt76(r);
}

void dt76(RecordAccess& r)
{
    put(r, "DT76", a(r, "D71_sl") - a(r, "DT75"));
}

void dt77(RecordAccess& r)
{
    // What dt75 could not set against the tax, here 13 404 - 10 000 = 3 404. The chain from dt74
    // ends at dt76, so this rule has to be run separately after it.
    Decimal bonus = a(r, "DT74") - a(r, "DT75");
    // A bonus of 99 is dropped and one of exactly 100 stays; 60 300 is the most that is stored.
    if (bonus < Decimal(100)) bonus = Decimal();
    if (bonus > Decimal(60300)) bonus = Decimal(60300);
    put(r, "DT77", bonus);
}

void dt79(RecordAccess& r)
{
    // May go below zero when DT78 is the larger, and d72 then adds the difference to the result.
    put(r, "DT79", a(r, "DT77") - a(r, "DT78"));
}

void d62(RecordAccess& r)
{
    // D62 is a different field from D62_sl, which d71 sums.
    put(r, "D62", a(r, "D61") - a(r, "D60"));
}

void d65(RecordAccess& r)
{
    put(r, "D65", a(r, "D64") - a(r, "D63"));
}

void d72(RecordAccess& r)
{
    // D70 and D71 here are not the D70_sl and D71_sl written by d71. The result is kept with its
    // sign, since fillPage10 takes a negative D72 as an overpayment.
    put(r, "D72", a(r, "DT76") - sum(r, {"DT79", "D66", "D67", "D68", "D87_STDL", "D87A", "D87B",
                                         "D70", "D70_1", "D71"}));
}

void d_2m(RecordAccess& r)
{
    // D_2m must stay out of this list, or each run would add the previous total again.
    put(r, "D_2m", sum(r, {"D_2a", "D_2b", "D_2c", "D_2d", "D_2e", "D_2f", "D_2g", "D_2h", "D_2i",
                           "D_2j", "D_2k", "D_2k0", "D_2k1", "D_2k2", "D_2k3", "D_2k4", "D_2l", "D_2n"}));
}

const std::vector<Credit>& credits()
{
    static const std::vector<Credit> table = {
        {"64", "", "D40_2", 24840},       {"65a", "D42a_1", "D42a_2", 24840},
        {"65b", "D42b_1", "D42b_2", 49680}, {"66", "D43_1", "D43_2", 2520},
        {"67", "D44_1", "D44_2", 5040},   {"68", "D45_1", "D45_2", 16140},
        {"69", "D46_1", "D46_2", 4020},
    };
    return table;
}

bool monthRule(RecordAccess& r, const QString& monthsField)
{
    for (const Credit& c : credits()) {
        if (!*c.monthsField || monthsField.compare(QLatin1String(c.monthsField), Qt::CaseInsensitive) != 0)
            continue;
        // Multiplies before dividing, so rounding happens once: 7 months of 2 520 give 1 470. The
        // totals of d71 are not touched.
        put(r, c.amountField, Decimal::divide(amount(r, monthsField) * Decimal(c.annual), Decimal(12), 0));
        return true;
    }
    return false;
}

Messages checkD38(RecordAccess& r, bool locked)
{
    if (a(r, "D38") > a(r, "D36a"))
        return {{QStringLiteral("Zadatá hodnota nesmí být větší než hodnota na řádku 41a."),
                 QStringLiteral("VYSOKÁ HODNOTA")}};
    // form.cpp registers this check to run past the lock, so this test is what keeps d39 from
    // writing to a locked record.
    if (!locked)
        d39(r);
    return {};
}

}  // namespace veld::core::dan
