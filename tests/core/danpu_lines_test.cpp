// Line methods and page fills of the legal-person return, values worked out by hand.
#include "core/danpu/fills.h"
#include "core/danpu/form.h"
#include "core/danpu/lines.h"
#include "taxform_support.h"

#include "core/schema/layouts.h"

#include <gtest/gtest.h>

using namespace veld::core::danpu;
using veld::core::MemoryRecord;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

const veld::core::taxform::Form& danpu() { return form(); }

// The result of parse() is used without a check, so pass only texts that are valid numbers. Texts
// allow fractions such as "10.60" to be written exactly.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// Amounts are texts because some lines carry two decimal places. A name beginning with "_danpuk."
// belongs to the second table, a plain one to the main table, and the same field name in both
// means two different values. A field in untouched must not be among the inputs, since it has to
// be missing afterwards.
struct LineCase {
    const char* name;
    const char* call;
    std::vector<std::pair<const char*, const char*>> inputs;
    std::vector<std::pair<const char*, const char*>> expected;
    std::vector<const char*> untouched;  // no cascade beyond the line
};

class DanpuLineMethods : public ::testing::TestWithParam<LineCase> {};

TEST_P(DanpuLineMethods, ComputeTheirLineOnly)
{
    const LineCase& c = GetParam();
    MemoryRecord r;
    for (const auto& [f, v] : c.inputs)
        r.set(QString::fromLatin1(f), Value(dec(v)));
    // The call may carry a box after a colon, as in "pull335:334". This tells the method which box
    // was left and can change what it does.
    veld::core::test::runCall(danpu(), QString::fromLatin1(c.call), r);
    // Compared as decimals and not as whole numbers, so a fraction that should have been rounded
    // away makes the row fail.
    for (const auto& [f, v] : c.expected)
        EXPECT_EQ(r.number(QString::fromLatin1(f)), dec(v)) << c.name << ": " << f;
    for (const char* f : c.untouched)
        EXPECT_FALSE(r.has(QString::fromLatin1(f))) << c.name << ": " << f << " was written";
}

