// The two insurance overviews' files byte for byte against files worked out
// by hand, an outside XML reader's word that they are well-formed, and the
// single values whose rules are easy to get wrong.

#include "core/soc/osvc.h"
#include "core/zdr/xdp.h"
#include "dbf/codepage.h"
#include "dbf/error.h"
#include "insurance_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using core::MemoryRecord;

namespace {

using fixture::expectGolden;
using fixture::readBytes;
using fixture::xmllintAccepts;

// Builds year records in memory, turns them into the two insurance files with osvcBytes and
// packageBytes, and checks the bytes. Minimal and full records go against golden files and through
// xmllint; the parameterised cases then set a few fields on a fresh record and look at the one
// line those fields affect. The last tests of each file kind write to a temporary folder and
// compare the result with the bytes made in memory. The record builders return a new record at
// each call, so tests share no state.
MemoryRecord socRecord() { return fixture::yearRecord(u"17DANSOC"); }
MemoryRecord zdrRecord() { return fixture::yearRecord(u"17DANZDR"); }

// Every line with a value, a district code below 100, both ways of refund
// ticked, a negative line 40, twelve attachments, texts with XML specials.
MemoryRecord fullSoc()
{
    // Starts from the form's defaults, so TYP, RADOPR and TYPBUD below replace the 1 that
    // yearRecord put there.
    MemoryRecord r = socRecord();
    // No line method runs here, so totals are entered beside their parts and should stay
    // consistent when edited: O1 800000 less O2 500000 is O3 300000, O6 75000 plus O27A 42348 is
    // O7A 117348, and O9 43800 less O10 50000 is O11A -6200.
    const std::pair<const char*, dbf::Value> values[] = {
        {"KOD_OSSZ", 5}, {"D2", 1234567890}, {"D25", QDate(2018, 4, 30)}, {"RADOPR", 2},
        {"D3", QStringLiteral(" Novák & Dvořák ")}, {"D3A", QStringLiteral("Jiří")}, {"TITUL", "Ing."},
        {"D1", "750101/1234"}, {"DATNAROZ", QDate(1975, 1, 1)}, {"D4", QStringLiteral("Havlíčkova")},
        {"CISLOPOP", "123"}, {"PSC", "280 02"}, {"OBEC", QStringLiteral("Kolín")}, {"STAT", QStringLiteral("Česko")},
        {"D5", "321123456"}, {"D5A", "321654987"}, {"DAT_SCHR", "abc123x"}, {"D11", true}, {"D14A", true},
        {"D14", QDate(2018, 6, 30)}, {"D13", QDate(2018, 3, 15)}, {"TYP", 3},
        {"HMES1", true}, {"HMES2", true}, {"HMES3", true}, {"HMES4", true}, {"HMES5", true}, {"HMES6", true},
        {"VMES7", true}, {"VMES8", true}, {"VMES9", true}, {"VMES10", true}, {"VMES11", true}, {"VMES12", true},
        {"DUV16", true}, {"NP_ANO", true}, {"NEMOCPOD", QDate(2017, 1, 1)},
        {"O1", 800000}, {"O2", 500000}, {"O3", 300000}, {"O4C", 6}, {"O4CV", 6}, {"O4D", 6}, {"O4DV", 6},
        {"O5A", 25000}, {"O26A", 150000}, {"O26AV", 150000}, {"O6", 75000}, {"O6V", 75000}, {"O27A", 42348},
        {"O27AV", 16944}, {"O7A", 117348}, {"O8", 150000}, {"O8A", 0}, {"O8B", 150000}, {"O8C", 150000},
        {"O9", 43800}, {"O10", 50000}, {"O11A", -6200}, {"O11C", 6200}, {"VRATUCET", true}, {"VRATPOST", true},
        {"UHRZAL1", true}, {"UHRZAL2", true}, {"IBAN", "CZ6508000000192000145399"}, {"D23", "2000145399"},
        {"KODB", "0800"}, {"VARS", "1234567890"}, {"PREDC", "19"}, {"O12", 12500}, {"O13", 3650}, {"POJNP", 288},
        {"O14", 550}, {"O15", 4200}, {"TYPBUD", 2}, {"D15", "800101/1234"}, {"SPDATNAROZ", QDate(1980, 1, 1)},
        {"D16", QStringLiteral("Nováková")}, {"D16A", "Marie"}, {"D17", QStringLiteral("Havlíčkova")},
        {"SPCISLOPOP", "123"}, {"SPPSC", "280 02"}, {"SPOBEC", QStringLiteral("Kolín")},
        {"OPRAVA1", QDate(2018, 4, 20)}, {"OPRAVA2", QStringLiteral("Chyba v \"příjmech\" <2017>")},
        {"PRILOHY", 12},
    };
    for (const auto& [f, v] : values)
        r.set(QString::fromLatin1(f), v);
    return r;
}

// Every element with a value, both ways of paying, all three overpayment
// boxes, a negative line 43, texts with XML specials and a quote.
MemoryRecord fullZdr()
{
    // TYP 2 below replaces the default 1.
    MemoryRecord r = zdrRecord();
    // ZDR43 is ZDR41 less ZDR16: 22755 - 22868 = -113. Several texts carry blanks at their ends,
    // as stored fields do. BLOKZ locks the record, which must not keep the package from being
    // made.
    const std::pair<const char*, dbf::Value> values[] = {
        {"TYP", 2}, {"D1", QStringLiteral("Nová \"Kos\" & <syn>")}, {"D5", "Jana"}, {"D6a", "Ing."},
        {"D2", QStringLiteral("Havlíčkova")}, {"D2cp1", "123 "}, {"D2cp2", " 4a "}, {"D3", "28002"},
        {"D2a", QStringLiteral("Kolín")}, {"D16", true}, {"D18", true}, {"D19pr", "19    "},
        {"D19", "2000145399      "}, {"D20", "0800"}, {"D1a", "7551011234"}, {"ICO", "12345678"},
        {"D4", "321 123 456"}, {"EMAIL", "jana@example.cz"}, {"D23", true}, {"D27", true},
        {"D24_1", true}, {"D24_2", true}, {"D24_3", true}, {"D24_a", true}, {"D28_12", true}, {"D28_1_12", true},
        {"D28_f", true}, {"D35", "100101/1234"}, {"DANPR", true}, {"ZDR1", 500000}, {"ZDR2", 300000},
        {"ZDR4", 12}, {"ZDR5", 12}, {"ZDR6", 12}, {"ZDR9", 169392}, {"ZDR12a", 200000}, {"ZDR12", 169392},
        {"ZDR16", 22868}, {"ZDR41", 22755}, {"ZDR43", -113}, {"D12", true}, {"D13", true}, {"D14", true},
        {"ZDR51", 2024}, {"MINZAKLAD", 1}, {"ZDR51a", 2024}, {"D36", QDate(2018, 3, 15)}, {"BLOKZ", true},
    };
    for (const auto& [f, v] : values)
        r.set(QString::fromLatin1(f), v);
    return r;
}

// The record whose only entry is a four-letter surname, filled in on 15 March 2018.
MemoryRecord minimalZdr()
{
    MemoryRecord r = zdrRecord();
    r.set(u"D1", QStringLiteral("Malý"));
    // D36 becomes the package's DatVyp; without it that element would hold only blanks and dots.
    r.set(u"D36", QDate(2018, 3, 15));
    return r;
}

// The lines of a file, decoded.
QStringList linesOf(const QByteArray& bytes)
{
    // A file that ends in CR LF splits into its lines plus one empty piece. Splitting gives at
    // least one piece even for empty input, so takeLast has something to take.
    QStringList lines = dbf::decode(bytes, 1250).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line ends in CR LF";
    return lines;
}

// Gives the first line with that start, or a null string when there is none, which then fails
// against the expected line. The value under test must therefore begin a line of its own in the
// file.
QString lineStarting(const QByteArray& bytes, const QString& start)
{
    for (const QString& line : linesOf(bytes))
        if (line.startsWith(start))
            return line;
    return {};
}

// The record holds only the year and the three defaults, so this golden file shows how empty
// fields are written.
TEST(OsvcFile, MinimalFile) { expectGolden(core::soc::osvcBytes(socRecord()), QStringLiteral("osvc_minimal.xml")); }

TEST(OsvcFile, FullFile) { expectGolden(core::soc::osvcBytes(fullSoc()), QStringLiteral("osvc_full.xml")); }

TEST(XdpPackage, MinimalPackage) { expectGolden(core::zdr::packageBytes(minimalZdr()), QStringLiteral("zdr_minimal.xdp")); }

TEST(XdpPackage, FullPackage) { expectGolden(core::zdr::packageBytes(fullZdr()), QStringLiteral("zdr_full.xdp")); }

TEST(InsuranceFiles, XmllintAcceptsThem)
{
    // Only this outside check is skipped; the golden comparisons run without xmllint.
    if (!QFile::exists(QStringLiteral("/usr/bin/xmllint")))
        GTEST_SKIP() << "xmllint is not installed";
    // The same four records as in the golden tests, so a golden file that is itself not
    // well-formed is caught here.
    const std::pair<const char*, QByteArray> files[] = {
        {"osvc_minimal.xml", core::soc::osvcBytes(socRecord())},
        {"osvc_full.xml", core::soc::osvcBytes(fullSoc())},
        {"zdr_minimal.xdp", core::zdr::packageBytes(minimalZdr())},
        {"zdr_full.xdp", core::zdr::packageBytes(fullZdr())},
    };
    for (const auto& [name, bytes] : files) {
        QString errors;
        EXPECT_TRUE(xmllintAccepts(bytes, &errors)) << name << ": " << errors.toStdString();
    }
}

// One row sets some fields and names the whole line they must produce, attributes of unset fields
// included.
struct OsvcCase {
    const char* name;
    std::vector<std::pair<const char*, dbf::Value>> values;
    // Must be long enough to pick the right line, as the first match wins: "<pre " needs its
    // blank, or it would find <prehledosvc.
    const char* lineStart;
    const char* expected;
};

class OsvcValues : public ::testing::TestWithParam<OsvcCase> {};

TEST_P(OsvcValues, AsTheFileWritesThem)
{
    const OsvcCase& c = GetParam();
    // Values go over the defaults, so a row needs to list only what differs from a new record.
    MemoryRecord r = socRecord();
    for (const auto& [f, v] : c.values)
        r.set(QString::fromLatin1(f), v);
    EXPECT_EQ(lineStarting(core::soc::osvcBytes(r), QString::fromUtf8(c.lineStart)), QString::fromUtf8(c.expected))
        << c.name;
}

// VRATPOST gives kam="S" and VRATUCET kam="U". TYP 1 and 2 become H and V, and TYPBUD 1 likewise
// gives ved="H". Dates are written year first, and an unset one leaves an empty attribute, as
// datumukon does.
const OsvcCase kOsvcCases[] = {
    {"district of three digits", {{"KOD_OSSZ", 110}}, "<prehledosvc",
     "<prehledosvc for=\"prehledosvc\" dep=\"110\" vsdp=\"0\" rok=\"2017\" dat=\"\" typ=\"N\">"},
    {"only the postal order ticked", {{"VRATPOST", true}, {"O11C", 1}}, "<pre ", "<pre vra=\"1\" kam=\"S\" >"},
    {"only the account ticked", {{"VRATUCET", true}}, "<pre ", "<pre vra=\"0\" kam=\"U\" >"},
    {"main activity only", {{"TYP", 1}}, "<druc>", "<druc>H</druc>"},
    {"secondary activity only", {{"TYP", 2}}, "<druc>", "<druc>V</druc>"},
    {"a month of main activity", {{"HMES12", true}}, "<m12>", "<m12>A</m12>"},
    {"whole year of main activity", {{"HMES1_12", true}}, "<m13>", "<m13>A</m13>"},
    {"advances as main activity", {{"TYPBUD", 1}, {"O12", 7495}, {"O13", 2189}, {"POJNP", 173}}, "<zal ",
     "<zal ved=\"H\" vz=\"7495\" dp=\"2189\" np=\"173\" />"},
    {"a loss", {{"O3", -1500}}, "<pvv", "<pvv pri=\"-1500\">"},
    {"a date", {{"D14C", QDate(2017, 3, 5)}, {"D14B", true}}, "<pau", "<pau popl=\"A\" paud=\"2017-03-05\" />"},
    {"pension savings", {{"DUCHODSPOR", true}, {"DUCHODOD", QDate(2013, 1, 1)}}, "<ds",
     "<ds ucast=\"A\" datum=\"2013-01-01\" datumukon=\"\"/>"},
};

// Without this the OsvcValues test has no cases to run; a new row in the array is enough to add
// one.
INSTANTIATE_TEST_SUITE_P(Cases, OsvcValues, ::testing::ValuesIn(kOsvcCases));

TEST(OsvcFile, AttachmentsOnlyWhenThereAreAny)
{
    MemoryRecord r = socRecord();
    // Joined into one text, so the element is looked for in every line at once.
    EXPECT_FALSE(linesOf(core::soc::osvcBytes(r)).join(u'\n').contains(QStringLiteral("prilo")));
    r.set(u"PRILOHY", 1);
    const QStringList lines = linesOf(core::soc::osvcBytes(r));
    // Keeps the start position below from going negative on a short file.
    ASSERT_GE(lines.size(), 4);
    // The attachment element comes last, just before the two closing tags.
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{"<prilo coun=\"1\">", "</prilo>", "</prehledosvc>", "</OSVC>"}));
}

