// The road tax computations, values worked out by hand. Every vehicle case
// runs on each of the three columns: '?' in a field name is the column letter.

#include "core/dansil/lines.h"
#include "core/schema/layouts.h"
#include "dbf/error.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace veld::core::dansil;
using veld::core::MemoryRecord;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

MemoryRecord sheetRecord() { return MemoryRecord(veld::core::schema::tableLayout(u"17SILDAN").fields); }

// Only the question mark is replaced, and a suffix after it stays: "D21?z" with the letter c
// becomes D21cz.
QString named(const char* pattern, char letter)
{
    QString name = QString::fromLatin1(pattern);
    name.replace(u'?', QLatin1Char(letter));
    return name;
}

using Method = std::function<void(MemoryRecord&, char, bool)>;

// The fields are patterns, so one case serves the three columns. Fields in untouched must still be
// empty, which is not the same as holding 0.
struct ColumnCase {
    const char* name;
    Method method;
    std::vector<std::pair<const char*, Value>> inputs;
    std::vector<std::pair<const char*, Value>> expected;
    std::vector<const char*> untouched;  // still empty afterwards
};

// Code 5 leaves 75 % of the rate, 6 leaves 60 % and 7 leaves 52 %; any other code leaves it whole.
// A first registration with a year up to 1989 ignores 6 and 7 and gives 125 %, or 100 % with code
// 5. An empty registration counts as newer, but text without a readable year counts as old. Halves
// round up: 75 % of 2250 is 1687.5, stored as 1688.
const Method kDan21 = [](MemoryRecord& r, char c, bool l) { dan_21(r, c, l); };
// Works only with increase code 8 and adds 25 points to the share the reduction code leaves: with
// code 7 it is 52 + 25 = 77 % of 400, or 308. Any other increase code stores nothing, so the
// adjusted rate already there remains.
const Method kDan21z = [](MemoryRecord& r, char c, bool l) { dan_21z(r, c, l); };
// Adds up the first digits of the five month boxes and takes that many twelfths of the adjusted
// rate: 675 with 3 and 2 is 675 * 5 / 12 = 281.25, stored as 281. At a daily rate the whole
// numbers count as days and the plain rate is used: 25 * (10 + 12) = 550, whatever the adjusted
// rate holds.
const Method kDan = [](MemoryRecord& r, char c, bool l) { dan(r, c, l); };
// Takes the exemption and the rebate from the tax, 900 - 300 - 200 = 400, and does not stop at
// zero: 100 - 300 gives -200.
const Method kOsvob = [](MemoryRecord& r, char c, bool l) { osvob(r, c, l); };
// Divides the final tax by the months of the boxes and multiplies by those in D28?_30: 1000 * 5 /
// 12 rounds to 417. With no months there is nothing to divide by, so the field is left empty.
const Method kD28 = [](MemoryRecord& r, char c, bool l) { d28_31(r, c, l); };
// Fills 3, 3, 3, 2, 1, a full year, but only for a rate strictly above 1000 and only when the
// boxes are still blank. One filled box keeps the user's own choice.
const Method kMonths = [](MemoryRecord& r, char c, bool l) { defaultMonths(r, c, l); };
// Clears what does not belong to the kind: a passenger car loses axles and tonnes, a lorry the
// engine volume, and the rate stays. The messages that kindCheck returns are dropped by this
// wrapper; KindZeroAsksForTheKind looks at them.
const Method kKind = [](MemoryRecord& r, char c, bool l) { kindCheck(r, c, l); };

Value n(long long v) { return Value(Decimal(v)); }
Value t(const char* s) { return Value(QString::fromUtf8(s)); }

