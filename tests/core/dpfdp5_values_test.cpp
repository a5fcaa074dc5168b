// The value forms of the filing file, the computed attributes, and writing
// the file from the return's set of open tables.

#include "core/filing/filingvalues.h"
#include "dpfdp5_fixture.h"

#include "core/schema/yearrecord.h"
#include "dbf/error.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using core::filing::attributeBytes;
using dbf::Decimal;
using dbf::Value;
using fixture::attributeOf;
using fixture::ReturnRecords;

namespace {

TEST(FilingValues, Forms)
{
    using namespace core::filing;
    EXPECT_EQ(integerValue(Value(-7340)), "-7340");
    EXPECT_EQ(integerValue(Value(0)), "0");
    EXPECT_EQ(integerValue(Value()), "0");
    EXPECT_EQ(decimalValue(Value(50)), "50,00");
    EXPECT_EQ(decimalValue(Value(*Decimal::parse("-2.5"))), "-2,50");
    EXPECT_EQ(textValue(Value("  a b  ")), "a b");
    EXPECT_EQ(flagValue(Value(true)), "A");
    EXPECT_EQ(flagValue(Value(false)), "N");
    EXPECT_EQ(dateValue(Value(QDate(2017, 1, 5))), "05.01.2017");
    EXPECT_EQ(dateValue(Value(QDate())), "");
    EXPECT_EQ(countValue(Value(0)), "");
    EXPECT_EQ(countValue(Value(3)), "3");
}

TEST(FilingValues, AttributeBytes)
{
    EXPECT_EQ(attributeBytes(u"a&b<c>\"d'"), QByteArray("a&amp;b&lt;c>&quot;d'"));
    EXPECT_EQ(attributeBytes(u"Příliš"), QByteArray("P\xf8\xedli\x9a"));
    EXPECT_EQ(attributeBytes(u"a\tb\r\nc\x7f"), QByteArray("abc"));
    EXPECT_EQ(attributeBytes(u"ø€"), QByteArray("&#248;\x80"));
    EXPECT_EQ(attributeBytes(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("&#128512;"));
    // no reference to these would be well-formed
    EXPECT_EQ(attributeBytes(u"a\uFFFEb\uFFFFc"), QByteArray("abc"));
    EXPECT_EQ(attributeBytes(u"a\uFFFDb"), QByteArray("a&#65533;b"));
}

struct Letter {
    const char* d3a;
    const char* letter;
};

class ReturnType : public ::testing::TestWithParam<Letter> {};

TEST_P(ReturnType, Letter)
{
    ReturnRecords r;
    r.dan.set(u"D3a", QString::fromUtf8(GetParam().d3a));
    EXPECT_EQ(attributeOf(r.bytes(), "VetaD", "dap_typ"), QString::fromLatin1(GetParam().letter));
}

INSTANTIATE_TEST_SUITE_P(Dpfdp5, ReturnType,
                         ::testing::Values(Letter{"řádné    ", "B"}, Letter{"opravné  ", "O"},
                                           Letter{"dodatečné", "D"}, Letter{"         ", ""}));

TEST(Dpfdp5Values, DicFaxAndRepresentativeCode)
{
    ReturnRecords r;
    r.dan.set(u"D1", "CZ7501011234  ");
    r.dan.set(u"D17a", "12345678901234567890");
    r.dan.set(u"KOD35", " 3x       ");
    const QByteArray file = r.bytes();
    EXPECT_EQ(attributeOf(file, "VetaP", "dic"), "7501011234");
    EXPECT_EQ(attributeOf(file, "VetaP", "c_faxu"), "12345678901234");
    EXPECT_EQ(attributeOf(file, "VetaP", "zast_kod"), "3");
}

TEST(Dpfdp5Values, NaturalRepresentative)
{
    ReturnRecords r;
    r.dan.set(u"ZAST_TYP", QStringLiteral("fyzická   "));
    r.dan.set(u"DANPOR35", QDate(1960, 5, 1));
    r.dan.set(u"ZAST_EV_CISLO", "77");
    r.dan.set(u"ZAST_JMENO", "Pavel");
    r.dan.set(u"JMENO35", QStringLiteral("Dvořák"));
    const QByteArray f = r.bytes();
    EXPECT_EQ(attributeOf(f, "VetaP", "zast_typ"), "F");
    EXPECT_EQ(attributeOf(f, "VetaP", "zast_dat_nar"), "01.05.1960");
    EXPECT_EQ(attributeOf(f, "VetaP", "zast_ev_cislo"), "77");
    EXPECT_EQ(attributeOf(f, "VetaP", "zast_jmeno"), "Pavel");
    EXPECT_EQ(attributeOf(f, "VetaP", "zast_prijmeni"), QStringLiteral("Dvořák"));
    EXPECT_EQ(attributeOf(f, "VetaP", "zast_ic"), "");
    EXPECT_EQ(attributeOf(f, "VetaP", "zast_nazev"), "");
}

TEST(Dpfdp5Values, LegalOrEmptyRepresentativeKind)
{
    for (const QString& kind : {QStringLiteral("právnická "), QStringLiteral("          ")}) {
        ReturnRecords r;
        r.dan.set(u"ZAST_TYP", kind);
        r.dan.set(u"DANPOR35", QDate(1960, 5, 1));
        r.dan.set(u"ZAST_EV_CISLO", "12345678");
        r.dan.set(u"ZAST_JMENO", "Pavel");
        r.dan.set(u"JMENO35", "Rada & spol.");
        const QByteArray f = r.bytes();
        EXPECT_EQ(attributeOf(f, "VetaP", "zast_typ"), "P");
        EXPECT_EQ(attributeOf(f, "VetaP", "zast_ic"), "12345678");
        EXPECT_EQ(attributeOf(f, "VetaP", "zast_nazev"), "Rada &amp; spol.");
        EXPECT_EQ(attributeOf(f, "VetaP", "zast_dat_nar"), "");
        EXPECT_EQ(attributeOf(f, "VetaP", "zast_ev_cislo"), "");
        EXPECT_EQ(attributeOf(f, "VetaP", "zast_jmeno"), "");
        EXPECT_EQ(attributeOf(f, "VetaP", "zast_prijmeni"), "");
    }
}

TEST(Dpfdp5Values, AccountKindAndNace)
{
    ReturnRecords r;
    r.pril1.set(u"PU", true);
    r.pril1.set(u"JU", true);
    r.pril1.set(u"C_NACE1", -5);
    EXPECT_EQ(attributeOf(r.bytes(), "VetaT", "uc_soust"), "2");
    EXPECT_EQ(attributeOf(r.bytes(), "VetaT", "c_nace"), "");
    r.pril1.set(u"PU", false);
    r.pril1.set(u"C_NACE1", 1623);
    EXPECT_EQ(attributeOf(r.bytes(), "VetaT", "uc_soust"), "1");
    EXPECT_EQ(attributeOf(r.bytes(), "VetaT", "c_nace"), "1623");
}

TEST(Dpfdp5Values, Section10Codes)
{
    const char* codes[] = {"P", "A", "X", " "};
    ReturnRecords r;
    for (int i = 0; i < 4; ++i) {
        r.pril2.set(QStringLiteral("D_3_1%1").arg(i + 1), "druh");
        r.pril2.set(QStringLiteral("D_3_5%1").arg(i + 1), codes[i]);
    }
    const QString text = dbf::decode(r.bytes(), 1250);
    EXPECT_TRUE(text.contains("<VetaJ druh_prij10=\"druh\" kod10=\"P\" kod_dr_prij10=\"\" "));
    EXPECT_TRUE(text.contains("<VetaJ druh_prij10=\"druh\" kod10=\"\" kod_dr_prij10=\"A\" "));
    EXPECT_EQ(text.count("<VetaJ druh_prij10=\"druh\" kod10=\"\" kod_dr_prij10=\"\" "), 2);
}

TEST(Dpfdp5Values, PairsCarryOneValue)
{
    ReturnRecords r;
    r.dan.set(u"D66", 4321);
    r.dan.set(u"D18", QStringLiteral("Česko"));
    const QByteArray f = r.bytes();
    EXPECT_EQ(attributeOf(f, "VetaD", "kc_promdan"), "4321");
    EXPECT_EQ(attributeOf(f, "VetaD", "kc_zalzavc"), "4321");
    EXPECT_EQ(attributeOf(f, "VetaP", "k_stat"), QStringLiteral("Česko"));
    EXPECT_EQ(attributeOf(f, "VetaP", "stat"), QStringLiteral("Česko"));
}

// The return's three tables in a folder, with their year records.
class Dpfdp5Tables : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"17DAN", "17D_PRIL1", "17D_PRIL2"}) {
            const auto& layout = core::schema::tableLayout(QString::fromLatin1(name));
            const QString path = dir.filePath(QString::fromLatin1(name) + ".DBF");
            dbf::Table::create(path, layout.fields);
            const QString alias = QStringLiteral("_") + QString::fromLatin1(name).mid(2).toLower();
            dbf::Cursor& c = set.use(path, alias);
            set.setFilter(alias, QStringLiteral("ROK = 2017"));
            core::schema::prepareYearRecord(c, 2017);
        }
        set.cursor(u"_dan").setValue(u"D3a", QStringLiteral("řádné"));
    }
    QTemporaryDir dir;
    dbf::TableSet set;
};

