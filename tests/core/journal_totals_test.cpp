// The journal scan over a small journal worked out by hand: categories found
// and missing, the codes 77 and 78, transfers and the year's limits.

#include "core/journal/journaltotals.h"
#include "journal_fixture.h"

#include "dbf/error.h"
#include "dbf/tableset.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;
using dbf::FieldDef;
using dbf::Value;
using fixture::day;
using fixture::dec;
using fixture::num;

namespace {

// Categories 1..4, 91, 93, 96 and 99 exist; 5 and 95 do not.
// Codes: 10..40 -> 1..4, 77 -> 3, 78 -> 91, 50 -> 5, 60 -> 91, 61 -> 93,
// 62 -> 96, 63 -> 99, 64 -> 95; code 99 is missing from JKODY.
void writeJournal(const QString& folder)
{
    fixture::writeTable(folder, "JVYKAZ", {FieldDef::numeric("VYKAZ", 3), FieldDef::character("NAZEV", 20)},
                        {{1, "zboží"}, {2, "výrobky"}, {3, "ostatní"}, {4, "úprava"},
                         {91, "materiál"}, {93, "mzdy"}, {96, "úprava"}, {99, "jiné"}});
    fixture::writeTable(folder, "JKODY", {FieldDef::numeric("KOD", 3), FieldDef::numeric("VYKAZ", 3)},
                        {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {77, 3}, {78, 91}, {50, 5},
                         {60, 91}, {61, 93}, {62, 96}, {63, 99}, {64, 95}});
    const dbf::FieldList fields{FieldDef::date("DATUM"), FieldDef::character("TYP", 3), FieldDef::numeric("KOD", 3),
                                FieldDef::numeric("ZAPP", 12, 2), FieldDef::numeric("ODPV", 12, 2)};
    fixture::writeTable(folder, "DENIK", fields,
                        {
                            {day(2017, 1, 1), "H  ", 10, num("1000.50"), 0},   // income 1000.50
                            {day(2017, 2, 3), "B01", 20, 2000, 0},             // income 2000
                            {day(2017, 3, 4), "HS ", 30, num("300.25"), 0},    // income 300.25
                            {day(2017, 4, 5), "H  ", 40, 40, 0},               // income 40
                            {day(2017, 5, 6), "H  ", 77, 500, 0},              // +500 -500
                            {day(2017, 6, 7), "B01", 78, 70, 80},              // expense 80, income -70
                            {day(2017, 7, 8), "H  ", 50, 999, 0},              // category 5 not listed
                            {day(2017, 8, 9), "H  ", 60, 11, num("600.10")},   // expense 600.10 only
                            {day(2017, 9, 10), "H  ", 61, 0, 610},             // expense 610
                            {day(2017, 10, 11), "H  ", 62, 0, num("62.40")},   // expense 62.40
                            {day(2017, 11, 12), "H  ", 63, 630, 630},          // category 99
                            {day(2017, 11, 13), "H  ", 64, 0, 640},            // category 95 not listed
                            {day(2017, 12, 1), "PP ", 10, 5000, 0},            // transfer
                            {day(2017, 12, 2), "PP ", 60, 0, 5000},            // transfer
                            {day(2017, 12, 3), "H  ", 99, 900, 900},           // code missing
                            {day(2016, 12, 31), "H  ", 10, 7000, 0},           // previous year
                            {day(2018, 1, 1), "H  ", 60, 0, 8000},             // next year
                            {day(2017, 12, 31), "H  ", 10, 10000, 0},          // deleted
                            {Value(QDate()), "H  ", 10, 123, 0},               // no date
                            {day(2019, 5, 5), "PP ", 10, 50, 0},               // 2019: a transfer only
                            {day(2020, 5, 5), "H  ", 78, num("70.50"), 0},     // 2020: interest only
                        },
                        {18});
}

class JournalTotalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeJournal(dir.path());
        core::openJournalTables(set, dir.path());
    }
    QTemporaryDir dir;
    dbf::TableSet set;
};

TEST_F(JournalTotalsTest, CountsCategoriesAndCodesOfTheYear)
{
    const auto totals = core::journalTotals(set, 2017);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->income, dec("3270.75"));  // 1000.50 + 2000 + 300.25 + 40 + 500 - 500 - 70
    EXPECT_EQ(totals->expenses, dec("1352.50"));  // 80 + 600.10 + 610 + 62.40
    EXPECT_EQ(totals->incomeCrowns(), Decimal(3271));
    EXPECT_EQ(totals->expensesCrowns(), Decimal(1353));
}

