// The filing file byte for byte against files checked by hand, and an outside
// XML reader's word that they are well-formed.

#include "dpfdp5_fixture.h"
#include "golden_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;
using dbf::Value;
using fixture::ReturnRecords;

namespace {


// Every record type, with the traps of the record table: a child with a
// surname only, a partner with a first name only, a § 10 row with amounts
// but no kind, a share of 50, a fax shorter than 14 characters, texts with
// XML specials, a tab and characters windows-1250 lacks.
ReturnRecords fullReturn()
{
    ReturnRecords r;
    auto& d = r.dan;
    d.set(u"D3a", QStringLiteral("dodatečné"));
    d.set(u"D3b", QDate(2018, 2, 14));
    d.set(u"D1a", "452");
    d.set(u"D1_ufo", "2109");
    d.set(u"D1", "CZ7501011234  ");
    d.set(u"D2", "750101/1234");
    d.set(u"D4a", "A ");
    d.set(u"D5", true);
    d.set(u"D5a", false);
    d.set(u"D6", QStringLiteral("Novák"));
    d.set(u"D7", QStringLiteral("Novák"));
    d.set(u"D8", QStringLiteral("Jiří"));
    d.set(u"D9", "Ing.");
    d.set(u"D10", QStringLiteral("ČR"));
    d.set(u"D12", QStringLiteral("Kolín"));
    d.set(u"D13", QStringLiteral("Havlíčkova"));
    d.set(u"D14a", "123");
    d.set(u"D14b", "4a");
    d.set(u"D15", "28002");
    d.set(u"D16a", "321 123 456");
    d.set(u"D17a", "321 654");
    d.set(u"D17b", "novak@example.cz");
    d.set(u"D18", QStringLiteral("Česko"));
    d.set(u"D29a", 1250000);
    d.set(u"D30", true);
    d.set(u"D31", 0);
    d.set(u"D32", 180000);
    d.set(u"D36", 180000);
    d.set(u"D39", 180000);
    d.set(u"D46", QDate(2018, 3, 20));
    d.set(u"D53_2", 150000);
    d.set(u"D54_2", 150000);
    d.set(u"D55_2", 22500);
    d.set(u"D56", 22500);
    d.set(u"D58", 22500);
    d.set(u"D40_2", 24840);
    d.set(u"D52_1", 3);
    d.set(u"D52_2", 900);
    d.set(u"D52_3", "dary\tspolku");
    d.set(u"D66", 1000);
    d.set(u"D72", -7340);
    d.set(u"T_1_02", QStringLiteral("Nováková"));
    d.set(u"T_1_02_jm", "Marie");
    d.set(u"T_1_03", "785512/1234");
    d.set(u"T_1_11", "Jan");
    d.set(u"T_1_11a", QStringLiteral("Novák"));
    d.set(u"T_1_21", "100101/1234");
    d.set(u"T_1_31", 12);
    d.set(u"T_1_12a", QStringLiteral("Nováková"));  // no first name: not written
    d.set(u"T_1_13", "Eva");
    d.set(u"T_1_13a", QStringLiteral("Nováková"));
    d.set(u"T_1_53", 12);
    d.set(u"T_1_35", 12);
    d.set(u"DT74", 15204);
    d.set(u"D_2A", 2);
    d.set(u"D_2B", 1);
    d.set(u"D_2K0", 1);
    d.set(u"D_2M", 4);
    d.set(u"FOSOBA35a", "Petr");
    d.set(u"FOSOBA35", QStringLiteral("Černý"));
    d.set(u"VZTAH35", "zmocněnec");
    d.set(u"ZAST_TYP", QStringLiteral("fyzická"));
    d.set(u"KOD35", "2a");
    d.set(u"DANPOR35", QDate(1960, 5, 1));
    d.set(u"JMENO35", QStringLiteral("Dvořák \"& syn\""));
    d.set(u"ZAST_JMENO", "Pavel");
    d.set(u"ZAST_EV_CISLO", "1234");
    d.set(u"CASTKA", 7340);
    d.set(u"BANKA_1", "KB Kolin");
    d.set(u"BANKA_3", "19-123456789");
    d.set(u"BANKA_4", "0100");

    auto& p = r.pril1;
    p.set(u"JU", true);
    p.set(u"PROC", true);
    p.set(u"D101", 1194900);
    p.set(u"D102", 1084710);
    p.set(u"D104", 110190);
    p.set(u"D105", 10000);
    p.set(u"D113", 120190);
    p.set(u"D114", 120190);
    p.set(u"A1", 1194900);
    p.set(u"C_NACE1", 162300);
    p.set(u"B1", QStringLiteral("Truhlářství"));
    p.set(u"B1_1", 60);
    p.set(u"B1_2", 1000000);
    p.set(u"B1_3", 600000);
    p.set(u"B2", "Opravy <nábytku>");
    p.set(u"B2_1", 40);
    p.set(u"B2_2", 194900);
    p.set(u"B2_3", 77960);
    p.set(u"C_NACE2", 952400);
    p.set(u"B4", QStringLiteral("Prodej ø dřeva"));
    p.set(u"C1", QDate(2005, 4, 1));
    p.set(u"C5", 12);
    p.set(u"D_31", 12500);
    p.set(u"D_32", 30641);
    p.set(u"D_41", 116031);
    p.set(u"D_42", 208178);
    p.set(u"D_81", 18750);
    p.set(u"D_82", 16400);
    p.set(u"D_121", 360000);
    p.set(u"EZ11", QStringLiteral("Pokuty & <penále>"));
    p.set(u"EZ12", 10000);
    p.set(u"EZ32", 999);  // no text: not written
    p.set(u"ES41", QStringLiteral("Dotace ø"));
    p.set(u"ES42", 5000);
    p.set(u"F11", "Petr");  // no surname: not written
    p.set(u"F22", QStringLiteral("Svoboda"));
    p.set(u"F21", "Jan");
    p.set(u"F23", "CZ6001011234");
    p.set(u"F24", 50);
    p.set(u"F25", 50);
    p.set(u"G12", QStringLiteral("Nováková"));
    p.set(u"G11", "Marie");
    p.set(u"G14", 30);
    p.set(u"H12", QStringLiteral("Malý"));
    p.set(u"H14", 100);
    p.set(u"I1", "CZ12345678");
    p.set(u"I2", 25);

    auto& q = r.pril2;
    q.set(u"D201", 50000);
    q.set(u"D201a", 40000);    // rent, part of line 201
    q.set(u"D35zahr", 12000);  // the return's line 35: income from abroad, part of line 31
    q.set(u"D205", 60000);
    q.set(u"D206", 18000);
    q.set(u"D207", 42000);
    q.set(u"D210", 42000);
    q.set(u"D_2_P", true);
    q.set(u"D_3_11", QStringLiteral("Příležitostný prodej"));
    q.set(u"D_3_21", 1000);
    q.set(u"D_3_31", 400);
    q.set(u"D_3_41", 600);
    q.set(u"D_3_51", "P");
    q.set(u"D_3_22", 700);  // no kind: not written
    q.set(u"D_3_13", QStringLiteral("Převod cenných papírů"));
    q.set(u"D_3_23", 200);
    q.set(u"D_3_33", 500);
    q.set(u"D_3_43", -300);
    q.set(u"D_3_53", "B");
    q.set(u"D_3_14", QStringLiteral("Jiné 😀"));
    q.set(u"D_3_54", "X");
    q.set(u"D_3_45", 600);
    q.set(u"D211", 1900);
    q.set(u"D212", 1100);
    q.set(u"D213", 800);
    return r;
}

TEST(Dpfdp5Golden, MinimalFile)
{
    fixture::expectGolden(ReturnRecords().bytes(), QStringLiteral("dpfdp5_minimal.xml"));
}

TEST(Dpfdp5Golden, FullFile)
{
    fixture::expectGolden(fullReturn().bytes(), QStringLiteral("dpfdp5_full.xml"));
}

TEST(Dpfdp5Golden, XmllintAcceptsBoth)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/xmllint")))
        GTEST_SKIP() << "xmllint is not installed";
    for (const auto& [name, bytes] : {std::pair{"minimal.xml", ReturnRecords().bytes()},
                                      std::pair{"full.xml", fullReturn().bytes()}}) {
        QString errors;
        EXPECT_TRUE(fixture::xmllintAccepts(bytes, &errors)) << name << ": " << errors.toStdString();
    }
}

}  // namespace