const LineCase kLineCases[] = {
    // turnovers of section II
    {"line 70", "pull70",
     {{"PULL20", "100"}, {"PULL30", "200"}, {"PULL40", "300"}, {"PULL50", "400"}, {"PULL60", "5"},
      {"PULL61", "-50"}, {"PULL62B", "45"}, {"PULL10B", "1000"}},
     {{"PULL70", "1000"}}, {"PULL200", "PULL220"}},
    {"line 170", "pull170",
     {{"PULL100", "1"}, {"PULL101", "2"}, {"PULL109", "4"}, {"PULL110", "8"}, {"PULL111", "16"},
      {"PULL112", "32"}, {"PULL120", "64"}, {"PULL130", "128"}, {"PULL140", "256"}, {"PULL150", "512"},
      {"PULL160", "1024"}, {"PULL161", "2048"}, {"PULL162B", "4096"}},
     {{"PULL170", "8191"}}, {"PULL200"}},
    {"line 200", "pull200", {{"PULL10B", "650"}, {"PULL70", "1000"}, {"PULL170", "8191"}},
     {{"PULL200", "-6541"}}, {"PULL220"}},
    {"line 220", "pull220", {{"PULL200", "100000"}, {"PULL201", "1000"}, {"PULL210", "500"}},
     {{"PULL220", "98500"}}, {"PULL250"}},
    {"line 250 reaches lines 242 and 243 in the second table", "pull250",
     {{"PULL220", "98500"}, {"PULL230", "100"}, {"PULL240", "200"}, {"PULL241B", "300"},
      {"_danpuk.PULL242", "400"}, {"_danpuk.PULL243", "500"}, {"PULL242", "7000"}},
     {{"PULL250", "97000"}}, {"PULL270"}},
    // the loss stands on line 220: the deductions reach at most the base
    {"line 250 of a loss carried forward above the base", "pull250",
     {{"PULL220", "100000"}, {"PULL230", "150000"}}, {{"PULL250", "0"}}, {"PULL270"}},
    {"line 250 of a loss", "pull250", {{"PULL220", "-5000"}}, {{"PULL250", "0"}}, {}},
    // line 270 down to whole thousands, never below nothing
    {"line 270 of 999", "pull270", {{"PULL250", "999"}}, {{"PULL270", "0"}}, {"PULL290"}},
    {"line 270 of -1", "pull270", {{"PULL250", "-1"}}, {{"PULL270", "0"}}, {}},
    {"line 270 just above thousands", "pull270", {{"PULL250", "125001"}}, {{"PULL270", "125000"}}, {}},
    {"line 270 less 251 and 260", "pull270", {{"PULL250", "100000"}, {"PULL251", "1500"}, {"PULL260", "3000"}},
     {{"PULL270", "95000"}}, {}},
    {"line 270 of a loss between thousands", "pull270", {{"PULL250", "-1001"}}, {{"PULL270", "0"}}, {}},
    {"line 270 of gifts above the base", "pull270", {{"PULL250", "5000"}, {"PULL260", "6000"}},
     {{"PULL270", "0"}}, {}},
    // line 290 in whole crowns
    {"line 290 of a typed 123", "pull290", {{"PULL270", "123"}, {"PULL280", "19"}}, {{"PULL290", "23"}}, {"PULL310"}},
    {"line 290 rounds half up", "pull290", {{"PULL270", "50"}, {"PULL280", "19"}}, {{"PULL290", "10"}}, {}},
    {"line 290 of a loss is no tax", "pull290", {{"PULL270", "-1000"}, {"PULL280", "19"}}, {{"PULL290", "0"}}, {}},
    {"line 290 at a typed rate", "pull290", {{"PULL270", "95000"}, {"PULL280", "15"}}, {{"PULL290", "14250"}}, {}},
    {"line 310", "pull310", {{"PULL290", "18050"}, {"PULL300", "50"}, {"PULL301B", "1000"}},
     {{"PULL310", "17000"}}, {"PULL330"}},
    {"line 330", "pull330", {{"PULL310", "17000"}, {"PULL320", "500"}}, {{"PULL330", "16500"}}, {"PULL340"}},
    // lines 333 and 335
    {"line 333 rounds up", "pull333", {{"PULL331", "345"}, {"PULL332", "5"}}, {{"PULL333", "18"}}, {"PULL335"}},
    {"line 333 exact", "pull333", {{"PULL331", "1000"}, {"PULL332", "5"}}, {{"PULL333", "50"}}, {}},
    {"line 335", "pull335", {{"PULL333", "18"}, {"PULL334", "20"}}, {{"PULL335", "-2"}}, {"PULL340"}},
    {"leaving 334 not above 333", "pull335:334", {{"PULL333", "18"}, {"PULL334", "18"}}, {{"PULL335", "0"}}, {}},
    {"leaving 334 above 333 keeps 335", "pull335:334", {{"PULL333", "18"}, {"PULL334", "20"}}, {},
     {"PULL335"}},
    {"line 340", "pull340", {{"PULL330", "500"}, {"PULL335", "200"}}, {{"PULL340", "700"}}, {"PULL360", "PULLL2"}},
    {"line 360", "pull360", {{"PULL340", "700"}, {"PULL335", "200"}}, {{"PULL360", "500"}}, {}},
    // sections III to V
    {"section III line 2", "pulll2", {{"PULLL1", "1000"}, {"PULL340", "700"}}, {{"PULLL2", "1700"}}, {"PULLL3"}},
    {"section IV line 3", "pulv3", {{"PULV1", "300"}, {"PULV2", "1000"}}, {{"PULV3", "700"}}, {}},
    {"section IV line 6", "pulv6", {{"PULV4", "1000"}, {"PULV5", "300"}}, {{"PULV6", "-700"}}, {}},
    {"section V overpayment", "puv3", {{"PUV1", "800"}, {"PUV2", "50"}, {"PUV3", "50"}, {"PULL340", "700"}},
     {{"PUV4", "200"}}, {}},
    {"section V underpayment", "puv3", {{"PUV1", "100"}, {"PULL340", "700"}}, {{"PUV4", "-600"}}, {}},
    // attachment tables
    {"table A", "pulla13b",
     {{"PULLA1B", "1"}, {"PULLA2B", "2"}, {"PULLA3B", "3"}, {"PULLA4B", "4"}, {"PULLA5B", "5"}, {"PULLA6B", "6"},
      {"PULLA7B", "7"}, {"PULLA8B", "8"}, {"PULLA9B", "9"}, {"PULLA10B", "10"}, {"PULLA11B", "11"},
      {"PULLA12B", "12"}},
     {{"PULLA13B", "78"}}, {"PULL20", "PULL70"}},
    {"table B", "pullb9",
     {{"PULLB1", "1"}, {"PULLB2", "2"}, {"PULLB3", "4"}, {"PULLB4", "8"}, {"PULLB5", "16"}, {"PULLB5A", "32"},
      {"PULLB6", "64"}, {"PULLB7", "128"}, {"PULLB7A", "256"}, {"PULLB8", "512"}, {"PULLB10", "9999"}},
     {{"PULLB9", "1023"}}, {}},
    {"table E column 4", "pulld84",
     {{"_danpuk.PULLD14", "1"}, {"_danpuk.PULLD24", "2"}, {"_danpuk.PULLD34", "3"}, {"_danpuk.PULLD44", "4"},
      {"_danpuk.PULLD54", "5"}, {"_danpuk.PULLD64", "6"}, {"_danpuk.PULLD74", "7"}, {"_danpuk.PULLD84", "8"}},
     {{"_danpuk.PULLD94", "36"}}, {"PULLD94", "_danpuk.PULLD95"}},
    {"table E column 5", "pulld85", {{"_danpuk.PULLD15", "10"}, {"_danpuk.PULLD85", "5"}},
     {{"_danpuk.PULLD95", "15"}}, {"_danpuk.PULLD94"}},
    {"table F/b column 4", "pullf31",
     {{"PULLF11", "1"}, {"PULLF17", "2"}, {"PULLF23", "4"}, {"PULLF29", "8"}, {"PULLF12", "100"}},
     {{"_danpuk.PULLF31", "15"}}, {"PULLF31", "_danpuk.PULLF32"}},
    {"table F/b column 5", "pullf32", {{"PULLF12", "1"}, {"PULLF18", "2"}, {"PULLF24", "4"}, {"PULLF30", "8"}},
     {{"_danpuk.PULLF32", "15"}}, {}},
    {"table F/c column 4", "pullf31c",
     {{"_danpuk.PULLF11C", "1"}, {"_danpuk.PULLF17C", "2"}, {"_danpuk.PULLF23C", "4"}, {"_danpuk.PULLF29C", "8"},
      {"PULLF11", "1000"}},
     {{"_danpuk.PULLF31C", "15"}}, {}},
    {"table F/c column 5", "pullf32c",
     {{"_danpuk.PULLF12C", "9000000000"}, {"_danpuk.PULLF18C", "2000000000"}, {"_danpuk.PULLF30C", "8"}},
     {{"_danpuk.PULLF32C", "11000000008"}}, {}},
    {"table H", "pullf6", {{"PULLF2", "1000"}, {"PULLF3", "234"}}, {{"PULLF6", "1234"}}, {"PULL300"}},
    // table I: line 3 carries two places, line 4 whole crowns
    {"table I line 4", "pullg4", {{"PULLG1", "100"}, {"PULLG3", "10.60"}}, {{"PULLG4", "111"}}, {"PULLG5", "PULL320"}},
    {"table I line 4 rounds half up", "pullg4", {{"PULLG1", "100"}, {"PULLG3", "0.50"}}, {{"PULLG4", "101"}}, {}},
    {"table I line 5 of both differences", "pullg5",
     {{"PULLG2", "500"}, {"PULLG3", "120.40"}, {"PULLG4", "300"}, {"PULL320", "200"}}, {{"PULLG5", "480"}}, {}},
    {"table I line 5 without positive differences", "pullg5",
     {{"PULLG2", "100"}, {"PULLG3", "120.40"}, {"PULLG4", "100"}, {"PULL320", "200"}}, {{"PULLG5", "0"}}, {}},
    // table J
    {"table J", "pullh",
     {{"PULLH12", "1"}, {"PULLH13", "2"}, {"PULLH52", "10"}, {"PULLH53", "-3"}, {"PULLH103", "7"}},
     {{"PULLH14", "3"}, {"PULLH24", "0"}, {"PULLH54", "7"}, {"PULLH84", "0"}, {"PULLH104", "7"}}, {"PULLI1"}},
};

