// The settlement of taxes withheld at source: a row of Part I, the totals of
// row 13, the balance of Part II, the page fills and the payroll's tax
// withheld per month, hand-worked.

#include "core/dans/fills.h"
#include "core/dans/form.h"
#include "core/dans/lines.h"
#include "core/payroll/mzdy.h"
#include "core/schema/layouts.h"
#include "dbf/tableset.h"
#include "journal_fixture.h"
#include "taxform_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;
using dbf::Value;
namespace dans = core::dans;

namespace {

// Gives a blank record with the fields of the 17DANS layout, so a cell name the table lacks fails
// with a dbf::Error instead of passing unnoticed.
core::MemoryRecord settlement() { return core::MemoryRecord(core::schema::tableLayout(u"17DANS").fields); }

Decimal at(const core::MemoryRecord& r, const char* field) { return r.number(QString::fromLatin1(field)); }

TEST(DansLines, CellNames)
{
    // The number after VZ is ten times the row plus the column. Column 10 therefore carries into
    // the next ten: row 1, column 10 is VZ20, while row 2 starts at VZ21.
    EXPECT_EQ(dans::cell(1, 1), "VZ11");
    EXPECT_EQ(dans::cell(1, 10), "VZ20");
    EXPECT_EQ(dans::cell(12, 10), "VZ130");
    EXPECT_EQ(dans::cell(13, 1), "VZ131");
    EXPECT_EQ(dans::letterCell(1, 8), "VZ18a");
    EXPECT_EQ(dans::letterCell(13, 9), "VZ139a");
    // every cell a name of the table (the record refuses another)
    const auto r = settlement();
    for (int row = 1; row <= 13; ++row) {
        for (int c = 1; c <= 10; ++c)
            EXPECT_NO_THROW(r.get(dans::cell(row, c))) << row << " " << c;
        // The lettered cells start at column 8 in the month rows but at column 9 in the totals
        // row; the check after the loop holds the other side, that VZ138a does not exist.
        for (int c = row == 13 ? 9 : 8; c <= 10; ++c)
            EXPECT_NO_THROW(r.get(dans::letterCell(row, c))) << row << " " << c;
    }
    EXPECT_THROW(r.get(dans::letterCell(13, 8)), dbf::Error);
}

// The inputs are the columns that take part: column 9 becomes column 6 less column 5, and 9a
// becomes column 1 less column 8.
struct RowCase {
    int row;
    int col1, col5, col6, col8;
    int col9, col9a;  // what the row then holds
};

class DansRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(DansRow, ColumnNineAndNineA)
{
    const RowCase& c = GetParam();
    auto r = settlement();
    // The cases with row 0 and row 14 have no cells of their own, so their values go into row 1,
    // while suma still gets the number as given. A suma that fell back to some row would show up
    // there.
    const int row = c.row < 1 || c.row > 13 ? 1 : c.row;
    r.set(dans::cell(row, 1), c.col1);
    r.set(dans::cell(row, 5), c.col5);
    r.set(dans::cell(row, 6), c.col6);
    r.set(dans::cell(row, 8), c.col8);
    // The seeds 11 and 22 differ from what the valid rows compute, so a cell that suma failed to
    // store is noticed.
    r.set(dans::cell(row, 9), 11);       // what the cells held before
    r.set(dans::letterCell(row, 9), 22);
    dans::suma(r, c.row);
    EXPECT_EQ(r.number(dans::cell(row, 9)), Decimal(c.col9));
    EXPECT_EQ(r.number(dans::letterCell(row, 9)), Decimal(c.col9a));
}

// In December column 9 is 100 - 40 = 60 and 9a is 500 - 800 = -300, kept below zero. For rows 0
// and 14 a computed result would be 5 - 1 = 4 and 1000 - 300 = 700, so finding 11 and 22 shows
// that nothing ran.
INSTANTIATE_TEST_SUITE_P(Cases, DansRow,
                         ::testing::Values(RowCase{1, 1000, 0, 0, 300, 0, 700},     // January: 1000 - 300
                                           RowCase{12, 500, 40, 100, 800, 60, -300},  // December, 9a below zero
                                           RowCase{13, 5000, 0, 0, 1200, 0, 3800},  // the totals row
                                           RowCase{0, 1000, 1, 5, 300, 11, 22},      // no row: nothing changes
                                           RowCase{14, 1000, 1, 5, 300, 11, 22}));

// Ties the column number that sumas takes to the total it stores and to the month cells it adds.
// Numbers 11 and 12 stand for the lettered columns 9a and 10a, which have no plain number of their
// own.
struct TotalCase {
    int column;
    const char* total;
    QString (*member)(int);
};

TEST(DansLines, EachTotalSumsItsTwelveMonths)
{
    const std::vector<TotalCase> cases = {
        {1, "VZ131", [](int m) { return dans::cell(m, 1); }},
        {4, "VZ134", [](int m) { return dans::cell(m, 4); }},
        {10, "VZ140", [](int m) { return dans::cell(m, 10); }},
        {11, "VZ139a", [](int m) { return dans::letterCell(m, 9); }},
        {12, "VZ140a", [](int m) { return dans::letterCell(m, 10); }},
    };
    for (const TotalCase& c : cases) {
        SCOPED_TRACE(c.column);
        auto r = settlement();
        // July holds 700 - 5000 = -4300, so the sum is right only if a negative month lowers the
        // total.
        for (int m = 1; m <= 12; ++m)
            r.set(c.member(m), 100 * m - (m == 7 ? 5000 : 0));  // 7800 less 5000
        // For column 1 this value is the old total that must be replaced; for the other columns it
        // must survive, which is why the check below leaves column 1 out.
        r.set(dans::cell(13, 1), 1);  // the other totals stay as they are
        dans::sumas(r, c.column);
        EXPECT_EQ(r.number(QString::fromLatin1(c.total)), Decimal(2800));
        if (c.column != 1) {
            EXPECT_EQ(at(r, "VZ131"), Decimal(1));
        }
    }
    // The one write counted at the end is the setup itself. Column 13 and column 0 lie outside the
    // 1 to 12 that sumas knows.
    auto r = settlement();
    r.set(dans::cell(1, 1), 5);
    dans::sumas(r, 13);
    dans::sumas(r, 0);
    EXPECT_EQ(r.writes(), 1);  // no column: nothing stored
}

TEST(DansLines, PartTwoBalance)
{
    struct {
        int line1, line4, line5;
    } cases[] = {{800, 700, -100}, {700, 800, 100}, {0, 0, 0}, {-50, 0, 50}};
    for (const auto& c : cases) {
        auto r = settlement();
        r.set(u"VZ_R_1", c.line1);
        r.set(u"VZ_R_4", c.line4);
        r.set(u"VZ_R_2", 7);  // lines 2 and 3 take no part
        dans::vz3(r);
        EXPECT_EQ(at(r, "VZ_R_5"), Decimal(c.line5)) << c.line1 << " " << c.line4;
    }
}

TEST(DansFills, PageOneAFromTheFirm)
{
    auto r = settlement();
    core::MemoryRecord firm{{"SYS.DICO", Value("CZ7504121240  ")},
                            {"SYS.ULICE", Value("  Palackého 1254/18          ")},
                            {"SYS.MESTO", Value("Kolín                         ")}};
    // Joins the two records as the fill sees them: names starting with SYS. are read from the
    // firm, the rest from the settlement. Writes go to the settlement alone, so the firm cannot be
    // changed. It holds references, so both records must outlive it.
    struct Both : core::RecordAccess {
        core::MemoryRecord& own;
        core::MemoryRecord& sys;
        Both(core::MemoryRecord& o, core::MemoryRecord& s) : own(o), sys(s) {}
        Value get(QStringView f) const override { return f.startsWith(u"SYS.") ? sys.get(f) : own.get(f); }
        void set(QStringView f, const Value& v) override { own.set(f, v); }
    } both(r, firm);
    // The firm has a street too, under SYS.ULICE. A fill that copied it into the settlement's own
    // ULICE would wipe out this text.
    r.set(u"ULICE", Value("typed"));
    dans::fillPage1a(both);
    EXPECT_EQ(r.text(u"VZ1").trimmed(), "CZ7504121240");
    // the municipality is the town; the street has its own box
    EXPECT_EQ(r.text(u"VZ4f").trimmed(), QString::fromUtf8("Kolín"));
    EXPECT_EQ(r.text(u"ULICE"), "typed");
    // the town the user corrected stays on the next entry
    r.set(u"VZ4f", Value(QString::fromUtf8("Kolín 4")));
    dans::fillPage1a(both);
    EXPECT_EQ(r.text(u"VZ4f"), QString::fromUtf8("Kolín 4"));
}

TEST(DansFills, PageThreeBTotalsContactsAndDate)
{
    // One record plays both the settlement and the firm here, so no joining adapter is needed.
    core::MemoryRecord r{{"VZ131", Value(800)},
                         {"VZ140", Value(700)},
                         {"SYS.TELEFON", Value("321 723 456")},
                         {"SYS.EMAIL", Value("novak@example.cz")}};
    // The date is passed in, so the expected VZ12e does not depend on the day the test runs.
    dans::fillPage3b(r, QDate(2018, 2, 15));
    EXPECT_EQ(r.number(u"VZ_R_1"), Decimal(800));
    EXPECT_EQ(r.number(u"VZ_R_4"), Decimal(700));
    // The fill also runs the balance, and it has to do so after copying the two totals: 700 - 800
    // = -100.
    EXPECT_EQ(r.number(u"VZ_R_5"), Decimal(-100));
    EXPECT_EQ(r.text(u"VZ9"), "321 723 456");
    EXPECT_EQ(r.text(u"VZ11a"), "novak@example.cz");
    EXPECT_EQ(r.get(u"VZ12e"), Value(QDate(2018, 2, 15)));
}

TEST(DansFills, ImportReplacesTheMonthsThePayrollHas)
{
    auto r = settlement();
    // March typed by hand and left alone; April's old import replaced.
    r.set(dans::cell(3, 1), 50);
    r.set(dans::cell(3, 2), 40);
    // Columns 1 to 3 of March differ so that a mix-up between columns shows in the totals; column
    // 4 stays empty and must count as 0.
    r.set(dans::cell(3, 3), 30);
    r.set(dans::cell(4, 1), 999);
    r.set(dans::cell(1, 8), 300);
    r.set(u"VZ139a", 7);
    r.set(u"VZ140a", 8);
    // The payroll's sign is turned round: -900 becomes 900, and 200 becomes -200. Keys 0 and 13
    // are no months and must be passed over; taken as a row, 13 would land in the totals.
    const std::map<int, Decimal> sums = {{1, Decimal(-900)}, {2, Decimal(200)}, {4, fixture::dec("-150.50")},
                                         {0, Decimal(-10)},  {13, Decimal(-20)}};
    // Passing twice proves that the import assigns and does not add; otherwise January would hold
    // 1800 after the second pass.
    for (int pass = 0; pass < 2; ++pass) {  // a second entry gives the same
        dans::importPayroll(r, sums);
        for (int c = 1; c <= 4; ++c) {
            EXPECT_EQ(r.number(dans::cell(1, c)), Decimal(900)) << c;
            EXPECT_EQ(r.number(dans::cell(2, c)), Decimal(-200)) << c;
            EXPECT_EQ(r.number(dans::cell(4, c)), Decimal(151)) << c;  // whole crowns, half away from zero
        }
        EXPECT_EQ(r.number(dans::cell(3, 1)), Decimal(50));
        EXPECT_EQ(r.number(dans::cell(3, 4)), Decimal(0));
        EXPECT_EQ(r.number(dans::letterCell(1, 9)), Decimal(600));  // 900 - 300
        // March is missing from the sums, yet its 9a is computed from the typed 50 less an empty
        // column 8.
        EXPECT_EQ(r.number(dans::letterCell(3, 9)), Decimal(50));
        // Column 1 adds up to 901; the old 999 of April is gone and neither the 10 nor the 20 of
        // the false months is in it.
        EXPECT_EQ(at(r, "VZ131"), Decimal(900 - 200 + 50 + 151));
        EXPECT_EQ(at(r, "VZ132"), Decimal(900 - 200 + 40 + 151));
        EXPECT_EQ(at(r, "VZ133"), Decimal(900 - 200 + 30 + 151));
        EXPECT_EQ(at(r, "VZ134"), Decimal(900 - 200 + 151));
        EXPECT_EQ(at(r, "VZ138"), Decimal(300));
        EXPECT_EQ(at(r, "VZ139a"), Decimal(7));  // neither 9a nor 10a is totalled
        EXPECT_EQ(at(r, "VZ140a"), Decimal(8));
    }
}

// MZDY as the payroll writes it: ROK, MES, OSCIS, KOD, CASTKA with two places.
void writePayroll(const QString& folder, const std::vector<fixture::Row>& rows, const std::vector<quint32>& deleted = {})
{
    // The deleted rows are given by record number, counted from 1, so {7} below means the seventh
    // row of the list.
    fixture::writeTable(folder, "MZDY",
                        {dbf::FieldDef::numeric("ROK", 4), dbf::FieldDef::numeric("MES", 2),
                         dbf::FieldDef::numeric("OSCIS", 6), dbf::FieldDef::numeric("KOD", 3),
                         dbf::FieldDef::numeric("CASTKA", 12, 2)},
                        rows, deleted);
}

TEST(PayrollItems, MonthSumsOfOneCodeAndYear)
{
    // Declared before the table set, and so destroyed after it: the folder outlasts the set that
    // reads from it.
    QTemporaryDir dir;
    using fixture::num;
    writePayroll(dir.path(), {{2017, 1, 1, 76, num("-450.00")},
                              {2017, 1, 2, 76, num("-450.00")},
                              {2017, 1, 2, 75, num("-2048.00")},  // another code
                              {2016, 1, 1, 76, num("-99.00")},    // another year
                              {2017, 2, 3, 76, num("200.00")},
                              {2017, 13, 3, 76, num("-5.00")},
                              {2017, 3, 1, 76, num("-1000.00")}},  // deleted
                 {7});
    dbf::TableSet set;
    dbf::Cursor& items = set.use(dir.filePath("MZDY.DBF"), "MZDY");
    const auto sums = core::payroll::monthSums(items, 2017, 76);
    // January is -450 - 450 = -900. Month 13 stays in the map, since the month is only a key here;
    // the import is what leaves it out. March is absent because its only row is deleted.
    const std::map<int, Decimal> expected = {{1, Decimal(-900)}, {2, Decimal(200)}, {13, Decimal(-5)}};
    EXPECT_EQ(sums, expected);
    EXPECT_TRUE(core::payroll::monthSums(items, 2018, 76).empty());
}

TEST(PayrollItems, ATableWithoutTheAmountIsNamed)
{
    QTemporaryDir dir;
    // KOD, OSCIS and CASTKA are left out; the message is expected to name KOD.
    fixture::writeTable(dir.path(), "MZDY", {dbf::FieldDef::numeric("ROK", 4), dbf::FieldDef::numeric("MES", 2)},
                        {{2017, 1}});
    dbf::TableSet set;
    dbf::Cursor& items = set.use(dir.filePath("MZDY.DBF"), "MZDY");
    try {
        core::payroll::monthSums(items, 2017, 76);
        // Reached only when no error was thrown; without it the test would pass in that case.
        FAIL();
    } catch (const dbf::Error& e) {
        EXPECT_TRUE(e.message().contains("KOD")) << e.message().toStdString();
    }
}

TEST(DansForm, EveryCellCallsWhatItsColumnRuns)
{
    const auto& f = dans::form();
    // Returns the calls of the first box with that binding, joined by commas. The text "(none)"
    // keeps a missing box apart from a box that runs nothing, which gives an empty string.
    auto leaves = [&](const QString& binding) {
        for (const auto& b : f.boxes)
            if (b.binding.compare(binding, Qt::CaseInsensitive) == 0)
                return b.leave.join(QLatin1Char(','));
        return QStringLiteral("(none)");
    };
    // VZ57 is row 5, column 7, hence suma:5 and sumas:7. Column 2 plays no part in 9 or 9a, so
    // VZ122 only sums. Boxes of the totals row recompute their row but start no column sum.
    const std::pair<const char*, const char*> cases[] = {
        {"VZ11", "suma:1,sumas:1"},
        {"VZ122", "sumas:2"},
        {"VZ57", "suma:5,sumas:7"},
        {"VZ128", "suma:12,sumas:8"},
        {"VZ69a", "sumas:11"},
        {"VZ100", "sumas:10"},
        {"VZ100a", "sumas:12"},
        {"VZ131", "suma:13"},
        {"VZ138", "suma:13"},
        {"VZ_R_4", "vz3"},
        {"VZ18a", ""},
        {"VZ139a", ""},
        {"VZ14", "(none)"},  // column 4 has no box
        {"VZ138a", "(none)"},
    };
    for (const auto& [binding, calls] : cases)
        EXPECT_EQ(leaves(QString::fromLatin1(binding)), QString::fromLatin1(calls)) << binding;
    for (const char* locked : {"VZ15", "VZ16", "VZ19", "VZ125", "VZ135", "VZ136", "VZ139", "VZ_R_2", "VZ_R_3"}) {
        // Without this flag a locked box missing from the form would pass, since the loop would
        // then check nothing.
        bool found = false;
        for (const auto& b : f.boxes)
            if (b.binding == QLatin1String(locked)) {
                found = true;
                EXPECT_EQ(b.enabledWhile, "never") << locked;
            }
        EXPECT_TRUE(found) << locked;
    }
}

TEST(DansForm, PageButtonsFollowThePageNumbers)
{
    const auto& f = dans::form();
    QStringList tabs, buttons;
    for (const auto& p : f.pages)
        tabs << p.caption;
    // The sequence holds indexes into the pages, not captions, and its order is not that of the
    // tabs: page 2b comes last.
    for (int i : core::taxform::buttonSequence(f.pages))
        buttons << f.pages[size_t(i)].caption;
    EXPECT_EQ(tabs, (QStringList{"Strana 1a", "Strana 1b", "Strana 2a", "Strana 2b", "Strana 3a", "Strana 3b"}));
    EXPECT_EQ(buttons, (QStringList{"Strana 1a", "Strana 1b", "Strana 2a", "Strana 3a", "Strana 3b", "Strana 2b"}));
}

TEST(DansForm, LockedRecordTakesNoComputation)
{
    auto r = settlement();
    r.set(u"BLOKZ", Value(true));
    r.set(dans::cell(1, 1), 1000);
    // Taken after the setup, so only writes made by the calls count. With 1000 in VZ11 an unlocked
    // suma:1 would have something to store.
    const int before = r.writes();
    for (const char* call : {"suma:1", "sumas:1", "vz3", "fill_3b"})
        core::test::runCall(dans::form(), QString::fromLatin1(call), r);
    EXPECT_EQ(r.writes(), before);
}

}  // namespace
