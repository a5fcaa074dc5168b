// The road-tax filing file byte for byte against files worked out by hand,
// its values case by case, the writer over the table with its sheets, and an
// outside XML reader's word that the files are well-formed.

#include "golden_fixture.h"

#include "core/dansil/dsldp1.h"
#include "core/schema/layouts.h"
#include "core/schema/veld2017.h"
#include "dbf/codepage.h"
#include "dbf/container.h"
#include "dbf/error.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

using namespace veld;
using core::MemoryRecord;
using core::dansil::fileBytes;
using core::dansil::Sheets;
using dbf::Decimal;

namespace {

// A file that cannot be opened gives empty bytes, so the text checks of the caller fail instead of
// the helper.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheets of one return in memory, laid out as the schema lays out 17SILDAN.
struct Return {
    // A deque keeps references to its records valid when another is added at the end, so what
    // header() and add() hand out can still be used after a later add().
    std::deque<MemoryRecord> records;
    // A return starts with one sheet, which keeps header() valid from the beginning.
    Return() { add(); }
    MemoryRecord& add()
    {
        records.emplace_back(core::schema::tableLayout(u"17SILDAN").fields);
        records.back().set(u"ROK", 2017);
        return records.back();
    }
    MemoryRecord& header() { return records.front(); }
    // The pointers are collected anew on each call, so they point into this object even after a
    // Return has been copied or moved. They must not be kept longer than the Return itself.
    Sheets sheets() const
    {
        Sheets s;
        for (const MemoryRecord& r : records)
            s.push_back(&r);
        return s;
    }
    QByteArray bytes() const { return fileBytes(sheets()); }
};

// Filled by position, so the order of the fields is the order of the values in the rows below. For
// the lorry, 990, 2, "A", 150, 40, 800 are the tax, the letter's months, the letter, the
// exemption, the rebate and the final tax: 990 - 150 - 40 = 800.
struct Vehicle {
    const char* plate;
    const char* registered;
    int kind, ccm, axles;
    const char* tonnes;
    int rate, reduction, increase;
    std::array<const char*, 5> months;
    int tax, exemptionLetterMonths;
    const char* exemptionLetter;
    int exemption, rebate, finalTax;
    const char* rowType;
};

// Writes one vehicle into the column c of a sheet. The column letter goes between the number and
// the suffix, so for column b the increase code lands in D21bz. Columns that are not put stay
// blank and give no VetaO record.
void put(MemoryRecord& s, char c, const Vehicle& v)
{
    using core::dansil::column;
    s.set(column(c, "D15"), v.plate);
    s.set(core::dansil::firstRegistration(c), v.registered);
    s.set(column(c, "D16"), v.kind);
    s.set(column(c, "D17"), v.ccm);
    s.set(column(c, "D18"), v.axles);
    // The result of the parse is used unchecked, so the text in a Vehicle has to be a valid
    // number, with a point for the decimals.
    s.set(column(c, "D19"), *Decimal::parse(v.tonnes));
    s.set(column(c, "D20"), v.rate);
    s.set(column(c, "D21"), v.reduction);
    s.set(column(c, "D21", "z"), v.increase);
    // No vehicle here has 4321 as a rate or a tax, so it would stand out in the file if the writer
    // took it.
    s.set(column(c, "D22", "1"), 4321);  // the adjusted rate is not filed
    const auto months = core::dansil::monthFields(c);
    for (size_t i = 0; i < 5; ++i)
        s.set(months[i], v.months[i]);
    s.set(column(c, "D22"), v.tax);
    s.set(column(c, "D23"), v.exemptionLetter);
    s.set(column(c, "D24"), v.exemptionLetterMonths);
    s.set(column(c, "D25"), v.exemption);
    s.set(column(c, "D26"), v.rebate);
    s.set(column(c, "D27"), v.finalTax);
    s.set(column(c, "D28"), v.rowType);
    s.set(column(c, "D16", "a"), "D342");  // the remission is not filed
}

// Two sheets: the header's column b blank (its rate is not filed), a lorry
// with a first registration typed as 1/90 and a plate holding "&", a
// vehicle at the daily rate; a representative whose name holds "&"; advances
// in the rows b and d only, one negative, and a fifth that is not filed.
Return fullReturn()
{
    Return r;
    MemoryRecord& h = r.header();
    h.set(u"D1a", "452");
    h.set(u"D1", QString::fromUtf8("Kolín"));
    h.set(u"D1_UP", QString::fromUtf8("Kolíně"));
    h.set(u"D1_UFO", "2109");
    // The number is stored with its country prefix and with trailing blanks; the writer has to
    // drop both.
    h.set(u"D2", "CZ7504121240  ");
    h.set(u"D3", "750412/1240");
    h.set(u"D4", QString::fromUtf8("řádné"));
    h.set(u"D5", 1);
    h.set(u"D7", QString::fromUtf8("Novák"));
    h.set(u"D8", QString::fromUtf8("Novák"));
    h.set(u"D9", "Ing.");
    h.set(u"D10", "Jan");
    h.set(u"D13a", QString::fromUtf8("Kolín"));
    h.set(u"D13b", "28002");
    h.set(u"D13c", QString::fromUtf8("Palackého"));
    h.set(u"D13c1", 1254);
    h.set(u"D13c2", "18");
    h.set(u"D13e", QString::fromUtf8("ČESKÁ REPUBLIKA"));
    h.set(u"D13f", "321 723 456");
    h.set(u"D14a1", "19");
    h.set(u"D14a", "0000001234");
    h.set(u"D14a2", "0100");
    h.set(u"D14b", "2000145399");
    h.set(u"D14b2", "0800");
    // The header's amounts agree with each other: 5000 due less 3000 paid leaves 2000. The writer
    // takes them as stored, so a test may set one alone.
    h.set(u"D29a", 5000);
    h.set(u"D29b", 3000);
    h.set(u"D29c", 2000);
    h.set(u"D30b", 1000);
    h.set(u"D30c", 4000);
    // Set although this is a regular return, whose file does not carry the date found.
    h.set(u"D30d", QDate(2018, 2, 1));
    h.set(u"D32b1", QDate(2017, 2, 15));
    h.set(u"D32b2", 1500);
    h.set(u"D32d1", QDate(2017, 5, 15));
    h.set(u"D32d2", -200);
    h.set(u"D32e1", QDate(2017, 9, 15));
    h.set(u"D32e2", 700);
    h.set(u"FOSOBA35", QString::fromUtf8("Novák"));
    h.set(u"FOSOBA35a", "Jan");
    h.set(u"SEST_JMENO", "Jana");
    h.set(u"SEST_PRIJMENI", QString::fromUtf8("Nováková"));
    h.set(u"SEST_TELEF", "321 723 458");
    // The stored code has a blank after it; the value cases show that a single character of it is
    // filed.
    h.set(u"KOD35", "3 ");
    h.set(u"JMENO35", QString::fromUtf8("Dvořák & syn"));
    h.set(u"ZAST_TYP", QString::fromUtf8("fyzická"));
    h.set(u"ZAST_JMENO", "Pavel");
    h.set(u"ZAST_EV_CISLO", "1234");
    h.set(u"DANPOR35", QDate(1960, 5, 1));
    h.set(u"TELEFON35", "111");
    h.set(u"DATUM35", QDate(2018, 1, 20));

    // The tax follows from the other values: codes 6 and 8 together give 60 + 25 = 85 % of 3000,
    // and the periods 3, 3, 3, 2, 1 make twelve months, so 2550.
    put(h, 'a', {"1AB2345", "03/2012", 1, 1598, 0, "0", 3000, 6, 8, {"3", "3", "3", "2", "1"}, 2550, 0, "", 0, 0, 2550, ""});
    h.set(u"D20b", 1200);
    // The box "12" counts as one month, by its first digit: 9500 raised by a quarter is 11875, and
    // a twelfth of it rounds to 990.
    put(h, 'c', {"3A&4567", "1/90", 3, 0, 2, "12.5", 9500, 0, 8, {"12", "", "", "", ""}, 990, 2, "A", 150, 40, 800, "X"});

    MemoryRecord& s = r.add();
    // One month at code 7: 52 % of 1800 is 936, and a twelfth of that is 78.
    put(s, 'a', {"4B11111", "11/2016", 1, 999, 0, "0", 1800, 7, 0, {"", "", "", "", "1"}, 78, 0, "", 0, 0, 78, ""});
    // At the daily rate the boxes hold days, so "10" and "12" are read whole: 22 days at 25 make
    // 550.
    put(s, 'b', {"5B22222", "", 2, 0, 3, "24.0", 25, 0, 0, {"10", "12", "", "", ""}, 550, 0, "", 0, 0, 550, ""});
    put(s, 'c', {"6C33333", "07/2010", 1, 2500, 0, "0", 3600, 5, 0, {"3", "3", "3", "2", "1"}, 2700, 0, "", 0, 0, 2700, "A"});
    return r;
}

TEST(Dsldp1Golden, MinimalFile) { fixture::expectGolden(Return().bytes(), QStringLiteral("dansil_minimal.xml")); }

TEST(Dsldp1Golden, FullFile) { fixture::expectGolden(fullReturn().bytes(), QStringLiteral("dansil_full.xml")); }

TEST(Dsldp1Golden, XmllintAcceptsBoth)
{
    // The check needs an outside program, so a machine without it reports a skipped test, not a
    // failed one.
    if (!fixture::haveXmllint())
        GTEST_SKIP() << "xmllint is not installed";
    // The name travels with the bytes only to tell in a failure which of the two files was
    // refused.
    for (const auto& [name, bytes] : {std::pair{"minimal", Return().bytes()}, std::pair{"full", fullReturn().bytes()}}) {
        QString errors;
        EXPECT_TRUE(fixture::xmllintAccepts(bytes, &errors)) << name << ": " << errors.toStdString();
    }
}

// The raw value of an attribute in the first record of that name (records
// spread over lines are joined first); a null string when missing.
QString attributeOf(const QByteArray& file, const QString& record, const QString& attribute)
{
    // The file is in code page 1250, so it is decoded before any comparison with Czech text. A
    // line break inside a record is known by the blank before it, and only such breaks are
    // removed.
    const QString text = dbf::decode(file, 1250).replace(QStringLiteral(" \r\n"), QStringLiteral(" "));
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        // The blank after the name ends it, so a record whose name merely begins the same way is
        // not taken.
        if (!line.startsWith('<' + record + ' '))
            continue;
        // The blank in front keeps the search from matching the tail of a longer attribute name.
        // Entities are not resolved, so an ampersand comes back as &amp;.
        const QRegularExpression re(' ' + QRegularExpression::escape(attribute) + QStringLiteral(" ?= ?\"([^\"]*)\""));
        const auto m = re.match(line);
        // The first matching record decides, even when it lacks the attribute; for VetaO that is
        // the first filled column of the first sheet.
        return m.hasMatch() ? m.captured(1) : QString();
    }
    return {};
}