INSTANTIATE_TEST_SUITE_P(Danpu, DanpuLineMethods, ::testing::ValuesIn(kLineCases));

TEST(DanpuLines, TheTwentyNineMethodsAreRegistered)
{
    // The number is fixed on purpose: a method added to the list or dropped from it fails here
    // until the test is brought into line. The loop then makes sure that the form can run each
    // listed name.
    EXPECT_EQ(lineMethods().size(), 29u);
    for (const LineMethod& m : lineMethods())
        EXPECT_TRUE(danpu().actions.has(QString::fromLatin1(m.name))) << m.name;
}

// A line below follows only when its own inputs are left or a page fill runs it.
TEST(DanpuLines, LeavingLine20ChangesLine70ButNotLine200UntilPage15IsEntered)
{
    MemoryRecord r{{"PULL10B", Value(1000)}, {"PULL20", Value(500)}, {"PULL109", Value(300)},
                   {"PULL200", Value(7)}, {"PULL220", Value(9)}};
    veld::core::test::runCall(danpu(), "pull70", r);
    veld::core::test::runCall(danpu(), "pull170", r);
    EXPECT_EQ(r.number(u"PULL70"), Decimal(500));
    EXPECT_EQ(r.number(u"PULL170"), Decimal(300));
    EXPECT_EQ(r.number(u"PULL200"), Decimal(7));
    veld::core::test::runCall(danpu(), "fill_7a", r);
    EXPECT_EQ(r.number(u"PULL170"), Decimal(300));
    EXPECT_EQ(r.number(u"PULL200"), Decimal(1200));
    EXPECT_EQ(r.number(u"PULL220"), Decimal(9));  // follows only as line 200 is left
}