const ColumnCase kCases[] = {
    // dan_21: the reduction code
    {"code 5 after 1989", kDan21, {{"D20?", n(900)}, {"D21?", n(5)}, {"D15a?", t("03/2012")}}, {{"D22?1", n(675)}}, {}},
    {"code 6", kDan21, {{"D20?", n(400)}, {"D21?", n(6)}, {"D15a?", t("01/2015")}}, {{"D22?1", n(240)}}, {}},
    {"code 7", kDan21, {{"D20?", n(400)}, {"D21?", n(7)}}, {{"D22?1", n(208)}}, {}},
    {"no code", kDan21, {{"D20?", n(400)}}, {{"D22?1", n(400)}}, {}},
    {"unknown code 9", kDan21, {{"D20?", n(400)}, {"D21?", n(9)}}, {{"D22?1", n(400)}}, {}},
    {"75 % of 2250 rounds half up", kDan21, {{"D20?", n(2250)}, {"D21?", n(5)}}, {{"D22?1", n(1688)}}, {}},
    {"60 % of 3333", kDan21, {{"D20?", n(3333)}, {"D21?", n(6)}}, {{"D22?1", n(2000)}}, {}},
    {"June 1989, code 5", kDan21, {{"D20?", n(400)}, {"D21?", n(5)}, {"D15a?", t("06/1989")}}, {{"D22?1", n(400)}}, {}},
    {"June 1989, code 6", kDan21, {{"D20?", n(400)}, {"D21?", n(6)}, {"D15a?", t("06/1989")}}, {{"D22?1", n(500)}}, {}},
    {"June 1989, code 7", kDan21, {{"D20?", n(400)}, {"D21?", n(7)}, {"D15a?", t("06/1989")}}, {{"D22?1", n(500)}}, {}},
    {"June 1989, no code", kDan21, {{"D20?", n(400)}, {"D15a?", t("06/1989")}}, {{"D22?1", n(500)}}, {}},
    {"1/90 reads as year 1", kDan21, {{"D20?", n(400)}, {"D21?", n(6)}, {"D15a?", t("1/90")}}, {{"D22?1", n(500)}}, {}},
    {"no year at all", kDan21, {{"D20?", n(400)}, {"D21?", n(6)}, {"D15a?", t("03/xx")}}, {{"D22?1", n(500)}}, {}},
    {"1990 is after 1989", kDan21, {{"D20?", n(400)}, {"D21?", n(6)}, {"D15a?", t("01/1990")}}, {{"D22?1", n(240)}}, {}},
    // dan_21z: the increase code; the reduction code stays as typed
    {"increase with code 7", kDan21z, {{"D20?", n(400)}, {"D21?", n(7)}, {"D21?z", n(8)}},
     {{"D22?1", n(308)}, {"D21?", n(7)}}, {}},
    {"increase with code 5", kDan21z, {{"D20?", n(400)}, {"D21?", n(5)}, {"D21?z", n(8)}},
     {{"D22?1", n(400)}, {"D21?", n(5)}}, {}},
    {"increase with code 6", kDan21z, {{"D20?", n(400)}, {"D21?", n(6)}, {"D21?z", n(8)}},
     {{"D22?1", n(340)}, {"D21?", n(6)}}, {}},
    {"increase without reduction", kDan21z, {{"D20?", n(400)}, {"D21?z", n(8)}}, {{"D22?1", n(500)}}, {"D21?"}},
    {"increase ignores the first registration", kDan21z,
     {{"D20?", n(400)}, {"D21?", n(5)}, {"D21?z", n(8)}, {"D15a?", t("06/1989")}}, {{"D22?1", n(400)}}, {}},
    {"no increase code leaves the rate and the code", kDan21z,
     {{"D20?", n(400)}, {"D21?", n(5)}, {"D22?1", n(123)}}, {{"D22?1", n(123)}, {"D21?", n(5)}}, {}},
    {"increase code 9 leaves the rate", kDan21z, {{"D20?", n(400)}, {"D21?", n(7)}, {"D21?z", n(9)}, {"D22?1", n(208)}},
     {{"D22?1", n(208)}, {"D21?", n(7)}}, {}},
    // dan_a: months, or days at the daily rate
    {"five months of 675", kDan, {{"D20?", n(900)}, {"D22?1", n(675)}, {"D21?1", t("3")}, {"D21?2", t("2")}},
     {{"D22?", n(281)}}, {}},
    {"the year by periods", kDan,
     {{"D22?1", n(500)}, {"D21?1", t("3")}, {"D21?2", t("3")}, {"D21?3", t("3")}, {"D21?4", t("2")}, {"D21?5", t("1")}},
     {{"D22?", n(500)}}, {}},
    {"12 counts one month", kDan, {{"D22?1", n(1200)}, {"D21?1", t("12")}}, {{"D22?", n(100)}}, {}},
    {"first digit after blanks; a letter counts 0", kDan,
     {{"D22?1", n(1200)}, {"D21?1", t("  4")}, {"D21?2", t("x3")}}, {{"D22?", n(400)}}, {}},
    {"half a crown rounds up", kDan, {{"D22?1", n(1350)}, {"D21?1", t("1")}}, {{"D22?", n(113)}}, {}},
    {"daily rate", kDan, {{"D20?", n(25)}, {"D22?1", n(999)}, {"D21?1", t("10")}, {"D21?3", t("12")}},
     {{"D22?", n(550)}}, {}},
    // osvob_a, d28a_31
    {"tax after exemption and rebate", kOsvob, {{"D22?", n(900)}, {"D25?", n(300)}, {"D26?", n(200)}},
     {{"D27?", n(400)}}, {}},
    {"exemption above the tax", kOsvob, {{"D22?", n(100)}, {"D25?", n(300)}}, {{"D27?", n(-200)}}, {}},
    {"share of five of twelve months", kD28,
     {{"D27?", n(1000)}, {"D28?_30", n(5)}, {"D21?1", t("3")}, {"D21?2", t("3")}, {"D21?3", t("3")},
      {"D21?4", t("2")}, {"D21?5", t("1")}},
     {{"D28?_31", n(417)}}, {}},
    {"no months stores nothing", kD28, {{"D27?", n(1000)}, {"D28?_30", n(5)}}, {}, {"D28?_31"}},
    // default months
    {"rate above 1000 gets the months", kMonths, {{"D20?", n(1001)}},
     {{"D21?1", t("3")}, {"D21?2", t("3")}, {"D21?3", t("3")}, {"D21?4", t("2")}, {"D21?5", t("1")}}, {}},
    {"rate of 1000 gets none", kMonths, {{"D20?", n(1000)}}, {}, {"D21?1", "D21?5"}},
    {"a filled month box keeps the others blank", kMonths, {{"D20?", n(3000)}, {"D21?4", t("2")}},
     {{"D21?4", t("2")}}, {"D21?1", "D21?5"}},
    // kind check
    {"passenger car", kKind, {{"D16?", n(1)}, {"D17?", n(1400)}, {"D18?", n(2)}, {"D19?", n(3)}, {"D20?", n(2400)}},
     {{"D17?", n(1400)}, {"D18?", n(0)}, {"D19?", n(0)}, {"D20?", n(2400)}}, {}},
    {"lorry", kKind, {{"D16?", n(3)}, {"D17?", n(1400)}, {"D18?", n(2)}, {"D19?", n(3)}, {"D20?", n(2400)}},
     {{"D17?", n(0)}, {"D18?", n(2)}, {"D19?", n(3)}, {"D20?", n(2400)}}, {}},
    {"kind 0 changes nothing", kKind, {{"D17?", n(1400)}}, {{"D17?", n(1400)}}, {}},
};

