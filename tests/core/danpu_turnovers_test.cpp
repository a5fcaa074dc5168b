// Line 10 of the legal-person return from small OBRATY and UCTY tables.
#include "core/danpu/form.h"
#include "core/danpu/turnovers.h"
#include "journal_fixture.h"
#include "taxform_support.h"

#include "dbf/error.h"
#include "dbf/tableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;
using dbf::FieldDef;
using dbf::Value;
using fixture::day;
using fixture::num;

namespace {

const core::taxform::Form& danpu() { return core::danpu::form(); }

// Amounts are kept as text and converted by fixture::num, so a value such as 100.50 is never
// passed through a binary floating-point number.
struct Turnover {
    QDate date;
    int account;
    const char* debit;
    const char* credit;
};

// A test calls write() to create the files, then open() to put them in the set, and then enters
// page 3. The two steps are separate so that a test can open just one table or change a file in
// between.
class DanpuTurnovers : public ::testing::Test {
protected:
    // Each account pair is UCET and then DRUH, the kind that decides whether its turnovers count.
    void write(const std::vector<std::pair<int, int>>& accounts, const std::vector<Turnover>& turnovers)
    {
        std::vector<fixture::Row> accountRows;
        for (const auto& [ucet, druh] : accounts)
            accountRows.push_back({Value(Decimal(ucet)), Value(Decimal(druh))});
        fixture::writeTable(dir.path(), "UCTY", {FieldDef::numeric("UCET", 6), FieldDef::numeric("DRUH", 1)},
                            accountRows);
        std::vector<fixture::Row> rows;
        for (const Turnover& t : turnovers)
            rows.push_back({Value(t.date), Value(Decimal(t.account)), num(t.debit), num(t.credit)});
        fixture::writeTable(dir.path(), "OBRATY",
                            {FieldDef::date("DATUM"), FieldDef::numeric("UCET", 6), FieldDef::numeric("MD", 14, 2),
                             FieldDef::numeric("DAL", 14, 2)},
                            rows);
    }
    void open()
    {
        set.use(dir.path() + "/OBRATY.DBF", "OBRATY");
        set.use(dir.path() + "/UCTY.DBF", "UCTY");
    }
    // Entering page 3 as the frame runs its fill.
    core::MemoryRecord enterPage3(bool startedByRovak, core::MemoryRecord r = {{"PULL10B", Value(4321)}})
    {
        core::test::runCall(danpu(), "fill_2a", r, {}, &set, startedByRovak);
        return r;
    }
    QTemporaryDir dir;
    dbf::TableSet set;
};

// Kind 7 stands for the cost accounts and kind 6 for the revenue accounts; 311 has kind 1 and must
// not count. Account 999 is left out on purpose, because one case posts to it.
const std::vector<std::pair<int, int>> kAccounts = {{501, 7}, {591, 7}, {592, 7}, {595, 7}, {596, 7}, {597, 7},
                                                    {602, 6}, {311, 1}, {604, 6}};

struct TurnoverCase {
    const char* name;
    std::vector<Turnover> turnovers;
    const char* line10;
};

// Joins the table-building fixture with the parameter interface, so every case runs on its own
// directory and its own set.
class DanpuTurnoverCases : public DanpuTurnovers, public ::testing::WithParamInterface<TurnoverCase> {};

TEST_P(DanpuTurnoverCases, GiveLine10)
{
    write(kAccounts, GetParam().turnovers);
    open();
    EXPECT_EQ(enterPage3(true).number(u"PULL10B"), fixture::dec(GetParam().line10)) << GetParam().name;
}

// Has to stand above kTurnoverCases, which copies it: objects at namespace scope in one file are
// initialised in the order they are defined.
const QDate d2017(2017, 5, 31);
const TurnoverCase kTurnoverCases[] = {
    {"one revenue and one cost account", {{d2017, 602, "100", "1000"}, {d2017, 501, "300", "50"}}, "650"},
    {"the income-tax accounts 591 to 596 take no part",
     {{d2017, 602, "100", "1000"}, {d2017, 501, "300", "50"}, {d2017, 591, "9310", "0"}, {d2017, 592, "70", "0"},
      {d2017, 595, "80", "1"}, {d2017, 596, "90", "0"}},
     "650"},
    {"account 597 counts", {{d2017, 591, "10", "0"}, {d2017, 597, "20", "5"}}, "-15"},
    {"another year counts nothing",
     {{QDate(2016, 12, 31), 602, "0", "1000"}, {QDate(2018, 1, 1), 501, "300", "0"}, {d2017, 604, "0", "1"}}, "1"},
    {"an account UCTY does not list, or of another kind", {{d2017, 999, "0", "1000"}, {d2017, 311, "0", "500"}}, "0"},
    {"a year without turnovers overwrites a typed line with 0", {}, "0"},
    {"halves round to whole crowns", {{d2017, 602, "0", "100.50"}}, "101"},
};

INSTANTIATE_TEST_SUITE_P(Danpu, DanpuTurnoverCases, ::testing::ValuesIn(kTurnoverCases));

// The tables are open and would give 1000, so only the false flag keeps the typed 4321.
TEST_F(DanpuTurnovers, WithoutTheAccountingApplicationLine10StaysAsTyped)
{
    write(kAccounts, {{d2017, 602, "0", "1000"}});
    open();
    EXPECT_EQ(enterPage3(false).number(u"PULL10B"), Decimal(4321));
}

TEST_F(DanpuTurnovers, OnALockedReturnLine10StaysAsTyped)
{
    write(kAccounts, {{d2017, 602, "0", "1000"}});
    open();
    core::MemoryRecord r = enterPage3(true, {{"PULL10B", Value(4321)}, {"BLOKZ", Value(true)}});
    EXPECT_EQ(r.number(u"PULL10B"), Decimal(4321));
    // The write count is checked as well, since a fill that wrote the same 4321 back would pass
    // the comparison above.
    EXPECT_EQ(r.writes(), 0);
}

// Reads the options registered with the action; the fill itself is not run here.
TEST_F(DanpuTurnovers, TheFillShowsItsNoticeWhileItRuns)
{
    EXPECT_EQ(danpu().actions.options("fill_2a")->notice, QString::fromUtf8("Probíhá příprava databáze, čekejte..."));
    EXPECT_FALSE(danpu().actions.options("fill_2a")->fromJournal);
}

TEST_F(DanpuTurnovers, AFailedQueryLeavesLine10AsItWas)
{
    // UCTY not open
    write(kAccounts, {{d2017, 602, "0", "1000"}});
    set.use(dir.path() + "/OBRATY.DBF", "OBRATY");
    core::MemoryRecord r{{"PULL10B", Value(4321)}};
    EXPECT_THROW(core::test::runCall(danpu(), "fill_2a", r, {}, &set, true), dbf::Error);
    EXPECT_EQ(r.number(u"PULL10B"), Decimal(4321));
    EXPECT_EQ(r.writes(), 0);
    // no tables at all
    EXPECT_THROW(core::test::runCall(danpu(), "fill_2a", r, {}, nullptr, true), dbf::Error);
    // The same record went through both failed calls, so the count covers the two together.
    EXPECT_EQ(r.writes(), 0);
}

// Both tables are open here, but OBRATY lacks DAL. The failure then comes from a missing column
// instead of a missing table, and it too must come before any write.
TEST_F(DanpuTurnovers, ATurnoverTableWithoutItsCreditColumnWritesNothing)
{
    fixture::writeTable(dir.path(), "UCTY", {FieldDef::numeric("UCET", 6), FieldDef::numeric("DRUH", 1)},
                        {{Value(Decimal(602)), Value(Decimal(6))}});
    fixture::writeTable(dir.path(), "OBRATY",
                        {FieldDef::date("DATUM"), FieldDef::numeric("UCET", 6), FieldDef::numeric("MD", 14, 2)},
                        {{day(2017, 1, 1), Value(Decimal(602)), num("5")}});
    open();
    core::MemoryRecord r{{"PULL10B", Value(4321)}};
    EXPECT_THROW(core::test::runCall(danpu(), "fill_2a", r, {}, &set, true), dbf::Error);
    EXPECT_EQ(r.writes(), 0);
}

TEST_F(DanpuTurnovers, DeletedTurnoversCountNothingAndThePointersStay)
{
    write(kAccounts, {{d2017, 602, "0", "1000"}, {d2017, 602, "0", "7"}});
    // Record 2, the one with 7, is marked deleted before open(), so the set meets it already
    // deleted.
    dbf::Table::open(dir.path() + "/OBRATY.DBF")->setDeleted(2, true);
    open();
    // The pointer is parked on the deleted record. The sum must skip that record, giving 1000 and
    // not 1007, and still leave the pointer at 2.
    set.cursor(u"OBRATY").goTo(2);
    EXPECT_EQ(core::danpu::profitFromTurnovers(set, 2017), Decimal(1000));
    EXPECT_EQ(set.cursor(u"OBRATY").recno(), 2u);
}

}  // namespace