TEST(DanpuLines, Page16KeepsATypedRateAndRecomputes270And290)
{
    MemoryRecord r{{"PULL250", Value(95999)}, {"PULL270", Value(95000)}, {"PULL280", Value(15)}};
    veld::core::test::runCall(danpu(), "pull290", r);
    EXPECT_EQ(r.number(u"PULL290"), Decimal(14250));
    veld::core::test::runCall(danpu(), "fill_7b", r);
    EXPECT_EQ(r.number(u"PULL280"), Decimal(15)) << "the rate the user typed is his choice";
    EXPECT_EQ(r.number(u"PULL270"), Decimal(95000));
    EXPECT_EQ(r.number(u"PULL290"), Decimal(14250));
    EXPECT_FALSE(r.has(u"PULL310"));
    // A line without a rate gets 19.
    r.set(u"PULL280", Value(0));
    veld::core::test::runCall(danpu(), "fill_7b", r);
    EXPECT_EQ(r.number(u"PULL280"), Decimal(19));
    EXPECT_EQ(r.number(u"PULL290"), Decimal(18050));
}

TEST(DanpuLines, Page18ComputesSectionIIILine2FromLine340)
{
    MemoryRecord r{{"PULLL1", Value(1000)}, {"PULL330", Value(500)}, {"PULL335", Value(200)}};
    veld::core::test::runCall(danpu(), "pull340", r);
    veld::core::test::runCall(danpu(), "fill_8a", r);
    EXPECT_EQ(r.number(u"PULL340"), Decimal(700));
    EXPECT_EQ(r.number(u"PULLL2"), Decimal(1700));
    EXPECT_FALSE(r.has(u"PUV4"));
}

