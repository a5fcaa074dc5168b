// Line computations of the social-insurance overview, values worked out by hand.
#include "core/soc/lines.h"

#include "insurance_fixture.h"

#include <gtest/gtest.h>

using namespace veld::core::soc;
using veld::core::MemoryRecord;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

namespace fixture = veld::fixture;
using fixture::Fields;
using fixture::LineCase;
using fixture::yearRecord;

// The fixture builds its year records for this table, for the case rows as well as for the tests
// of single methods.
const QString Table = QStringLiteral("17DANSOC");

// The parameter is one row of kCases, which names the method to run. Methods are reached through
// the map from lineMethods, except prijvyd, which takes the journal's totals as an argument and
// has its own tests below.
class SocLines : public ::testing::TestWithParam<LineCase> {};

// Methods are looked up by the name in the row. One row says o7aToO8 while the map holds o7atoo8,
// so the lookup has to ignore case.
TEST_P(SocLines, ComputeTheirLines) { fixture::expectLines(Table, lineMethods(), GetParam()); }

// A row gives its label, the method, the fields set beforehand and the fields expected afterwards.
// Halves round up, also below zero: 200001 / 2 gives 100001, but -1001 / 2 gives -500. The minimum
// in o7a goes by months, 84696 / 12 * 6 = 42348, and counts 14 months as 12, while its maximum
// stays 1355136; o8a does scale the maximum, to 677568 for 3 + 3 months. In o12, 200001 / 7 / 2 =
// 14285.8 becomes 14286. In o13, 10000 * 0.292 must stay 2920, since the slightest binary excess
// would round up to 2921.
const LineCase kCases[] = {
    {"26 from the journal sums", "o3", {{"O1", 500000}, {"O2", 300000}}, {{"O3", 200000}}},
    {"26 as a loss", "o3a", {{"O1", 100000}, {"O2", 150000}}, {{"O3", -50000}}},
    {"29 and 31, full year", "o5a", {{"O3", 200000}, {"O4D", 12}, {"O5A", 1}}, {{"O5A", 16667}, {"O6", 100000}}},
    {"31 rounds an odd half up", "o5a", {{"O3", 200001}, {"O4D", 0}, {"O5A", 99}}, {{"O5A", 0}, {"O6", 100001}}},
    {"29 and 31 of a loss", "o5a", {{"O3", -1001}, {"O4D", 12}}, {{"O5A", -83}, {"O6", -500}}},
    {"29 on page 4", "o5aa", {{"O3", 300000}, {"O4D", 6}, {"O4DV", 6}}, {{"O5A", 25000}, {"O6", 0}}},
    {"29 on page 4 without months", "o5aa", {{"O3", 300000}, {"O5A", 7}}, {{"O5A", 0}}},
    {"30", "o26a", {{"O5A", 25000}, {"O4D", 6}, {"O4DV", 4}}, {{"O26A", 150000}, {"O26AV", 100000}}},
    {"31 on page 4", "o6a", {{"O26A", 150001}, {"O26AV", 33333}}, {{"O6", 75001}, {"O6V", 16667}}},
    {"32", "o27aa", {{"O4D", 6}, {"O4DV", 6}}, {{"O27A", 42348}, {"O27AV", 16944}}},
    {"33 at the yearly minimum", "o7a", {{"O6", 84696}, {"O4D", 12}}, {{"O7A", 84696}}},
    {"33 raised to the minimum", "o7a", {{"O6", 50000}, {"O4D", 12}}, {{"O7A", 84696}}},
    {"33 above the maximum", "o7a", {{"O6", 2000000}, {"O4D", 12}}, {{"O7A", 1355136}}},
    {"33 at the maximum", "o7a", {{"O6", 1355136}, {"O4D", 12}}, {{"O7A", 1355136}}},
    {"33 without months", "o7a", {{"O6", 50000}, {"O4D", 0}, {"O7A", 5}}, {{"O7A", 0}}},
    {"33 with more than 12 months", "o7a", {{"O6", 50000}, {"O4D", 14}}, {{"O7A", 84696}}},
    {"33, half a year below the minimum", "o7a", {{"O6", 30000}, {"O4D", 6}}, {{"O7A", 42348}}},
    {"33, half a year: 31 is not prorated again", "o7a", {{"O6", 60000}, {"O4D", 6}}, {{"O7A", 60000}}},
    {"33, half a year: the maximum is the year's", "o7a", {{"O6", 2000000}, {"O4D", 6}}, {{"O7A", 1355136}}},
    {"33 on page 4, side minimum", "o7aa", {{"O27A", 42348}, {"O27AV", 16944}, {"O6V", 10000}}, {{"O7A", 59292}}},
    {"33 on page 4, side base", "o7aa", {{"O27A", 42348}, {"O27AV", 16944}, {"O6V", 20000}}, {{"O7A", 62348}}},
    {"34 raised to 33", "o8", {{"O8", 50000}, {"O7A", 84696}}, {{"O8", 84696}}},
    {"34 capped yearly", "o8", {{"O8", 2000000}, {"O7A", 84696}, {"O4D", 6}}, {{"O8", 1355136}}},
    {"34 kept", "o8", {{"O8", 100000}, {"O7A", 84696}}, {{"O8", 100000}}},
    {"34 on page 4 raised", "o8a", {{"O8", 50000}, {"O7A", 59292}, {"O4D", 6}, {"O4DV", 6}}, {{"O8", 59292}}},
    {"34 on page 4 capped by months", "o8a", {{"O8", 1000000}, {"O7A", 1000}, {"O4D", 3}, {"O4DV", 3}},
     {{"O8", 677568}}},
    {"36", "o8b", {{"O8", 84696}, {"O8A", 100000}}, {{"O8B", 184696}}},
    {"40 to pay, no overpayment left", "o11", {{"O9", 30000}, {"O10", 25000}, {"O11C", 3000}},
     {{"O11A", 5000}, {"O11C", 0}}},
    {"40 overpaid", "o11", {{"O9", 20000}, {"O10", 25000}}, {{"O11A", -5000}, {"O11C", 5000}}},
    {"41 main activity", "o12", {{"O3", 240000}, {"O4C", 12}}, {{"O12", 10000}}},
    {"41 rounds up", "o12", {{"O3", 200001}, {"O4C", 7}}, {{"O12", 14286}}},
    {"41 main minimum", "o12", {{"O3", 100000}, {"O4C", 12}}, {{"O12", 7495}}},
    {"41 maximum", "o12", {{"O3", 3000000}, {"O4C", 12}}, {{"O12", 119916}}},
    {"41 main without months", "o12", {{"O3", 240000}, {"O4C", 0}, {"O4CV", 12}, {"O12", 1234}}, {{"O12", 1234}}},
    {"41 side activity only", "o12", {{"TYP", 2}, {"TYPBUD", 2}, {"O3", 120000}, {"O4C", 0}, {"O4CV", 12}},
     {{"O12", 5000}}},
    {"41 side activity by its own months", "o12", {{"TYP", 2}, {"O3", 120000}, {"O4C", 12}, {"O4CV", 6}},
     {{"O12", 10000}}},
    {"41 side minimum", "o12", {{"TYP", 2}, {"TYPBUD", 2}, {"O3", 50000}, {"O4CV", 12}}, {{"O12", 2998}}},
    // the minimum follows the activity of 2018 (TYPBUD), the months that of 2017 (TYP)
    {"41 main in 2017, side in 2018", "o12", {{"TYP", 1}, {"TYPBUD", 2}, {"O3", 20000}, {"O4C", 12}},
     {{"O12", 2998}}},
    {"41 side in 2017, main in 2018", "o12", {{"TYP", 2}, {"TYPBUD", 1}, {"O3", 50000}, {"O4CV", 12}},
     {{"O12", 7495}}},
    {"41 side without months", "o12", {{"TYP", 2}, {"O3", 50000}, {"O4C", 12}, {"O12", 1234}}, {{"O12", 1234}}},
    {"41 both in 2017, main in 2018", "o12", {{"TYP", 3}, {"TYPBUD", 1}, {"O3", 20000}, {"O4C", 6}, {"O4CV", 6}},
     {{"O12", 7495}}},
    {"41 both in 2017, side in 2018", "o12", {{"TYP", 3}, {"TYPBUD", 2}, {"O3", 120000}, {"O4C", 6}, {"O4CV", 6}},
     {{"O12", 5000}}},
    {"41 both after a loss", "o12", {{"TYP", 3}, {"TYPBUD", 2}, {"O3", -24000}, {"O4C", 12}}, {{"O12", 2998}}},
    {"42, 43 at the main minimum", "o13", {{"O12", 7495}}, {{"O13", 2189}, {"POJNP", 173}}},
    {"42, 43 at the side minimum", "o13", {{"TYPBUD", 2}, {"O12", 2998}}, {{"O13", 876}, {"POJNP", 115}}},
    {"42 main in 2017, side in 2018", "o13", {{"TYP", 1}, {"TYPBUD", 2}, {"O12", 834}}, {{"O13", 876}}},
    {"42 exact where binary floating point is not", "o13", {{"O12", 10000}}, {{"O13", 2920}, {"POJNP", 230}}},
    {"42, 43 round up", "o13", {{"O12", 10001}}, {{"O13", 2921}, {"POJNP", 231}}},
    {"42 raised to the main minimum", "o13", {{"O12", 5000}}, {{"O13", 2189}, {"POJNP", 115}}},
    {"42 both in 2017, main in 2018", "o13", {{"TYP", 3}, {"TYPBUD", 1}, {"O12", 5000}}, {{"O13", 2189}, {"POJNP", 115}}},
    {"42 both in 2017, side in 2018", "o13", {{"TYP", 3}, {"TYPBUD", 2}, {"O12", 5000}}, {{"O13", 1460}, {"POJNP", 115}}},
    {"42 at 26.2 % in the pension savings", "o13", {{"DUCHODSPOR", true}, {"O12", 10001}},
     {{"O13", 2621}, {"POJNP", 231}}},
    {"42 at the savers' main minimum", "o13", {{"DUCHODSPOR", true}, {"O12", 5000}}, {{"O13", 1769}}},
    {"42 at the savers' side minimum", "o13", {{"DUCHODSPOR", true}, {"TYPBUD", 2}, {"O12", 2000}}, {{"O13", 708}}},
    {"42 savers' side advance above its minimum", "o13", {{"DUCHODSPOR", true}, {"TYPBUD", 2}, {"O12", 2998}},
     {{"O13", 786}}},
    {"4.4 %", "o14", {{"O12", 10001}}, {{"O14", 441}}},
    {"O15", "o15", {{"O13", 2921}, {"O14", 441}}, {{"O15", 3362}}},
    {"37, 38, 40 on entering page 5", "o8c", {{"O8", 1000000}, {"O8A", 300000}, {"O8B", 1300000}, {"O10", 300000}},
     {{"O8C", 1000000}, {"O9", 292000}, {"O11A", -8000}, {"O11C", 8000}}},
    {"37 with 36 at the maximum", "o8c", {{"O8", 1000000}, {"O8A", 355136}, {"O8B", 1355136}}, {{"O8C", 1000000}}},
    {"37 with 36 one crown above", "o8c", {{"O8", 1000001}, {"O8A", 355136}, {"O8B", 1355137}},
     {{"O8C", 1000000}, {"O9", 292000}}},
    {"38 from 37 typed", "o9", {{"O8C", 84696}, {"O10", 24732}}, {{"O9", 24732}, {"O11A", 0}, {"O11C", 0}}},
    {"38 from 37 typed at 26.2 % in the pension savings", "o9", {{"DUCHODSPOR", true}, {"O8C", 100001}},
     {{"O9", 26201}}},
    {"38 on entering page 5 at 29.2 % also in the savings", "o8c",
     {{"DUCHODSPOR", true}, {"O8", 100000}, {"O8B", 100000}}, {{"O8C", 100000}, {"O9", 29200}}},
    {"34 takes 33", "o7aToO8", {{"O7A", 84696}, {"O8", 100000}}, {{"O8", 84696}}},
};

