// The health-insurance overview's printed page: the record's values beside
// their lines, the choices marked, amounts in whole crowns.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/schema/layouts.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

TEST(ZdrPrint, ThePageShowsTheOverviewsLines)
{
    QTemporaryDir dir;
    std::shared_ptr<dbf::Table> zdr =
        dbf::Table::create(dir.filePath("17DANZDR.DBF"), core::schema::tableLayout(u"17DANZDR").fields);
    const auto at = [&](const char* name) { return zdr->fieldIndex(QString::fromLatin1(name)); };
    // 300 000 less 200 000 is 100 000; half of it is below twelve minimum
    // bases, so line 14 is 169 392 and the premium 22 868; 7 000 paid leaves
    // 15 868 to pay; the advance 563 is below 2 024 and kind a) takes 2 024.
    zdr->append({{at("rok"), dbf::Value(2017)},         {at("typ"), dbf::Value(2)},
                 {at("d1"), dbf::Value("NOVÁK")},       {at("d5"), dbf::Value("JAN")},
                 {at("d2a"), dbf::Value("JIHLAVA")},    {at("d3"), dbf::Value("58601")},
                 {at("d18"), dbf::Value(true)},         {at("d19"), dbf::Value("1234567890")},
                 {at("d20"), dbf::Value("0800")},       {at("zdr1"), dbf::Value(300000)},
                 {at("zdr2"), dbf::Value(200000)},      {at("zdr4"), dbf::Value(12)},
                 {at("zdr5"), dbf::Value(12)},          {at("zdr6"), dbf::Value(12)},
                 {at("zdr9"), dbf::Value(169392)},      {at("zdr12a"), dbf::Value(100000)},
                 {at("zdr12"), dbf::Value(169392)},     {at("zdr16"), dbf::Value(22868)},
                 {at("zdr41"), dbf::Value(7000)},       {at("zdr43"), dbf::Value(-15868)},
                 {at("zdr51"), dbf::Value(2024)},       {at("zdr51a"), dbf::Value(2024)},
                 {at("minzaklad"), dbf::Value(1)},      {at("d36"), dbf::Value(QDate(2018, 3, 15))}});
    const QString text = printedSheet(QStringLiteral("R_ZDR1"), zdr, QStringLiteral("_none"), zdr, dir.path());
    expectInOrder(text, {
        "PŘEHLED OSVČ za rok 2017", "Typ přehledu:",
        "Příjmení", "NOVÁK", "Jméno", "JAN", "Obec", "JIHLAVA", "PSČ:", "58601",
        "převodem z účtu", "x", "1234567890", "0800",
        "2. Prohlášení pojištěnce", "4. Pojistné OSVČ",
        "Příjmy za rok 2017", "300 000", "Výdaje za rok 2017", "200 000",
        "Minimální vyměřovací základ", "169 392", "řádek 1 - řádek 2", "100 000",
        "Vyměřovací základ OSVČ za rok 2017", "169 392", "Pojistné za rok 2017", "22 868",
        "5. Přeplatek (Doplatek)", "7 000", "-15 868",
        "6. Nová výše zálohy (viz. Poučení)", "2 024", "a) jsem OSVČ", "2 024",
        "Vyplněno dne", "15.03.2018",
    });
}

}  // namespace
}  // namespace veld::ui::test