// The last value is expected whether or not the row warns.
struct GiftCase {
    const char* base;   // line 250
    const char* gifts;  // line 260
    bool warns;
    const char* line270;
};

class DanpuGiftWarning : public ::testing::TestWithParam<GiftCase> {};

// Gifts count from 2 000 Kč in total up to 10 % of line 250.
TEST_P(DanpuGiftWarning, WarnsOutsideTheLawsLimits)
{
    MemoryRecord r{{"PULL250", Value(dec(GetParam().base))}, {"PULL260", Value(dec(GetParam().gifts))}};
    const veld::core::taxform::Messages m = veld::core::test::runCall(danpu(), "pull270:260", r);
    ASSERT_EQ(m.size(), GetParam().warns ? 1u : 0u) << GetParam().base << " / " << GetParam().gifts;
    if (GetParam().warns) {
        EXPECT_EQ(m[0].title, QString::fromUtf8("HODNOTA DARU"));
        EXPECT_EQ(m[0].text, QString::fromUtf8("Hodnota darů musí činit alespoň 2 000 Kč a nesmí být větší než 10 % "
                                               "základu daně na ř. 250 !"));
    }
    // the line is computed as typed all the same
    EXPECT_EQ(r.number(u"PULL270"), dec(GetParam().line270));
}

// Both limits are inclusive: for a base of 1000000, gifts of 2000 and of 100000 are silent, while
// 1999 and 100001 warn. No gifts at all give no warning. The rounding to thousands explains two
// results: 1000000 - 100001 = 899999 goes down to 899000, and 1000000 - 1999 = 998001 goes down to
// 998000.
const GiftCase kGiftCases[] = {
    {"1000000", "150000", true, "850000"}, {"1000000", "100000", false, "900000"},
    {"1000000", "100001", true, "899000"}, {"1000000", "2000", false, "998000"},
    {"1000000", "1999", true, "998000"},   {"1000000", "0", false, "1000000"},
};

INSTANTIATE_TEST_SUITE_P(Danpu, DanpuGiftWarning, ::testing::ValuesIn(kGiftCases));

TEST(DanpuLines, LineTwoSeventyWarnsOnlyWhenLineTwoSixtyIsLeft)
{
    // The gifts are above the 10 % limit of 100000, so the missing message comes from the call
    // without a box name and not from a permitted amount. The line itself is the same as with the
    // name.
    MemoryRecord r{{"PULL250", Value(1000000)}, {"PULL260", Value(150000)}};
    EXPECT_TRUE(veld::core::test::runCall(danpu(), "pull270", r).empty());  // entering page 16, leaving 251
    EXPECT_EQ(r.number(u"PULL270"), Decimal(850000));
}

// No attachment table reaches section II.
TEST(DanpuLines, AttachmentTablesReachNothingOfSectionII)
{
    MemoryRecord r{{"PULLG1A", Value(100)}, {"PULLF2", Value(200)}, {"PULLF3", Value(300)}, {"PULLG1", Value(5)},
                   {"PULLG3", Value(Decimal::fromUnits(150, 2))}};
    // The methods run one after the other on a single record, so a write caused by the result of
    // an earlier one would be caught as well. PULL320 is only read by pullg5 and must not come
    // into being through it.
    for (const char* call : {"pullf6", "pullg4", "pullg5", "pulla13b", "pullb9", "pullh"})
        veld::core::test::runCall(danpu(), call, r);
    for (const char* line : {"PULL260", "PULL300", "PULL320", "PULL270", "PULL310", "PULL330", "PULV2", "PULV5"})
        EXPECT_FALSE(r.has(QString::fromLatin1(line))) << line;
}

