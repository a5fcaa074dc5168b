// The legal-person return's eight printed pages: each shows the lines of its
// form pages with the values of both year's records, amounts in whole crowns,
// the yes/no answers as the record holds them.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/schema/layouts.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

using dbf::Value;

// Creates a new table at the path from the named schema layout, appends a single record and hands
// the open table back. The file name and the layout name are separate arguments, so the caller
// must keep them in step.
std::shared_ptr<dbf::Table> yearRecord(const QString& path, const char* table,
                                       std::initializer_list<std::pair<const char*, Value>> values)
{
    // Taking the fields from the program's own schema means the test has no field list of its own
    // to fall out of date.
    auto t = dbf::Table::create(path, core::schema::tableLayout(QString::fromLatin1(table)).fields);
    // The year goes in here, so callers list only what matters to them; the heading expected on
    // R_PU1 names the same 2017 and must change with it.
    std::vector<std::pair<int, Value>> row{{t->fieldIndex(u"rok"), Value(2017)}};
    // Fields are looked up by name, so the order of the caller's list is free. The names are read
    // as Latin-1, while the values may carry Czech letters.
    for (const auto& [field, v] : values)
        row.emplace_back(t->fieldIndex(QString::fromLatin1(field)), v);
    // One append covers the whole row, so an empty list still yields a record holding just the
    // year.
    t->append(row);
    return t;
}

TEST(DanpuPrint, EachPageShowsItsLinesWithTheValuesOfBothRecords)
{
    // Declared before the tables so that it is destroyed after them: the directory is removed only
    // once this function's handles are gone.
    QTemporaryDir dir;
    const auto danpu = yearRecord(dir.filePath("17DANPU.DBF"), "17DANPU",
                                  {{"pu", Value("Kolín")},
                                   {"pu01", Value("CZ25896341")},
                                   {"pu02", Value("řádné")},
                                   {"pu03e", Value(QDate(2017, 1, 1))},
                                   {"pu04", Value("Truhlárna Kolín s.r.o.")},
                                   {"pu06a", Value("Kolín")},
                                   {"pu08", Value("Ano")},
                                   {"pu12", Value("Ne")},
                                   {"pull10b", Value(1250000)},
                                   {"pull70", Value(25000)},
                                   {"pull170", Value(4000)},
                                   {"pulla1b", Value(1500)},
                                   {"pulla13b", Value(1500)},
                                   {"pullb1", Value(32000)},
                                   {"pullc3", Value(800)},
                                   {"pullc9", Value(650)},
                                   {"pullc17", Value(720)},
                                   {"pullf9", Value(3300)},
                                   {"pullf2", Value(1200)},
                                   {"pullg3", Value(*dbf::Decimal::parse("10.60"))},
                                   {"pullh12", Value(77000)},
                                   {"pull200", Value(1271000)},
                                   {"pull280", Value(19)},
                                   {"pull290", Value(241490)},
                                   {"pull340", Value(241490)},
                                   {"pulll2", Value(242490)},
                                   {"puv4", Value(-1490)},
                                   {"zs_prijm", Value("Nováková Jana")},
                                   {"den_1", Value(QDate(2018, 3, 30))}});
    // These values are expected in between those of the first record: 430 stands between 800 and
    // 650 on R_PU4, and 560 between 1 271 000 and 19 on R_PU7. A page that lost its second table
    // would therefore fail.
    const auto danpuk = yearRecord(dir.filePath("17DANPUK.DBF"), "17DANPUK",
                                   {{"pu03g", Value(2)},
                                    {"pullc8c", Value(430)},
                                    {"pulle1a", Value(QDate(2014, 1, 1))},
                                    {"pulld12", Value(90000)},
                                    {"pulld94", Value(30000)},
                                    {"pullf31c", Value(5100)},
                                    {"pull242", Value(560)}});
    // The strings are listed in the order they must appear on the sheet, so a new one has to go in
    // at its printed position. Repeats are deliberate: "1 500" comes from both pulla1b and
    // pulla13b.
    struct Page {
        const char* layout;
        QStringList shown;
    } pages[] = {
        {"R_PU1", {"PŘIZNÁNÍ k dani z příjmů právnických osob za rok 2017", "Kolín", "CZ25896341", "řádné",
                   "01.01.2017", "Truhlárna Kolín s.r.o.", "Počet samostatných příloh", "2", "06 Sídlo", "Kolín",
                   "08 Přiznání zpracoval", "Ano", "Ne"}},
        {"R_PU2", {"DIČ", "CZ25896341", "2. strana", "II. ODDÍL", "1 250 000", "70 Mezisoučet", "25 000",
                   "170 Mezisoučet", "4 000"}},
        {"R_PU3", {"3. strana", "Příloha č. 1 II. oddílu", "1 500", "13 Celkem", "1 500", "B. Odpisy", "32 000"}},
        {"R_PU4", {"4. strana", "C. Odpis pohledávek", "800", "430", "650"}},
        {"R_PU5", {"5. strana", "720", "E.", "01.01.2014", "90 000", "30 000", "3 300", "5 100"}},
        {"R_PU6", {"6. strana", "H. Rozčlenění", "1 200", "10,60", "J. Rozdělení", "77 000"}},
        {"R_PU7", {"7. strana", "200 Základ daně", "1 271 000", "560", "19", "241 490", "241 490"}},
        {"R_PU8", {"8. strana", "242 490", "-1 490", "Nováková Jana", "30.03.2018"}},
    };
    for (const Page& pg : pages) {
        // All pages fail at the same source line, so the trace is what tells which layout was
        // being printed.
        SCOPED_TRACE(pg.layout);
        // The first record drives the sheet, and the second is supplied under the name _danpuk.
        const QString text = printedSheet(QString::fromLatin1(pg.layout), danpu, QStringLiteral("_danpuk"), danpuk,
                                          dir.path());
        expectInOrder(text, pg.shown);
    }
}

// The IČ is a code, not an amount: pages 1 and 3 print its digits together.
TEST(DanpuPrint, TheIcPrintsAsItsDigitsOnPagesOneAndThree)
{
    QTemporaryDir dir;
    // Eight digits are enough to show grouping: printed like the amounts in the test above, this
    // number would come out as "74 512 633".
    const auto danpu = yearRecord(dir.filePath("17DANPU.DBF"), "17DANPU", {{"pu05", Value(74512633)}});
    // Nothing but the year is set, yet the second table still has its record when the sheet is
    // printed.
    const auto danpuk = yearRecord(dir.filePath("17DANPUK.DBF"), "17DANPUK", {});
    for (const char* layout : {"R_PU1", "R_PU3"}) {
        SCOPED_TRACE(layout);
        const QString text = printedSheet(QString::fromLatin1(layout), danpu, QStringLiteral("_danpuk"), danpuk,
                                          dir.path());
        EXPECT_TRUE(text.contains(QStringLiteral("74512633"))) << text.toStdString();
        // The check above would pass with one correct copy on the page; this one also rejects a
        // grouped copy elsewhere on it.
        EXPECT_FALSE(text.contains(QStringLiteral("74 512 633")));
    }
}

}  // namespace
}  // namespace veld::ui::test