TEST(OsvcFile, NamespaceIsASetting)
{
    // The second argument replaces only the namespace; the version attribute stays as it was.
    const QString line = lineStarting(core::soc::osvcBytes(socRecord(), QStringLiteral("urn:test")), QStringLiteral("<OSVC"));
    EXPECT_EQ(line, QStringLiteral("<OSVC xmlns=\"urn:test\" version=\"2017.0\">"));
}

TEST(OsvcFile, WrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(core::soc::OsvcFileName));
    core::soc::writeOsvc(fullSoc(), path);
    EXPECT_EQ(readBytes(path), core::soc::osvcBytes(fullSoc()));
    // The folder holds this one visible file, which also pins the value of OsvcFileName.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("OSVC2017.xml")});
    // The missing folder is not created for the caller; the write throws instead.
    EXPECT_THROW(core::soc::writeOsvc(fullSoc(), dir.filePath(QStringLiteral("missing/OSVC2017.xml"))), dbf::Error);
}

// One row sets some fields and gives the text expected inside a single element.
struct XdpCase {
    const char* name;
    std::vector<std::pair<const char*, dbf::Value>> values;
    // The bare name; the test adds the brackets.
    const char* element;
    // Compared exactly, padding blanks included.
    const char* expected;
};

class XdpValues : public ::testing::TestWithParam<XdpCase> {};

