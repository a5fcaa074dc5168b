// Lines that follow their inputs on the personal return, the social overview
// and the road tax, as a user meets them: a line changed on an early page
// shows in the lines of a later page reached by a click on its tab; a line
// computed from another line computed on leave follows it at once; a kept
// record whose line disagrees with its inputs opens with the line agreeing.
#include "dan_typing_support.h"
#include "program_support.h"

#include "ui/forms/dansil/dansil.h"
#include "ui/forms/soc/soc.h"
#include "ui/framework/mainpageframe.h"

#include <QScrollArea>

using namespace veld;
using namespace veld::ui;
using namespace veld::ui::test;
using dbf::Decimal;

namespace {

struct Returns : TypedDan {
    shell::ScopedForm registeredSoc{QStringLiteral("soc"), [] { return forms::newSocForm(); }};
    shell::ScopedForm registeredDansil{QStringLiteral("dansil"), [] { return forms::newDansilForm(); }};

    Decimal amount(const char* table, const char* field) const { return stored(table, field).number(); }
};

// Pages (0-based) of the personal return.
constexpr int Dan2b = 3, Dan2c = 4, Dan3b = 6, Dan3c = 7;

TEST(TaxFormLinesFollow, ThePersonalReturnsBaseAndBonusReachTheLaterPagesByTheirTabs)
{
    Returns p;
    p.run([&] {
        TaxForm* form = p.open();
        ASSERT_NE(form, nullptr);
        Returns::clickTab(form, Dan2b);
        // Line 36a's box totals line 41 only; lines 42 and 45 follow it all the same.
        Returns::typeInto(form, "d31a", "100000");
        Returns::clickTab(form, Dan2c);
        EXPECT_EQ(p.amount("17DAN", "D37"), Decimal(100000));
        EXPECT_EQ(p.amount("17DAN", "D39"), Decimal(100000));
        // no deductions: 55 = 45; 56 rounded down to hundreds; 57 = 15 % of 56
        EXPECT_EQ(Returns::shown(form, "d53_2"), "100 000");
        EXPECT_EQ(p.amount("17DAN", "D54_2"), Decimal(100000));
        EXPECT_EQ(Returns::shown(form, "d55_2"), "15 000");
        EXPECT_EQ(p.amount("17DAN", "D55_2"), Decimal(15000));

        // Entering page 2c took line 57 into line 58: the tax of line 60 is
        // 15 000, and line 71 with it, the basic credit not being claimed.
        // A first child for twelve months: 72 = 12 x 1 117 = 13 404, all of it
        // a reduction of the tax (73 = 13 404, 74 = 1 596), no bonus (75 = 0),
        // and line 91 is what is left to pay, without lines 72 to 75 being left.
        Returns::clickTab(form, Dan3b);
        Returns::typeInto(form, "t_1_31", "12");
        Returns::clickTab(form, Dan3c);
        EXPECT_EQ(p.amount("17DAN", "D71_sl"), Decimal(15000));
        EXPECT_EQ(p.amount("17DAN", "DT74"), Decimal(13404));
        EXPECT_EQ(p.amount("17DAN", "DT75"), Decimal(13404));
        EXPECT_EQ(p.amount("17DAN", "DT76"), Decimal(1596));
        EXPECT_EQ(p.amount("17DAN", "DT77"), Decimal(0));
        EXPECT_EQ(p.amount("17DAN", "D72"), Decimal(1596));
        EXPECT_EQ(Returns::shown(form, "d72"), "1 596");
    });
}

constexpr int SocMain = 2;

TEST(TaxFormLinesFollow, TheSocialOverviewsMinimumBaseFollowsTheTaxBase)
{
    Returns p;
    p.run([&] {
        TaxForm* form = p.open(QStringLiteral("Sociální pojištění podnikatele"), QStringLiteral("SOC"));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(p.stored("17DANSOC", "TYP"), dbf::Value(1)) << "main activity only: page 1c of TYP 1";
        Returns::clickTab(form, SocMain);
        Returns::typeInto(form, "O4D", "12");
        Returns::typeInto(form, "O3", "200000");
        // 29 = 200 000 / 12 = 16 667; 31 = half of 26 = 100 000; 33 = 31
        // between the year's minimum 84 696 and maximum 1 355 136, without
        // line 31 being left.
        EXPECT_EQ(p.amount("17DANSOC", "O5A"), Decimal(16667));
        EXPECT_EQ(p.amount("17DANSOC", "O6"), Decimal(100000));
        EXPECT_EQ(p.amount("17DANSOC", "O7A"), Decimal(100000));
        EXPECT_EQ(Returns::shown(form, "O7A"), "100 000");
        // Half a year: 31 stays the half of 26, the minimum is 6 x 7 058.
        Returns::typeInto(form, "O4D", "6");
        EXPECT_EQ(p.amount("17DANSOC", "O5A"), Decimal(33333));
        EXPECT_EQ(p.amount("17DANSOC", "O7A"), Decimal(100000));
        Returns::typeInto(form, "O3", "60000");
        EXPECT_EQ(p.amount("17DANSOC", "O6"), Decimal(30000));
        EXPECT_EQ(Returns::shown(form, "O7A"), "42 348");
        EXPECT_EQ(p.amount("17DANSOC", "O7A"), Decimal(42348));
    });
}

constexpr int Dansil2b = 3;

TEST(TaxFormLinesFollow, TheRoadTaxsKeptHeaderOpensWithLine30cFollowingItsInputs)
{
    Returns p;
    const QString entry = QStringLiteral("Silniční daň");
    p.run([&] {
        TaxForm* form = p.open(entry, QStringLiteral("DANSIL"));
        ASSERT_NE(form, nullptr);
        p.close(form);
        // The header record as a program that did not follow the lines kept it.
        p.storeElsewhere("17SILDAN", "D30A", dbf::Value(Decimal(900)));
        p.storeElsewhere("17SILDAN", "D30B", dbf::Value(Decimal(500)));
        p.storeElsewhere("17SILDAN", "D30C", dbf::Value(Decimal(0)));
        form = p.open(entry, QStringLiteral("DANSIL"));
        ASSERT_NE(form, nullptr);
        Returns::clickTab(form, Dansil2b);
        EXPECT_EQ(Returns::shown(form, "D30c"), "400");
        EXPECT_EQ(p.amount("17SILDAN", "D30C"), Decimal(400));
        Returns::typeInto(form, "D30b", "1000");
        EXPECT_EQ(p.amount("17SILDAN", "D30C"), Decimal(-100));
    });
}

}  // namespace
