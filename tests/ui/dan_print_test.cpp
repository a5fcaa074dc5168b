// The personal return's printed pages: the record's values and those of its
// attachment no. 2 on the official form's lines.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/report/layoutfile.h"
#include "ui/report/reportoutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

struct DanPrint : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<dbf::Table> main;
    std::shared_ptr<dbf::Table> pril2;

    void SetUp() override
    {
        main = dbf::Table::create(dir.filePath("17DAN.DBF"), core::schema::tableLayout(u"17DAN").fields);
        const auto at = [&](const char* name) { return main->fieldIndex(QString::fromLatin1(name)); };
        main->append({{at("rok"), dbf::Value(2017)},
                      {at("d1"), dbf::Value("CZ7001011234")},
                      {at("d6"), dbf::Value("Šťastný")},
                      {at("d8"), dbf::Value("Jiří")},
                      {at("d12"), dbf::Value("Jihlava")},
                      {at("d3b"), dbf::Value(QDate(2017, 3, 9))},
                      {at("d5"), dbf::Value(true)},
                      {at("d31"), dbf::Value(1234567)},
                      {at("d31a"), dbf::Value(23456)},
                      {at("d48_1"), dbf::Value(7)},
                      {at("d48_2"), dbf::Value(31500)},
                      {at("d52_3"), dbf::Value("Dar na výzkum")},
                      {at("d59"), dbf::Value(345)},
                      {at("d63_sl"), dbf::Value(2500)},
                      {at("t_1_02"), dbf::Value("Šťastná")},
                      {at("t_1_03"), dbf::Value("725315/1234")},
                      {at("d40_2"), dbf::Value(24840)},
                      {at("d42a_1"), dbf::Value(6)},
                      {at("d42a_2"), dbf::Value(12420)},
                      {at("t_1_11"), dbf::Value("Eliška")},
                      {at("t_1_11a"), dbf::Value("Šťastná")},
                      {at("t_1_21"), dbf::Value("125601/0012")},
                      {at("t_1_31"), dbf::Value(12)},
                      {at("t_1_35"), dbf::Value(12)},
                      {at("dt74"), dbf::Value(13404)},
                      {at("dt78"), dbf::Value(1200)},
                      {at("d64"), dbf::Value(8800)},
                      {at("d66"), dbf::Value(45000)},
                      {at("d72"), dbf::Value(-3210)},
                      {at("d_2b"), dbf::Value(2)},
                      {at("d_2m"), dbf::Value(3)},
                      {at("den_1"), dbf::Value(QDate(2018, 3, 28))},
                      {at("castka"), dbf::Value(3210)},
                      {at("banka_3"), dbf::Value("19-2000145399")},
                      {at("banka_4"), dbf::Value("0800")},
                      {at("fosoba35"), dbf::Value("Dvořák")},
                      {at("kod35"), dbf::Value("3")},
                      {at("danpor35"), dbf::Value(QDate(1965, 11, 2))}});
        pril2 = dbf::Table::create(dir.filePath("17D_PRIL2.DBF"), core::schema::tableLayout(u"17D_PRIL2").fields);
        const auto p = [&](const char* name) { return pril2->fieldIndex(QString::fromLatin1(name)); };
        pril2->append({{p("rok"), dbf::Value(2017)}, {p("d201"), dbf::Value(456789)}});
    }

    QString printed(int page)
    {
        return printedSheet(QStringLiteral("R_DAN%1").arg(page), main, QStringLiteral("_d_pril2"), pril2, dir.path());
    }
};

TEST_F(DanPrint, PageOneShowsTheTaxpayer)
{
    const QString text = printed(1);
    const QStringList expected = {
        "Přiznání k dani z příjmů fyzických osob", "Strana 1", "CZ7001011234",
        "03 typ daňového přiznání", "09.03.2017",
        "05 Toto daňové přiznání", "x",
        "06 Příjmení", "Šťastný", "08 Jméno", "Jiří", "12 Obec", "Jihlava",
    };
    const auto at = inOrder(text, expected);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_GE(at[size_t(i)], 0) << expected[i].toStdString() << " in\n" << text.toStdString();
}

TEST_F(DanPrint, PageTwoTakesLine31FromTheAttachment)
{
    const QString text = printed(2);
    const QStringList expected = {"Strana 2", "CZ7001011234", "2. ODDÍL", "31 Úhrn příjmů", "456 789",
                                  "36 Dílčí základ daně", "1 234 567"};
    const auto at = inOrder(text, expected);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_GE(at[size_t(i)], 0) << expected[i].toStdString() << " in\n" << text.toStdString();
}