TEST_P(XdpValues, AsThePackageWritesThem)
{
    const XdpCase& c = GetParam();
    MemoryRecord r = zdrRecord();
    for (const auto& [f, v] : c.values)
        r.set(QString::fromLatin1(f), v);
    // The closing bracket belongs to the start looked for, so Typ cannot match a longer element
    // name. It also means the element must carry no attributes and stand on one line.
    const QString open = QLatin1Char('<') + QString::fromLatin1(c.element) + QLatin1Char('>');
    const QString close = QStringLiteral("</") + QString::fromLatin1(c.element) + QLatin1Char('>');
    EXPECT_EQ(lineStarting(core::zdr::packageBytes(r), open), open + QString::fromUtf8(c.expected) + close) << c.name;
}

// Numbers are padded on the left, so 2132 becomes "  2132", while the bank code is padded on the
// right to four: "08" gives "08  ". Blanks around a house number or an account number go. The
// account appears only with D18 ticked. D12 alone gives 1 in Preplatek1, D12 with D13 gives 2, and
// the date keeps two digits of the year.
const XdpCase kXdpCases[] = {
    {"new year's type", {}, "Typ", "1"},
    {"line 1 of a new record", {}, "Radek1", "         0"},
    {"an empty date", {}, "DatVyp", "  .  .  "},
    {"a flag not set", {}, "Priznani", ""},
    {"by voucher only", {{"D16", true}}, "PojPojPla", "1"},
    {"account not used", {{"D19", "2000145399"}, {"D20", "0800"}}, "PojBanSpo", ""},
    {"account without a prefix", {{"D18", true}, {"D19", " 2000145399 "}, {"D20", "0800"}}, "PojBanSpo",
     "2000145399/0800"},
    {"bank code as stored", {{"D18", true}, {"D19", "2000145399"}, {"D20", "08"}}, "PojBanSpo", "2000145399/08  "},
    {"one house number", {{"D2cp1", " 12 "}}, "PojCpCo", "12"},
    {"overpayment kept", {{"D12", true}, {"D13", true}}, "Preplatek1", "2"},
    {"no overpayment", {{"D12", true}}, "Preplatek1", "1"},
    {"refund amount", {{"D15", 2132}}, "Preplatek2", "  2132"},
    {"the year 2018", {{"D36", QDate(2018, 12, 31)}}, "DatVyp", "31.12.18"},
};