// The parameter pairs a case with a column letter, so a failure that appears for one letter only
// points to a field name built wrongly.
class ColumnMethods : public ::testing::TestWithParam<std::tuple<ColumnCase, char>> {};

TEST_P(ColumnMethods, ComputeTheirColumn)
{
    const auto& [c, letter] = GetParam();
    MemoryRecord r = sheetRecord();
    for (const auto& [f, v] : c.inputs)
        r.set(named(f, letter), v);
    // The last argument is the lock; here the record is open.
    c.method(r, letter, false);
    for (const auto& [f, v] : c.expected)
        EXPECT_EQ(r.get(named(f, letter)), v) << c.name << ": " << named(f, letter).toStdString();
    for (const char* f : c.untouched)
        EXPECT_TRUE(r.get(named(f, letter)).isEmpty()) << c.name << ": " << named(f, letter).toStdString();
    // The other columns stay as they were.
    for (char other : Columns) {
        if (other == letter)
            continue;
        // The inputs went into one column only, so the same fields of the other two must still be
        // empty. This catches a method that writes to a fixed column.
        for (const auto& [f, v] : c.expected)
            EXPECT_TRUE(r.get(named(f, other)).isEmpty()) << c.name << ": " << named(f, other).toStdString();
    }
}

TEST_P(ColumnMethods, ChangeNothingWhileLocked)
{
    const auto& [c, letter] = GetParam();
    MemoryRecord r = sheetRecord();
    for (const auto& [f, v] : c.inputs)
        r.set(named(f, letter), v);
    // Counted after the inputs are stored, so any later difference comes from the method under
    // test.
    const int before = r.writes();
    c.method(r, letter, true);
    EXPECT_EQ(r.writes(), before) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnMethods, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values('a', 'b', 'c')));

