// Attachment no. 2's printed page: the record's values on their lines, the
// taxpayer's tax number from the return beside it.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/report/layoutfile.h"
#include "ui/report/reportoutput.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

namespace rep = veld::core::report;

struct PrilPrint : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<dbf::Table> dan;
    std::shared_ptr<dbf::Table> pril2;

    void SetUp() override
    {
        dan = dbf::Table::create(dir.filePath("17DAN.DBF"), core::schema::tableLayout(u"17DAN").fields);
        dan->append({{dan->fieldIndex(u"rok"), dbf::Value(2017)}, {dan->fieldIndex(u"d1"), dbf::Value("CZ7001011234")}});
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

    QString printed()
    {
        dbf::Cursor m(pril2);
        dbf::Cursor d(dan);
        RowsWithSide rows(m, QStringLiteral("_dan"), d);
        rep::RunOptions options;
        options.fourDigitYears = true;
        const rep::Document doc =
            rep::runLayout(rep::readLayout(QStringLiteral(VELD_SOURCE_DIR "/reportd17/R_PRIL3.vlr")), rows, options);
        EXPECT_EQ(doc.pages.size(), 1u);
        const QString pdf = dir.filePath("R_PRIL3.pdf");
        report::writePdf(doc, pdf);
        return pdfText(pdf);
    }
};

void expectInOrder(const QString& text, const QStringList& expected)
{
    const auto at = inOrder(text, expected);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_GE(at[size_t(i)], 0) << expected[i].toStdString() << " in\n" << text.toStdString();
}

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

}  // namespace
}  // namespace veld::ui::test
