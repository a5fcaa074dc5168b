// The printed pages of the employment settlement and its two attachments:
// each page's captions with the record's values beside them, in order.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/schema/layouts.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

// Creates the table from the program's own layout, so the printed pages meet the real field types
// and widths. It holds one record: the year 2017 plus the values given by field name. Fields not
// named are left out of the append.
std::shared_ptr<dbf::Table> yearRecord(const QString& folder, const char* table,
                                       const std::vector<std::pair<const char*, dbf::Value>>& values)
{
    auto t = dbf::Table::create(folder + "/" + table + ".DBF", core::schema::tableLayout(QString::fromLatin1(table)).fields);
    std::vector<std::pair<int, dbf::Value>> cells{{t->fieldIndex(u"rok"), dbf::Value(2017)}};
    for (const auto& [f, v] : values)
        cells.emplace_back(t->fieldIndex(QString::fromLatin1(f)), v);
    t->append(cells);
    return t;
}

TEST(DanzPrint, TheSettlementsThreePages)
{
    QTemporaryDir dir;
    // Some values print in another form. The 2 in vz1aa becomes the x beside "opravné", and c_pop
    // and c_orient are joined as 1254/18. The values of vz9 and vz20 stand for months 1 and 12, so
    // 2 and 3 are expected after those two headings.
    auto danz = yearRecord(dir.path(), "17DANZ",
                           {{"vz1", "Středočeský kraj"}, {"vz1aa", 2}, {"vz2", "CZ7504121240"}, {"vz6", "Jan Novák"},
                            {"c_pop", 1254}, {"c_orient", "18"}, {"vz9", 2}, {"vz20", 3}, {"vz23", 2275},
                            {"vz23a", 2048}, {"vz25b", "CJ-7"}, {"vz27ca", 1892}, {"vz30s", 24202},
                            {"vz32", 36861}, {"vz41", -843}, {"vz42", "Jana Nováková"},
                            {"vz45", QDate(2018, 2, 10)}});
    expectInOrder(printedSheet("R_DANZ1", danz, "_none", danz, dir.path()),
                  {"VYÚČTOVÁNÍ", "Středočeský kraj", "CZ7504121240", "01a", "opravné", "x", "Jan Novák",
                   "1254/18", "05 Počet", "1", "12", "2", "3", "06 Úhrn", "2 275"});
    // The same record serves all three layouts. This page mixes amounts grouped by thousands with
    // the plain text of vz25b.
    expectInOrder(printedSheet("R_DANZ2", danz, "_none", danz, dir.path()),
                  {"ČÁST I.", "sl. 1", "sl. 11", "2 048", "CJ-7", "1 892", "24 202"});
    // A negative result keeps its minus sign, and the date prints with a four-digit year.
    expectInOrder(printedSheet("R_DANZ3", danz, "_none", danz, dir.path()),
                  {"ČÁST ll.", "36 861", "Rekapitulace", "-843", "Vyúčtování sestavil", "Jana Nováková",
                   "10.02.2018"});
}

TEST(DanzPrint, TheAttachmentsPages)
{
    QTemporaryDir dir;
    // Both periods are stored as full dates but print differently: d1_1, the first of May, appears
    // as the month 05.2017 only, while d1_2 shows its day as 15.05.2017.
    auto prilz = yearRecord(dir.path(), "17PRILZ",
                            {{"dic", "CZ7504121240"}, {"d1_1", QDate(2017, 5, 1)}, {"d1_2", QDate(2017, 5, 15)},
                             {"d1_5", 300}, {"d1_6", "Z"}, {"den", QDate(2018, 2, 10)}, {"zs_obec", "Jan Novák"}});
    expectInOrder(printedSheet("R_PRILZ1", prilz, "_none", prilz, dir.path()),
                  {"PŘÍLOHA K VYÚČTOVÁNÍ", "CZ7504121240", "Opravy podle", "05.2017", "15.05.2017", "300", "Z"});
    expectInOrder(printedSheet("R_PRILZ2", prilz, "_none", prilz, dir.path()),
                  {"Prohlašuji", "10.02.2018", "Jan Novák"});
    auto danzam = yearRecord(dir.path(), "17DANZAM",
                             {{"d2", "Jan Novák - truhlářství"}, {"r1a", "Dílna"}, {"r1b", 2}, {"r1d", "533165"},
                              {"d5", QDate(2018, 2, 10)}, {"zs_cislo", "3"}});
    // The heading's date of 1.12.2017 is not among the values given to the record, apart from its
    // year. The workplace row is expected in the order name, count, municipality code.
    expectInOrder(printedSheet("R_DANZM1", danzam, "_none", danzam, dir.path()),
                  {"Počet zaměstnanců ke dni 1.12.2017", "Jan Novák - truhlářství", "Název místa výkonu práce",
                   "Dílna", "2", "533165"});
    // The second page takes its date from d5 and the representative's code from zs_cislo, both in
    // the same record.
    expectInOrder(printedSheet("R_DANZM2", danzam, "_none", danzam, dir.path()),
                  {"Prohlašuji", "10.02.2018", "Kód zástupce:", "3"});
}

}  // namespace
}  // namespace veld::ui::test
