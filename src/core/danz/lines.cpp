/*
 * Computes the settlement's figures directly in the record, where one method reads back what
 * another stored. Monthly cells come first, then their totals, then the balance that page 4 draws
 * from those totals. The order of calls therefore matters: VZ3 must hold the year before employees
 * are counted or payroll is imported, and s39 must run before s41.
 */
#include "core/danz/lines.h"

#include "core/firmfill.h"

#include <array>
#include <optional>

namespace veld::core::danz {

using dbf::Decimal;
using dbf::Value;
using payroll::monthField;

namespace {

const char Table[] = "17DANZ";

// Whether the payer is a legal person, as the filing settings say; nothing
// when they cannot be read (their opening said why).
std::optional<bool> legalPerson(const RecordAccess& r)
{
    try {
        return r.flag(u"MEMTABLE.DP_PRAV");
    } catch (const dbf::Error&) {
        return std::nullopt;
    }
}

// The cells of a part I column: stem, month suffix, tail.
Decimal cell(const RecordAccess& r, const char* stem, int month, const char* tail = "")
{
    return r.number(monthField(stem, month, tail));
}

// Month 13 names the field of the total, so stem VZ27 with tail a ends up in VZ27sa, where
// fillPage4 picks it up. The sum replaces whatever the field held.
void total(RecordAccess& r, const char* stem, const char* tail = "")
{
    Decimal sum;
    for (int m = 1; m <= 12; ++m)
        sum += cell(r, stem, m, tail);
    r.set(monthField(stem, 13, tail), Value(sum));
}

// The month of entry counts in full: someone who entered on 31 March is present from March on.
// Without an entry date the employee counts as entered in all twelve months.
bool enteredBy(const QDate& d, int year, int month)
{
    // An empty date is year 0, month 0.
    const int y = d.isValid() ? d.year() : 0;
    const int m = d.isValid() ? d.month() : 0;
    return y < year || (y == year && m <= month);
}

// Leaving on 1 March already takes the person out of March's count, so February is the last month
// counted. An empty date means not left.
bool leftBy(const QDate& d, int year, int month)
{
    if (!d.isValid())
        return false;
    return d.year() < year || (d.year() == year && d.month() <= month);
}

}  // namespace

void zamestn(RecordAccess& r, const std::vector<payroll::Employee>& employees)
{
    const int year = int(r.number(u"VZ3").toInt64());
    for (int m = 1; m <= 12; ++m) {
        int count = 0;
        for (const payroll::Employee& e : employees)
            if (enteredBy(e.entered, year, m) && !leftBy(e.left, year, m))
                ++count;
        r.set(QStringLiteral("VZ%1").arg(8 + m), Value(count));
    }
}

void s23(RecordAccess& r) { total(r, "VZ23"); }
void s24(RecordAccess& r) { total(r, "VZ24"); }
void s26(RecordAccess& r) { total(r, "VZ26"); }
void s27(RecordAccess& r) { total(r, "VZ27"); }
void s27a(RecordAccess& r) { total(r, "VZ27", "a"); }
void s27b(RecordAccess& r) { total(r, "VZ27", "b"); }
void s28(RecordAccess& r) { total(r, "VZ28"); }
void s29(RecordAccess& r) { total(r, "VZ29"); }
void s31(RecordAccess& r) { total(r, "VZ31"); }
void sd31(RecordAccess& r) { total(r, "VZD31"); }

// The months are stored before their total is taken, for VZ29 and again for VZ30. A month with
// 1000 in VZ23, 100 in VZ26, 200 in VZ27 and 50 in VZ27a gets 250 in VZ29 and 650 in VZ30.
void s30(RecordAccess& r)
{
    for (int m = 1; m <= 12; ++m)
        r.set(monthField("VZ29", m), Value(cell(r, "VZ27", m) + cell(r, "VZ27", m, "a")));
    total(r, "VZ29");
    for (int m = 1; m <= 12; ++m)
        r.set(monthField("VZ30", m),
              Value(cell(r, "VZ23", m) - cell(r, "VZ26", m) - cell(r, "VZ27", m) - cell(r, "VZ27", m, "a")));
    total(r, "VZ30");
}

void s39(RecordAccess& r)
{
    r.set(u"VZ39", Value(r.number(u"VZ32") - r.number(u"VZ33") + r.number(u"VZ34") - r.number(u"VZ34a") +
                         r.number(u"VZ35")));
}

void s41(RecordAccess& r) { r.set(u"VZ41", Value(r.number(u"VZ40") - r.number(u"VZ39"))); }

// When legalPerson yields nothing, neither branch touches VZ6. For a natural person it is emptied
// only if it equals the firm's name apart from surrounding blanks, so another text survives.
taxform::Messages fillPage1(RecordAccess& r, int year, QDate today,
                            const std::function<std::vector<payroll::Employee>()>& employees)
{
    FirmFill firm(r, QString::fromLatin1(Table), QStringLiteral("danz"));
    firm.put(u"VZ2", r.text(u"SYS.DICO"));
    r.set(u"VZ3", Value(year));
    // Line 03 is the legal person's: a natural person leaves it empty, and
    // the firm's name an earlier fill put there goes.
    if (const std::optional<bool> legal = legalPerson(r); legal && *legal)
        firm.put(u"VZ6", r.text(u"SYS.NAZEV"));
    else if (legal && r.text(u"VZ6").trimmed() == r.text(u"SYS.NAZEV").trimmed())
        r.set(u"VZ6", Value(QString()));
    // The municipality is the town; a town the user corrected stays.
    firm.putUnlessTyped(u"VZ8", r.text(u"SYS.MESTO"), {joinedStreetAndTown(r)});
    r.set(u"VZ21", Value(today));
    zamestn(r, employees());
    if (r.goLast(QString::fromLatin1(payroll::EmployeesAlias)))
        r.set(u"VZ22", Value(r.number(u"PRACT.VYPLATA")));
    return firm.messages();
}

void importPayroll(RecordAccess& r, const std::vector<payroll::Item>& items, const payroll::SettlementLookup& settlement)
{
    const int year = int(r.number(u"VZ3").toInt64());
    std::array<Decimal, 13> withheld{}, bonus{}, refunds{}, supplements{};
    for (const payroll::Item& i : items) {
        if (i.year != year || i.month < 1 || i.month > 12)
            continue;
        // Tax withheld comes as negative items, bonuses as positive ones. Items of -1500, -500 and
        // 300 in May give withheld[5] = -2000 and bonus[5] = 300, stored below as tax 2000 and
        // bonus 300.
        if (i.code == 75)
            (i.amount.sign() <= 0 ? withheld : bonus)[size_t(i.month)] += i.amount;
    }
    for (int m = 1; m <= 12; ++m) {
        const Decimal tax = (-withheld[size_t(m)]).rounded(0);
        r.set(monthField("VZ23", m), Value(tax));
        r.set(monthField("VZ24", m), Value(tax));
        r.set(monthField("VZ27", m, "a"), Value(bonus[size_t(m)].rounded(0)));
    }
    s23(r);
    s24(r);
    s27a(r);
    // The month an employee's annual settlement was paid out.
    for (const payroll::Item& i : items) {
        // The item serves to date the payout and, by its sign, to show that there was one; the
        // amounts come from the settlement.
        if (i.year != year || i.code != 71 || i.amount.sign() <= 0 || i.month < 1 || i.month > 12)
            continue;
        const std::optional<payroll::Settlement> s = settlement ? settlement(year, i.employee) : std::nullopt;
        if (!s)
            continue;
        // With the bonus settled, the overpayment goes to VZ27 and the supplement to VZ27a;
        // otherwise the refund goes to VZ27 alone.
        if (s->bonusSettled) {
            refunds[size_t(i.month)] += s->overpayment;
            supplements[size_t(i.month)] += s->bonusSupplement;
        } else {
            refunds[size_t(i.month)] += s->refund;
        }
    }
    for (int m = 1; m <= 12; ++m) {
        r.set(monthField("VZ27", m), Value(refunds[size_t(m)].rounded(0)));
        // Adds to the bonus stored afresh in the first pass, so entering page 3 again does not add
        // a supplement twice. The total of VZ27a is outdated by this and is taken again below.
        r.set(monthField("VZ27", m, "a"), Value((cell(r, "VZ27", m, "a") + supplements[size_t(m)]).rounded(0)));
    }
    s27(r);
    s27a(r);
    s30(r);
}

void fillPage4(RecordAccess& r)
{
    r.set(u"VZ32", r.get(u"VZ23s"));
    r.set(u"VZ33", r.get(u"VZ27s"));
    r.set(u"VZ34a", r.get(u"VZ27sa"));
    r.set(u"VZ40", r.get(u"VZ31s"));
    s39(r);
    s41(r);
}

void fillPage5(RecordAccess& r, QDate today) { r.set(u"VZ45", Value(today)); }

const QHash<QString, LineMethod>& lineMethods()
{
    static const QHash<QString, LineMethod> methods{
        {QStringLiteral("s23"), s23},   {QStringLiteral("s24"), s24},   {QStringLiteral("s26"), s26},
        {QStringLiteral("s27"), s27},   {QStringLiteral("s27a"), s27a}, {QStringLiteral("s27b"), s27b},
        {QStringLiteral("s28"), s28},   {QStringLiteral("s29"), s29},   {QStringLiteral("s30"), s30},
        {QStringLiteral("s31"), s31},   {QStringLiteral("sd31"), sd31}, {QStringLiteral("s39"), s39},
        {QStringLiteral("s41"), s41},   {QStringLiteral("fill_4"), fillPage4}};
    return methods;
}

}  // namespace veld::core::danz
