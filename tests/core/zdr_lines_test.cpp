// Line computations of the health-insurance overview, values worked out by hand.
#include "core/zdr/fills.h"
#include "core/zdr/form.h"
#include "core/zdr/lines.h"

#include "insurance_fixture.h"

#include <gtest/gtest.h>

using namespace veld::core::zdr;
using veld::core::MemoryRecord;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

namespace fixture = veld::fixture;
using fixture::Fields;
using fixture::LineCase;
using fixture::yearRecord;

const QString Table = QStringLiteral("17DANZDR");

// The line methods, and picking a kind of advance ("kind1" picks kind 1).
const QHash<QString, fixture::LineMethod>& methodsAndKinds()
{
    static const QHash<QString, fixture::LineMethod> all = [] {
        QHash<QString, fixture::LineMethod> m = lineMethods();
        m.insert(QStringLiteral("kind1"), [](veld::core::RecordAccess& r) { pickKind(r, 1); });
        m.insert(QStringLiteral("kind2"), [](veld::core::RecordAccess& r) { pickKind(r, 2); });
        m.insert(QStringLiteral("kind3"), [](veld::core::RecordAccess& r) { pickKind(r, 3); });
        return m;
    }();
    return all;
}

class ZdrLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ZdrLines, ComputeTheirLines) { fixture::expectLines(Table, methodsAndKinds(), GetParam()); }

