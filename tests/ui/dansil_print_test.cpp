// The road tax return's printed pages, run as the print dialog runs them:
// pages 1 and 2 from the year's first sheet alone, the vehicle attachment
// over the work table of the later sheets' vehicles.
#include "report_support.h"
#include "ui_test_main.h"

#include "core/report/sildan.h"
#include "core/report/tablerows.h"
#include "core/schema/veld2017.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/report/reportoutput.h"

#include <QDate>
#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

namespace rep = veld::core::report;
using dbf::Value;

// Members are destroyed in reverse order, so the table set goes before the temporary directory
// that holds its files. Each test gets a fresh pair, and nothing one test writes reaches the next.
struct DansilPrint : ::testing::Test {
    QTemporaryDir dir;
    dbf::TableSet set;

    void SetUp() override
    {
        // The schema call creates the year's tables in the directory, so it has to run before
        // 17SILDAN.DBF can be opened.
        core::schema::VELD2017(dir.path(), {});
        set.use(dir.filePath("17SILDAN.DBF"), QStringLiteral("_SILDAN"));
        dbf::Cursor& c = set.cursor(u"_SILDAN");
        dbf::Table& t = c.table();
        const auto at = [&](const char* name) { return t.fieldIndex(QString::fromLatin1(name)); };
        // This sheet must be appended first: firstSheet() picks it by record number 1. It alone
        // carries the taxpayer and the accounts. The amounts are stored ready-made, 2370 due less
        // 2000 paid leaving 370, and the pages are checked against these stored values.
        t.append({{at("rok"), Value(2017)},
                  {at("d1a"), Value("452")},
                  {at("d1"), Value("Středočeský kraj")},
                  {at("d2"), Value("CZ7504121240")},
                  {at("d4"), Value("řádné")},
                  {at("d7"), Value("Novák")},
                  {at("d10"), Value("Jan")},
                  {at("d13a"), Value("Kolín")},
                  {at("d14a1"), Value("19")},
                  {at("d14a"), Value("1234560287")},
                  {at("d14a2"), Value("0100")},
                  {at("d15a"), Value("2SB4512")},
                  {at("d15aa"), Value("03/2016")},
                  {at("d16a"), Value(1)},
                  {at("d17a"), Value(1598)},
                  {at("d20a"), Value(3000)},
                  {at("d21a"), Value(7)},
                  {at("d22a"), Value(1560)},
                  {at("d27a"), Value(1560)},
                  {at("d29a"), Value(2370)},
                  {at("d29b"), Value(2000)},
                  {at("d29c"), Value(370)},
                  {at("d32a1"), Value(QDate(2017, 4, 18))},
                  {at("d32a2"), Value(2000)},
                  {at("sest_prijmeni"), Value("Nováková")},
                  {at("datum35"), Value(QDate(2018, 1, 25))}});
        // The later sheet holds two vehicles in one record, one in the fields ending in a and one
        // in those ending in c. It has no tax number of its own, so the number expected on the
        // attachment has to come from the first sheet.
        t.append({{at("rok"), Value(2017)},
                  {at("d15a"), Value("1SR2231")},
                  {at("d16a"), Value(1)},
                  {at("d17a"), Value(1198)},
                  {at("d20a"), Value(1800)},
                  {at("d27a"), Value(810)},
                  {at("d15c"), Value("2SC0815")},
                  {at("d19c"), Value(Value(*dbf::Decimal::parse("0.8")))},
                  {at("d27c"), Value(333)}});
        // The filter expression names Z_DROK, so the variable is given its value first. Both
        // sheets carry 2017 and pass.
        set.setVariable(QStringLiteral("Z_DROK"), Value(2017));
        set.setFilter(u"_SILDAN", QStringLiteral("ROK = Z_DROK"));
    }

    // The page count is an EXPECT, so a wrong count is reported under the layout's name and the
    // text is still returned for the checks that follow. The file takes that name too, which keeps
    // two layouts printed in one test apart.
    QString pdf(const rep::Document& doc, const char* name)
    {
        EXPECT_EQ(doc.pages.size(), 1u) << name;
        const QString path = dir.filePath(QString::fromLatin1(name) + ".pdf");
        report::writePdf(doc, path);
        return pdfText(path);
    }
    QString layout(const char* name) { return QStringLiteral(VELD_SOURCE_DIR "/reportd17/") + name + ".vlr"; }

