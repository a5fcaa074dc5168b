// Page fills and box presets of the personal return.
#include "core/dan/fills.h"
#include "core/dan/form.h"
#include "core/dan/lines.h"
#include "taxform_support.h"

#include <gtest/gtest.h>

using namespace veld::core::dan;
using veld::core::MemoryRecord;
using veld::core::test::runCall;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

Value n(long long v) { return Value(Decimal(v)); }
QString t(const MemoryRecord& r, const char* f) { return r.text(QString::fromLatin1(f)); }
// Reads through amount(), as the line methods' tests do, and compares whole numbers, so the
// expected values below can be plain integers.
long long num(const MemoryRecord& r, const char* f) { return amount(r, QString::fromLatin1(f)).toInt64(); }
// Keeps the Decimal, so isZero() tests the stored value itself and not what is left of it after
// toInt64().
Decimal amount_of(const MemoryRecord& r, const char* f) { return amount(r, QString::fromLatin1(f)); }

// A starting record in which D3a is already chosen and the town is too long for its box: 44
// characters against the 40 of D12. A test that expects no message must therefore put in a shorter
// SYS.MESTO first. The two blanks after the tax number and the four-digit postcode are deliberate
// inputs for the copying test.
MemoryRecord firm()
{
    return MemoryRecord{{"SYS.DICO", Value("CZ7001011234  ")},
                     {"SYS.MESTO", Value("Nové Město na Moravě, místní část Zadní Luhy")},
                     {"SYS.ULICE", Value("Dlouhá 12")},
                     {"SYS.PSC", n(1234)},
                     {"SYS.TELEFON", Value("602 123 456")},
                     {"SYS.FAX", Value("")},
                     {"SYS.EMAIL", Value("firma@example.cz")},
                     {"D3a", Value("opravné")}};
}

TEST(DanFillPage1, CopiesTheFirmAndKeepsAChosenReturnType)
{
    MemoryRecord r = firm();
    r.set(u"SYS.MESTO", Value(QString::fromUtf8("Nové Město na Moravě")));
    const auto said = fillPage1(r);
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(t(r, "D1"), "CZ7001011234  ");
    EXPECT_EQ(t(r, "D3a"), QString::fromUtf8("opravné"));  // a corrective return stays one
    EXPECT_EQ(t(r, "D12"), QString::fromUtf8("Nové Město na Moravě"));
    EXPECT_EQ(t(r, "D13"), "Dlouhá 12");
    // The postcode is held as the number 1234 and goes over as five characters, so a missing
    // leading digit shows as a blank in front.
    EXPECT_EQ(t(r, "D15"), " 1234");
    EXPECT_EQ(t(r, "D16a"), "602 123 456");
    EXPECT_EQ(t(r, "D17a"), "");
    EXPECT_EQ(t(r, "D17b"), "firma@example.cz");
    EXPECT_EQ(t(r, "D18"), QString::fromUtf8("ČR"));
}

TEST(DanFillPage1, TheReturnIsOrdinaryWhileNoTypeIsChosen)
{
    // An empty text and one of seven blanks both count as no choice. Each round needs a new
    // record, because the first fill leaves a type in D3a and the second round would then test a
    // chosen one.
    for (const char* chosen : {"", "       "}) {
        MemoryRecord r = firm();
        r.set(u"D3a", Value(QString::fromLatin1(chosen)));
        fillPage1(r);
        EXPECT_EQ(t(r, "D3a"), QString::fromUtf8("řádné")) << '"' << chosen << '"';
    }
    MemoryRecord r = firm();
    r.set(u"D3a", Value(QString::fromUtf8("dodatečné")));
    fillPage1(r);
    EXPECT_EQ(t(r, "D3a"), QString::fromUtf8("dodatečné"));
}

TEST(DanFillPage1, TextsGoOverAsTheyStandOrNotAtAll)
{
    MemoryRecord r = firm();
    r.set(u"SYS.ULICE", Value("  Dlouhá 12"));
    // 44 characters: two blanks, then 42 letters; D12 holds 40
    r.set(u"SYS.MESTO", Value("  " + QString(42, QLatin1Char('M'))));
    // These 40 characters are exactly the beginning of the 44-character town above. That match
    // separates D12 from D17b: a box holding the start of a source that does not fit is emptied,
    // while a box holding some other text is left alone.
    r.set(u"D12", Value("  " + QString(38, QLatin1Char('M'))));  // as an earlier fill cut it
    // 26 characters into the 20 of line 17b
    r.set(u"SYS.EMAIL", Value("novak@truhlarstvi-novak.cz"));
    r.set(u"D17b", Value("jan@novak.cz"));  // typed by the user
    const auto said = fillPage1(r);
    EXPECT_EQ(t(r, "D13"), QString::fromUtf8("  Dlouhá 12"));
    EXPECT_EQ(t(r, "D12"), "");  // never a town cut short
    EXPECT_EQ(t(r, "D17b"), "jan@novak.cz");  // what the user typed instead stays
    // The messages are indexed below, so a wrong count has to end the test here. They come in the
    // order town, then e-mail; the street fits and adds none.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].title, QString::fromUtf8("Údaje firmy"));
    EXPECT_TRUE(said[0].text.contains("(pole pojme 40 znaků)")) << said[0].text.toStdString();
    EXPECT_TRUE(said[1].text.contains(QString::fromUtf8("„novak@truhlarstvi-novak.cz“"))) << said[1].text.toStdString();
    EXPECT_TRUE(said[1].text.contains("(pole pojme 20 znaků)")) << said[1].text.toStdString();
}

