// Attachment no. 2: the § 9 lines and the § 10 rows with their totals.

#include "core/dpril2/form.h"
#include "core/dpril2/lines.h"
#include "taxform_support.h"
#include "core/schema/layouts.h"

#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;

namespace {

// An empty attachment record in memory with the real 17D_PRIL2 layout; the tests rely on unset
// fields reading as 0.
core::MemoryRecord pril2() { return core::MemoryRecord(core::schema::tableLayout(u"17D_PRIL2").fields); }

// Acts like a user filling in row n and leaving it: income and expenses are stored first, then
// d_3_4 works out the difference D_3_4n and refreshes the totals. For n = 1 the fields are D_3_21,
// D_3_31 and D_3_41.
void row(core::MemoryRecord& r, int n, int income, int expenses)
{
    r.set(QStringLiteral("D_3_2%1").arg(n), income);
    r.set(QStringLiteral("D_3_3%1").arg(n), expenses);
    core::dpril2::d_3_4(r, n);
}

Decimal at(const core::MemoryRecord& r, const QString& f) { return r.number(f); }

// D207 is 60000 - 18000 = 42000, and D210 is 42000 + 500 - 2500 = 40000. The two steps are
// separate: d207 does not run d210, so D210 stays 0 until its own step.
TEST(Dpril2Lines, Section9)
{
    auto r = pril2();
    r.set(u"D205", 60000);
    r.set(u"D206", 18000);
    r.set(u"D208", 500);
    r.set(u"D209", 2500);
    core::dpril2::d207(r);
    EXPECT_EQ(r.number(u"D207"), Decimal(42000));
    EXPECT_EQ(r.number(u"D210"), Decimal(0));  // follows only when 203 to 205 are left
    core::dpril2::d210(r);
    EXPECT_EQ(r.number(u"D210"), Decimal(40000));
}

// One filling of the § 10 table and its expected results. A row at a loss counts its expenses only
// up to its income, so that it cannot lower the base.
struct Section10Case {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // At most four rows: a fifth difference would be named D_3_45, which is the field for the
    // total of the gains.
    std::vector<std::pair<int, int>> rows;  // income, expenses of rows 1..n
    int gains, income, expenses, base;
    std::vector<int> differences;
};

class Section10 : public ::testing::TestWithParam<Section10Case> {};

TEST_P(Section10, RowsAndTotals)
{
    const auto& c = GetParam();
    auto r = pril2();
    // The totals are refreshed after each row, so the checks below see them after the last one.
    for (size_t i = 0; i < c.rows.size(); ++i)
        row(r, int(i) + 1, c.rows[i].first, c.rows[i].second);
    for (size_t i = 0; i < c.differences.size(); ++i)
        EXPECT_EQ(at(r, QStringLiteral("D_3_4%1").arg(i + 1)), Decimal(c.differences[i])) << "row " << i + 1;
    EXPECT_EQ(r.number(u"D_3_45"), Decimal(c.gains));
    EXPECT_EQ(r.number(u"D211"), Decimal(c.income));
    EXPECT_EQ(r.number(u"D212"), Decimal(c.expenses));
    EXPECT_EQ(r.number(u"D213"), Decimal(c.base));
}

INSTANTIATE_TEST_SUITE_P(
    Dpril2, Section10,
    ::testing::Values(
        Section10Case{"gain_and_loss", {{1000, 400}, {200, 500}}, 600, 1200, 600, 600, {600, -300}},
        Section10Case{"break_even_counts_income", {{300, 300}}, 0, 300, 300, 0, {0}},
        Section10Case{"all_four_at_a_loss", {{10, 20}, {30, 40}, {50, 60}, {70, 80}}, 0, 160, 160, 0,
                      {-10, -10, -10, -10}},
        Section10Case{"four_gains", {{100, 10}, {200, 20}, {300, 30}, {400, 40}}, 900, 1000, 100, 900,
                      {90, 180, 270, 360}}),
    [](const ::testing::TestParamInfo<Section10Case>& p) { return std::string(p.param.name); });

// The totals trust the stored difference of the other rows and do not recompute it. With -5 typed
// over, row 1 counts as a loss and its expenses become its income, 1000, so D212 is 1000 + 100.
// Leaving row 1 again restores 600, and the base becomes 600 + 100 = 700.
TEST(Dpril2Lines, ATypedDifferenceStaysUntilItsRowIsLeft)
{
    auto r = pril2();
    row(r, 1, 1000, 400);
    r.set(u"D_3_41", -5);  // typed over: row 1 now counts as a loss
    row(r, 2, 200, 100);
    EXPECT_EQ(r.number(u"D_3_41"), Decimal(-5));
    EXPECT_EQ(r.number(u"D_3_45"), Decimal(100));
    EXPECT_EQ(r.number(u"D211"), Decimal(1200));
    EXPECT_EQ(r.number(u"D212"), Decimal(1100));  // row 1's income, row 2's expenses
    EXPECT_EQ(r.number(u"D213"), Decimal(100));
    row(r, 1, 1000, 400);
    EXPECT_EQ(r.number(u"D_3_41"), Decimal(600));
    EXPECT_EQ(r.number(u"D213"), Decimal(700));
}

TEST(Dpril2Lines, LockedRecordChangesNothing)
{
    auto r = pril2();
    r.set(u"BLOKZ", true);
    r.set(u"D205", 10);
    r.set(u"D_3_21", 10);
    // The number after the colon is the row handed to the step. Without the lock, d207 would put
    // 10 into D207, and the first row's step would put 10 into D_3_41 and D211.
    for (const char* line : {"d207", "d210", "d_3_4:1", "d213"})
        core::test::runCall(core::dpril2::form(), QString::fromLatin1(line), r);
    EXPECT_EQ(r.number(u"D207"), Decimal(0));
    EXPECT_EQ(r.number(u"D_3_41"), Decimal(0));
    EXPECT_EQ(r.number(u"D211"), Decimal(0));
}

}  // namespace
