// The attachments' printed sheets: the record's values on their lines, the
// taxpayer's tax number from the return beside it.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/report/layoutfile.h"
#include "ui/report/reportoutput.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

struct PrilPrint : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<dbf::Table> dan;
    std::shared_ptr<dbf::Table> pril2;

    void SetUp() override
    {
        dan = returnWithTaxNumber(dir.filePath("17DAN.DBF"), "CZ7001011234");
        pril2 = dbf::Table::create(dir.filePath("17D_PRIL2.DBF"), core::schema::tableLayout(u"17D_PRIL2").fields);
        const auto at = [&](const char* name) { return pril2->fieldIndex(QString::fromLatin1(name)); };
        // Rental: 120 000 less 36 000 is 84 000, plus 5 000, less 2 000: 87 000.
        // Other income: row 1 gains 600, row 2 loses 300 and counts its
        // income as expenses: 1 200 - 600 = 600.
        pril2->append({{at("rok"), dbf::Value(2017)},
                       {at("d_2_p"), dbf::Value(true)},
                       {at("d205"), dbf::Value(120000)},
                       {at("d201a"), dbf::Value(110000)},
                       {at("d206"), dbf::Value(36000)},
                       {at("d207"), dbf::Value(84000)},
                       {at("d208"), dbf::Value(5000)},
                       {at("d209"), dbf::Value(2000)},
                       {at("d210"), dbf::Value(87000)},
                       {at("d_3_11"), dbf::Value("Příležitostný nájem")},
                       {at("d_3_21"), dbf::Value(1000)},
                       {at("d_3_31"), dbf::Value(400)},
                       {at("d_3_41"), dbf::Value(600)},
                       {at("d_3_51"), dbf::Value("A")},
                       {at("d_3_12"), dbf::Value("Prodej ojetého auta")},
                       {at("d_3_22"), dbf::Value(200)},
                       {at("d_3_32"), dbf::Value(500)},
                       {at("d_3_42"), dbf::Value(-300)},
                       {at("d_3_52"), dbf::Value("B")},
                       {at("d_3_45"), dbf::Value(600)},
                       {at("d211"), dbf::Value(1200)},
                       {at("d212"), dbf::Value(700)},
                       {at("d213"), dbf::Value(500)},
                       {at("rozhkatu"), dbf::Value("V-4711/2017")}});
    }

    QString printed() { return printedSheet(QStringLiteral("R_PRIL3"), pril2, QStringLiteral("_dan"), dan, dir.path()); }
};

TEST_F(PrilPrint, TheRentalSectionShowsItsLines)
{
    expectInOrder(printed(), {
        "Příloha č. 2", "Strana 1", "CZ7001011234",
        "1. Výpočet dílčího základu daně z příjmů z pronájmu (§ 9 zákona)",
        "Uplatňuji výdaje % z příjmů (30%) 1)", "x",
        "201 Příjmy podle § 9 zákona", "120 000",
        "201a Příjmy podle § 9 zákona pouze z nájmu nemovitých věcí", "110 000",
        "202 Výdaje podle § 9 zákona", "36 000",
        "203 Rozdíl mezi příjmy a výdaji", "84 000",
        "204 Částky zvyšující", "5 000",
        "205 Částky snižující", "2 000",
        "206 Dílčí základ daně nebo daňová ztráta z pronájmu", "87 000",
    });
}

TEST_F(PrilPrint, TheOtherIncomeRowsAndTotalsShowTheirValues)
{
    const QString text = printed();
    expectInOrder(text, {
        "2. Výpočet dílčího základu daně z ostatních příjmů (§ 10 zákona)",
        "Příležitostný nájem", "1 000", "400", "600", "A",
        "Prodej ojetého auta", "200", "500", "-300", "B",
        "Úhrn kladných rozdílů jednotlivých druhů příjmů", "600",
        "207 Příjmy podle § 10 zákona", "1 200",
        "208 Výdaje podle § 10 zákona", "700",
        "209 Dílčí základ daně připadající na příjmy podle § 10 zákona", "500",
        "Číslo rozhodnutí katastrálního úřadu", "V-4711/2017",
    });
}

TEST_F(PrilPrint, AStatementNotMadeHasNoMark)
{
    const QString text = printed();
    for (const QString& line : text.split(u'\n')) {
        if (line.contains(QStringLiteral("Dosáhl jsem příjmů ze společného jmění manželů"))) {
            EXPECT_FALSE(line.contains(QStringLiteral(" x "))) << line.toStdString();
        }
        if (line.contains(QStringLiteral("Uplatňuji výdaje % z příjmů"))) {
            EXPECT_TRUE(line.contains(QStringLiteral(" x "))) << line.toStdString();
        }
    }
}