INSTANTIATE_TEST_SUITE_P(Cases, XdpValues, ::testing::ValuesIn(kXdpCases));

TEST(XdpPackage, WrittenIntoTheFolderAndOverwritten)
{
    QTemporaryDir dir;
    const QString path = core::zdr::writePackage(minimalZdr(), dir.path());
    EXPECT_EQ(path, dir.filePath(QStringLiteral("vzp.xdp")));
    // A different record, so the comparison below fails if the first package were still in place.
    core::zdr::writePackage(fullZdr(), dir.path());
    EXPECT_EQ(readBytes(path), core::zdr::packageBytes(fullZdr()));
    // Overwriting leaves neither a second package nor a visible copy beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("vzp.xdp")});
}

TEST(XdpPackage, FallsBackWhenTheFolderCannotTakeIt)
{
    QTemporaryDir dir;
    // Never created, so each write to it must fail.
    const QString missing = dir.filePath(QStringLiteral("reportd17"));
    const QString data = dir.filePath(QStringLiteral("DATA"));
    ASSERT_TRUE(QDir().mkpath(data));
    // With no second folder given, the failure reaches the caller.
    EXPECT_THROW(core::zdr::writePackage(minimalZdr(), missing), dbf::Error);
    // The third argument is tried when the first folder fails, and the returned path tells the
    // caller where the package went.
    const QString path = core::zdr::writePackage(minimalZdr(), missing, data);
    EXPECT_EQ(path, QDir(data).filePath(QStringLiteral("vzp.xdp")));
    EXPECT_EQ(readBytes(path), core::zdr::packageBytes(minimalZdr()));
    // When the second folder is missing too, the error is thrown rather than an empty path
    // returned.
    EXPECT_THROW(core::zdr::writePackage(minimalZdr(), missing, dir.filePath(QStringLiteral("gone"))), dbf::Error);
}

}  // namespace
