// Line computations of the personal return, values worked out by hand.
#include "core/dan/form.h"
#include "core/dan/lines.h"
#include "taxform_support.h"

#include "dbf/error.h"

#include <gtest/gtest.h>

using namespace veld::core::dan;
using veld::core::MemoryRecord;
using veld::core::test::runCall;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

Value n(long long v) { return Value(Decimal(v)); }

long long num(const MemoryRecord& r, const char* field)
{
    return amount(r, QString::fromLatin1(field)).toInt64();
}

struct LineCase {
    const char* name;
    const char* method;
    std::vector<std::pair<const char*, long long>> inputs;
    std::vector<std::pair<const char*, long long>> expected;
    std::vector<const char*> untouched;  // where the chain stops
};

class LineMethods : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineMethods, ComputeTheirLines)
{
    const LineCase& c = GetParam();
    MemoryRecord r;
    for (const auto& [f, v] : c.inputs)
        r.set(QString::fromLatin1(f), n(v));
    // The method is run by its registered name through the form, so a row also covers the
    // registration and not just the arithmetic.
    runCall(form(), QString::fromLatin1(c.method), r);
    for (const auto& [f, v] : c.expected)
        EXPECT_EQ(num(r, f), v) << c.name << ": " << f;
    // A chain that runs on too far would write one of these fields. The row's name goes into the
    // message because the test itself is known only by its index in the table.
    for (const char* f : c.untouched)
        EXPECT_FALSE(r.has(QString::fromLatin1(f))) << c.name << ": " << f << " was written";
}