TEST(DanFillPage4, CopiesFourLinesAndNoSums)
{
    // D31 starts with 5 to show that the fill overwrites it, and the loss of -2500 must arrive
    // with its sign. D36, D37 and D39 are sums computed by the line methods, so they must still be
    // missing after the fill.
    MemoryRecord r{{"_d_pril2.D204", n(397000)}, {"_d_pril1.D113", n(-2500)}, {"_d_pril2.D210", n(30000)},
                {"_d_pril2.D213", n(4000)}, {"D31", n(5)}};
    fillPage4(r);
    EXPECT_EQ(num(r, "D31"), 397000);
    EXPECT_EQ(num(r, "D32"), -2500);
    EXPECT_EQ(num(r, "D34"), 30000);
    EXPECT_EQ(num(r, "D35"), 4000);
    EXPECT_FALSE(r.has(u"D36"));
    EXPECT_FALSE(r.has(u"D37"));
    EXPECT_FALSE(r.has(u"D39"));
}

TEST(DanFillPage5, Lines58And61)
{
    // D59 takes up a loss on D36 as a positive number: -345 gives 345. The second fill with D36 at
    // 100 has to write 0, otherwise the 345 from the first run would remain.
    MemoryRecord r{{"D55_2", n(4335)}, {"D36", n(-345)}};
    fillPage5(r);
    EXPECT_EQ(num(r, "D56"), 4335);
    EXPECT_EQ(num(r, "D59"), 345);
    EXPECT_FALSE(r.has(u"D58"));
    EXPECT_FALSE(r.has(u"D64"));
    r.set(u"D36", n(100));
    fillPage5(r);
    EXPECT_EQ(num(r, "D59"), 0);
}

TEST(DanFillPage6, BasicCreditSpouseAndLine70)
{
    MemoryRecord r{{"D40_2", n(1)}, {"D42a_1", n(6)}, {"D42a_2", n(12420)}, {"D62_sl", n(1000)}, {"D58", n(60000)}};
    fillPage6(r);
    EXPECT_EQ(num(r, "D40_2"), 24840);
    EXPECT_EQ(num(r, "D42a_1"), 6);  // no spouse named: what was typed stays
    EXPECT_EQ(num(r, "D70_sl"), 1000 + 24840 + 12420);
    EXPECT_EQ(num(r, "D71_sl"), 60000 - 38260);
    r.set(u"T_1_02", Value("Nováková"));
    fillPage6(r);
    EXPECT_EQ(num(r, "D42a_1"), 6);  // a spouse for six months stays one
    EXPECT_EQ(num(r, "D42a_2"), 12420);
    r.set(u"D42a_1", n(0));
    fillPage6(r);
    EXPECT_EQ(num(r, "D42a_1"), 12);
    EXPECT_EQ(num(r, "D42a_2"), 24840);
    EXPECT_EQ(num(r, "D70_sl"), 1000 + 24840 + 24840);
}

// A ZTP/P spouse claims line 65b instead: 65a is not added to it. Credits
// 24 840 (64) + 49 680 (65b) = 74 520, not 99 360.
TEST(DanFillPage6, TheZtpSpouseGetsNoSecondCredit)
{
    for (const auto& [months, amount] : {std::pair{12, 49680}, std::pair{0, 49680}, std::pair{12, 0}}) {
        MemoryRecord r{{"T_1_02", Value("Nováková")}, {"D42b_1", n(months)}, {"D42b_2", n(amount)},
                       {"D58", n(80000)}};
        fillPage6(r);
        EXPECT_TRUE(amount_of(r, "D42a_1").isZero()) << months << " " << amount;
        EXPECT_TRUE(amount_of(r, "D42a_2").isZero()) << months << " " << amount;
        EXPECT_EQ(num(r, "D70_sl"), 24840 + amount);
    }
}