// The header fields are set on a return of one sheet, and then one attribute of one record is
// compared. The name only serves the failure message.
struct ValueCase {
    const char* name;
    std::vector<std::pair<const char*, dbf::Value>> header;
    const char* record;
    const char* attribute;
    const char* expected;
};

// An empty expected text stands for an attribute that is missing or blank. The fax has a fixed
// width of 14: fifteen characters lose the last, and "12" gets twelve blanks behind it. A
// reduction code wins over an increase code, 6 over 8. Zero weight and zero axles are left out,
// while zero engine volume is written as "0". The final tax has two places after a comma, so 150
// becomes "150,00", unlike the header's whole amounts.
const ValueCase kValueCases[] = {
    {"additional: last known tax", {{"D4", "dodatečné"}, {"D30b", 1000}}, "VetaD", "kc_poznpopo", "1000"},
    {"additional: difference", {{"D4", "dodatečné"}, {"D30c", -250}}, "VetaD", "kc_rozdil", "-250"},
    {"additional: date found", {{"D4", "dodatečné"}, {"D30d", QDate(2018, 4, 3)}}, "VetaD", "d_zjist", "03.04.2018"},
    {"additional: no overpaid", {{"D4", "dodatečné"}, {"D29d", 50}}, "VetaD", "kc_preplac", ""},
    {"additional: no rest to pay", {{"D4", "dodatečné"}, {"D29c", 50}}, "VetaD", "kc_zbydopl", ""},
    {"additional: advances as ever", {{"D4", "dodatečné"}, {"D29b", 70}}, "VetaD", "kc_zalcelk", "70"},
    {"additional: letter", {{"D4", "dodatečné"}}, "VetaD", "dapdsl_forma", "D"},
    {"corrective: letter", {{"D4", "opravné"}}, "VetaD", "dapdsl_forma", "O"},
    {"corrective: rest to pay", {{"D4", "opravné"}, {"D29c", 50}}, "VetaD", "kc_zbydopl", "50"},
    {"regular: no date found", {{"D4", "řádné"}, {"D30d", QDate(2018, 4, 3)}}, "VetaD", "d_zjist", ""},
    {"type code as stored", {{"D6", "ab"}}, "VetaD", "typ_dapdsl", "a"},
    {"type code with a blank first", {{"D6", " b"}}, "VetaD", "typ_dapdsl", " "},
    {"fax cut to 14", {{"D13g", "123 456 789 012"}}, "VetaP", "c_faxu", "123 456 789 01"},
    {"short fax keeps its blanks", {{"D13g", "12"}}, "VetaP", "c_faxu", "12            "},
    {"DIČ without its prefix", {{"D2", "CZ12345678   "}}, "VetaP", "dic", "12345678"},
    {"legal person", {{"D11", "Firma & spol."}}, "VetaP", "typ_ds", "P"},
    {"legal person's name", {{"D11", "Firma & spol."}}, "VetaP", "zkrobchjm", "Firma &amp; spol."},
    {"no representative: code still written", {{"KOD35", " 12345"}}, "VetaP", "zast_kod", "1"},
    {"no representative: no kind", {{"ZAST_TYP", "fyzická"}, {"ZAST_JMENO", "Eva"}}, "VetaP", "zast_typ", ""},
    {"no representative: no first name", {{"ZAST_TYP", "fyzická"}, {"ZAST_JMENO", "Eva"}}, "VetaP", "zast_jmeno", ""},
    {"natural representative without birth date", {{"JMENO35", "Malá"}, {"ZAST_TYP", "fyzická"}}, "VetaP",
     "zast_dat_nar", ""},
    {"legal representative", {{"JMENO35", "Poradci \"AB\""}, {"ZAST_TYP", "právnická"}}, "VetaP", "zast_typ", "P"},
    {"legal representative's name", {{"JMENO35", "Poradci \"AB\""}, {"ZAST_TYP", "právnická"}}, "VetaP",
     "zast_nazev", "Poradci &quot;AB&quot;"},
    {"legal representative's IČ", {{"JMENO35", "Poradci"}, {"ZAST_TYP", "právnická"}, {"ZAST_EV_CISLO", "27074358"}},
     "VetaP", "zast_ic", "27074358"},
    {"legal representative: no registration number",
     {{"JMENO35", "Poradci"}, {"ZAST_TYP", "právnická"}, {"ZAST_EV_CISLO", "27074358"}}, "VetaP", "zast_ev_cislo", ""},
    {"legal representative: no surname", {{"JMENO35", "Poradci"}, {"ZAST_TYP", "právnická"}}, "VetaP",
     "zast_prijmeni", ""},
    {"only the reduction code", {{"D15a", "1A"}, {"D21a", 6}, {"D21az", 8}}, "VetaO", "sniz", "6"},
    {"only the increase code", {{"D15a", "1A"}, {"D21az", 8}}, "VetaO", "sniz", "8"},
    {"registration 03/2012: month", {{"D15a", "1A"}, {"D15aa", "03/2012"}}, "VetaO", "d_regmes", "03"},
    {"registration 03/2012: year", {{"D15a", "1A"}, {"D15aa", "03/2012"}}, "VetaO", "d_regrok", "2012"},
    {"weight 0", {{"D15a", "1A"}}, "VetaO", "hmotnost", ""},
    {"axles 0", {{"D15a", "1A"}}, "VetaO", "p_naprav", ""},
    {"engine volume 0", {{"D15a", "1A"}}, "VetaO", "objemmot", "0"},
    {"tax of 150", {{"D15a", "1A"}, {"D27a", 150}}, "VetaO", "kc_dpovin", "150,00"},
    {"a negative tax", {{"D15a", "1A"}, {"D27a", -35}}, "VetaO", "kc_dpovin", "-35,00"},
};

