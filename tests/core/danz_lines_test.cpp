// The settlement of tax on employment income: its counts, column totals,
// columns 8 and 9, part II, the page fills and the payroll import, values
// worked out by hand.
#include "core/danz/form.h"
#include "core/danz/lines.h"
#include "core/payroll/payroll.h"
#include "core/schema/layouts.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace veld::core::danz;
using veld::core::MemoryRecord;
using veld::core::payroll::Employee;
using veld::core::payroll::Item;
using veld::core::payroll::Settlement;
using veld::core::payroll::monthField;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

using Fields = std::vector<std::pair<QString, Value>>;

// Starts from the layout of 17DANZ and makes two writes, ROK and VZ1aa, before the caller's
// values. Tests that check writes() count those two in; the caller's values come last and so can
// override them.
MemoryRecord yearRecord(const Fields& values = {})
{
    MemoryRecord r(veld::core::schema::tableLayout(u"17DANZ").fields);
    r.set(u"ROK", 2017);
    r.set(u"VZ1aa", 1);
    for (const auto& [f, v] : values)
        r.set(f, v);
    return r;
}

// The parse result is dereferenced unchecked, so only well-formed number literals may be passed.
Decimal dec(const char* text) { return *Decimal::parse(text); }

TEST(DanzPayroll, MonthSuffixesFollowTheCzechAlphabet)
{
    using veld::core::payroll::monthSuffix;
    // In the Czech alphabet "ch" is a letter of its own after "h", so September takes two
    // characters and October to December move on to i, j and k. The thirteenth entry, "s", marks
    // the column total.
    const char* expected[] = {"a", "b", "c", "d", "e", "f", "g", "h", "ch", "i", "j", "k", "s"};
    for (int m = 1; m <= 13; ++m)
        EXPECT_EQ(monthSuffix(m), QString::fromLatin1(expected[m - 1])) << m;
    EXPECT_EQ(monthSuffix(0), QString());
    // The tail follows the month's suffix: VZ27 + ch + a.
    EXPECT_EQ(monthField("VZ27", 9, "a"), "VZ27cha");
    EXPECT_EQ(monthField("VZD31", 13), "VZD31s");
}

// One employment period and the months in which it counts. A shorter initializer leaves the
// remaining months at 0, so {1, 1} means January and February only.
struct CountCase {
    const char* name;
    QDate entered, left;
    std::array<int, 12> counted;  // 1 where the employee counts in the month
};

class DanzCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(DanzCounts, CountTheEmployeesAtEachMonthsEnd)
{
    const CountCase& c = GetParam();
    MemoryRecord r = yearRecord({{"VZ3", 2017}});
    // Two identical employees make a counted month read 2, which tells a real count from a mere
    // yes or no.
    zamestn(r, {Employee{c.entered, c.left}, Employee{c.entered, c.left}});
    // The counts lie in VZ9 for January to VZ20 for December, hence 8 + m.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(r.number(QStringLiteral("VZ%1").arg(8 + m)), Decimal(2 * c.counted[size_t(m - 1)]))
            << c.name << ", month " << m;
}

