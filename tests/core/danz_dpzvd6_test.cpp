// The filing file DPZVD6 of the employment settlement byte for byte against
// files worked out by hand, the records it writes, the writer over the
// form's tables, and an outside XML reader's word that it is well-formed.

#include "golden_fixture.h"

#include "core/danz/dpzvd6.h"
#include "core/schema/layouts.h"
#include "core/schema/veld2017.h"
#include "dbf/tableset.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using core::MemoryRecord;
using dbf::Value;

namespace {

// The settlement's record reaching its attachments, the firm and the filing
// settings as the form's set of tables lets it.
class Settlement : public core::RecordAccess {
public:
    // The three records take their fields from the table layouts, while the fourth starts without
    // any and receives names such as SYS.PSC as they are set.
    MemoryRecord danz{core::schema::tableLayout(u"17DANZ").fields};
    MemoryRecord prilz{core::schema::tableLayout(u"17PRILZ").fields};
    MemoryRecord danzam{core::schema::tableLayout(u"17DANZAM").fields};
    MemoryRecord other;  // SYS., MEMTABLE.

    // The year and a return type of 1 are the least each test starts from; fill later replaces the
    // type with 3.
    Settlement()
    {
        danz.set(u"ROK", 2017);
        danz.set(u"VZ1aa", 1);
        prilz.set(u"ROK", 2017);
        danzam.set(u"ROK", 2017);
    }
    Value get(QStringView field) const override { return part(field).first->get(part(field).second); }
    void set(QStringView field, const Value& v) override
    {
        // part is const and so hands out const pointers, which lets get share it. Casting that
        // away is well defined here because set itself runs on a non-const Settlement.
        auto [r, name] = part(field);
        const_cast<core::RecordAccess*>(r)->set(name, v);
    }

private:
    // Routes a field name to its record. The two attachment prefixes must be tested before the
    // general check for a dot, since they contain one too and would otherwise end up in other.
    std::pair<const core::RecordAccess*, QStringView> part(QStringView field) const
    {
        // The prefix is cut off by its length, 7 characters here and 8 for the next one, so
        // "_prilz.D1_5" becomes D1_5 of prilz. The result is a view into the caller's string, not
        // a copy.
        if (field.startsWith(u"_prilz.", Qt::CaseInsensitive))
            return {&prilz, field.mid(7)};
        if (field.startsWith(u"_danzam.", Qt::CaseInsensitive))
            return {&danzam, field.mid(8)};
        // The name is passed on whole, qualifier included, so SYS.PSC and a PSC under another
        // qualifier stay apart.
        if (field.contains(u'.'))
            return {&other, field};
        return {&danz, field};
    }
};

// Fills the settlement for the full golden file; changing a value here means working out
// dpzvd6_full.xml again.
void fill(Settlement& s)
{
    // Some values are awkward on purpose: spaces at either end, negative amounts, and a firm name
    // with an ampersand, quotes and angle brackets, which XML requires to be escaped in
    // attributes.
    const std::vector<std::pair<const char*, Value>> values{
        {"D1a", "451"}, {"VZ1b", QDate(2018, 2, 5)}, {"D_SRAZKY", QDate(2018, 1, 20)}, {"VZ1a", "A1"},
        {"VZ1aa", 3}, {"VZ23s", 60000}, {"VZ27s", 1000}, {"VZ32", 99}, {"VZ33", 98}, {"VZ34", 300},
        {"VZ34a", 4000}, {"VZ39", 55300}, {"VZ40", 56000}, {"VZ41", -700}, {"VZ6a", 1200}, {"VZ23", 5000},
        {"C_ORIENT", "12a "}, {"C_POP", 1234}, {"C_PRACUFO", 3001}, {"VZ2", "CZ 12345678 "}, {"VZ5", "Jan"},
        {"VZ8", " Dlouhá 12 Jihlava"}, {"VZ4", "Novák"}, {"TITUL1", "Ing."}, {"ULICE", "Dlouhá"},
        {"SYS.PSC", 58601}, {"MEMTABLE.DP_PRAVOZ", "Petr"}, {"MEMTABLE.DP_PRPOST", "jednatel"},
        {"MEMTABLE.DP_PRPRIJ", "Novák"}, {"MEMTABLE.DP_SESTAV", "Eva"}, {"MEMTABLE.DP_SESTPRIJ", "Malá"},
        {"MEMTABLE.DP_TELEFON", "567 123 456"}, {"MEMTABLE.DP_PRAV", true},
        {"MEMTABLE.DP_OJMENO", "Novák & syn \"Dřevo\" <s.r.o.>"}, {"MEMTABLE.DP_DATUMNAR", QDate(1970, 3, 4)},
        {"MEMTABLE.DP_DATUMZ", "123"}, {"MEMTABLE.DP_PRIJMZ", "Karel"}, {"MEMTABLE.DP_PRIJMZPR", "Daňový"},
        {"MEMTABLE.DP_KODZ", "2"}, {"MEMTABLE.DP_PRAVZAST", false},
        // part I
        {"VZ23a", 5000}, {"VZ24a", 5000}, {"VZ27a", 100}, {"VZ27aa", 1200}, {"VZ29a", 1300}, {"VZ30a", 3700},
        {"VZ31a", 5000}, {"VZ25b", "ČJ-1/2017"}, {"VZ26c", 150}, {"VZ23k", -20}, {"VZ27ka", 50}, {"VZ27kb", 7},
        {"VZD31k", 9},
        // attachment no. 3: rows 1, 3 and 6; row 4 has no subject
        {"_prilz.D1_1", QDate(2017, 3, 15)}, {"_prilz.D1_2", QDate(2017, 3, 20)}, {"_prilz.D1_3", QDate(2017, 5, 10)},
        {"_prilz.D1_4", QDate(2017, 5, 20)}, {"_prilz.D1_5", -250}, {"_prilz.D1_6", "Z"}, {"_prilz.D3_6", "D"},
        {"_prilz.D4_5", 100}, {"_prilz.D6_1", QDate(2016, 12, 1)}, {"_prilz.D6_3", QDate(2018, 1, 31)},
        {"_prilz.D6_5", 42}, {"_prilz.D6_6", "Z"},
        // attachment no. 1: rows 2 and 5; row 7 has no municipality code
        {"_danzam.R2A", "Dílna"}, {"_danzam.R2B", 5}, {"_danzam.R2C", "Jihlava"}, {"_danzam.R2D", "586846"},
        {"_danzam.R2E", "Jihlava"}, {"_danzam.R5A", "Sklad & expedice"}, {"_danzam.R5D", " 500011"},
        {"_danzam.R7A", "X"}, {"_danzam.R7B", 3}};
    // Twelve counts go into VZ9 to VZ20, the last one being 4 for m = 11.
    const int counts[] = {3, 3, 4, 4, 4, 5, 5, 5, 5, 4, 4, 4};
    for (int m = 0; m < 12; ++m)
        s.set(QStringLiteral("VZ%1").arg(9 + m), counts[m]);
    for (const auto& [f, v] : values)
        s.set(QString::fromLatin1(f), v);
}

TEST(Dpzvd6, FullSettlementByteForByte)
{
    Settlement s;
    fill(s);
    const QByteArray bytes = core::danz::fileBytes(s);
    fixture::expectGolden(bytes, "dpzvd6_full.xml");
    // The check by xmllint is an extra that runs where the program is available; the byte
    // comparison above does not depend on it.
    if (fixture::haveXmllint()) {
        QString errors;
        EXPECT_TRUE(fixture::xmllintAccepts(bytes, &errors)) << errors.toStdString();
    }
    // The numbers in the record names are row numbers, and skipped rows leave gaps. Row 4 of
    // _prilz has an amount in D4_5 but no D4_6, and row 7 of _danzam has a name and a count but no
    // R7D, so VetaE4 and VetaB7 are absent.
    EXPECT_EQ(core::danz::recordsWritten(s),
              QStringList({"VetaD", "VetaP", "VetaO1", "VetaO2", "VetaO3", "VetaO4", "VetaO5", "VetaO6", "VetaO7",
                           "VetaO8", "VetaO9", "VetaO10", "VetaO11", "VetaO12", "VetaE1", "VetaE3", "VetaE6",
                           "VetaB2", "VetaB5"}));
}

TEST(Dpzvd6, EmptySettlementByteForByte)
{
    // Nothing is set beyond the constructor's year and return type, so the golden file shows what
    // is written for blank fields.
    const Settlement s;
    fixture::expectGolden(core::danz::fileBytes(s), "dpzvd6_minimal.xml");
}

struct TypeCase {
    int type;
    const char* written;
};

TEST(Dpzvd6, ReturnTypeAndRepresentative)
{
    // Type 0, an unset field, is written like type 1. A new Settlement per case keeps the cases
    // apart.
    for (const TypeCase& c : {TypeCase{1, "B"}, TypeCase{2, "O"}, TypeCase{3, "D"}, TypeCase{0, "B"}}) {
        Settlement s;
        s.set(u"VZ1aa", c.type);
        EXPECT_TRUE(core::danz::fileBytes(s).contains(QByteArray("vdadpz_typ=\"") + c.written + "\"")) << c.type;
    }
    Settlement s;
    // A code of blanks counts as none: both zast_typ and zast_kod come out empty although
    // DP_PRAVZAST is true. The expected text runs to the closing " />", which also fixes these
    // attributes as the last of their record.
    s.set(u"MEMTABLE.DP_KODZ", "  ");
    s.set(u"MEMTABLE.DP_PRAVZAST", true);
    s.set(u"MEMTABLE.DP_PRIJMZ", "Karel");
    QByteArray bytes = core::danz::fileBytes(s);
    EXPECT_TRUE(bytes.contains("zast_jmeno=\"Karel\" zast_prijmeni=\"\" zast_typ=\"\" zast_kod=\"\" />"));
    // Changing the code alone on the same record is enough to bring in the type "P".
    s.set(u"MEMTABLE.DP_KODZ", "3");
    bytes = core::danz::fileBytes(s);
    EXPECT_TRUE(bytes.contains("zast_typ=\"P\" zast_kod=\"3\" />"));
}

// The firm's postcode kept as text or as a number is filed as its digits, as DPSVD2 files it.
TEST(Dpzvd6, PostcodeAsTextOrNumber)
{
    // Value is spelled out in each pair so that the three have one type, as the braced list
    // requires. The space in "280 02" is dropped, and an empty postcode stays empty and does not
    // become 0.
    for (const auto& [kept, written] : {std::pair{Value("280 02"), "psc=\"28002\""},
                                        std::pair{Value(28002), "psc=\"28002\""}, std::pair{Value(""), "psc=\"\""}}) {
        Settlement s;
        s.set(u"SYS.PSC", kept);
        EXPECT_TRUE(core::danz::fileBytes(s).contains(written)) << kept.toDisplayString().toStdString();
    }
}

// The writer reads the year's records of the three tables of the set.
TEST(Dpzvd6, WriterTakesTheYearsRecordsOfTheSet)
{
    QTemporaryDir dir;
    core::schema::VELD2017(dir.path(), {});
    dbf::TableSet set;
    for (const char* t : {"17PRILZ", "17DANZAM", "17DANZ"}) {
        // The alias comes from the table name without its year digits, so 17PRILZ becomes _prilz,
        // the prefix the field names use.
        const QString alias = QStringLiteral("_") + QString::fromLatin1(t).mid(2).toLower();
        set.use(dir.path() + "/" + t + ".DBF", alias);
        auto& c = set.cursor(alias);
        c.table().append({{c.table().fieldIndex(u"ROK"), Value(2017)}});
        // Places the cursor on the first record, which the setValue calls below write to.
        c.top();
    }
    set.cursor(u"_danz").setValue(u"VZ41", Value(-5));
    // One field is enough to bring out a row's record: D2_6 yields the single VetaE and R9D the
    // single VetaB counted below.
    set.cursor(u"_prilz").setValue(u"D2_6", Value("D"));
    set.cursor(u"_danzam").setValue(u"R9D", Value("1"));
    // Selects another table before writing, so that the last check shows writeFile leaving _danz
    // selected.
    set.select(u"_prilz");
    const QString path = dir.filePath("DPZVD.xml");
    core::danz::writeFile(set, path);
    const QByteArray bytes = fixture::readBytes(path);
    // Covers the line break between two attributes as well, a space followed by CR and LF, and a
    // count never set being written as 0.
    EXPECT_TRUE(bytes.contains("kc_dpzii10=\"-5\" \r\npoc_zam1=\"0\""));
    EXPECT_EQ(bytes.count("<VetaE "), 1);
    EXPECT_EQ(bytes.count("<VetaB "), 1);
    EXPECT_TRUE(bytes.contains("pr_opr=\"D\""));
    EXPECT_EQ(set.selectedAlias(), "_danz");
}

}  // namespace