// The worked case of the increase box: leaving the increase box and then the
// reduction box again recomputes with the code the user typed.
TEST(IncreaseCode, LeavesTheTypedReductionCode)
{
    MemoryRecord r = sheetRecord();
    r.set(u"D20a", 400);
    r.set(u"D21a", 7);
    r.set(u"D21az", 8);
    r.set(u"D15aa", "05/2016");
    // Codes 7 and 8 together give 77 % of 400, or 308, and the 7 must still be in its box
    // afterwards.
    dan_21z(r, 'a', false);
    EXPECT_EQ(r.number(u"D22a1"), Decimal(308));
    EXPECT_EQ(r.number(u"D21a"), Decimal(7));
    // This method does not look at the increase code, so the result falls back to 52 %, or 208,
    // although the 8 is still set.
    dan_21(r, 'a', false);
    EXPECT_EQ(r.number(u"D22a1"), Decimal(208)) << "52 % of the code typed, not 60 % of a code 6";

    r.set(u"D21a", 5);
    r.set(u"D21az", 0);
    // With the increase code at 0 the adjusted rate must stay as it is; applying the increase to
    // code 5 would give the full 400.
    r.set(u"D22a1", 300);
    dan_21z(r, 'a', false);
    EXPECT_EQ(r.number(u"D21a"), Decimal(5));
    EXPECT_EQ(r.number(u"D22a1"), Decimal(300));
}

TEST(KindCheck, KindZeroAsksForTheKind)
{
    MemoryRecord r = sheetRecord();
    const Messages m = kindCheck(r, 'b', false);
    // An assertion and not an expectation, since the next lines read the first message and would
    // run past the end of an empty list.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, QString::fromUtf8("Vyplňte kód druhu vozidla - 1=osobní, 2=tahač atd."));
    EXPECT_EQ(m[0].title, QString::fromUtf8("KÓD DRUHU VOZIDLA"));
    EXPECT_TRUE(kindCheck(r, 'b', true).empty()) << "no message while locked";
    r.set(u"D16b", 2);
    EXPECT_TRUE(kindCheck(r, 'b', false).empty());
}

TEST(Columns, FieldNames)
{
    EXPECT_EQ(column('a', "D15"), "D15a");
    // A capital letter is accepted, but the field name gets the small one.
    EXPECT_EQ(column('B', "D21", "z"), "D21bz");
    EXPECT_EQ(column('c', "D28", "_31"), "D28c_31");
    // Here the column letter comes last, after a fixed "a": D15ab for column b. The general form,
    // letter first and suffix after it, would give D15ba.
    EXPECT_EQ(firstRegistration('b'), "D15ab");
    EXPECT_EQ(monthFields('c')[4], "D21c5");
    // There are three columns only; another letter is an error and does not produce a name.
    EXPECT_THROW(column('d', "D15"), veld::dbf::Error);
}

struct SplitCase {
    long long total, paid, rest, overpaid;
};

TEST(Settlement, DoplatekSplitsTheTotal)
{
    // The difference goes to one side and the other gets 0: 300 less 350 paid is 50 overpaid, 300
    // less 200 leaves 100 to pay. A negative total with nothing paid is wholly overpaid, and equal
    // amounts give 0 on both sides.
    const SplitCase cases[] = {{300, 350, 0, 50}, {300, 200, 100, 0}, {500, 800, 0, 300},
                               {800, 500, 300, 0}, {-400, 0, 0, 400}, {500, 500, 0, 0}};
    for (const SplitCase& c : cases) {
        MemoryRecord h = sheetRecord();
        h.set(u"D29a", c.total);
        h.set(u"D29b", c.paid);
        doplatek(h, false);
        EXPECT_EQ(h.number(u"D29c"), Decimal(c.rest)) << c.total << " " << c.paid;
        EXPECT_EQ(h.number(u"D29d"), Decimal(c.overpaid)) << c.total << " " << c.paid;
        const int before = h.writes();
        doplatek(h, true);
        EXPECT_EQ(h.writes(), before);
    }
}