TEST(DanpuLines, NothingWritesWhileTheReturnIsLocked)
{
    // The names come from the form itself, so an action registered later is covered without a
    // change to this test.
    for (const QString& name : danpu().actions.names()) {
        SCOPED_TRACE(name.toStdString());
        MemoryRecord r{{"BLOKZ", Value(true)}, {"PULL20", Value(5)}, {"SYS.DICO", Value("CZ1")},
                       {"BUC.UCET", Value("1/0100")}};
        veld::core::taxform::RuleContext c(r, nullptr, "pull334");
        c.startedByRovak = true;
        EXPECT_TRUE(danpu().actions.run(name + ":334", c).empty());
        EXPECT_EQ(r.writes(), 0);
        // Asserted for every registered action: an action of this form that asks to run on a
        // locked record will fail here.
        EXPECT_FALSE(danpu().actions.options(name)->passesLock);
    }
}

// ---- page fills

TEST(DanpuFills, Page1OnANewRecordGivesTheYearAndTheOrdinaryReturn)
{
    // Nothing but the two numbers of the firm is given, so every other value below is a default
    // put in by the fill.
    MemoryRecord r{{"SYS.DICO", Value("CZ12345678")}, {"SYS.ICO", Value(12345678)}};
    veld::core::test::runCall(danpu(), "fill_1a", r);
    EXPECT_EQ(r.text(u"PU01"), "CZ12345678");
    EXPECT_EQ(r.number(u"PU05"), Decimal(12345678));
    EXPECT_EQ(r.text(u"PU02"), QString::fromUtf8("řádné"));
    // The period mark starts as a bracket with blanks before it, leaving room for a letter such as
    // the "b" in "b)".
    EXPECT_EQ(r.text(u"PU03A1"), "     )");
    // The default period is the whole calendar year 2017, from its first day to its last.
    EXPECT_EQ(r.get(u"PU03E").date(), QDate(2017, 1, 1));
    EXPECT_EQ(r.get(u"PU03F").date(), QDate(2017, 12, 31));
}

TEST(DanpuFills, Page1KeepsTheReturnTypeTheUserChose)
{
    // A corrective return must survive each entry of the page; the default goes in only while the
    // type is empty.
    MemoryRecord r{{"PU02", Value("opravné")}};
    veld::core::test::runCall(danpu(), "fill_1a", r);
    EXPECT_EQ(r.text(u"PU02"), QString::fromUtf8("opravné"));
}

TEST(DanpuFills, Page1KeepsThePeriodTheUserGave)
{
    // A period that runs across two calendar years differs from the default in both dates, so
    // either one being overwritten would show.
    MemoryRecord r{{"PU03A1", Value("b)")}, {"PU03E", Value(QDate(2017, 7, 1))}, {"PU03F", Value(QDate(2018, 6, 30))}};
    veld::core::test::runCall(danpu(), "fill_1a", r);
    EXPECT_EQ(r.text(u"PU03A1"), "b)");
    EXPECT_EQ(r.get(u"PU03E").date(), QDate(2017, 7, 1));
    EXPECT_EQ(r.get(u"PU03F").date(), QDate(2018, 6, 30));
}

TEST(DanpuFills, Page1OfALockedReturnKeepsTheReturnType)
{
    // Here the chosen type and the lock both protect the field, and the result must be the same as
    // on an open record.
    MemoryRecord r{{"BLOKZ", Value(true)}, {"PU02", Value("dodatečné")}};
    veld::core::test::runCall(danpu(), "fill_1a", r);
    EXPECT_EQ(r.text(u"PU02"), QString::fromUtf8("dodatečné"));
}