    // Pages 1 and 2: the first sheet alone.
    QString firstSheet(const char* name)
    {
        set.select(u"_SILDAN");
        set.setFilter(u"_SILDAN", [](quint32 recno) { return recno == 1; });
        rep::RunOptions options;
        // With this off, the date 18 April 2017 prints as 18.04.17. The 03/2016 of d15aa is stored
        // as text and keeps its four digits.
        options.fourDigitYears = false;
        return pdf(rep::runReport(set, layout(name), options), name);
    }
    // The work table is built first and then opened as X_SILDAN for the layout to run over. Every
    // call uses the same file and alias, so a test that prints a second attachment closes X_SILDAN
    // in between.
    QString attachment(const char* name, rep::PageRun run)
    {
        const rep::AttachmentData data = rep::buildSildanWorkTable(set, run, dir.filePath("X_SILDAN.DBF"));
        set.use(dir.filePath("X_SILDAN.DBF"), QStringLiteral("X_SILDAN"));
        rep::RunOptions options;
        options.fourDigitYears = false;
        options.variables.insert(QStringLiteral("XDIC"), data.xdic);
        options.variables.insert(QStringLiteral("XICO"), data.xico);
        options.variables.insert(QStringLiteral("XPRILOHA"), Value(1));
        return pdf(rep::runReport(set, layout(name), options), name);
    }
};

TEST_F(DansilPrint, PageOneShowsTheOfficeTheTaxpayerAndTheAccounts)
{
    expectInOrder(firstSheet("R_SIL1"), {
        "Přiznání k dani silniční za kalendářní rok 2017", "1. strana",
        "01 Finančnímu úřadu pro / Specializovanému", "452 Středočeský kraj",  // "fi": a ligature
        "02 Daňové identi", "CZ7504121240", "04 Daňové přiznání", "řádné",
        "I. ODDÍL", "07 Příjmení", "Novák", "10 Jméno(-a)", "Jan",
        "a) obec", "Kolín", "14 Bankovní účty", "19", "-", "1234560287", "/", "0100",
    });
}

TEST_F(DansilPrint, PageTwoShowsTheFirstSheetsVehiclesAndSectionThree)
{
    const QString text = firstSheet("R_SIL2");
    // "2 000" is expected twice: first as the total of advances from d29b, then beside 18.04.17 as
    // the single payment from d32a2.
    expectInOrder(text, {
        "II. ODDÍL Vozidla", "2. strana", "15", "Registrační značka vozidla", "2SB4512",
        "15a", "03/2016", "17", "1 598", "20", "3 000", "29", "Daň v Kč", "1 560",
        "III. ODDÍL", "Celková výše daně silniční", "2 370", "Na zálohách zaplaceno", "2 000",
        "Zbývá doplatit", "370", "18.04.17", "2 000", "PROHLAŠUJI", "Nováková", "25.01.18",
    });
    EXPECT_FALSE(text.contains("1SR2231"));  // the later sheet goes to the attachment
}

TEST_F(DansilPrint, TheAttachmentListsTheLaterSheetsVehicles)
{
    const QString first = attachment("R_SIL3", rep::PageRun::Attachment1);
    // One record yields two numbered rows. The vehicle in the a fields becomes row 1 and the one
    // in the c fields row 2, so the numbers count vehicles and do not follow the field letters.
    // The factor 0.8 prints with a decimal comma.
    expectInOrder(first, {"Příloha k přiznání k dani silniční za rok 2017", "Příloha - 1.strana",
                          "CZ7504121240", "Registrační", "1", "1SR2231", "1 198", "1 800", "810",
                          "2", "2SC0815", "0,8", "333"});
    EXPECT_FALSE(first.contains("2SB4512"));
    set.close(u"X_SILDAN");
    // No vehicle is expected here: both fit on the first page, and this one is checked for its
    // heading and the tax number passed in through XDIC.
    const QString second = attachment("R_SIL4", rep::PageRun::Attachment2);
    expectInOrder(second, {"Příloha - 2.strana", "CZ7504121240"});
}

}  // namespace
}  // namespace veld::ui::test