TEST(Settlement, TotalOfAllSheetsThenTheSplit)
{
    MemoryRecord header = sheetRecord(), second = sheetRecord();
    header.set(u"D27a", 1200);
    header.set(u"D27c", 350);
    header.set(u"D29a", 99);  // typed over: replaced
    header.set(u"D29b", 2000);
    second.set(u"D27a", 700);
    second.set(u"D27b", -50);
    second.set(u"D27c", 800);
    // The header is both a sheet to be summed and the place of the result: 1200 + 350 + 700 - 50 +
    // 800 = 3000, and less the 2000 paid it leaves 1000. The 99 must not enter the sum.
    fillSettlement(header, {&header, &second}, false);
    EXPECT_EQ(header.number(u"D29a"), Decimal(3000));
    EXPECT_EQ(header.number(u"D29c"), Decimal(1000));
    EXPECT_EQ(header.number(u"D29d"), Decimal(0));
    // An open record would now come to 1800, so the 3000 that remains shows the lock at work.
    header.set(u"D27a", 0);
    fillSettlement(header, {&header, &second}, true);
    EXPECT_EQ(header.number(u"D29a"), Decimal(3000)) << "locked";
}

TEST(Settlement, DifferenceOfTheAdditionalReturn)
{
    MemoryRecord h = sheetRecord();
    h.set(u"D30a", 5000);
    h.set(u"D30b", 3200);
    d30c(h, false);
    EXPECT_EQ(h.number(u"D30c"), Decimal(1800));
    // Unlocked, the difference would become 5000 - 6000 = -1000.
    h.set(u"D30b", 6000);
    d30c(h, true);
    EXPECT_EQ(h.number(u"D30c"), Decimal(1800));
}

TEST(Sheets, AddingStopsAtTheFirstBlankPlate)
{
    MemoryRecord first = sheetRecord(), second = sheetRecord();
    for (MemoryRecord* s : {&first, &second})
        for (char c : Columns)
            s->set(column(c, "D15"), "1AB2345");
    // The result is the sheet's index, counted from 0, and -1 when each plate is filled. It can
    // thus not be tested as true or false.
    EXPECT_EQ(firstSheetWithBlankPlate({&first, &second}), -1);
    // A plate of blanks only counts as empty.
    second.set(u"D15c", "   ");
    EXPECT_EQ(firstSheetWithBlankPlate({&first, &second}), 1);
    // Both sheets now have a gap, and the earlier one is reported.
    first.set(u"D15b", "");
    EXPECT_EQ(firstSheetWithBlankPlate({&first, &second}), 0);
    EXPECT_EQ(blankPlateMessage().title, QString::fromUtf8("PRÁZDNÁ SPZ"));
}

struct AccountCase {
    const char* ucet;
    Account expected;
};

TEST(Accounts, SplitIntoPrefixNumberAndBank)
{
    // The number is brought to ten digits: 1234 gets zeros in front, and of 1234567890123 the last
    // ten remain, 4567890123. The prefix keeps its own length and zeros, blanks are dropped, and
    // without a slash the bank is empty.
    const AccountCase cases[] = {
        {"19-1234/0100", {"19", "0000001234", "0100"}},
        {"123456789/0800", {"", "0123456789", "0800"}},
        {"19-123456789", {"19", "0123456789", ""}},
        {"1234567890123/2010", {"", "4567890123", "2010"}},
        {"000019- 2000145399 / 0800 ", {"000019", "2000145399", "0800"}},
    };
    for (const AccountCase& c : cases)
        EXPECT_EQ(splitAccount(QString::fromLatin1(c.ucet)), c.expected) << c.ucet;
}

TEST(PageFills, AddressAccountsAndDate)
{
    MemoryRecord header = sheetRecord();
    // The postcode is a number here; the fill turns it into text of five places, so 2800 comes out
    // with a blank in front.
    MemoryRecord sys{{"DICO", "CZ7504121240"}, {"MESTO", QString::fromUtf8("Kolín")}, {"PSC", 2800},
                     {"ULICE", QString::fromUtf8("Palackého 1254/18")}, {"TELEFON", "321 723 456"}};
    // The second account row is filled beforehand to show that a list of one account does not
    // clear it.
    header.set(u"D14b", "keep");
    fillPage1a(header, sys, false);
    EXPECT_EQ(header.text(u"D2"), "CZ7504121240");
    EXPECT_EQ(header.text(u"D4"), QString::fromUtf8("řádné"));
    fillPage1b(header, sys, {"19-1234/0100"}, false);
    EXPECT_EQ(header.text(u"D13a"), QString::fromUtf8("Kolín"));
    EXPECT_EQ(header.text(u"D13b"), " 2800");
    EXPECT_EQ(header.text(u"D13e"), QString::fromUtf8("ČESKÁ REPUBLIKA"));
    EXPECT_EQ(header.text(u"D14a"), "0000001234");
    EXPECT_EQ(header.text(u"D14a2"), "0100");
    EXPECT_EQ(header.text(u"D14b"), "keep") << "only one account: the second row stays";

    fillPage2c(header, QDate(2018, 3, 1), false);
    EXPECT_EQ(header.get(u"DATUM35"), Value(QDate(2018, 3, 1)));
    fillPage2c(header, QDate(2018, 3, 9), false);
    EXPECT_EQ(header.get(u"DATUM35"), Value(QDate(2018, 3, 1))) << "a date once set stays";

    // The same three fills with the same values, so the lock alone accounts for the missing
    // writes.
    MemoryRecord locked = sheetRecord();
    fillPage1a(locked, sys, true);
    fillPage1b(locked, sys, {"19-1234/0100"}, true);
    fillPage2c(locked, QDate(2018, 3, 1), true);
    EXPECT_EQ(locked.writes(), 0);
}

}  // namespace