class Dsldp1Values : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Dsldp1Values, AreWrittenAsTheFormSays)
{
    const ValueCase& c = GetParam();
    Return r;
    for (const auto& [f, v] : c.header)
        r.header().set(QString::fromLatin1(f), v);
    // A null string equals an empty one in Qt, so a missing attribute satisfies an expected "".
    EXPECT_EQ(attributeOf(r.bytes(), QString::fromLatin1(c.record), QString::fromLatin1(c.attribute)),
              QString::fromUtf8(c.expected))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Dsldp1Values, ::testing::ValuesIn(kValueCases));

TEST(Dsldp1Records, RowNumbersRunOverTheFilledColumnsOnly)
{
    // Columns a and c of the first sheet and b of the second have plates: three vehicles out of
    // six columns, numbered 1, 2, 3 without a gap and without starting again on the second sheet.
    Return r;
    r.header().set(u"D15a", "1A");
    r.header().set(u"D15c", "1C");
    MemoryRecord& second = r.add();
    second.set(u"D15b", "2B");
    // An advance of 0 counts as none, so it brings no further VetaZ next to the one expected for
    // the 10.
    r.header().set(u"D32a2", 0);
    r.header().set(u"D32c2", 10);
    EXPECT_EQ(core::dansil::recordsWritten(r.sheets()),
              (QStringList{"VetaD", "VetaP", "VetaZ", "VetaO1", "VetaO2", "VetaO3"}));
    const QByteArray file = r.bytes();
    const QString text = dbf::decode(file, 1250);
    // A number taken from the column's place would be 3 here; the blank column b uses up none.
    EXPECT_TRUE(text.contains("<VetaO c_rdapdsl2=\"2\" ")) << "column c follows a";
    EXPECT_TRUE(text.contains("spz=\"2B\"")) << "the second sheet's column b";
}

