// The withholding settlement's filing file DPSVD2 byte for byte against files
// worked out by hand, an outside XML reader's word that they are well-formed,
// and the single values whose rules are easy to get wrong.

#include "core/dans/dpsvd2.h"
#include "core/dans/lines.h"
#include "core/filing/settlementfiler.h"
#include "core/schema/layouts.h"
#include "dbf/codepage.h"
#include "golden_fixture.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace veld;
using core::MemoryRecord;
using dbf::Value;

namespace {

using fixture::expectGolden;
namespace dans = core::dans;

// The smallest record that can be filed. It is built from the table layout, so it has the real
// field list, with everything but the year and the type left unset.
MemoryRecord yearRecord()
{
    MemoryRecord r(core::schema::tableLayout(u"17DANS").fields);
    r.set(u"ROK", 2017);
    r.set(u"VZ1aa", 1);  // a file is written only with its type chosen
    return r;
}

// A legal person filing an additional settlement: every line with a value,
// a decision in March with its reference, an amount 0 with a reference in
// May, a negative line 5, texts with XML specials and trailing blanks.
MemoryRecord fullDans()
{
    // Starts from the yearly record, so VZ1aa changes from 1 to 3 here.
    MemoryRecord r = yearRecord();
    const std::pair<const char*, Value> values[] = {
        {"VZ", "Kolín"}, {"D1a", "452"}, {"VZ_UP", "Kolín"}, {"C_PRACUFO", 2109}, {"VZ1", "CZ27082440    "},
        {"VZ1aa", 3}, {"VZ1ab", QDate(2018, 3, 1)}, {"VZ1a", "A"}, {"VZ1b", QDate(2018, 2, 15)},
        {"VZ2a", ""}, {"VZ2b", ""}, {"VZ2d", ""}, {"VZ3a", "Novák & syn <s.r.o.>"}, {"VZ3b", ""},
        {"VZ4f", "Kolín"}, {"ULICE", "Palackého"}, {"C_POP", 1254}, {"C_ORIENT", "18"},
        {"VZ6", QDate(2018, 3, 31)}, {"VZ_R_1", 9000}, {"VZ_R_4", 8500}, {"VZ_R_5", -500},
    };
    for (const auto& [f, v] : values)
        r.set(QString::fromLatin1(f), v);
    // The monthly columns are chosen to agree with the totals set further down: 12 × 750 = 9000,
    // 12 × 700 = 8400 and 12 × 740 = 8880. Single months break the pattern, so a value written
    // under the wrong month shows up in the golden file.
    for (int m = 1; m <= 12; ++m) {
        r.set(dans::cell(m, 1), 750);
        r.set(dans::cell(m, 2), 700);
        r.set(dans::cell(m, 3), 740);
        r.set(dans::cell(m, 4), 750);  // not written
        r.set(dans::cell(m, 7), m == 6 ? 120 : 0);
        // December's 250 makes this column 11 × 750 + 250 = 8500, the value of VZ140.
        r.set(dans::cell(m, 10), m == 12 ? 250 : 750);
        // March is lower by the 300 of its decision, so the column adds up to 8700, the value of
        // VZ139a.
        r.set(dans::letterCell(m, 9), 750 - (m == 3 ? 300 : 0));
        r.set(dans::letterCell(m, 10), m == 11 ? 50 : 0);
    }
    r.set(dans::cell(3, 8), 300);
    // The quotation marks test escaping inside an attribute value, where a bare one would end the
    // attribute early.
    r.set(dans::letterCell(3, 8), "12/2017-\"A\"");
    // May gets a reference while its amount in cell(5, 8) is never set.
    r.set(dans::letterCell(5, 8), "7/2017");
    // Nothing here adds up the months, so the totals are typed in. Whoever changes a monthly value
    // above must change its total too, or the record contradicts itself.
    for (const auto& [f, v] : std::initializer_list<std::pair<const char*, int>>{
             {"VZ131", 9000}, {"VZ132", 8400}, {"VZ133", 8880}, {"VZ137", 120}, {"VZ138", 300},
             {"VZ139a", 8700}, {"VZ140a", 50}, {"VZ140", 8500}})
        r.set(QString::fromLatin1(f), v);
    return r;
}

MemoryRecord fullSys() { return MemoryRecord{{"PSC", Value(28002)}}; }

// The short name has trailing blanks as well as XML specials, so trimming and escaping are tested
// on one value. The representative has both a code and the legal-person flag.
MemoryRecord fullMemtable()
{
    return MemoryRecord{{"DP_PRAV", Value(true)},           {"DP_OJMENO", Value("Novák & <syn>   ")},
                        {"DP_PRAVOZ", Value("Jan")},         {"DP_PRPRIJ", Value("Novák")},
                        {"DP_PRPOST", Value("jednatel")},    {"DP_SESTAV", Value("Jana")},
                        {"DP_SESTPRIJ", Value("Nováková")},  {"DP_TELEFON", Value("603 123 456")},
                        {"DP_KODZ", Value("2")},             {"DP_PRAVZAST", Value(true)},
                        {"DP_DATUMNAR", Value(QDate(1970, 5, 6))}, {"DP_DATUMZ", Value("12345678")},
                        {"DP_PRIJMZ", Value("Petr")},        {"DP_PRIJMZPR", Value("Svoboda")}};
}

// The file's bytes are in code page 1250. Decoding them first lets the tests compare Czech letters
// as Unicode text.
QString text(const QByteArray& bytes) { return dbf::decode(bytes, 1250); }

TEST(Dpsvd2File, MinimalFile)
{
    // sys and memtable have no fields at all, so the writer must cope with fields that are absent
    // and not merely empty.
    const MemoryRecord d = yearRecord(), sys, memtable;
    expectGolden(dans::fileBytes({d, sys, memtable}), QStringLiteral("dpsvd2_minimal.xml"));
}

TEST(Dpsvd2File, FullFile)
{
    const MemoryRecord d = fullDans(), sys = fullSys(), memtable = fullMemtable();
    expectGolden(dans::fileBytes({d, sys, memtable}), QStringLiteral("dpsvd2_full.xml"));
}

TEST(Dpsvd2File, WellFormed)
{
    // Without the outside tool the test is skipped, not failed, so a machine lacking xmllint can
    // still run the rest.
    if (!fixture::haveXmllint())
        GTEST_SKIP() << "xmllint missing";
    // Checks the two extremes: the record with nearly everything filled in, and the one with just
    // its year and type beside two records without fields.
    const MemoryRecord d = fullDans(), sys = fullSys(), memtable = fullMemtable(), empty = yearRecord(), none;
    for (const QByteArray& bytes : {dans::fileBytes({d, sys, memtable}), dans::fileBytes({empty, none, none})}) {
        QString errors;
        EXPECT_TRUE(fixture::xmllintAccepts(bytes, &errors)) << errors.toStdString();
    }
}

// The attribute's value in the file.
QString attribute(const QString& file, const QString& name, int nth = 0)
{
    // The blank or line feed before the name stops kc_dpsi07 from matching inside s_kc_dpsi07. The
    // line feed is needed because VetaP runs over several lines, some of which begin with an
    // attribute. The captured value stays escaped, so an ampersand is expected as &amp;.
    const QRegularExpression re(QStringLiteral("[ \\n]%1=\"([^\"]*)\"").arg(name));
    auto it = re.globalMatch(file);
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        // nth counts from 0 over the whole file, so December's value in a monthly attribute is
        // number 11.
        if (i == nth)
            return m.captured(1);
    }
    // Differs from an empty string, so a missing attribute cannot pass for one written with an
    // empty value.
    return QStringLiteral("(none)");
}