// Attachment no. 1's two sheets over its record, the tax number from the return.
struct Pril1Print : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<dbf::Table> dan;
    std::shared_ptr<dbf::Table> pril1;

    void SetUp() override
    {
        dan = returnWithTaxNumber(dir.filePath("17DAN.DBF"), "CZ7001011234");
        pril1 = dbf::Table::create(dir.filePath("17D_PRIL1.DBF"), core::schema::tableLayout(u"17D_PRIL1").fields);
        const auto at = [&](const char* name) { return pril1->fieldIndex(QString::fromLatin1(name)); };
        pril1->append({{at("rok"), dbf::Value(2017)},
                       {at("ju"), dbf::Value(true)},
                       {at("d101"), dbf::Value(750000)},
                       {at("d102"), dbf::Value(450000)},
                       {at("d104"), dbf::Value(300000)},
                       {at("d106"), dbf::Value(12500)},
                       {at("d112"), dbf::Value(-4000)},
                       {at("d113"), dbf::Value(283500)},
                       {at("a2"), dbf::Value(61000)},
                       {at("c_nace1"), dbf::Value(620100)},
                       {at("b1"), dbf::Value("Programování")},
                       {at("b1_1"), dbf::Value(60)},
                       {at("b1_2"), dbf::Value(700000)},
                       {at("b5_2"), dbf::Value(750000)},
                       {at("c1"), dbf::Value(QDate(2009, 4, 1))},
                       {at("c5"), dbf::Value(12)},
                       {at("d_11"), dbf::Value(150000)},
                       {at("d_12"), dbf::Value(120000)},
                       {at("d_121"), dbf::Value(96000)},
                       {at("ez11"), dbf::Value("Penále")},
                       {at("ez12"), dbf::Value(2300)},
                       {at("es21"), dbf::Value("Vrácené pojistné")},
                       {at("es22"), dbf::Value(800)},
                       {at("f12"), dbf::Value("Horák")},
                       {at("f14"), dbf::Value(40)},
                       {at("g11"), dbf::Value("Marie")},
                       {at("h13"), dbf::Value("CZ6552011234")},
                       {at("i1"), dbf::Value("CZ12345678")},
                       {at("i2"), dbf::Value(25)}});
    }

    QString printed(const QString& name) { return printedSheet(name, pril1, QStringLiteral("_dan"), dan, dir.path()); }
};

TEST_F(Pril1Print, SheetOneShowsTheLinesAndTheActivities)
{
    expectInOrder(printed(QStringLiteral("R_PRIL1")), {
        "Příloha č. 1", "Strana 1", "CZ7001011234",
        "1. Výpočet dílčího základu daně z příjmů z podnikání a z jiné samostatné výdělečné činnosti (§ 7 zákona)",
        "Vedu daňovou evidenci", "x", "Vyplní v Kč", "poplatník", "správce daně",
        "101 Příjmy podle § 7 zákona", "750 000",
        "102 Výdaje související s příjmy podle § 7 zákona", "450 000",
        "103 (neobsazeno)",
        "104 Rozdíl mezi příjmy a výdaji", "300 000",
        "106 Úhrn částek podle § 5, § 23 zákona a ostatní úpravy podle zákona snižující", "12 500",
        "112 Váš podíl jako společníka veřejné obchodní společnosti", "-4 000",
        "113 Dílčí základ daně (ztráta) z příjmů podle § 7 zákona", "283 500",
        "2. Doplňující údaje (§ 7 zákona)", "A. Údaje o obratu a odpisech",
        "Uplatněné odpisy celkem", "61 000",
        "B. Druh činnosti", "Kód nace", "Název hlavní (převažující) činnosti",
        "620100", "Programování", "60", "700 000",
        "Název dalších činností", "Celkem", "750 000",
    });
}

TEST_F(Pril1Print, SheetTwoShowsTheTablesCToI)
{
    expectInOrder(printed(QStringLiteral("R_PRIL2")), {
        "Příloha č. 1", "Strana 2", "CZ7001011234",
        "C. Údaje o podnikání a jiné samostatné výdělečné činnosti",
        "Datum zahájení činnosti", "01.04.2009", "Počet měsíců činnosti", "12",
        "D. Tabulka pro poplatníky, kteří vedou daňovou evidenci podle § 7b zákona",
        "Na začátku zdaňovacího období", "Na konci zdaňovacího období",
        "1. Hmotný majetek", "150 000", "120 000", "9. Mzdy", "96 000",
        "E. Úpravy podle § 5, § 23 zákona 2)", "zvyšující", "1.", "Penále", "2 300",
        "snižující", "2.", "Vrácené pojistné", "800",
        "F. Údaje o účastnících sdružení 2)", "Horák", "40",
        "G. Údaje o spolupracující osobě 2)", "Marie",
        "H. Údaje o osobě, která rozděluje příjmy a výdaje", "CZ6552011234",
        "I. Údaje o veřejné obchodní společnosti nebo komanditní společnosti 2)", "CZ12345678", "25",
    });
}

}  // namespace
}  // namespace veld::ui::test
