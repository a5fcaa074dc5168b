// Attachment no. 1: lines 101 and 102 from the journal, and the line rules.

#include "core/dpril1/form.h"
#include "core/dpril1/lines.h"
#include "core/journal/journaltotals.h"
#include "core/schema/layouts.h"
#include "journal_fixture.h"
#include "taxform_support.h"

#include "dbf/tableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;
using dbf::FieldDef;
using fixture::day;
using fixture::num;

namespace {

// An attachment record in memory, with the fields of the real 17D_PRIL1 layout. Fields not yet set
// read as 0, which the tests below rely on.
core::MemoryRecord pril1() { return core::MemoryRecord(core::schema::tableLayout(u"17D_PRIL1").fields); }

// Sets up a journal together with the two tables that sort it: JKODY leads from a journal code to
// a category, and JVYKAZ lists the categories. Here code 10 leads to category 1, and codes 60 and
// 77 to category 91.
class Tabulka3 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fixture::writeTable(dir.path(), "JVYKAZ", {FieldDef::numeric("VYKAZ", 3)}, {{1}, {91}});
        fixture::writeTable(dir.path(), "JKODY", {FieldDef::numeric("KOD", 3), FieldDef::numeric("VYKAZ", 3)},
                            {{10, 1}, {60, 91}, {77, 91}});
        fixture::writeTable(dir.path(), "DENIK",
                            {FieldDef::date("DATUM"), FieldDef::character("TYP", 3), FieldDef::numeric("KOD", 3),
                             FieldDef::numeric("ZAPP", 12, 2), FieldDef::numeric("ODPV", 12, 2)},
                            {{day(2017, 3, 1), "H  ", 10, num("1100.50"), 0},
                             {day(2017, 3, 2), "H  ", 60, 0, num("40.40")},
                             {day(2017, 3, 3), "H  ", 77, 100, 60},  // category 91: expense 60, income -100
                             {day(2016, 3, 3), "H  ", 10, 5, 0}});
        core::openJournalTables(set, dir.path());
    }
    QTemporaryDir dir;
    dbf::TableSet set;
};

// Income is 1100.50 less the 100 that the category 91 row takes off, so 1000.50 and rounded 1001.
// Expenses are 40.40 + 60 = 100.40, rounded 100. The row from 2016 stays out. D104 is set to 9
// first to show that this step does not carry the totals on to the lines below.
TEST_F(Tabulka3, StoresTheTotalsRoundedToCrowns)
{
    auto r = pril1();
    r.set(u"D104", 9);
    ASSERT_TRUE(core::dpril1::tabulka3(set, 2017, r, false));
    EXPECT_EQ(r.number(u"D101"), Decimal(1001));  // 1000.50
    EXPECT_EQ(r.number(u"D102"), Decimal(100));   // 100.40
    EXPECT_EQ(r.number(u"D104"), Decimal(9));     // not recomputed here
}

// A year without journal rows returns false and writes nothing, where storing zeros would wipe out
// what the user had typed.
TEST_F(Tabulka3, KeepsTypedValuesWithoutEntriesInTheYear)
{
    auto r = pril1();
    r.set(u"D101", 5);
    r.set(u"D102", 6);
    EXPECT_FALSE(core::dpril1::tabulka3(set, 2015, r, false));
    EXPECT_EQ(r.number(u"D101"), Decimal(5));
    EXPECT_EQ(r.number(u"D102"), Decimal(6));
}

// Tries the refusal directly and through the form's call by name, which must respect the same
// conditions.
TEST_F(Tabulka3, NothingWhenLockedOrStartedByRovak)
{
    auto r = pril1();
    EXPECT_FALSE(core::dpril1::tabulka3(set, 2017, r, true));
    core::test::runCall(core::dpril1::form(), "tabulka3", r, {}, &set, true);
    EXPECT_EQ(r.number(u"D101"), Decimal(0));
    r.set(u"BLOKZ", true);
    core::test::runCall(core::dpril1::form(), "tabulka3", r, {}, &set);
    EXPECT_EQ(r.number(u"D101"), Decimal(0));
    r.set(u"BLOKZ", false);
    // With neither condition left the same call stores 1001. This shows that the zeros above came
    // from the refusal and not from a name that the form does not answer to.
    core::test::runCall(core::dpril1::form(), "tabulka3", r, {}, &set);
    EXPECT_EQ(r.number(u"D101"), Decimal(1001));
}

// D104 is 500 - 300 = 200, and D113 adds D105 to it for 210. D113 is also copied to D114,
// replacing the 77 that stood there.
TEST(Dpril1Lines, D104AndD113)
{
    auto r = pril1();
    r.set(u"D101", 500);
    r.set(u"D102", 300);
    core::dpril1::d104(r);
    EXPECT_EQ(r.number(u"D104"), Decimal(200));
    r.set(u"D105", 10);
    r.set(u"D114", 77);
    core::dpril1::d113(r);
    EXPECT_EQ(r.number(u"D113"), Decimal(210));
    EXPECT_EQ(r.number(u"D114"), Decimal(210));
}

// Each line holds a value of its own size, so a wrong sign can be recognised from the result: it
// shifts the sum by twice that line. Adding D111 instead of subtracting it, for example, would
// give -6348736.
TEST(Dpril1Lines, D113SignsOfEveryLine)
{
    auto r = pril1();
    const std::pair<const char16_t*, int> lines[] = {{u"D104", 1000}, {u"D105", 200}, {u"D106", 30},
                                                     {u"D107", 4},    {u"D108", 50000}, {u"D109", 600000},
                                                     {u"D110", 7000000}, {u"D111", 8}, {u"D112", 90}};
    for (const auto& [f, v] : lines)
        r.set(f, v);
    core::dpril1::d113(r);
    // 1000 + 200 - 30 - 4 + 50000 + 600000 - 7000000 - 8 + 90
    EXPECT_EQ(r.number(u"D113"), Decimal(-6348752));
}

// Row 1 is the main activity and is filled on purpose: 50 + 20 = 70 and 5 + 1 = 6 hold only if its
// 100 and 9 are skipped. The rows left unset count as 0.
TEST(Dpril1Lines, FurtherActivityTotalsLeaveTheMainActivityOut)
{
    auto r = pril1();
    r.set(u"B1_2", 100);
    r.set(u"B2_2", 50);
    r.set(u"B3_2", 20);
    r.set(u"B1_3", 9);
    r.set(u"B2_3", 5);
    r.set(u"B4_3", 1);
    core::dpril1::b_prijem(r);
    core::dpril1::b_vydej(r);
    EXPECT_EQ(r.number(u"B5_2"), Decimal(70));
    EXPECT_EQ(r.number(u"B5_3"), Decimal(6));
}

TEST(Dpril1Lines, LockedRecordChangesNothing)
{
    auto r = pril1();
    r.set(u"BLOKZ", true);
    r.set(u"D101", 500);
    // Counting writes is stricter than comparing values, since it also notices a field rewritten
    // with the number it already held. The count is taken after the setup, whose own writes must
    // not matter.
    const int before = r.writes();
    for (const char* line : {"d104", "d113", "b_prijem", "b_vydej"})
        core::test::runCall(core::dpril1::form(), QString::fromLatin1(line), r);
    EXPECT_EQ(r.writes(), before);
    EXPECT_EQ(r.number(u"D104"), Decimal(0));
}

}  // namespace