TEST(DanpuFills, Page2FillsTheSeatTheAnswersWhileEmptyAndTheFirstAccount)
{
    // The town and the street are longer than their boxes. PU10 already holds an answer, while
    // PU08, PU11 and PU12 are empty and get their defaults, so the two cases are seen in one run.
    MemoryRecord r{{"SYS.MESTO", Value("Frýdek-Místek Lískovec")}, {"SYS.ULICE", Value("Na Příkopě velmi dlouhá 12")},
                   {"SYS.PSC", Value(73801)}, {"SYS.TELEFON", Value("558 123 456")}, {"PU10", Value("Ne")},
                   {"BUC.UCET", Value("19-123/0100")}};
    const auto said = veld::core::test::runCall(danpu(), "fill_1b", r);
    // too long for their boxes: not cut, and each said
    EXPECT_EQ(r.text(u"PU06A"), "");
    EXPECT_EQ(r.text(u"PU06D"), "");
    // The count is settled before the messages are indexed. The town is reported before the
    // street, and each text quotes the full value, so the user can see what did not go over.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_TRUE(said[0].text.contains(QString::fromUtf8("„Frýdek-Místek Lískovec“"))) << said[0].text.toStdString();
    EXPECT_TRUE(said[1].text.contains(QString::fromUtf8("„Na Příkopě velmi dlouhá 12“"))) << said[1].text.toStdString();
    EXPECT_EQ(r.text(u"PU06B"), "73801");
    EXPECT_EQ(r.text(u"PU06C"), "558 123 456");
    EXPECT_EQ(r.text(u"PU06G"), QString::fromUtf8("ČR"));
    EXPECT_EQ(r.text(u"PU08"), "Ano");
    EXPECT_EQ(r.text(u"PU10"), "Ne");
    EXPECT_EQ(r.text(u"PU11"), "Ano");
    EXPECT_EQ(r.text(u"PU12"), "Ne");
    EXPECT_EQ(r.text(u"PU07"), "19-123/0100");
}

TEST(DanpuFills, Page2WithAnEmptyBucKeepsTheAccount)
{
    // With no account to copy, the one already on the return stays. The personal return's page 10
    // behaves differently and empties its bank fields in that case.
    MemoryRecord r{{"PU07", Value("1/0300")}};
    veld::core::test::runCall(danpu(), "fill_1b", r);
    EXPECT_EQ(r.text(u"PU07"), "1/0300");
}

TEST(DanpuFills, Page5Page19AndThe19PercentRate)
{
    MemoryRecord r{{"PU01", Value("CZ12345678")}};
    veld::core::test::runCall(danpu(), "fill_3a", r);
    EXPECT_EQ(r.text(u"PULLA"), "CZ12345678");
    // The context is built here and not through runCall() so that the date can be fixed; the
    // signing date must come from it and not from the clock of the machine.
    veld::core::taxform::RuleContext c(r);
    c.today = QDate(2018, 3, 15);
    danpu().actions.run("fill_8b", c);
    EXPECT_EQ(r.get(u"DEN_1").date(), QDate(2018, 3, 15));
}

}  // namespace

