// The export's three files, read back by outside programs: the worksheet by
// xlrd, the table by python3-dbf, the text byte for byte.

#include "../support/outside_reader.h"

#include "core/export/exportfile.h"
#include "core/export/excel5.h"
#include "core/export/selections.h"

#include "dbf/codepage.h"
#include "dbf/container.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::core::exportfile {
namespace {

// Exports a small table with exportTable and checks the result, partly as raw bytes and partly
// through outside readers. Firms builds the table in a temporary directory of its own and opens it
// as FIRMY, so each test using it starts from a fresh copy and compares the returned path, type
// and record count with the file on disk. Its members are destroyed in reverse order, so the set
// goes before the directory that holds its files. The last two tests build their own tables, for a
// container's long names and for stored selections.
struct Firms {
    QTemporaryDir dir;
    dbf::TableSet set;
    // The extra records hold only CASTKA, counting from 0, beside the two live ones: Firms(3) has
    // five live records and one deleted.
    explicit Firms(int extra = 0)
    {
        const QString path = file("FIRMY.DBF");
        auto t = dbf::Table::create(path, {dbf::FieldDef::character("NAZEV", 20), dbf::FieldDef::numeric("CASTKA", 10, 2),
                                           dbf::FieldDef::date("DATUM"), dbf::FieldDef::logical("PLATCE"),
                                           dbf::FieldDef::memo("POZN")});
        t->append({{0, dbf::Value("Žluťoučký kůň")}, {1, dbf::Value(dbf::Decimal::fromUnits(123450, 2))},
                   {2, dbf::Value(QDate(2017, 3, 9))}, {3, dbf::Value(true)}, {4, dbf::Value("poznámka")}});
        t->append({{0, dbf::Value("Smazaná")}});
        // Record numbers start at 1, so 2 is the "Smazaná" record just appended.
        t->setDeleted(2, true);
        // DATUM and PLATCE stay unset here, which gives the tests an empty date and an unset
        // logical; -5 units at two decimals is -0.05.
        t->append({{0, dbf::Value("Ärger \"s.r.o.\"")}, {1, dbf::Value(dbf::Decimal::fromUnits(-5, 2))}});
        for (int i = 0; i < extra; ++i)
            t->append({{1, dbf::Value(i)}});
        // Lets go of the table before the set opens the same path.
        t.reset();
        set.use(path, "FIRMY");
    }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    QByteArray bytes(const QString& path) const
    {
        // A file that cannot be opened reads as empty, so a missing export fails the comparison
        // that follows.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// In the table's own order and with the memo, so a format that drops POZN shows it.
const QStringList allFields{"NAZEV", "CASTKA", "DATUM", "PLATCE", "POZN"};

TEST(ExportFiles, TextIsTabSeparatedWithQuotedTexts)
{
    Firms f;
    const ExportResult r = exportTable(f.set, "FIRMY", allFields, ExportType::Txt, ExportCodePage::Cp852, f.file("a.txt"));
    EXPECT_EQ(r.records, 2);
    // Quotes inside a text are not doubled, the empty date leaves nothing between its two tabs,
    // and the unset logical comes out as F.
    const QByteArray want = dbf::encode(QStringLiteral("\"Žluťoučký kůň\"\t1234.50\t20170309\tT\r\n"
                                                       "\"Ärger \"s.r.o.\"\"\t-0.05\t\tF\r\n"),
                                        1250);
    EXPECT_EQ(f.bytes(r.path), want) << "memo left out, the code-page choice ignored, deleted records left out";
}

TEST(ExportFiles, OnlyTheChosenFieldsInFieldOrderAndTheFilteredRecords)
{
    Firms f;
    // Keeps 1234.50 and drops -0.05. The fields are asked for as PLATCE, NAZEV but come out in the
    // table's order.
    f.set.setFilter(u"FIRMY", QStringLiteral("CASTKA > 0"));
    const ExportResult r =
        exportTable(f.set, "FIRMY", {"PLATCE", "NAZEV"}, ExportType::Txt, ExportCodePage::Preset, f.file("b.txt"));
    EXPECT_EQ(f.bytes(r.path), dbf::encode(QStringLiteral("\"Žluťoučký kůň\"\tT\r\n"), 1250));
}

TEST(ExportFiles, WorksheetReadByXlrd)
{
    Firms f;
    const ExportResult r = exportTable(f.set, "FIRMY", allFields, ExportType::Xls, ExportCodePage::Cp895, f.file("a.xls"));
    EXPECT_EQ(r.written, ExportType::Xls);
    // Cp895 was asked for, yet the sheet says cp1250; POZN has no column, and the field names form
    // the first row.
    EXPECT_EQ(veld::test::xlrdCells(r.path),
              "50 cp1250 FIRMY\n"
              "sNAZEV|sCASTKA|sDATUM|sPLATCE\n"
              "sŽluťoučký kůň|n1234.5|d2017-03-09|bTrue\n"
              "sÄrger \"s.r.o.\"|n-0.05|e|bFalse\n");
}

TEST(ExportFiles, ABigWorksheetNeedsMoreThanTheHeadersFatSectors)
{
    // 36,000 long texts pass the 109 FAT sectors the container's header lists.
    QTemporaryDir dir;
    Excel5Writer sheet("VELKY", 1250);
    for (int r = 0; r < 9000; ++r) {
        // Eleven characters repeated 25 times make 275 per text, about 9.9 million in all.
        const dbf::Value text(QStringLiteral("řádek %1 ").arg(r, 4).repeated(25));
        sheet.addRow({text, text, text, text, dbf::Value(r)});
    }
    const QString path = QDir(dir.path()).filePath("velky.xls");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(sheet.file());
    out.close();
    // A 512-byte FAT sector holds 128 entries, each for one 512-byte sector, so 109 of them cover
    // 7,143,424 bytes. A smaller file would not reach the case under test.
    ASSERT_GT(out.size(), 109 * 128 * 512);
    const QStringList lines = veld::test::xlrdCells(path).split(u'\n', Qt::SkipEmptyParts);
    // The reader's line about the book comes before the 9000 rows.
    ASSERT_EQ(lines.size(), 9001);
    EXPECT_TRUE(lines.last().endsWith(u"|n8999.0")) << lines.last().toStdString();
}

TEST(ExportFiles, MoreRecordsThanASheetHoldsGoToATextFile)
{
    // With the two live records of Firms this makes exactly Excel5MaxRows; the row of field names
    // does not count against the limit.
    Firms exact(Excel5MaxRows - 2);
    const ExportResult fits =
        exportTable(exact.set, "FIRMY", allFields, ExportType::Xls, ExportCodePage::Preset, exact.file("a.xls"));
    EXPECT_EQ(fits.written, ExportType::Xls);
    EXPECT_EQ(fits.records, Excel5MaxRows);
    EXPECT_TRUE(exact.bytes(fits.path).startsWith("\xD0\xCF\x11\xE0"));

    // One record more than fits switches the whole export to text.
    Firms over(Excel5MaxRows - 1);
    const ExportResult text =
        exportTable(over.set, "FIRMY", allFields, ExportType::Xls, ExportCodePage::Preset, over.file("a.xls"));
    EXPECT_EQ(text.written, ExportType::Txt);
    // The extension changes with the type, so a caller must use the returned path, not the one it
    // passed in.
    EXPECT_EQ(text.path, over.file("a.txt"));
    EXPECT_FALSE(QFile::exists(over.file("a.xls"))) << "no text under an .xls name";
    EXPECT_TRUE(over.bytes(text.path).startsWith(dbf::encode(u"\"Žluťoučký kůň\"\t1234.50", 1250)));
}

TEST(ExportFiles, DbfInTheOlderLayoutAndTheChosenCodePage)
{
    struct Case {
        ExportCodePage choice;
        // The page the file must end up in; Preset has to give 1250.
        int page;
        const char* python;
    } cases[] = {
        {ExportCodePage::Preset, 1250, "cp1250"},
        {ExportCodePage::Cp852, 852, "cp852"},
        {ExportCodePage::Cp895, 895, "cp895"},
        {ExportCodePage::Cp1250, 1250, "cp1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Firms f;
        const QString path = f.file("out.dbf");
        // POZN is left out because a memo field would change the first header byte checked below.
        exportTable(f.set, "FIRMY", {"NAZEV", "CASTKA", "DATUM", "PLATCE"}, ExportType::Dbf, c.choice, path);
        const QByteArray bytes = f.bytes(path);
        // The fixed part of a DBF header is 32 bytes, so this guards the reads of bytes 0 and 29.
        ASSERT_GT(bytes.size(), 32);
        EXPECT_EQ(quint8(bytes[0]), 0x03) << "the older layout";
        EXPECT_EQ(quint8(bytes[29]), dbf::headerByteForCodePage(c.page));
        EXPECT_TRUE(bytes.contains(dbf::encode(u"Žluťoučký kůň", c.page)));
        if (c.page == 895)
            continue;  // python3-dbf has no decoder for Kamenický
        // The reader gives field names in lower case, the empty date as None and the unset logical
        // as False.
        EXPECT_EQ(veld::test::dbfRecords(path).toStdString(),
                  QStringLiteral("%1 0x3\n"
                                 "nazev C(20);castka N(10,2);datum D;platce L\n"
                                 "Žluťoučký kůň|1234.5|2017-03-09|True\n"
                                 "Ärger \"s.r.o.\"|-0.05|None|False\n")
                      .arg(QString::fromLatin1(c.python))
                      .toStdString());
    }
}

TEST(ExportFiles, DbfKeepsMemoFields)
{
    Firms f;
    const QString path = f.file("memo.dbf");
    // Unlike the text and the worksheet, a DBF export carries the memo along, here in the chosen
    // page.
    exportTable(f.set, "FIRMY", {"NAZEV", "POZN"}, ExportType::Dbf, ExportCodePage::Cp852, path);
    const QString read = veld::test::dbfRecords(path);
    EXPECT_TRUE(read.contains(u"Žluťoučký kůň|poznámka")) << read.toStdString();
}

TEST(ExportFiles, LongNamesOfAContainersTableStayApartInTheOlderLayout)
{
    QTemporaryDir dir;
    auto dbc = dbf::Container::create(QDir(dir.path()).filePath("VELD.DBC"));
    const QString path = dbc->addTable("CLEN", {dbf::FieldDef::character("ODBERATEL_JMENO", 5),
                                                dbf::FieldDef::character("ODBERATEL_MESTO", 5)})
                             ->path();
    dbf::TableSet set;
    dbf::Cursor& c = set.use(path, "CLEN");
    c.table().append({{0, dbf::Value("Eva")}, {1, dbf::Value("Brno")}});
    const QString out = QDir(dir.path()).filePath("out.dbf");
    exportTable(set, "CLEN", {"ODBERATEL_JMENO", "ODBERATEL_MESTO"}, ExportType::Dbf, ExportCodePage::Cp852, out);
    // The older layout holds ten characters of a name. Both names cut to ODBERATEL_, so the second
    // gives up its last character for a digit and becomes ODBERATEL1.
    EXPECT_EQ(veld::test::dbfRecords(out).toStdString(), "cp852 0x3\nodberatel_ C(5);odberatel1 C(5)\nEva|Brno\n");
}

TEST(ExportFiles, SelectionsCompareWholeAliasesAndNames)
{
    QTemporaryDir dir;
    dbf::TableSet set;
    const QString path = QDir(dir.path()).filePath("EXPORT.DBF");
    dbf::Table::create(path, {dbf::FieldDef::character("SOUBOR", 10), dbf::FieldDef::character("NAZEV", 30),
                              dbf::FieldDef::character("POL", 15), dbf::FieldDef::logical("ZNAK")});
    set.use(path, "EXPORT");
    ExportSelections s(set);
    // _DAN begins _DANPU, and ADRESY begins ADRESY DOPLNĚNÉ, so a comparison by prefix would mix
    // these selections up.
    s.add("_DANPU", "adresy", {"D6", "D7"});
    s.add("_DAN", "ADRESY DOPLNĚNÉ", {"D8"});
    s.add("_DAN", "Adresy", {"D9"});
    // Names come back in upper case, and ADRESY comes first although it was added last.
    EXPECT_EQ(s.names("_DAN"), (QStringList{"ADRESY", "ADRESY DOPLNĚNÉ"}));
    // Only D9: neither D6 and D7 of the other alias nor D8 of the longer name may leak in.
    EXPECT_EQ(s.marks("_DAN", "adresy"), (QHash<QString, bool>{{"D9", true}}));
    s.remove("_DAN", "ADRESY");
    EXPECT_EQ(s.names("_DAN"), QStringList{"ADRESY DOPLNĚNÉ"});
    EXPECT_EQ(s.names("_DANPU"), QStringList{"ADRESY"});
    EXPECT_TRUE(s.exists("_DANPU", "Adresy"));
    EXPECT_FALSE(s.exists("_DA", "ADRESY"));
}

}  // namespace
}  // namespace veld::core::exportfile