// The month of entry counts even when the entry falls on its last day, while the month of leaving
// does not count, whatever the day: leaving on 31 March gives January and February, leaving on 1
// December gives eleven months.
const CountCase kCounts[] = {
    {"no entry date: before the year", {}, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"entering after the year", QDate(2018, 1, 1), {}, {}},
    {"left before the year", QDate(2010, 1, 1), QDate(2016, 12, 31), {}},
    {"entering on any day of March", QDate(2017, 3, 31), {}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"leaving on the last of March", QDate(2015, 6, 1), QDate(2017, 3, 31), {1, 1}},
    {"leaving in the next year", QDate(2017, 5, 2), QDate(2018, 1, 31), {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"leaving in December", QDate(2016, 5, 2), QDate(2017, 12, 1), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
};
INSTANTIATE_TEST_SUITE_P(Cases, DanzCounts, ::testing::ValuesIn(kCounts));

TEST(DanzCounts, YearZeroCountsOnlyThoseWithoutEntryDate)
{
    MemoryRecord r = yearRecord();
    zamestn(r, {Employee{}, Employee{QDate(2017, 1, 1), {}}});
    // an empty date's year and month count as 0: with VZ3 still 0 the employee
    // without an entry date counts, the one who entered in 2017 does not
    EXPECT_EQ(r.number(u"VZ9"), Decimal(1));
    // An empty list must still write its zeros, so that the counts of the call before do not
    // linger.
    zamestn(r, {});
    EXPECT_EQ(r.number(u"VZ20"), Decimal(0));
}

// Every column method sums its twelve months into its total, and no other.
TEST(DanzLines, ColumnTotalsSumTheirMonths)
{
    // Each row holds the method's name, the stem of its fields and their tail: s27a sums VZ27aa to
    // VZ27ka into VZ27sa.
    const std::vector<std::tuple<const char*, const char*, const char*>> columns{
        {"s23", "VZ23", ""}, {"s24", "VZ24", ""}, {"s26", "VZ26", ""}, {"s27", "VZ27", ""},
        {"s27a", "VZ27", "a"}, {"s27b", "VZ27", "b"}, {"s28", "VZ28", ""}, {"s29", "VZ29", ""},
        {"s31", "VZ31", ""}, {"sd31", "VZD31", ""}};
    for (const auto& [method, stem, tail] : columns) {
        MemoryRecord r = yearRecord();
        // The months hold 100 to 1200, together 7800. September is lowered by 2000 to -1100, so
        // the total has to take in a negative month and the two-letter suffix: 5800.
        for (int m = 1; m <= 12; ++m)
            r.set(monthField(stem, m, tail), Value(m * 100 - (m == 9 ? 2000 : 0)));
        // A total of a column outside the list, set as a marker: no method may change it.
        r.set(u"VZ25s", 77);
        lineMethods().value(QString::fromLatin1(method))(r);
        EXPECT_EQ(r.number(monthField(stem, 13, tail)), Decimal(7800 - 2000)) << method;
        EXPECT_EQ(r.number(u"VZ25s"), Decimal(77));
        // Sixteen writes: two from yearRecord, twelve months, the VZ25s marker and the one total.
        // A method that stored anything else would raise the number.
        EXPECT_EQ(r.writes(), 2 + 12 + 1 + 1) << method << " writes its total alone";
    }
}

TEST(DanzLines, ColumnsEightAndNine)
{
    // January and September have input. The 99999 in VZ29a and VZ30a and the 1 in both totals are
    // stale values that s30 must overwrite, not add to.
    MemoryRecord r = yearRecord({{"VZ23a", 10000}, {"VZ26a", 1000}, {"VZ27a", 500}, {"VZ27aa", 1200},
                                 {"VZ27ab", 7}, {"VZ28a", 9}, {"VZ29a", 99999}, {"VZ30a", 99999},
                                 {"VZ23ch", 3000}, {"VZ27cha", 4000}, {"VZ29s", 1}, {"VZ30s", 1}});
    s30(r);
    // Column 8 is VZ27a + VZ27aa, 500 + 1200. Column 9 is VZ23a - VZ26a less column 8: 10000 -
    // 1000 - 1700 = 7300.
    EXPECT_EQ(r.number(u"VZ29a"), Decimal(1700));
    EXPECT_EQ(r.number(u"VZ30a"), Decimal(7300));  // sl. 6 and 7 take no part
    EXPECT_EQ(r.number(u"VZ29ch"), Decimal(4000));
    // Column 9 may go negative, 3000 - 4000, and is not cut off at zero; the total below takes it
    // in as 7300 - 1000 = 6300.
    EXPECT_EQ(r.number(u"VZ30ch"), Decimal(-1000));
    EXPECT_EQ(r.number(u"VZ29b"), Decimal(0));
    EXPECT_EQ(r.number(u"VZ29s"), Decimal(5700));
    EXPECT_EQ(r.number(u"VZ30s"), Decimal(6300));
}

TEST(DanzLines, PartTwo)
{
    // VZ39 comes to 100000 - 3000 + 500 - 12000 + 2000 = 87500. The equal amounts in VZ36 and VZ37
    // leave that result unchanged.
    MemoryRecord r = yearRecord({{"VZ32", 100000}, {"VZ33", 3000}, {"VZ34", 500}, {"VZ34a", 12000},
                                 {"VZ35", 2000}, {"VZ36", 900}, {"VZ37", 900}, {"VZ40", 80000}});
    s39(r);
    EXPECT_EQ(r.number(u"VZ39"), Decimal(87500));
    // s41 reads the VZ39 that s39 has just stored, so the order matters: 80000 - 87500 = -7500.
    s41(r);
    EXPECT_EQ(r.number(u"VZ41"), Decimal(-7500));  // still to pay
}

TEST(DanzFills, PageFourCopiesThePartOneTotals)
{
    // The 1 in VZ32 is an old value the fill must replace. VZ34 has no source in part I, so its
    // 300 stays and enters VZ39.
    MemoryRecord r = yearRecord({{"VZ23s", 60000}, {"VZ27s", 1000}, {"VZ27sa", 4000}, {"VZ31s", 56000},
                                 {"VZ32", 1}, {"VZ34", 300}});
    fillPage4(r);
    EXPECT_EQ(r.number(u"VZ32"), Decimal(60000));
    EXPECT_EQ(r.number(u"VZ33"), Decimal(1000));
    EXPECT_EQ(r.number(u"VZ34a"), Decimal(4000));
    EXPECT_EQ(r.number(u"VZ40"), Decimal(56000));
    EXPECT_EQ(r.number(u"VZ39"), Decimal(60000 - 1000 + 300 - 4000));
    EXPECT_EQ(r.number(u"VZ41"), Decimal(56000 - 55300));
}

TEST(DanzFills, PageOneTakesThePayerAndTheEmployees)
{
    // The dotted names stand for fields of the other tables the page reads; the record is built
    // from them alone, without the 17DANZ layout.
    MemoryRecord r{{"SYS.DICO", "CZ1234567890"},
                   {"SYS.NAZEV", "Truhlářství Novák s.r.o."},
                   {"SYS.ULICE", "  Dlouhá 12   "},
                   {"SYS.MESTO", "Jihlava"},
                   {"MEMTABLE.DP_PRAV", true},
                   {"PRACT.VYPLATA", 15}};
    // The employees come through a callable. The one returned here has no dates, so it counts from
    // January and VZ9 becomes 1.
    EXPECT_TRUE(fillPage1(r, 2017, QDate(2018, 2, 5), [] { return std::vector<Employee>{Employee{}}; }).empty());
    EXPECT_EQ(r.text(u"VZ2"), "CZ1234567890");
    EXPECT_EQ(r.number(u"VZ3"), Decimal(2017));
    EXPECT_EQ(r.text(u"VZ6"), QString::fromUtf8("Truhlářství Novák s.r.o."));
    EXPECT_EQ(r.text(u"VZ8"), QString::fromUtf8("Jihlava"));  // the municipality is the town
    EXPECT_EQ(r.get(u"VZ21"), Value(QDate(2018, 2, 5)));
    EXPECT_EQ(r.number(u"VZ9"), Decimal(1));
    EXPECT_EQ(r.number(u"VZ22"), Decimal(15));

    // This record has no PRACT.VYPLATA, so the 7 already in VZ22 must survive the fill.
    MemoryRecord empty{{"SYS.ULICE", ""}, {"SYS.MESTO", "Brno"}, {"VZ22", 7}};
    fillPage1(empty, 2017, QDate(2018, 2, 5), [] { return std::vector<Employee>{}; });
    EXPECT_EQ(empty.text(u"VZ8"), "Brno");
    EXPECT_EQ(empty.number(u"VZ22"), Decimal(7));        // PRACT shows no record
    EXPECT_EQ(empty.number(u"VZ20"), Decimal(0));
}

// Line 03 is the legal person's: a natural person's stays empty, and the
// firm's name an earlier fill put there goes; what the user typed stays.
TEST(DanzFills, LineThreeHoldsTheNameOnlyOfALegalPerson)
{
    // held is what VZ6 contains before the fill, stored what it must contain afterwards.
    struct Case {
        bool legal;
        const char* held;
        const char* stored;
    };
    const Case cases[] = {
        {true, "", "Jan Novák - truhlářství"},
        {false, "", ""},
        {false, "Jan Novák - truhlářství", ""},
        {false, "Novák a syn", "Novák a syn"},
    };
    for (const Case& c : cases) {
        // The firm's name is constant across the cases, so a held text equal to SYS.NAZEV is
        // recognised as filled in earlier, and a different one as typed.
        MemoryRecord r{{"SYS.NAZEV", "Jan Novák - truhlářství"}, {"SYS.MESTO", "Kolín"},
                       {"MEMTABLE.DP_PRAV", c.legal}, {"VZ6", QString::fromUtf8(c.held)}};
        fillPage1(r, 2017, QDate(2018, 2, 5), [] { return std::vector<Employee>{}; });
        EXPECT_EQ(r.text(u"VZ6"), QString::fromUtf8(c.stored)) << c.legal << " " << c.held;
    }
}

// The municipality a user corrected stays; the street and town an earlier
// version joined there give way to the town.
TEST(DanzFills, TheMunicipalityIsTheTownUnlessTheUserTypedAnother)
{
    // The first held text is exactly ULICE, a space and MESTO, which the fill replaces by the
    // town. "Kolín 3" matches neither that nor the town and so is kept.
    for (const auto& [held, stored] : {std::pair{"Palackého 1254/18 Kolín", "Kolín"}, std::pair{"Kolín", "Kolín"},
                                       std::pair{"Kolín 3", "Kolín 3"}}) {
        MemoryRecord r{{"SYS.ULICE", "Palackého 1254/18"}, {"SYS.MESTO", "Kolín"}, {"VZ8", QString::fromUtf8(held)}};
        fillPage1(r, 2017, QDate(2018, 2, 5), [] { return std::vector<Employee>{}; });
        EXPECT_EQ(r.text(u"VZ8"), QString::fromUtf8(stored)) << held;
    }
}

TEST(DanzFills, AMissingPayrollLeavesTheCountsAfterThePayer)
{
    // VZ9 starts at 4 to show that no count is written when the list of employees cannot be read.
    MemoryRecord r{{"SYS.DICO", "CZ1"}, {"VZ9", 4}};
    // The exception leaves fillPage1, but the payer's fields were written before the callable ran
    // and keep their new values.
    EXPECT_ANY_THROW(fillPage1(r, 2017, QDate(2018, 2, 5),
                               []() -> std::vector<Employee> { throw std::runtime_error("PRACT"); }));
    EXPECT_EQ(r.text(u"VZ2"), "CZ1");
    EXPECT_EQ(r.number(u"VZ9"), Decimal(4));
}

// The import: items of code 75 split by sign, code 71 through the annual
// settlements, sums to the nearest crown; only the year in VZ3 counts.
TEST(DanzImport, TakesTheYearsPayroll)
{
    // The 999s lie in columns the import rewrites; VZ26a, VZ27ab, VZ28a, VZ31a and VZ25a belong to
    // columns it must leave alone.
    MemoryRecord r = yearRecord({{"VZ3", 2017}, {"VZ23a", 999}, {"VZ24b", 999}, {"VZ27aa", 999}, {"VZ27c", 999},
                                 {"VZ26a", 100}, {"VZ27ab", 55}, {"VZ28a", 66}, {"VZ31a", 5000}, {"VZ25a", "X1"}});
    // Year, month, code, amount, employee. January's negatives give 3500.40 and its one positive
    // 1117.50. The zero, the year 2016, code 76 and month 13 add nothing. Of the items of code 71
    // only positive ones of 2017 whose employee has a settlement count, and their own amounts are
    // not used.
    const std::vector<Item> items{
        {2017, 1, 75, dec("-2500.40"), 1}, {2017, 1, 75, dec("-1000"), 2}, {2017, 1, 75, dec("1117.50"), 3},
        {2017, 1, 75, dec("0"), 4},         {2016, 1, 75, dec("-9999"), 1}, {2017, 1, 76, dec("-444"), 1},
        {2017, 13, 75, dec("-1"), 1},       {2017, 9, 75, dec("-0.50"), 1},
        // annual settlements paid out in March and September
        {2017, 3, 71, dec("1"), 1},         {2017, 3, 71, dec("5"), 2},     {2017, 9, 71, dec("1"), 2},
        {2017, 3, 71, dec("0"), 3},         {2017, 3, 71, dec("-2"), 3},    {2017, 3, 71, dec("1"), 9},
        {2018, 3, 71, dec("1"), 1}};
    // When the flag is false the last amount goes to VZ27, as with employee 1; when it is true the
    // first goes to VZ27 and the second to VZ27 with the tail a, as with employee 2. Employee 9
    // has no settlement and is passed over.
    const auto settlements = [](int year, long long employee) -> std::optional<Settlement> {
        if (year != 2017)
            return std::nullopt;
        switch (employee) {
        case 1: return Settlement{false, dec("100"), dec("200"), dec("300.40")};
        case 2: return Settlement{true, dec("400"), dec("500.50"), dec("600")};
        case 3: return Settlement{false, dec("1"), dec("1"), dec("1")};
        default: return std::nullopt;
        }
    };
    importPayroll(r, items, settlements);
    EXPECT_EQ(r.number(u"VZ23a"), Decimal(3500));
    EXPECT_EQ(r.number(u"VZ24a"), Decimal(3500));
    EXPECT_EQ(r.number(u"VZ27aa"), Decimal(1118));
    EXPECT_EQ(r.number(u"VZ24b"), Decimal(0));  // a month without items is overwritten
    EXPECT_EQ(r.number(u"VZ23ch"), Decimal(1));  // half a crown away from zero
    EXPECT_EQ(r.number(u"VZ23s"), Decimal(3501));
    EXPECT_EQ(r.number(u"VZ24s"), Decimal(3501));
    // March: employee 1 DOPLATEK, employee 2 PREPLPOSLEV and DOPLDANB
    EXPECT_EQ(r.number(u"VZ27c"), Decimal(700));
    // March takes 300.40 + 400 = 700.40, stored as 700, and 500.50, stored as 501.
    EXPECT_EQ(r.number(u"VZ27ca"), Decimal(501));
    EXPECT_EQ(r.number(u"VZ27ch"), Decimal(400));
    EXPECT_EQ(r.number(u"VZ27cha"), Decimal(501));
    EXPECT_EQ(r.number(u"VZ27s"), Decimal(1100));
    // The total sums the rounded months, 2120; rounding the sum of the raw amounts, 2118.50, would
    // give 2119.
    EXPECT_EQ(r.number(u"VZ27sa"), Decimal(1118 + 501 + 501));
    // columns 8 and 9
    EXPECT_EQ(r.number(u"VZ29a"), Decimal(1118));
    // VZ26a is not imported, yet its 100 still takes part in column 9.
    EXPECT_EQ(r.number(u"VZ30a"), Decimal(3500 - 100 - 1118));
    EXPECT_EQ(r.number(u"VZ29c"), Decimal(1201));
    EXPECT_EQ(r.number(u"VZ30c"), Decimal(-1201));
    // untouched columns
    EXPECT_EQ(r.number(u"VZ26a"), Decimal(100));
    EXPECT_EQ(r.number(u"VZ27ab"), Decimal(55));
    EXPECT_EQ(r.number(u"VZ28a"), Decimal(66));
    EXPECT_EQ(r.number(u"VZ31a"), Decimal(5000));
    EXPECT_EQ(r.text(u"VZ25a").trimmed(), "X1");
}

TEST(DanzImport, YearZeroFindsNothing)
{
    // VZ3 is not set, so the year is 0 and the item of 2017 does not match. The old 5s still give
    // way to zeros.
    MemoryRecord r = yearRecord({{"VZ23a", 5}, {"VZ27a", 5}});
    importPayroll(r, {{2017, 1, 75, dec("-100"), 1}}, {});
    EXPECT_EQ(r.number(u"VZ23a"), Decimal(0));
    EXPECT_EQ(r.number(u"VZ27a"), Decimal(0));
}

TEST(DanzForm, TablesAndActionsAgree)
{
    const veld::core::taxform::Form& f = form();
    EXPECT_TRUE(f.unknownCalls().isEmpty()) << f.unknownCalls().join("; ").toStdString();
    // Fatal on failure, because pages[2] is read next.
    ASSERT_EQ(f.pages.size(), 5u);
    EXPECT_EQ(f.pages[2].caption, "Strana 2");
    for (const auto& b : f.boxes) {
        // Headings are left out; the binding of every other box must be a field of 17DANZ.
        if (b.kind != veld::core::taxform::BoxKind::Heading) {
            EXPECT_GE(veld::core::schema::tableLayout(u"17DANZ").fieldIndex(b.binding), 0) << b.binding.toStdString();
        }
    }
}

}  // namespace
