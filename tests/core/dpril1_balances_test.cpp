// Table D of attachment no. 1 over a small bookkeeping worked out by hand.

#include "core/dpril1/balances.h"
#include "core/schema/layouts.h"
#include "journal_fixture.h"

#include "dbf/tableset.h"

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

// Writes the six tables that the balance tests open. The rows sit on the edges of the rules: dates
// on the first and last day of 2017 and just outside it, transfers between cash and bank, a bank
// row without an account, and documents numbered 100000 that the expected sums leave out. The
// assertions quote sums of these rows, so changing an amount or a date here means working the
// expected numbers out again.
void writeBookkeeping(const QString& folder)
{
    const dbf::FieldList journal{FieldDef::date("DATUM"),          FieldDef::character("TYP", 3),
                                 FieldDef::numeric("KOD", 3),        FieldDef::numeric("PRIJEM", 12, 2),
                                 FieldDef::numeric("VYDEJ", 12, 2),  FieldDef::numeric("UCET_P", 2)};
    // The trailing {17} marks the seventeenth row as deleted. It counts rows from 1, so a row
    // inserted above has to move that number too, or the 6666 would enter the cash sums and
    // another row would drop out.
    fixture::writeTable(folder, "DENIK", journal, {
        {day(2017, 1, 1), "PP ", 84, 1000, 0, 0},    // opening cash
        {day(2017, 1, 1), "PP ", 85, 5, 0, 0},       // opening cash
        {day(2017, 1, 1), "B01", 10, 30, 0, 0},      // bank 1 receipt
        {day(2017, 2, 10), "PP ", 82, 40, 0, 1},     // bank 1 -> cash: bank side only
        {day(2017, 3, 5), "H  ", 91, 0, 200, 0},     // cash payment
        {day(2017, 4, 1), "PP ", 81, 70, 0, 0},      // cash receipt
        {day(2017, 4, 2), "PP ", 80, 0, 25, 0},      // cash payment
        {day(2017, 4, 3), "PP ", 83, 0, 15, 1},      // cash -> bank 1
        {day(2017, 6, 1), "C  ", 8, 0, 300, 0},      // valuables bought
        {day(2017, 6, 2), "C  ", 72, 50, 0, 0},      // valuables sold
        {day(2017, 6, 3), "C  ", 17, 0, 20, 0},      // valuables used
        {day(2017, 8, 1), "B02", 95, 0, 50, 0},      // bank 2 payment
        {day(2017, 8, 2), "B07", 10, 1000, 0, 0},    // no account 7
        {day(2017, 9, 9), "PP ", 86, 777, 777, 1},   // another transfer code
        {day(2016, 12, 31), "H  ", 10, 9999, 0, 0},  // previous year
        {day(2018, 1, 1), "H  ", 10, 8888, 0, 0},    // next year
        {day(2017, 5, 5), "H  ", 10, 6666, 0, 0},    // deleted
    }, {17});
    // The accounts are stored in reverse, PORADI 2 before 1, so a result in stored order can be
    // told from a sorted one. Journal rows of TYP B01 go with PORADI 1 and B02 with PORADI 2.
    fixture::writeTable(folder, "BUC", {FieldDef::numeric("PORADI", 2), FieldDef::character("UCET", 23),
                                        FieldDef::numeric("ZALOZENI", 12, 2)},
                        {{2, "19-2000/0800", num("100.25")}, {1, "1000/0100", 500}});
    const dbf::FieldList docs{FieldDef::numeric("DOKLAD", 6), FieldDef::date("DEN_ODES"),
                              FieldDef::numeric("CASTKA", 12, 2)};
    const dbf::FieldList pays{FieldDef::numeric("DOKLAD", 6), FieldDef::date("DATUM"), FieldDef::character("TYP", 3),
                              FieldDef::numeric("CASTKA", 12, 2)};
    // Document 6 is dated on the closing day itself, which shows that the balance date is
    // inclusive: it lifts the year's liabilities from 1000 to 1250.
    fixture::writeTable(folder, "ZAVAZT", docs, {{5, day(2016, 11, 11), 1000}, {6, day(2017, 12, 31), 250},
                                                 {100000, day(2016, 1, 1), 5000}});
    // The PRK payment of 100 is left out of the paid sum, so document 5 counts 600 as paid and not
    // 700. Its date, 1 January, makes the opening balance notice it as well, which would otherwise
    // fall to 900.
    fixture::writeTable(folder, "ZAVAZU", pays, {{5, day(2017, 1, 3), "BAN", 600}, {5, day(2017, 1, 1), "PRK", 100},
                                                 {100000, day(2016, 1, 1), "BAN", 4000}});
    fixture::writeTable(folder, "POHLEDT", docs, {{1, day(2017, 6, 1), 2000}, {2, day(2016, 12, 1), num("400.50")},
                                                  {100000, day(2016, 1, 1), 777}});
    // Of these four payments the year's paid sum takes in just the 500. PRK does not count, the
    // 100 falls in 2018, and the 7 belongs to document 100000.
    fixture::writeTable(folder, "POHLEDU", pays, {{1, day(2017, 7, 1), "BAN", 500}, {1, day(2017, 7, 2), "PRK", 300},
                                                  {1, day(2018, 1, 5), "BAN", 100}, {100000, day(2016, 2, 2), "H  ", 7}});
}