const LineCase kLineCases[] = {
    {"line 34", "d204", {{"D201", 300000}, {"D202", 102000}, {"D203", 5000}}, {{"D204", 397000}}, {}},
    {"line 41", "d36", {{"D32", 1000}, {"D33", 2000}, {"D34", -500}, {"D35", 300}}, {{"D36", 2800}}, {"D37"}},
    {"line 42 with a loss on 41a", "d37", {{"D31a", 100000}, {"D36a", -5000}}, {{"D37", 100000}}, {"D39"}},
    {"line 42 with a positive 41a", "d37", {{"D31a", 100000}, {"D36a", 20000}}, {{"D37", 120000}}, {}},
    {"line 45", "d39", {{"D37", 120000}, {"D38", 20000}}, {{"D39", 100000}}, {"D53_2"}},
    {"lines 54 to 57",
     "d53",
     {{"D39", 100000}, {"D47_2", 2000}, {"D48_1", 12}, {"D48_2", 10000}, {"D49_2", 12000},
      {"D50a_2", 1500}, {"D51_3", 500}, {"D52_1", 6}, {"D52_2", 1000}},
     {{"D53_1", 27000}, {"D53_2", 73000}, {"D54_2", 73000}, {"D55_2", 10950}},
     {"D56", "D58"}},
    {"line 56 rounds down to hundreds", "d53", {{"D39", 28950}}, {{"D53_2", 28950}, {"D54_2", 28900}, {"D55_2", 4335}}, {}},
    {"line 55 of 950", "d53", {{"D39", 950}}, {{"D54_2", 900}, {"D55_2", 135}}, {}},
    {"line 55 of 0", "d53", {{"D39", 0}}, {{"D54_2", 0}, {"D55_2", 0}}, {}},
    // The deductions reach at most the base: line 55 stops at nothing.
    {"line 55 below 0", "d53", {{"D39", 5000}, {"D49_2", 6000}}, {{"D53_2", 0}, {"D54_2", 0}, {"D55_2", 0}}, {}},
    {"pension savings above the base", "d53", {{"D39", 10000}, {"D49_2", 24000}},
     {{"D53_1", 24000}, {"D53_2", 0}, {"D54_2", 0}, {"D55_2", 0}}, {}},
    {"line 54 typed above the base", "d53a", {{"D39", 10000}, {"D53_1", 14000}}, {{"D53_2", 0}, {"D55_2", 0}}, {}},
    {"line 54 typed", "d53a", {{"D39", 50000}, {"D53_1", 10000}}, {{"D53_1", 10000}, {"D53_2", 40000}, {"D54_2", 40000}, {"D55_2", 6000}}, {}},
    {"line 54 typed, attachment 5 positive", "d53a", {{"D39", 50000}, {"D53_1", 10000}, {"_d_pril5.D526", 30050}},
     {{"D53_2", 30050}, {"D54_2", 30000}, {"D55_2", 4500}}, {}},
    // as the lines follow their inputs: line 55 from attachment no. 5 whenever it is positive
    {"lines 54 to 57 following", "d54to57", {{"D39", 50000}, {"D49_2", 10000}},
     {{"D53_1", 10000}, {"D53_2", 40000}, {"D54_2", 40000}, {"D55_2", 6000}}, {"D58"}},
    {"lines 54 to 57 following, attachment 5 positive", "d54to57",
     {{"D39", 50000}, {"D49_2", 10000}, {"_d_pril5.D526", 30050}},
     {{"D53_1", 10000}, {"D53_2", 30050}, {"D54_2", 30000}, {"D55_2", 4500}}, {}},
    {"line 55 typed", "d54a", {{"D53_2", 12345}}, {{"D54_2", 12300}, {"D55_2", 1845}}, {"D53_1"}},
    {"line 56 typed", "d55a", {{"D54_2", 1000}}, {{"D55_2", 150}}, {"D53_2"}},
    {"line 60", "d58", {{"D56", 4500}, {"D57", 120}}, {{"D58", 4620}}, {"D71_sl"}},
    {"line 82", "d64", {{"D59", 345}}, {{"D64", 345}}, {"D65"}},
    {"lines 70 and 71", "d71",
     {{"D58", 40000}, {"D62_sl", 1000}, {"D40_2", 24840}, {"D46_2", 2010}},
     {{"D70_sl", 27850}, {"D71_sl", 12150}}, {"DT75"}},
    {"line 71 stops at nothing", "d71", {{"D58", 10000}, {"D40_2", 24840}}, {{"D70_sl", 24840}, {"D71_sl", 0}}, {}},
    {"one month, first child", "t_1_3", {{"T_1_31", 1}, {"D71_sl", 500}},
     {{"T_1_35", 1}, {"DT74", 1117}, {"DT75", 500}, {"DT76", 0}}, {"DT77", "DT79", "D72"}},
    {"one month with the card", "t_1_4", {{"T_1_41", 1}, {"D71_sl", 10000}},
     {{"T_1_45", 1}, {"DT74", 2234}, {"DT75", 2234}, {"DT76", 7766}}, {"DT77"}},
    {"three children", "t_1_8",
     {{"T_1_35", 12}, {"T_1_55", 12}, {"T_1_81", 3}, {"T_1_84", 3}, {"D71_sl", 10000}},
     {{"T_1_85", 6}, {"DT74", 57012}, {"DT75", 10000}, {"DT76", 0}}, {"DT77"}},
    {"column of the second child", "t_1_5", {{"T_1_51", 2}, {"T_1_52", 3}, {"T_1_53", 4}, {"T_1_54", 3}},
     {{"T_1_55", 12}, {"DT74", 19404}, {"DT75", 0}, {"DT76", 0}}, {}},
    {"every column's total, nothing after them", "t_1", {{"T_1_31", 1}, {"T_1_42", 2}, {"T_1_44", 1}, {"T_1_83", 3}},
     {{"T_1_35", 1}, {"T_1_45", 3}, {"T_1_55", 0}, {"T_1_85", 3}}, {"DT74"}},
    {"line 69 from the months named", "month:d46_1", {{"D46_1", 6}}, {{"D46_2", 2010}}, {"D70_sl"}},
    {"line 72 left", "dt75", {{"DT74", 3000}, {"D71_sl", 5000}}, {{"DT75", 3000}, {"DT76", 2000}}, {"DT77"}},
    {"line 73 left", "dt76", {{"D71_sl", 5000}, {"DT75", 1200}}, {{"DT76", 3800}}, {"DT77"}},
    {"bonus", "dt77", {{"DT74", 1117}, {"DT75", 500}}, {{"DT77", 617}}, {"DT79"}},
    {"bonus of 99", "dt77", {{"DT74", 599}, {"DT75", 500}}, {{"DT77", 0}}, {}},
    {"bonus of 100", "dt77", {{"DT74", 600}, {"DT75", 500}}, {{"DT77", 100}}, {}},
    {"bonus above the cap", "dt77", {{"DT74", 70000}, {"DT75", 0}}, {{"DT77", 60300}}, {}},
    {"bonus at the cap", "dt77", {{"DT74", 60300}}, {{"DT77", 60300}}, {}},
    {"line 77", "dt79", {{"DT77", 5000}, {"DT78", 3000}}, {{"DT79", 2000}}, {"D72"}},
    {"line 80", "d62", {{"D61", 12000}, {"D60", 10000}}, {{"D62", 2000}}, {}},
    {"line 83", "d65", {{"D64", 500}, {"D63", 800}}, {{"D65", -300}}, {}},
    {"line 91", "d72",
     {{"DT76", 20000}, {"DT79", 1000}, {"D66", 15000}, {"D67", 2000}, {"D68", 100}, {"D87_STDL", 100},
      {"D87A", 100}, {"D87B", 100}, {"D70", 100}, {"D70_1", 100}, {"D71", 100}},
     {{"D72", 1300}}, {}},
    {"line 91 overpaid", "d72", {{"DT76", 0}, {"DT79", 3000}, {"D66", 1500}}, {{"D72", -4500}}, {}},
    {"sheets", "d_2m",
     {{"D_2a", 1}, {"D_2b", 1}, {"D_2c", 1}, {"D_2d", 1}, {"D_2e", 1}, {"D_2f", 1}, {"D_2g", 1}, {"D_2h", 1},
      {"D_2i", 1}, {"D_2j", 1}, {"D_2k", 1}, {"D_2k0", 5}, {"D_2k1", 1}, {"D_2k2", 1}, {"D_2k3", 1},
      {"D_2k4", 1}, {"D_2l", 1}, {"D_2n", 1}, {"D_3a", 7}},
     {{"D_2m", 22}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Dan, LineMethods, ::testing::ValuesIn(kLineCases));

// Lines 72, 73 and 74 follow a month count at once; 75 when 72 or 73 is left.
TEST(DanChains, BonusFollowsOnlyWhenItsBoxIsLeft)
{
    // One month for the first child is a credit of 1117. The tax of 500 takes up that much of it,
    // and the remaining 617 becomes the bonus.
    MemoryRecord r{{"T_1_31", n(1)}, {"D71_sl", n(500)}};
    runCall(form(), "t_1_3", r);
    EXPECT_FALSE(r.has(u"DT77"));
    // The order matters: dt77 works from DT74 and DT75, which have to be written before it runs.
    runCall(form(), "dt75", r);  // leaving line 72 ...
    runCall(form(), "dt77", r);  // ... then line 75
    EXPECT_EQ(num(r, "DT75"), 500);
    EXPECT_EQ(num(r, "DT76"), 0);
    EXPECT_EQ(num(r, "DT77"), 617);
}

struct WarningCase {
    const char* field;
    long long value;
    long long line45;
    bool warns;
    const char* title;
};

class DeductionWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(DeductionWarnings, InformAndTheComputationGoesOn)
{
    const WarningCase& c = GetParam();
    MemoryRecord r{{"D39", n(c.line45)}, {c.field, n(c.value)}};
    // The lower-case field name tells d53 which box was left, and the limit checked is the one of
    // that box.
    const Messages m = d53(r, QString::fromLatin1(c.field).toLower());
    ASSERT_EQ(m.size(), c.warns ? 1u : 0u) << c.field << " " << c.value;
    if (c.warns) {
        EXPECT_EQ(m[0].title, QString::fromUtf8(c.title));
    }
    // Checked for silent and warning rows alike: a deduction over its limit is still counted in
    // full. The rows keep the value below the base, since D53_2 would otherwise stop at 0 and the
    // plain difference would not hold.
    EXPECT_EQ(num(r, "D53_1"), c.value);
    EXPECT_EQ(num(r, "D53_2"), c.line45 - c.value);
}

// For gifts, either minimum is enough. With a base of 10000, 2 % is 200, so 201 passes although it
// is under 1000, while 200 warns; with a base of 100000, 2 % is 2000, so 999 fails both. The
// ceiling of 15 % is inclusive: 1500 passes and 1501 warns. A gift of 0 stays silent. The other
// limits are inclusive too, hence the pairs such as 24000 and 24001.
const WarningCase kWarningCases[] = {
    // at least 1 000 Kč or above 2 % of the base, at most 15 % of it
    {"D47_2", 999, 10000, false, ""},
    {"D47_2", 201, 10000, false, ""},
    {"D47_2", 200, 10000, true, "HODNOTA DARU"},
    {"D47_2", 999, 100000, true, "HODNOTA DARU"},
    {"D47_2", 2001, 100000, false, ""},
    {"D47_2", 1000, 10000, false, ""},
    {"D47_2", 0, 10000, false, ""},
    {"D47_2", 1500, 10000, false, ""},
    {"D47_2", 1501, 10000, true, "HODNOTA DARU"},
    {"D48_2", 300000, 900000, false, ""},
    {"D48_2", 300001, 900000, true, "ÚROKY"},
    {"D49_2", 24000, 100000, false, ""},
    {"D49_2", 24001, 100000, true, "PENZIJNÍ PŘIPOJIŠTĚNÍ"},
    {"D50_2", 24001, 100000, true, "ŽIVOTNÍ POJIŠTĚNÍ"},
    {"D50a_2", 3000, 100000, false, ""},
    {"D50a_2", 3001, 100000, true, "ODBOROVÉ PŘÍSPĚVKY"},
    {"D51_2", 10000, 100000, false, ""},
    {"D51_2", 10001, 100000, true, "ÚHRADA ZA DALŠÍ VZDĚLÁNÍ"},
};

INSTANTIATE_TEST_SUITE_P(Dan, DeductionWarnings, ::testing::ValuesIn(kWarningCases));

TEST(DanWarnings, GiftTextAndNoWarningWithoutAName)
{
    // 150 is below 1000 and not above 2 % of 10000, which is 200, so leaving the gift box warns.
    // The tax is computed all the same: 9850 goes down to 9800, and 15 % of that is 1470.
    MemoryRecord r{{"D39", n(10000)}, {"D47_2", n(150)}};
    const Messages m = d53(r, "d47_2");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, QString::fromUtf8("Hodnota darů musí činit alespoň 1 000 Kč nebo přesáhnout 2 % základu "
                                           "daně a nesmí být větší než 15 % základu daně !"));
    EXPECT_TRUE(d53(r).empty());  // lines 52, 52a and 53 pass no name
    EXPECT_EQ(num(r, "D55_2"), 1470);
}

// A number of months in one box and the amount it must put into another.
struct MonthCase {
    const char* months;
    long long count;
    const char* amountField;
    long long expected;
};

class MonthRule : public ::testing::TestWithParam<MonthCase> {};

TEST_P(MonthRule, GivesTheShareOfTheAnnualCredit)
{
    const MonthCase& c = GetParam();
    MemoryRecord r{{c.months, n(c.count)}, {c.amountField, n(99999)}, {"D70_sl", n(7)}};
    EXPECT_TRUE(monthRule(r, QString::fromLatin1(c.months).toLower()));
    EXPECT_EQ(num(r, c.amountField), c.expected);
    EXPECT_EQ(num(r, "D70_sl"), 7);  // line 70 follows only when an amount box is left
}

// The share is the annual credit divided by twelve, times the months: 24840 / 12 x 6 = 12420, and
// 49680 / 12 x 6 = 24840. No months give 0, so an earlier amount does not stay behind.
const MonthCase kMonthCases[] = {
    {"D42a_1", 12, "D42a_2", 24840}, {"D42a_1", 6, "D42a_2", 12420}, {"D42b_1", 12, "D42b_2", 49680},
    {"D42b_1", 6, "D42b_2", 24840},  {"D43_1", 1, "D43_2", 210},     {"D44_1", 7, "D44_2", 2940},
    {"D45_1", 3, "D45_2", 4035},     {"D46_1", 6, "D46_2", 2010},    {"D46_1", 0, "D46_2", 0},
};

INSTANTIATE_TEST_SUITE_P(Dan, MonthRule, ::testing::ValuesIn(kMonthCases));

TEST(DanMonthRule, OtherMonthBoxesChangeNothing)
{
    // These two month counts belong to deductions, not to credits. The rule answers false and
    // writes nothing, so the amounts beside them remain what the user types.
    MemoryRecord r{{"D48_1", n(12)}, {"D52_1", n(3)}};
    EXPECT_FALSE(monthRule(r, "d48_1"));
    EXPECT_FALSE(monthRule(r, "d52_1"));
    EXPECT_EQ(r.writes(), 0);
}

TEST(DanLine44, HigherThan41aKeepsTheValueAndLine45)
{
    MemoryRecord r{{"D37", n(50000)}, {"D36a", n(4000)}, {"D38", n(5000)}, {"D39", n(111)}};
    const Messages m = checkD38(r);
    ASSERT_EQ(m.size(), 1u);
    // The message is compared as a whole, and its text stands before its title.
    EXPECT_EQ(m[0], (Message{QString::fromUtf8("Zadatá hodnota nesmí být větší než hodnota na řádku 41a."),
                             QString::fromUtf8("VYSOKÁ HODNOTA")}));
    EXPECT_EQ(num(r, "D39"), 111);
    r.set(u"D38", n(4000));
    EXPECT_TRUE(checkD38(r).empty());
    EXPECT_EQ(num(r, "D39"), 46000);
}

TEST(DanLine44, TheBoxCheckShowsWhileLocked)
{
    MemoryRecord r{{"BLOKZ", Value(true)}, {"D36a", n(0)}, {"D38", n(1)}};
    // The check only informs, so it answers on a locked record as well. The line computation
    // behind it is what the lock holds back, as the write count shows.
    EXPECT_EQ(runCall(form(), "check44", r).size(), 1u);
    EXPECT_EQ(r.writes(), 0);
    r.set(u"BLOKZ", Value(false));
    r.set(u"D38", n(0));
    EXPECT_TRUE(runCall(form(), "check44", r).empty());
    EXPECT_TRUE(r.has(u"D39"));  // unlocked, line 45 follows
}

TEST(DanLock, NoMethodWritesOrWarnsWhileLocked)
{
    const char* methods[] = {"d204", "d36", "d37", "d39", "d53", "d53a", "d54to57", "d54a", "d55a",
                             "d58", "d64", "d71", "t_1_3", "t_1_4", "t_1_5", "t_1_6", "t_1_7", "t_1_8", "t_1",
                             "dt74", "dt75", "dt76", "dt77", "dt79", "d62", "d65", "d72", "d_2m"};
    for (const char* m : methods) {
        // Stops at a name that is not registered, before the run below would throw for it.
        ASSERT_TRUE(form().actions.has(m)) << m;
        // The record holds a base, a gift and three months for a child, so that several of the
        // methods would have something to write if the lock were ignored.
        MemoryRecord r{{"BLOKZ", Value(true)}, {"D39", n(10000)}, {"D47_2", n(999)}, {"T_1_31", n(3)}};
        EXPECT_TRUE(runCall(form(), QString::fromLatin1(m) + ":d47_2", r).empty()) << m;
        EXPECT_EQ(r.writes(), 0) << m;
    }
    MemoryRecord r{{"BLOKZ", Value(true)}, {"D46_1", n(6)}};
    // The month rule can get its box in two ways, as the field of the call or after the colon. The
    // lock has to hold for both.
    runCall(form(), "month", r, "d46_1");
    runCall(form(), "month:d46_1", r);
    EXPECT_EQ(r.writes(), 0);
}

TEST(DanLines, UnknownMethodIsAnError)
{
    MemoryRecord r;
    EXPECT_FALSE(form().actions.has("d99"));
    EXPECT_THROW(runCall(form(), "d99", r), veld::dbf::Error);
    // Names are found whatever their case: the tables here run the same method as "d53".
    EXPECT_TRUE(form().actions.has("D53"));
}

}  // namespace