TEST(DanFillPage10, RefundFromTheAccountThatSortsLast)
{
    const QDate today(2018, 3, 15);
    // The blank after "KB" is dropped before the town is joined on, and "KB Praha" then fills the
    // 8 characters of BANKA_1 exactly. The refund is the overpayment with its sign turned: -1500
    // becomes 1500.
    MemoryRecord r{{"D72", n(-1500)}, {"BUC.BANKA", Value("KB ")}, {"BUC.MESTO", Value("Praha")},
                {"BUC.UCET", Value("000019-1234567890/0100")}, {"SYS.MESTO", Value("Brno")}};
    fillPage10(r, today);
    EXPECT_EQ(r.get(u"DEN_1").date(), today);
    EXPECT_EQ(num(r, "CASTKA"), 1500);
    EXPECT_EQ(t(r, "BANKA_1"), "KB Praha");
    EXPECT_EQ(t(r, "BANKA_3"), "");  // 22 characters into 20: never without its bank code
    EXPECT_EQ(t(r, "MISTO"), "Brno");
    EXPECT_EQ(r.get(u"DEN_2").date(), today);

    // Without its leading zeros the account number has 18 characters and fits into 20. The one
    // message expected below is therefore about the bank's name alone.
    r.set(u"BUC.UCET", Value("19-1234567890/0100"));
    r.set(u"BUC.BANKA", Value("Komerční banka"));
    const auto said = fillPage10(r, today);
    EXPECT_EQ(t(r, "BANKA_3"), "19-1234567890/0100");
    EXPECT_EQ(t(r, "BANKA_1"), "KB Praha");  // too long even without its town: not cut, the box keeps its own
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].text.contains(QString::fromUtf8("„Komerční banka Praha“"))) << said[0].text.toStdString();
    r.set(u"BUC.BANKA", Value("ČSOB"));
    EXPECT_TRUE(fillPage10(r, today).empty());
    EXPECT_EQ(t(r, "BANKA_1"), QString::fromUtf8("ČSOB"));  // "ČSOB Praha" is 10 of 8: the town gives way
}

TEST(DanFillPage10, NoOverpaymentTouchesOnlyTheDate)
{
    // A balance of zero is not an overpayment, so the refund fields keep what they hold. The
    // single write counted below is the date DEN_1; the fields given here at construction are not
    // counted.
    MemoryRecord r{{"D72", n(0)}, {"CASTKA", n(700)}, {"BANKA_1", Value("ČSOB")}};
    fillPage10(r, QDate(2018, 1, 2));
    EXPECT_EQ(num(r, "CASTKA"), 700);
    EXPECT_EQ(t(r, "BANKA_1"), QString::fromUtf8("ČSOB"));
    EXPECT_FALSE(r.has(u"DEN_2"));
    EXPECT_EQ(r.writes(), 1);
}

TEST(DanFillPage10, WithoutBankAccountsTheBankFieldsEmpty)
{
    // With no account in the record the old bank texts are cleared, unlike a bank name that is
    // merely too long, which leaves the box as it was. The amount is still written.
    MemoryRecord r{{"D72", n(-10)}, {"BANKA_1", Value("old")}, {"BANKA_3", Value("old")}};
    fillPage10(r, QDate(2018, 1, 2));
    EXPECT_EQ(num(r, "CASTKA"), 10);
    EXPECT_EQ(t(r, "BANKA_1"), "");
    EXPECT_EQ(t(r, "BANKA_3"), "");
}

TEST(DanPresets, Lines36aAnd41a)
{
    // The presets copy D31 over the 7 already in D31a, and carry a negative D36 to D36a with its
    // sign.
    MemoryRecord r{{"D31", n(1000)}, {"D31a", n(7)}, {"D36", n(-50)}};
    presetD31a(r);
    presetD36a(r);
    EXPECT_EQ(num(r, "D31a"), 1000);
    EXPECT_EQ(num(r, "D36a"), -50);
}

TEST(DanFills, LockedRecordChangesNothing)
{
    MemoryRecord r = firm();
    r.set(u"BLOKZ", Value(true));
    r.set(u"D72", n(-100));
    r.set(u"D36", n(-5));
    // Taken after the setup, so that the comparison below counts only what the actions write. D72
    // and D36 are negative to give the fills a refund and a loss they would take up if the record
    // were open.
    const int before = r.writes();
    for (const char* fill : {"fill_1a", "fill_2b", "fill_2c", "fill_3a", "fill_4b", "preset31a", "preset36a"})
        runCall(form(), QString::fromLatin1(fill), r);
    EXPECT_EQ(r.writes(), before);
    EXPECT_EQ(t(r, "D3a"), QString::fromUtf8("opravné"));
}

}  // namespace