const LineCase kCases[] = {
    {"12 and 14", "zd12", {{"ZDR1", 500000}, {"ZDR2", 300000}}, {{"ZDR12a", 200000}, {"ZDR12", 100000}}},
    {"14 raised to 9", "zd12", {{"ZDR1", 500000}, {"ZDR2", 300000}, {"ZDR9", 169392}}, {{"ZDR12", 169392}}},
    {"14 of a loss raised to 9 of 0", "zd12", {{"ZDR1", 100000}, {"ZDR2", 150001}},
     {{"ZDR12a", -50001}, {"ZDR12", 0}}},
    {"14 of an odd 12: a half away from zero", "zd12a", {{"ZDR12a", 101}}, {{"ZDR12", 51}}},
    {"14 of 12 typed, raised to 9", "zd12a", {{"ZDR12a", 101}, {"ZDR9", 14116}}, {{"ZDR12", 14116}}},
    {"9 raises 14", "zd9", {{"ZDR6", 12}, {"ZDR12", 100000}}, {{"ZDR9", 169392}, {"ZDR12", 169392}}},
    {"9 lowered leaves 14", "zd9", {{"ZDR6", 0}, {"ZDR9", 169392}, {"ZDR12", 169392}}, {{"ZDR9", 0}, {"ZDR12", 169392}}},
    {"9 below 14", "zd9", {{"ZDR6", 6}, {"ZDR12", 100000}}, {{"ZDR9", 84696}, {"ZDR12", 100000}}},
    {"16 exactly 27 where binary floating point gives 28", "zd16", {{"ZDR12", 200}, {"ZDR4", 12}, {"ZDR5", 12}},
     {{"ZDR16", 27}}},
    {"16 of the minimum base", "zd16", {{"ZDR12", 169392}, {"ZDR4", 12}, {"ZDR5", 12}}, {{"ZDR16", 22868}}},
    {"16 of part of the year with the insurer", "zd16", {{"ZDR12", 100000}, {"ZDR4", 7}, {"ZDR5", 5}},
     {{"ZDR16", 9643}}},
    {"16 without months", "zd16", {{"ZDR12", 100000}, {"ZDR5", 5}, {"ZDR16", 555}}, {{"ZDR16", 0}}},
    {"43 overpaid", "zd43", {{"ZDR41", 25000}, {"ZDR16", 22868}}, {{"ZDR43", 2132}}},
    {"43 in arrears", "zd43", {{"ZDR16", 22868}}, {{"ZDR43", -22868}}},
    {"51 above the minimum clears the kind", "zd51", {{"ZDR12a", 400000}, {"ZDR4", 12}, {"MINZAKLAD", 1}, {"ZDR51a", 9}},
     {{"ZDR51", 2250}, {"ZDR51a", 0}, {"MINZAKLAD", 0}}},
    {"51 rounds up", "zd51", {{"ZDR12a", 100001}, {"ZDR4", 12}}, {{"ZDR51", 563}, {"ZDR51a", 0}}},
    {"51 at exactly the minimum", "zd51", {{"ZDR12a", 359822}, {"ZDR4", 12}, {"MINZAKLAD", 3}},
     {{"ZDR51", 2024}, {"ZDR51a", 0}, {"MINZAKLAD", 0}}},
    {"51 below, kind a", "zd51", {{"ZDR12a", 200000}, {"ZDR4", 12}, {"MINZAKLAD", 1}},
     {{"ZDR51", 2024}, {"ZDR51a", 2024}, {"MINZAKLAD", 1}}},
    {"51 below, kind b", "zd51", {{"ZDR12a", 200000}, {"ZDR4", 12}, {"MINZAKLAD", 2}},
     {{"ZDR51", 1125}, {"ZDR51a", 1125}, {"MINZAKLAD", 2}}},
    {"51 below, kind c", "zd51", {{"ZDR12a", 200000}, {"ZDR4", 12}, {"MINZAKLAD", 3}},
     {{"ZDR51", 0}, {"ZDR51a", 0}, {"MINZAKLAD", 3}}},
    {"51 below, no kind", "zd51", {{"ZDR12a", 200000}, {"ZDR4", 12}, {"ZDR51a", 9}},
     {{"ZDR51", 1125}, {"ZDR51a", 0}, {"MINZAKLAD", 0}}},
    {"51 after a loss is no negative advance", "zd51", {{"ZDR12a", -100000}, {"ZDR4", 12}, {"MINZAKLAD", 2}},
     {{"ZDR51", 0}, {"ZDR51a", 0}, {"MINZAKLAD", 2}}},
    {"51 after a loss, kind a", "zd51", {{"ZDR12a", -100000}, {"ZDR4", 12}, {"MINZAKLAD", 1}},
     {{"ZDR51", 2024}, {"ZDR51a", 2024}}},
    {"51 without months", "zd51", {{"ZDR12a", 200000}, {"ZDR51", 777}, {"ZDR51a", 888}, {"MINZAKLAD", 2}},
     {{"ZDR51", 777}, {"ZDR51a", 888}, {"MINZAKLAD", 2}}},
    {"picking kind a", "kind1", {{"ZDR12a", 200000}, {"ZDR4", 12}}, {{"MINZAKLAD", 1}, {"ZDR51", 2024}, {"ZDR51a", 2024}}},
    {"picking a kind above the minimum clears it", "kind2", {{"ZDR12a", 400000}, {"ZDR4", 12}},
     {{"MINZAKLAD", 0}, {"ZDR51", 2250}, {"ZDR51a", 0}}},
    {"picking a kind without months", "kind3", {{"ZDR12a", 200000}, {"ZDR51", 777}, {"ZDR51a", 888}},
     {{"MINZAKLAD", 3}, {"ZDR51", 777}, {"ZDR51a", 888}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZdrLines, ::testing::ValuesIn(kCases));

TEST(ZdrLines, JournalSumsStayOnALockedRecord)
{
    MemoryRecord r = yearRecord(Table, {{"ZDR1", 7}});
    r.set(u"BLOKZ", true);
    const int before = r.writes();
    prijvyd(r, veld::core::JournalTotals{Decimal(100), Decimal(50)});
    EXPECT_EQ(r.writes(), before);
}

TEST(ZdrLines, JournalSumsRoundUpOrStayWithoutEntries)
{
    MemoryRecord r = yearRecord(Table, {{"ZDR1", 7}, {"ZDR2", 8}});
    prijvyd(r, std::nullopt);
    EXPECT_EQ(r.number(u"ZDR1"), Decimal(7));
    EXPECT_EQ(r.number(u"ZDR2"), Decimal(8));
    prijvyd(r, veld::core::JournalTotals{Decimal::fromUnits(120000001, 2), Decimal::fromUnits(30000010, 2)});
    EXPECT_EQ(r.number(u"ZDR1"), Decimal(1200001));
    EXPECT_EQ(r.number(u"ZDR2"), Decimal(300001));
}

TEST(ZdrLines, MonthBoxesTakeNoneToTwelve)
{
    int seen = 0;
    for (const auto& b : veld::core::zdr::form().boxes) {
        if (!QStringList{"ZDR4", "ZDR5", "ZDR6"}.contains(b.binding))
            continue;
        ++seen;
        ASSERT_TRUE(b.least && b.most) << b.binding.toStdString();
        EXPECT_EQ(*b.least, Decimal(0));
        EXPECT_EQ(*b.most, Decimal(12));
    }
    EXPECT_EQ(seen, 3);
}

TEST(ZdrFills, PageOneTakesTheFirmWholeOrNotAtAll)
{
    MemoryRecord r;
    r.set(u"SYS.NAZEV1", Value(QStringLiteral("Novák a synové, truhlářství a výroba nábytku")));
    r.set(u"SYS.ULICE", Value(QStringLiteral("Palackého 1254/18")));
    r.set(u"SYS.MESTO", Value(QStringLiteral("Kolín")));
    r.set(u"SYS.PSC", Value(QStringLiteral("280 02")));
    r.set(u"SYS.TELEFON", Value(QStringLiteral("321 723 456")));
    r.set(u"SYS.EMAIL", Value(QStringLiteral("novak@example.cz")));
    const auto said = fillPage1(r, QDate(2018, 3, 15));
    EXPECT_EQ(r.text(u"D1"), QString());  // 44 characters into 30: never cut
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].text.contains(QStringLiteral("(pole pojme 30 znaků)"))) << said[0].text.toStdString();
    EXPECT_EQ(r.text(u"D4"), QStringLiteral("321 723 456"));
    EXPECT_EQ(r.text(u"D3"), QStringLiteral("28002"));
    EXPECT_EQ(r.text(u"D2a"), QStringLiteral("Kolín"));
    EXPECT_EQ(r.get(u"D36"), Value(QDate(2018, 3, 15)));
    r.set(u"SYS.PSC", Value(28002));
    fillPage1(r, QDate(2018, 3, 15));
    EXPECT_EQ(r.text(u"D3"), QStringLiteral("28002"));
}

TEST(ZdrLines, EveryMethodByItsName)
{
    QStringList names = lineMethods().keys();
    names.sort();
    EXPECT_EQ(names, (QStringList{"zd12", "zd12a", "zd16", "zd43", "zd51", "zd9"}));
}

}  // namespace