// Gives each test a fresh folder with the bookkeeping and a table set opened on it. The tables
// must be written before openBalanceTables is called.
class Balances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeBookkeeping(dir.path());
        core::dpril1::openBalanceTables(set, dir.path());
    }
    // Members are destroyed in reverse order, so the table set goes first and the folder it reads
    // from is removed after it. Keep dir declared above set.
    QTemporaryDir dir;
    dbf::TableSet set;
};

// Opening balances: a row dated 1 January already counts, later ones do not. Cash is 1000 + 5 from
// codes 84 and 85. Receivable 2 is still open with 400.50, while receivable 1 is not issued until
// June.
TEST_F(Balances, FirstOfJanuary)
{
    const auto m = core::dpril1::balancesAsOf(set, 2017, QDate(2017, 1, 1));
    EXPECT_EQ(m.cash(), Decimal(1005));
    EXPECT_EQ(m.bank(), dec("630.25"));  // 500 + 30, and 100.25
    EXPECT_EQ(m.receivables(), dec("400.50"));
    // Document 5 alone, with nothing paid yet because its BAN payment is dated 3 January. If
    // document 100000 counted, its 5000 less 4000 would make this 2000.
    EXPECT_EQ(m.liabilities(), Decimal(1000));
    ASSERT_EQ(m.banks.size(), 2u);
    EXPECT_EQ(m.banks[0].ucet.trimmed(), "1000/0100");  // in the order UCET
}

// Closing balances, with the parts checked as well as the results so that two errors cannot cancel
// out. Cash is receipts less payments plus valuables added less valuables removed: 1075 - 225 +
// 300 - 70 = 1080. The transfers of 40 and 15 move the bank balance but appear in neither cash
// sum.
TEST_F(Balances, ThirtyFirstOfDecember)
{
    const auto m = core::dpril1::balancesAsOf(set, 2017, QDate(2017, 12, 31));
    EXPECT_EQ(m.cashReceipts, Decimal(1075));  // 1000 + 5 + 70
    EXPECT_EQ(m.cashPayments, Decimal(225));   // 200 + 25
    EXPECT_EQ(m.valuablesAdded, Decimal(300));
    EXPECT_EQ(m.valuablesRemoved, Decimal(70));  // 50 + 20
    EXPECT_EQ(m.cash(), Decimal(1080));
    EXPECT_EQ(m.bank(), dec("555.25"));  // 500 + 30 + 15 - 40, and 100.25 - 50
    EXPECT_EQ(m.receivablesIssued, dec("2400.50"));
    EXPECT_EQ(m.receivablesPaid, Decimal(500));
    EXPECT_EQ(m.liabilitiesIncurred, Decimal(1250));
    EXPECT_EQ(m.liabilitiesPaid, Decimal(600));
}