namespace {

// Each action name reaches its method on its column: a field the method
// writes, set up so that the result differs from what it held.
struct ActionCase {
    // Field names carry their column letter here, since the action name itself chooses the column.
    const char* action;
    std::vector<std::pair<const char*, Value>> inputs;
    const char* field;
    Value expected;
};

TEST(Actions, RunTheirMethodOnTheirColumn)
{
    // One row in each table. An engine of 1400 falls between 1 and 1500 and gets 2400; two axles
    // with 4 tonnes fall between 1 and 5 and get 4100.
    const RateTables rates{{{Decimal(1), Decimal(1500), Decimal(2400)}}, {{Decimal(2), Decimal(1), Decimal(5), Decimal(4100)}}};
    // The column letter comes after a colon, after an underscore or inside the name, as in
    // d28c_31, and capitals make no difference.
    const ActionCase cases[] = {
        {"dan_21:B", {{"D20b", n(400)}, {"D21b", n(6)}}, "D22b1", n(240)},
        {"dan_21z:c", {{"D20c", n(400)}, {"D21cz", n(8)}}, "D22c1", n(500)},
        {"dan_a", {{"D22a1", n(1200)}, {"D21a1", t("3")}}, "D22a", n(300)},
        {"DAN_C", {{"D22c1", n(1200)}, {"D21c1", t("1")}}, "D22c", n(100)},
        {"osvob_b", {{"D22b", n(900)}, {"D26b", n(100)}}, "D27b", n(800)},
        {"d28c_31", {{"D27c", n(1200)}, {"D21c1", t("3")}, {"D28c_30", n(1)}}, "D28c_31", n(400)},
        {"doplatek", {{"D29a", n(300)}, {"D29b", n(100)}}, "D29c", n(200)},
        {"d30c", {{"D30a", n(300)}, {"D30b", n(100)}}, "D30c", n(200)},
        {"kind:a", {{"D16a", n(1)}, {"D18a", n(2)}}, "D18a", n(0)},
        {"engineRate:b", {{"D17b", n(1400)}}, "D20b", n(2400)},
        {"axleRate:c", {{"D18c", n(2)}, {"D19c", n(4)}}, "D20c", n(4100)},
        {"defaultMonths:a", {{"D20a", n(2400)}}, "D21a5", t("1")},
    };
    for (const ActionCase& c : cases) {
        MemoryRecord r = sheetRecord();
        for (const auto& [f, v] : c.inputs)
            r.set(QString::fromLatin1(f), v);
        // The name check and the dispatcher must agree: a name accepted here is then run with the
        // same text.
        EXPECT_TRUE(isLineMethod(QString::fromLatin1(c.action))) << c.action;
        runLine(QString::fromLatin1(c.action), r, false, &rates);
        EXPECT_EQ(r.get(QString::fromLatin1(c.field)), c.expected) << c.action;
    }
    MemoryRecord r = sheetRecord();
    // The kind is empty in a new record, so the message of kindCheck has to come back through
    // runLine.
    EXPECT_EQ(runLine("kind:c", r, false).size(), 1u);
    // Refused are a fourth column, a method that needs a column but names none, and stems that do
    // not exist.
    for (const char* bad : {"dan_d", "dan_21", "dan_21:d", "osvob", "d28d_31", "engine:a", "d53"})
        EXPECT_FALSE(isLineMethod(QString::fromLatin1(bad))) << bad;
    // The name is valid, but the tables are left out of the call; a rate that cannot be looked up
    // is an error and not a silent zero.
    EXPECT_THROW(runLine("engineRate:a", r, false), veld::dbf::Error) << "no rate tables";
}

}  // namespace