// No name function is given, so GoogleTest numbers the cases by their place in the table. A row
// put in the middle shifts the numbers of all after it; the label in the row is what stays.
INSTANTIATE_TEST_SUITE_P(Cases, SocLines, ::testing::ValuesIn(kCases));

// With BLOKZ set, prijvyd must leave the record untouched even though it is given real totals.
TEST(SocLines, TheJournalSumsLeaveALockedRecordAlone)
{
    MemoryRecord r = yearRecord(Table, {{"BLOKZ", true}});
    // Building the record may itself count as writing, so the count is taken before the call and
    // compared, not expected to be zero. Counting writes also catches one that puts back the same
    // value.
    const int before = r.writes();
    prijvyd(r, veld::core::JournalTotals{Decimal(100), Decimal(50)});
    EXPECT_EQ(r.writes(), before);
}

// Covers both kinds of argument on one record: no entries at all, then totals with fractions.
TEST(SocLines, JournalSumsRoundUpOrStayWithoutEntries)
{
    MemoryRecord r = yearRecord(Table, {{"O1", 7}, {"O2", 8}});
    // No totals is not the same as totals of zero: whatever stands in O1 and O2, perhaps typed by
    // hand, is kept.
    prijvyd(r, std::nullopt);
    EXPECT_EQ(r.number(u"O1"), Decimal(7));
    EXPECT_EQ(r.number(u"O2"), Decimal(8));
    // The second argument is the number of decimals, so these are 1200000.01 and -500.50. Both go
    // up to the next whole number, towards plus infinity: 1200001 and -500. Rounding to the
    // nearest would give 1200000, and rounding away from zero -501.
    prijvyd(r, veld::core::JournalTotals{Decimal::fromUnits(120000001, 2), Decimal::fromUnits(-50050, 2)});
    EXPECT_EQ(r.number(u"O1"), Decimal(1200001));
    EXPECT_EQ(r.number(u"O2"), Decimal(-500));
}

// Holds the full set of names by which the methods can be called. A method added, dropped or
// renamed fails here until the list is changed with it. Each name also has at least one row in
// kCases, so a new method should get its rows there as well.
TEST(SocLines, EveryMethodByItsName)
{
    QStringList names = lineMethods().keys();
    // Sorting frees the comparison from the order in which the map hands out its keys. It is a
    // sort of text, so o11 comes before o3, and new names have to be put in by that order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"o11", "o12", "o13", "o14", "o15", "o26a", "o27aa", "o3", "o3a", "o5a", "o5aa",
                                  "o6a", "o7a", "o7aa", "o7atoo8", "o8", "o8a", "o8b", "o8c", "o9"}));
}

}  // namespace