namespace {

// ---- the tables

TEST(DanpuTables, LoadAndNameOnlyRegisteredActionsAndFieldsOfTheTwoTables)
{
    const auto& f = danpu();
    // Later lines index the pages up to the nineteenth, so a shorter list has to end the test
    // here.
    ASSERT_EQ(f.pages.size(), 19u);
    EXPECT_TRUE(f.unknownCalls().isEmpty()) << f.unknownCalls().join("\n").toStdString();
    // Pages are counted from 1 on the form but from 0 in the list, so this is page 10. Its table
    // matters below, because boxes on such a page may name fields of the second table without a
    // prefix.
    EXPECT_EQ(f.pages[9].table, QString::fromLatin1(SecondAlias));
    const auto& main = veld::core::schema::tableLayout(u"17DANPU");
    const auto& second = veld::core::schema::tableLayout(u"17DANPUK");
    for (const auto& b : f.boxes) {
        if (b.binding.isEmpty())
            continue;
        // The prefix decides first, and the table of the page is asked only without one. The field
        // name proper starts after the eight characters of "_danpuk.", which is what mid(8)
        // removes before the layout is searched.
        const bool aliased = b.binding.startsWith(QLatin1String("_danpuk."));
        const bool onSecond = aliased || f.pages[size_t(b.page - 1)].table == QLatin1String("_danpuk");
        const QString field = aliased ? b.binding.mid(8) : b.binding;
        // A negative index means that the layout has no such field, as happens when a binding is
        // misspelt or the wrong table is taken.
        EXPECT_GE((onSecond ? second : main).fieldIndex(field), 0) << b.binding.toStdString();
    }
    // Each page's fill, in page order.
    const char* fills[] = {"fill_1a", "fill_1b", "fill_2a", "", "fill_3a", "", "", "", "", "", "", "", "",
                           "", "fill_7a", "fill_7b", "", "fill_8a", "fill_8b"};
    // An empty text stands for a page without a fill. Position matters: the fifteenth entry is
    // fill_7a, the one the tests above run for entering page 15.
    for (size_t i = 0; i < 19; ++i)
        EXPECT_EQ(f.pages[i].fill, QString::fromLatin1(fills[i])) << f.pages[i].caption.toStdString();
}

}  // namespace

namespace {

// Each total of tables E and F stands under the column it sums, below its rows.
TEST(DanpuTables, EveryTotalStandsUnderTheColumnItSums)
{
    const auto& f = danpu();
    // The places are in the same order as the boxes, so one index serves both lists in the lookup
    // below.
    const auto places = veld::core::taxform::placeBoxes(f.boxes);
    // Finds a box by its binding whatever the case. A missing box is reported as a failure and
    // gives an empty place, so the test goes on and can name further ones.
    auto at = [&](const QString& binding) {
        for (size_t i = 0; i < f.boxes.size(); ++i)
            if (f.boxes[i].binding.compare(binding, Qt::CaseInsensitive) == 0)
                return places[i];
        ADD_FAILURE() << "no box " << binding.toStdString();
        return veld::core::taxform::Place{};
    };
    struct Total {
        QString total;
        QStringList rows;
    };
    // The names are bindings as the boxes carry them. In table F/b the totals belong to the second
    // table while the rows above them are in the main one, so the prefix has to be given for the
    // totals alone.
    const Total totals[] = {
        {"pulld94", {"pulld14", "pulld24", "pulld34", "pulld44", "pulld54", "pulld64", "pulld74", "pulld84"}},
        {"pulld95", {"pulld15", "pulld25", "pulld35", "pulld45", "pulld55", "pulld65", "pulld75", "pulld85"}},
        {"_danpuk.pullf31", {"pullf11", "pullf17", "pullf23", "pullf29"}},
        {"_danpuk.pullf32", {"pullf12", "pullf18", "pullf24", "pullf30"}},
        {"_danpuk.pullf31c", {"_danpuk.pullf11c", "_danpuk.pullf17c", "_danpuk.pullf23c", "_danpuk.pullf29c"}},
        {"_danpuk.pullf32c", {"_danpuk.pullf12c", "_danpuk.pullf18c", "_danpuk.pullf24c", "_danpuk.pullf30c"}},
    };
    for (const Total& t : totals)
        for (const QString& row : t.rows) {
            // The total must share the column of every row it sums and lie in a later row. A box
            // moved into the neighbouring column would make the printed sum appear to belong to
            // other figures.
            EXPECT_EQ(at(row).column, at(t.total).column) << row.toStdString();
            EXPECT_LT(at(row).row, at(t.total).row) << row.toStdString();
        }
    // Table F/c's rows stand under F/b's columns.
    EXPECT_EQ(at("_danpuk.pullf7c").column, at("pullf7").column);
}

}  // namespace