TEST_F(DanPrint, PageTwoShowsTheSectionsAndTheirLines)
{
    expectInOrder(printed(2), {
        "3. ODDÍL - Nezdanitelné části základu daně", "měsíce", "údaje poplatníka", "údaje správce daně",
        "47 Odst. 3 a 4 zákona (odečet úroků)", "7", "31 500",
        "53 Další částky", "Dar na výzkum",
        "4. ODDÍL - Daň celkem, ztráta",
        "61 Daňová ztráta - zaokrouhlená na celé Kč nahoru bez znaménka mínus", "345",
        "5. ODDÍL - Uplatnění slev na dani a daňového zvýhodnění",
        "63 Sleva podle § 35a nebo § 35b zákona", "2 500",
    });
}

// Line 36a's caption runs over two lines, its value beside them.
TEST_F(DanPrint, ALongCaptionIsPrintedWhole)
{
    const QString text = printed(2);
    expectInOrder(text, {"36a Dílčí základ daně ze závislé činnosti podle § 6 zákona po vynětí", "23 456",
                         "37 Dílčí základ daně nebo ztráta z podnikání"});
    EXPECT_TRUE(text.contains(QStringLiteral("podle § 6 zákona nebo ř.36)"))) << text.toStdString();
}

TEST_F(DanPrint, PageThreeShowsTheCreditsTheChildrenAndThePayment)
{
    expectInOrder(printed(3), {
        "Strana 3", "CZ7001011234",
        "Tab.č. 1 - ÚDAJE O MANŽELCE (MANŽELOVI)", "Příjmení,", "Šťastná", "Rodné číslo", "725315/1234",
        "64 písm. a) zákona (základní sleva na poplatníka)", "24 840 Kč", "24 840",
        "65a) písm. b) zákona (sleva na manželku / manžela)", "24 840 Kč", "6", "12 420",
        "Tab. č.2 ÚDAJE O DĚTECH ŽIJÍCÍCH V DOMÁCNOSTI", "Počet měsíců ve výši",
        "1.", "Šťastná", "Eliška", "125601/0012", "12", "Celkem", "12",
        "72 Daňové zvýhodnění na vyživované dítě", "13 404",
        "76 Úhrn vyplacených měsíčních daňových bonusů podle § 35d zákona (včetně případného doplatku", "1 200",
        "6. ODDÍL - Dodatečné DAP",
        "82 Zjištěná ztráta podle § 141 zákona č. 280/2009 Sb., daňového řádu (ř. 61)", "8 800",
        "7. ODDÍL - Placení daně",
        "84 Úhrn sražených záloh na daň z příjmů", "45 000",
        "91 Zbývá doplatit (ř. 74 - ř. 77 - ř. 84a", "-3 210", "zaplaceno více",
    });
}

TEST_F(DanPrint, PageFourShowsTheAttachmentsTheRefundAndTheSignatories)
{
    expectInOrder(printed(4), {
        "Strana 4", "CZ7001011234",
        "PŘÍLOHY DAP (ve sloupci uveďte počet listů příloh) :", "Název přílohy",
        "Příloha č. 2 - „ Výpočet dílčích základů daně z pronájmu (§ 9 zákona) a z ostatních příjmů (§ 10 zákona)“",
        "2",
        "Počet listů příloh celkem", "3",
        "Prohlašuji, že všechny mnou uvedené údaje v tomto DAP jsou pravdivé a úplné", "28.03.2018",
        "ŽÁDOST O VRÁCENÍ PŘEPLATKU NA DANI Z PŘÍJMŮ FYZICKÝCH OSOB",
        "Přeplatku na dani z příjmu fyzických osob", "3 210",
        "nebo vraťte na účet vedený u", "19-2000145399", "kód banky", "0800",
        "Daňový subjekt / osoba oprávněná k podpisu", "Údaje o zástupci:",
        "Příjmení", "Dvořák",
        "Datum narození", "02.11.1965",
    });
}

// The pages are drawn from these files as they are: a caption cut short
// would reach the printed form.
TEST(DanLayouts, NoCaptionIsCutShort)
{
    const QDir dir(QStringLiteral(VELD_SOURCE_DIR "/reportd17"));
    const QStringList files = dir.entryList({QStringLiteral("*.vlr")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(QChar(0x2026))) << name.toStdString();
    }
}

}  // namespace
}  // namespace veld::ui::test
