// The withholding settlement's three printed pages: the payer, Part I's month
// grid with its totals row, Part II with the signatures; amounts in whole
// crowns, the chosen return type marked.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/schema/layouts.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

// Builds a settlement table with one record for 2017 in a temporary folder, prints one page layout
// from it per test and checks the text that comes out. settlement() supplies the same record to
// the three tests, so a changed amount there can break the expectations of more than one page. The
// totals are written as ready values, not worked out here, and must agree with the months by hand:
// 1500 + 2550 = 4050 in vz131, 1200 + 2550 = 3750 in vz139a.
std::shared_ptr<dbf::Table> settlement(const QString& folder)
{
    std::shared_ptr<dbf::Table> t =
        dbf::Table::create(folder + "/17DANS.DBF", core::schema::tableLayout(u"17DANS").fields);
    std::vector<std::pair<int, dbf::Value>> values;
    // Only collects pairs of field index and value; nothing reaches the table until the single
    // append below, which makes one record of them all.
    auto set = [&](const char* name, const dbf::Value& v) { values.emplace_back(t->fieldIndex(QString::fromLatin1(name)), v); };
    set("rok", 2017);
    set("vz", QString::fromUtf8("Středočes. kraj"));
    set("d1a", "452");
    set("vz_up", QString::fromUtf8("Kolín"));
    set("c_pracufo", 2109);
    set("vz1", "CZ7504121240");
    set("vz1aa", 2);
    set("vz2a", QString::fromUtf8("Novák"));
    set("vz2b", "Jan");
    set("vz4f", QString::fromUtf8("Kolín"));
    set("c_pop", 1254);
    set("vz6", QDate(2018, 3, 31));
    // January 1 500 to withhold, 300 decided; the totals as the form left them.
    set("vz11", 1500);
    set("vz12", 1450);
    set("vz18", 300);
    set("vz18a", "15/2017");
    set("vz19a", 1200);
    set("vz20", 1450);
    set("vz121", 2550);
    set("vz130", 2550);
    set("vz131", 4050);
    set("vz138", 300);
    set("vz139a", 3750);
    set("vz140", 4000);
    set("vz_r_1", 4050);
    set("vz_r_4", 4000);
    set("vz_r_5", -50);
    set("vz8", QString::fromUtf8("Jana Nováková"));
    set("vz9", "321 723 456");
    set("vz12a", QString::fromUtf8("Novák Jan"));
    set("vz12e", QDate(2018, 2, 15));
    t->append(values);
    return t;
}

TEST(DansPrint, PageOneShowsThePayer)
{
    QTemporaryDir dir;
    auto t = settlement(dir.path());
    // The record holds raw values, the page formatted ones: the date 2018-03-31 is expected as
    // 31.03.2018, and vz1aa = 2 as an "x" after "opravné".
    const QString text = printedSheet(QStringLiteral("R_DANS1"), t, QStringLiteral("_none"), t, dir.path());
    expectInOrder(text, {"VYÚČTOVÁNÍ DANĚ vybírané srážkou", "Finančnímu úřadu pro", "Středočes. kraj", "452",
                         "Územní pracoviště", "Kolín", "2109", "01 Daňové",
                         "CZ7504121240", "opravné", "x", "02 Fyzická osoba:", "Novák", "Jan", "název obce",
                         "Kolín", "1254", "05 Lhůta", "31.03.2018"});
}

TEST(DansPrint, PageTwoShowsTheMonthsAndTheirTotals)
{
    QTemporaryDir dir;
    auto t = settlement(dir.path());
    const QString text = printedSheet(QStringLiteral("R_DANS2"), t, QStringLiteral("_none"), t, dir.path());
    // Amounts are expected with a space between the thousands, 1500 as "1 500".
    expectInOrder(text, {"Část I.", "sl. 1", "sl. 10", "1", "1 500", "1 450", "300", "15/2017", "1 200", "1 450",
                         "12", "2 550", "2 550", "Úhrn", "4 050", "300", "3 750", "4 000"});
}

TEST(DansPrint, PageThreeShowsPartTwoAndTheSignature)
{
    QTemporaryDir dir;
    auto t = settlement(dir.path());
    const QString text = printedSheet(QStringLiteral("R_DANS3"), t, QStringLiteral("_none"), t, dir.path());
    // The difference keeps its sign: 4000 in vz_r_4 less 4050 in vz_r_1 is the stored -50.
    expectInOrder(text, {"Část II.", "Na dani mělo být sraženo", "4 050", "Na dani bylo odvedeno", "4 000",
                         "ř. 4 - ř. 1", "-50", "Vyúčtování sestavil", "Jana Nováková", "321 723 456",
                         "Příjmení a jméno / Název právnické osoby", "Novák Jan", "Datum", "15.02.2018"});
}

}  // namespace
}  // namespace veld::ui::test