// The header values come from the first sheet, so an empty list has nothing to file and is refused
// with an error.
TEST(Dsldp1Records, NoSheetNoFile) { EXPECT_THROW(fileBytes({}), dbf::Error); }

// 17SILDAN in a new container of the folder, with its long field names.
QString sildanTable(const QTemporaryDir& dir)
{
    auto dbc = dbf::Container::create(dir.filePath("VELD2017.DBC"));
    // Only the path leaves this function; the tests open the table themselves through their own
    // table set.
    const QString path = core::schema::MakeTable_17SILDAN(*dbc)->path();
    return path;
}

// Over the table as the form keeps it: the year's sheets, a deleted one and a
// record of another year left out, the pointer back on the header record.
TEST(Dsldp1Table, WritesTheYearsSheetsInRecordOrder)
{
    QTemporaryDir dir;
    const QString table = sildanTable(dir);
    dbf::TableSet set;
    // The writer is given the set and no cursor, so the table must be open under this alias for it
    // to be found.
    dbf::Cursor& c = set.use(table, QStringLiteral("_sildan"));
    set.setShowDeleted(true);  // the writer passes deleted sheets over by itself
    // Takes the 2016 record out of the cursor's view; the deleted one still passes this filter.
    set.setFilter(u"_sildan", QStringLiteral("ROK = 2017"));
    // Each plate tells which record was written. OLD belongs to 2016, and GONE is record 4,
    // deleted below; record numbers count from 1.
    const char* const plates[] = {"1A", "OLD", "2A", "GONE", "3A"};
    const int years[] = {2017, 2016, 2017, 2017, 2017};
    for (int i = 0; i < 5; ++i)
        c.table().append({{c.table().fieldIndex(u"ROK"), years[i]}, {c.table().fieldIndex(u"D15a"), plates[i]}});
    c.table().setDeleted(4, true);
    // The pointer starts on the last sheet, so the writer has to go back by itself to begin with
    // the header; it must also end on record 1.
    c.goTo(5);
    const QString path = dir.filePath("DANSIL.xml");
    core::dansil::writeFile(set, path);
    const QString text = dbf::decode(readFile(path), 1250);
    EXPECT_TRUE(text.contains("c_rdapdsl2=\"1\" ") && text.contains("spz=\"1A\""));
    EXPECT_TRUE(text.contains("spz=\"2A\""));
    EXPECT_TRUE(text.contains("spz=\"3A\""));
    EXPECT_FALSE(text.contains("OLD"));
    EXPECT_FALSE(text.contains("GONE"));
    // The count also catches a sheet written twice, which the searches for single plates would
    // not.
    EXPECT_EQ(text.count("<VetaO "), 3);
    EXPECT_LT(text.indexOf("spz=\"2A\""), text.indexOf("spz=\"3A\""));
    EXPECT_EQ(c.recno(), 1u);
    // Hidden files and longer endings are listed too, so a working file left beside the finished
    // one would fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.xml*"}, QDir::Files | QDir::Hidden), QStringList{"DANSIL.xml"});
}

TEST(Dsldp1Table, AFolderThatDoesNotExistIsRefused)
{
    QTemporaryDir dir;
    const QString table = sildanTable(dir);
    dbf::TableSet set;
    set.use(table, QStringLiteral("_sildan"));
    // The sheet is needed so that the error met is the one about the file and not the one about
    // having nothing to write.
    set.cursor(u"_sildan").table().append({{0, 2017}});
    const QString path = dir.filePath("chybi/DANSIL.xml");
    try {
        core::dansil::writeFile(set, path);
        FAIL() << "no error";
    } catch (const dbf::Error& e) {
        // The kind tells a failure of the disk from one of the data, and the message has to say
        // which file it was.
        EXPECT_EQ(e.kind(), dbf::ErrorKind::Io);
        EXPECT_TRUE(e.message().contains("DANSIL.xml"));
    }
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