TEST(Dpsvd2File, SingleValues)
{
    // The dans and memtable pairs are set on top of the minimal records, so a case names only the
    // fields its rule depends on.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Value>> dans;
        std::vector<std::pair<const char*, Value>> memtable;
        const char* attribute;
        int nth;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"natural person", {}, {}, "c_drp", 0, "772"},
        {"legal person", {{"VZ3a", Value("Firma")}}, {}, "c_drp", 0, "771"},
        {"ordinary", {{"VZ1aa", Value(1)}}, {}, "dapdps_forma", 0, "B"},
        {"corrective", {{"VZ1aa", Value(2)}}, {}, "dapdps_forma", 0, "O"},
        {"additional", {{"VZ1aa", Value(3)}}, {}, "dapdps_forma", 0, "D"},
        {"date of 01d", {{"VZ1b", Value(QDate(2018, 2, 15))}}, {}, "d_ins", 0, "15.02.2018"},
        {"empty date", {}, {}, "lh_odv", 0, ""},
        {"no decision", {}, {}, "kc_dpsi07", 0, ""},
        {"a reference alone", {{"VZ18a", Value("5/2017")}}, {}, "kc_dpsi07", 0, "0"},
        {"December's decision", {{"VZ128", Value(40)}}, {}, "kc_dpsi07", 11, "40"},
        {"total of decisions zero", {}, {}, "s_kc_dpsi07", 0, "0"},
        {"negative balance", {{"VZ_R_5", Value(-1234)}}, {}, "kc_dpsii05", 0, "-1234"},
        {"line 1 from the total", {{"VZ131", Value(800)}, {"VZ_R_1", Value(5)}}, {}, "kc_dpsii01", 0, "800"},
        {"line 4 from the total", {{"VZ140", Value(700)}, {"VZ_R_4", Value(5)}}, {}, "kc_dpsii04", 0, "700"},
        {"workplace unset", {}, {}, "c_pracufo", 0, "0"},
        {"house number unset", {}, {}, "c_pop", 0, "0"},
        {"DIČ without its prefix", {{"VZ1", Value("CZ7504121240  ")}}, {}, "dic", 0, "7504121240"},
        {"ampersand", {{"VZ2a", Value("Novák & Co")}}, {}, "prijmeni", 0, "Novák &amp; Co"},
        {"short name trimmed", {}, {{"DP_OJMENO", Value("Truhlář   ")}}, "zkrobchjm", 0, "Truhlář"},
        {"no representative's code", {}, {{"DP_PRIJMZ", Value("Petr")}, {"DP_PRAVZAST", Value(true)}}, "zast_typ", 0, ""},
        {"no code, the name stays", {}, {{"DP_PRIJMZ", Value("Petr")}}, "zast_jmeno", 0, "Petr"},
        {"no code, no code", {}, {{"DP_PRIJMZ", Value("Petr")}}, "zast_kod", 0, ""},
        {"legal representative", {}, {{"DP_KODZ", Value("3")}, {"DP_PRAVZAST", Value(true)}}, "zast_typ", 0, "P"},
        {"natural representative", {}, {{"DP_KODZ", Value("3")}}, "zast_typ", 0, "F"},
        {"natural filer", {}, {}, "typ_ds", 0, "F"},
        {"legal filer", {}, {{"DP_PRAV", Value(true)}}, "typ_ds", 0, "P"},
        {"month 12", {}, {}, "mesic", 11, "12"},
    };
    for (const Case& c : cases) {
        // New records for every case, so fields set by one case cannot leak into the next.
        MemoryRecord d = yearRecord(), sys, memtable;
        for (const auto& [f, v] : c.dans)
            d.set(QString::fromLatin1(f), v);
        for (const auto& [f, v] : c.memtable)
            memtable.set(QString::fromLatin1(f), v);
        const QString file = text(dans::fileBytes({d, sys, memtable}));
        EXPECT_EQ(attribute(file, QString::fromLatin1(c.attribute), c.nth), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST(Dpsvd2File, ARecordWithoutItsTypeIsRefused)
{
    MemoryRecord d = yearRecord();
    EXPECT_TRUE(dans::filingRefusal(d).isEmpty());
    // The same record passes with type 1 and is refused with type 0, so the type alone decides. An
    // empty string means there is no refusal.
    d.set(u"VZ1aa", 0);  // a new year's record
    EXPECT_EQ(dans::filingRefusal(d), QString::fromUtf8("Není zvolen druh vyúčtování (01a Vyúčtování: řádné, opravné "
                                                        "nebo dodatečné), soubor nelze vytvořit."));
}

TEST(Dpsvd2File, LinesAndRecords)
{
    const MemoryRecord d = fullDans(), sys = fullSys(), memtable = fullMemtable();
    const QByteArray bytes = dans::fileBytes({d, sys, memtable});
    // Splitting at the line feed leaves the CR at the end of each piece and, because the file ends
    // with CR LF, one empty piece at the end. That makes 22 pieces in all.
    const QList<QByteArray> lines = bytes.split('\n');
    // 3 envelope lines, VetaD, 3 of VetaP, 12 VetaO, VetaS, the closing line, and nothing after the last CR LF
    ASSERT_EQ(lines.size(), 3 + 1 + 3 + 12 + 1 + 1 + 1);
    // Stops before the last piece, which is the empty one and has no CR.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    // Pieces 0 to 2 are the envelope and 3 is VetaD, so VetaP takes 4 to 6. Its second and third
    // lines begin directly with an attribute name, without any indent.
    EXPECT_TRUE(lines[4].startsWith("<VetaP c_orient=\""));
    EXPECT_TRUE(lines[5].startsWith("psc=\"28002\" "));
    EXPECT_TRUE(lines[6].startsWith("zast_dat_nar=\"06.05.1970\" "));
    EXPECT_TRUE(lines[6].endsWith("zast_kod=\"2\" />\r"));
    // VetaO takes pieces 7 to 18 and VetaS 19, which puts the closing line at 20.
    EXPECT_EQ(lines[20], "</DPSVD2></Pisemnost>\r");
}

TEST(SettlementFiler, RefusesAnAttributeOfAnotherGroup)
{
    const MemoryRecord m;
    // A name this function does not handle must throw. An empty result would look like a field
    // left blank and could end up in a file unnoticed.
    EXPECT_THROW(core::filing::settlementFilerValue(m, u"zast_nazev"), dbf::Error);
}

}  // namespace