TEST_F(Dpfdp5Tables, WritesTheGoldenMinimalFileAndLeavesNoTemporaryFile)
{
    set.cursor(u"_dan").goTo(1);
    set.cursor(u"_dan").skip(1);  // at the end: the writer goes to the year's record itself
    set.select(u"_d_pril2");
    const QString path = dir.filePath("DANFO.xml");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    core::dpfdp5::writeFile(set, path);
    EXPECT_EQ(fixture::readFile(path),
              fixture::readFile(QStringLiteral(VELD_SOURCE_DIR "/tests/core/golden/dpfdp5_minimal.xml")));
    EXPECT_EQ(set.selectedAlias(), "_d_pril2");
    const QStringList left = QDir(dir.path()).entryList({"*.xml*", "*.tmp", "*~"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"DANFO.xml"});
}

TEST_F(Dpfdp5Tables, AFolderThatDoesNotExistIsRefusedAndNothingIsWritten)
{
    const QString path = dir.filePath("chybi/DANFO.xml");
    try {
        core::dpfdp5::writeFile(set, path);
        FAIL() << "no error";
    } catch (const dbf::Error& e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::Io);
        EXPECT_TRUE(e.message().contains("DANFO.xml"));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Dpfdp5Tables, AReadOnlyFileIsRefusedAndKept)
{
    const QString path = dir.filePath("DANFO.xml");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QFile::setPermissions(path, QFile::ReadOwner);
    if (QFile probe(path); probe.open(QIODevice::Append)) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        GTEST_SKIP() << "this user writes read-only files";
    }
    EXPECT_THROW(core::dpfdp5::writeFile(set, path), dbf::Error);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(fixture::readFile(path), QByteArray("old"));
}

}  // namespace

namespace {

TEST(FilingFile, AFolderOfThatNameIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("DANFO.xml"));
    EXPECT_THROW(core::filing::writeFileWhole(dir.filePath("DANFO.xml"), "x"), dbf::Error);
    EXPECT_TRUE(QFileInfo(dir.filePath("DANFO.xml")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

}  // namespace
