// The personal return's printed pages: the record's values and those of its
// attachment no. 2 on the official form's lines.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/report/layoutfile.h"
#include "ui/report/reportoutput.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

namespace rep = veld::core::report;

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
                      {at("d31"), dbf::Value(1234567)}});
        pril2 = dbf::Table::create(dir.filePath("17D_PRIL2.DBF"), core::schema::tableLayout(u"17D_PRIL2").fields);
        const auto p = [&](const char* name) { return pril2->fieldIndex(QString::fromLatin1(name)); };
        pril2->append({{p("rok"), dbf::Value(2017)}, {p("d201"), dbf::Value(456789)}});
    }

    QString printed(int page)
    {
        dbf::Cursor m(main);
        dbf::Cursor a(pril2);
        RowsWithSide rows(m, QStringLiteral("_d_pril2"), a);
        rep::RunOptions options;
        options.fourDigitYears = true;
        const QString name = QStringLiteral("R_DAN%1").arg(page);
        const rep::Document doc =
            rep::runLayout(rep::readLayout(QStringLiteral(VELD_SOURCE_DIR "/reportd17/") + name + ".vlr"), rows, options);
        EXPECT_EQ(doc.pages.size(), 1u);
        const QString pdf = dir.filePath(name + ".pdf");
        report::writePdf(doc, pdf);
        return pdfText(pdf);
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

TEST_F(DanPrint, EveryPageCarriesItsNumberAndTheTaxNumber)
{
    for (int page = 3; page <= 4; ++page) {
        const QString text = printed(page);
        EXPECT_GE(inOrder(text, {QStringLiteral("Strana %1").arg(page), "CZ7001011234"})[1], 0) << text.toStdString();
    }
}

}  // namespace
}  // namespace veld::ui::test