TEST_F(JournalTotalsTest, AYearWithoutEntriesGivesNothing)
{
    EXPECT_FALSE(core::journalTotals(set, 2015));
}

TEST_F(JournalTotalsTest, TransfersOnlyGiveZero)
{
    const auto totals = core::journalTotals(set, 2019);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->income, Decimal(0));
    EXPECT_EQ(totals->expenses, Decimal(0));
}

TEST_F(JournalTotalsTest, InterestAloneGivesNegativeIncomeRoundedUp)
{
    const auto totals = core::journalTotals(set, 2020);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->income, dec("-70.50"));
    EXPECT_EQ(totals->incomeCrowns(), Decimal(-70));
}

TEST_F(JournalTotalsTest, LeavesTheJournalPointerAlone)
{
    dbf::Cursor& journal = set.cursor(u"DENIK");
    journal.goTo(3);
    core::journalTotals(set, 2017);
    EXPECT_EQ(journal.recno(), 3u);
}

// Categories kept with a decimal place: 2.0 and 93.0 count, 2.5 and 93.5 lie
// between the listed ones and count for nothing.
// A date that is no date is damage: the scan reports it as reading the field
// does (the file, the record, the field) and gives no totals.
TEST(JournalDamage, ADamagedDateIsReportedAndNothingIsComputed)
{
    for (const char* damaged : {"2017XX06", "20170230", "2016  01"}) {
        QTemporaryDir dir;
        writeJournal(dir.path());
        QFile file(dir.path() + "/DENIK.DBF");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf("20170405");  // record 4
        ASSERT_GT(at, 0);
        bytes.replace(at, 8, damaged);
        file.seek(0);
        file.write(bytes);
        file.close();

        dbf::TableSet set;
        core::openJournalTables(set, dir.path());
        QString fromField, fromTotals;
        try {
            set.cursor(u"DENIK").table().value(4, u"DATUM");
        } catch (const dbf::Error& e) {
            fromField = e.message();
        }
        try {
            core::journalTotals(set, 2017);
        } catch (const dbf::Error& e) {
            EXPECT_EQ(e.kind(), dbf::ErrorKind::Damaged);
            fromTotals = e.message();
        }
        EXPECT_FALSE(fromField.isEmpty()) << damaged;
        EXPECT_EQ(fromTotals, fromField) << damaged;
        EXPECT_TRUE(fromTotals.contains(QStringLiteral("záznam 4, pole DATUM"))) << fromTotals.toStdString();
        EXPECT_TRUE(fromTotals.contains(QStringLiteral("DENIK.DBF"))) << fromTotals.toStdString();
    }
}

TEST(JournalCategories, OnlyTheListedWholeCategoriesCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fixture::writeTable(dir.path(), "JVYKAZ", {FieldDef::numeric("VYKAZ", 4, 1)},
                        {{num("2.0")}, {num("2.5")}, {num("93.0")}, {num("93.5")}});
    fixture::writeTable(dir.path(), "JKODY", {FieldDef::numeric("KOD", 3), FieldDef::numeric("VYKAZ", 4, 1)},
                        {{20, num("2.0")}, {25, num("2.5")}, {61, num("93.0")}, {65, num("93.5")}});
    fixture::writeTable(dir.path(), "DENIK",
                        {FieldDef::date("DATUM"), FieldDef::character("TYP", 3), FieldDef::numeric("KOD", 3),
                         FieldDef::numeric("ZAPP", 12, 2), FieldDef::numeric("ODPV", 12, 2)},
                        {{day(2017, 2, 1), "H  ", 20, 100, 0},
                         {day(2017, 2, 2), "H  ", 25, 1000, 1000},
                         {day(2017, 2, 3), "H  ", 61, 0, 30},
                         {day(2017, 2, 4), "H  ", 65, 3000, 3000}});
    dbf::TableSet set;
    core::openJournalTables(set, dir.path());
    const auto totals = core::journalTotals(set, 2017);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->income, Decimal(100));
    EXPECT_EQ(totals->expenses, Decimal(30));
}

TEST(JournalTables, MissingTableIsNamed)
{
    QTemporaryDir dir;
    dbf::TableSet set;
    try {
        core::openJournalTables(set, dir.path());
        FAIL() << "no error";
    } catch (const dbf::Error& e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains("JVYKAZ.DBF"));
    }
}

}  // namespace