// Both sets of balances go into one record, fields ending in 1 for the start of the year and in 2
// for its end. Rounding is to the nearest crown with halves going up: 400.50 gives 401, 2400.50 -
// 500 = 1900.50 gives 1901, and 630.25 gives 630.
TEST_F(Balances, FillStoresWholeCrowns)
{
    core::MemoryRecord pril1(core::schema::tableLayout(u"17D_PRIL1").fields);
    ASSERT_TRUE(core::dpril1::fillBalances(set, 2017, pril1, false));
    const std::pair<const char16_t*, int> expected[] = {
        {u"D_31", 1005}, {u"D_41", 630}, {u"D_71", 401}, {u"D_81", 1000},
        {u"D_32", 1080}, {u"D_42", 555}, {u"D_72", 1901}, {u"D_82", 650}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(pril1.number(field), Decimal(value)) << QString::fromUtf16(field).toStdString();
}

// Either condition is enough to refuse: first the flag alone, then BLOKZ alone with the flag off.
// The 7 typed beforehand must survive, and D_32 must stay 0, which rules out a half-finished fill.
TEST_F(Balances, LockedOrStartedByRovakStoresNothing)
{
    core::MemoryRecord pril1(core::schema::tableLayout(u"17D_PRIL1").fields);
    pril1.set(u"D_31", 7);
    EXPECT_FALSE(core::dpril1::fillBalances(set, 2017, pril1, true));
    pril1.set(u"BLOKZ", true);
    EXPECT_FALSE(core::dpril1::fillBalances(set, 2017, pril1, false));
    EXPECT_EQ(pril1.number(u"D_31"), Decimal(7));
    EXPECT_EQ(pril1.number(u"D_32"), Decimal(0));
}

TEST(BalancesEmpty, NoBankAccountGivesZero)
{
    QTemporaryDir dir;
    writeBookkeeping(dir.path());
    // Replaces the accounts written a moment ago with an empty table, before anything is opened.
    // The journal still holds the B01 and B02 rows, so the zero also shows that bank movements
    // without an account add nothing.
    fixture::writeTable(dir.path(), "BUC", {FieldDef::numeric("PORADI", 2), FieldDef::character("UCET", 23),
                                            FieldDef::numeric("ZALOZENI", 12, 2)}, {});
    dbf::TableSet set;
    core::dpril1::openBalanceTables(set, dir.path());
    EXPECT_EQ(core::dpril1::balancesAsOf(set, 2017, QDate(2017, 12, 31)).bank(), Decimal(0));
}

// Cash sums past what 32 or 64 bits of whole crowns hold stay exact; one too
// large for its N(10,0) field is refused naming the real number.
TEST(BalancesLarge, CashSumsStayExactAndTooLargeOnesAreNamed)
{
    // Each case gives three receipts and either a stored value or a refused number. The first sums
    // to 3196031339.10, which is beyond a signed 32-bit integer but still has ten digits. The
    // second sums to 1999999999999.98 and is named after rounding, as 2000000000000.
    struct Case {
        const char* receipts[3];
        const char* stored;   // D_32; empty when refused
        const char* refused;  // the number the message names
    } cases[] = {
        {{"1600000000.40", "1596031338.70", "0"}, "3196031339", ""},
        {{"999999999999.99", "999999999999.99", "0"}, "", "2000000000000"},
        {{"4000000000", "4000000000", "4000000000"}, "", "12000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receipts[0]);
        QTemporaryDir dir;
        writeBookkeeping(dir.path());
        // The amount columns are three places wider than in the common journal, so that these
        // receipts fit and the limit is met in D_32 and not in the source table.
        const dbf::FieldList journal{FieldDef::date("DATUM"),           FieldDef::character("TYP", 3),
                                     FieldDef::numeric("KOD", 3),         FieldDef::numeric("PRIJEM", 15, 2),
                                     FieldDef::numeric("VYDEJ", 15, 2),   FieldDef::numeric("UCET_P", 2)};
        std::vector<fixture::Row> rows;
        // The receipts are dated in June, so they leave the opening cash at zero and reach the
        // closing balance alone.
        for (const char* r : c.receipts)
            rows.push_back({day(2017, 6, 1), "H  ", 10, num(r), 0, 0});
        fixture::writeTable(dir.path(), "DENIK", journal, rows);
        const QString pril1Path = dir.filePath(QStringLiteral("17D_PRIL1.DBF"));
        {
            auto t = dbf::Table::create(pril1Path, core::schema::tableLayout(u"17D_PRIL1").fields);
            t->append({{t->fieldIndex(u"ROK"), Value(2017)}});
        }
        dbf::TableSet set;
        core::dpril1::openBalanceTables(set, dir.path());
        dbf::Cursor& page = set.use(pril1Path, QStringLiteral("PRIL1"));
        // This record stands on a row of a real table, where the other tests use one in memory, so
        // the column width of the DBF comes into play.
        core::CursorRecord pril1(page);
        if (*c.stored) {
            ASSERT_TRUE(core::dpril1::fillBalances(set, 2017, pril1, false));
            EXPECT_EQ(pril1.number(u"D_32"), dec(c.stored));
            continue;
        }
        try {
            core::dpril1::fillBalances(set, 2017, pril1, false);
            // Reached when the call returns normally; without this line a silently stored or cut
            // value would pass the try block unnoticed.
            ADD_FAILURE() << "a sum too large for D_32 was stored";
        } catch (const dbf::Error& e) {
            EXPECT_EQ(e.kind(), dbf::ErrorKind::ValueTooLarge);
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.refused))) << e.message().toStdString();
        }
        EXPECT_EQ(pril1.number(u"D_32"), Decimal(0));  // the record keeps what it held
    }
}

}  // namespace
