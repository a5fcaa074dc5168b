// The social-insurance overview's printed pages: the record's values on their
// lines, marks only where a statement is made. (Bold headings are matched
// in part: pdftotext reads their "fi" as one ligature.)
#include "report_support.h"
#include "ui_test_main.h"

#include "core/report/layoutfile.h"
#include "ui/report/reportoutput.h"

#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

// Prints the social-insurance sheets from a one-row table and checks the text that comes out.
// Before each test the fixture builds the table in a fresh temporary directory and appends one
// fixed record. A test then names a layout, gets its printed text back as a string, and either
// expects captions and values in a given order or looks at single lines. All tests share that
// record's values, so changing one in the setup can alter what several pages are expected to show.
struct SocPrint : ::testing::Test {
    // Declared before the table on purpose: members are destroyed in reverse order, so the fixture
    // drops its hold on the table before the directory and the DBF file in it are removed.
    QTemporaryDir dir;
    std::shared_ptr<dbf::Table> soc;

    void SetUp() override
    {
        soc = dbf::Table::create(dir.filePath("17DANSOC.DBF"), core::schema::tableLayout(u"17DANSOC").fields);
        // Looks fields up by name, so the record doesn't depend on their order in the schema. It
        // reads soc when called, so the table must exist first.
        const auto at = [&](const char* name) { return soc->fieldIndex(QString::fromLatin1(name)); };
        // Only fields a page should show are set; a mark expected to be absent relies on its field
        // being left out here. The value of d2, 7001011234, exceeds the 32-bit limit of
        // 2147483647, hence the LL suffix.
        soc->append({{at("rok"), dbf::Value(2017)},
                     {at("kod_ossz"), dbf::Value(106)},
                     {at("d2a"), dbf::Value("OSSZ Praha 6")},
                     {at("radopr"), dbf::Value(1)},
                     {at("d2"), dbf::Value(7001011234LL)},
                     {at("d3"), dbf::Value("Nováková")},
                     {at("d3a"), dbf::Value("Jana")},
                     {at("d1"), dbf::Value("7051011234")},
                     {at("datnaroz"), dbf::Value(QDate(1970, 1, 1))},
                     {at("typ"), dbf::Value(3)},
                     {at("hmes1_12"), dbf::Value(true)},
                     {at("duv16"), dbf::Value(true)},
                     {at("o3"), dbf::Value(200000)},
                     {at("o4c"), dbf::Value(6)},
                     {at("o4cv"), dbf::Value(6)},
                     {at("o26a"), dbf::Value(100002)},
                     {at("o26av"), dbf::Value(100002)},
                     {at("o7a"), dbf::Value(92349)},
                     {at("o9"), dbf::Value(26966)},
                     {at("o11a"), dbf::Value(-3034)},
                     {at("o11c"), dbf::Value(3034)},
                     {at("vratucet"), dbf::Value(true)},
                     {at("d23"), dbf::Value("123456789")},
                     {at("kodb"), dbf::Value("0100")},
                     {at("o12"), dbf::Value(8334)},
                     {at("o13"), dbf::Value(2434)},
                     {at("pojnp"), dbf::Value(192)},
                     {at("d16"), dbf::Value("Novák")},
                     {at("spdatnaroz"), dbf::Value(QDate(1968, 5, 4))},
                     {at("np_ano"), dbf::Value(true)},
                     {at("d25"), dbf::Value(QDate(2018, 4, 30))}});
    }

    QString printed(const char* layout)
    {
        return printedSheet(QString::fromLatin1(layout), soc, QStringLiteral("_nic"), soc, dir.path());
    }
};

TEST_F(SocPrint, PageOneShowsTheIdentificationAndTheActivity)
{
    // Each caption is followed by the value or mark that belongs to it, so the sequence of the
    // list matters as much as its contents. Dates are stored as QDate and expected day first.
    expectInOrder(printed("R_SOC1"), {
        "Přehled o příjmech a výdajích OSVČ za rok 2017", "Strana 1",
        "Kód okresu (územ.prac. OSSZ)", "106", "Název příslušné OSSZ / PSSZ", "OSSZ Praha 6",
        "řádný", "x", "Variabilní symbol DP", "7001011234",
        "A. Základní", "1. Příjmení", "Nováková", "2. Jméno", "Jana",
        "4.1 Datum narození", "01.01.1970", "4.2 Rodné číslo", "7051011234",
        "C. Údaje o výkonu samostatné výdělečné činnosti (SVČ)", "hlavní i vedlejší", "x",
        "Hlavní SVČ jsem vykonával/a v měsících", "1-12", "x",
        "19. Zaměstnání", "x",
    });
}

TEST_F(SocPrint, PageTwoShowsTheBasesThePremiumAndTheAdvances)
{
    expectInOrder(printed("R_SOC2"), {
        "Strana 2", "Nováková Jana",
        "E. Údaje o daňovém základu OSVČ za rok 2017", "hlavní činnost", "vedlejší činnost",
        "26. Daňový základ", "200 000",
        "27. Počet měsíců, v nichž jsem považován/a za OSVČ", "6", "6",
        "30. Rozdělení daňového základu", "100 002", "100 002",
        "33. Minimální vyměřovací základ", "92 349",
        "38. Pojistné na DP", "26 966",
        "40. Rozdíl mezi Pojistným a Úhrnem záloh (38 - 39)", "-3 034",
        "F. Způsob použití přeplatku", "Přeplatek (část přeplatku) ve výši (Kč):", "3 034",
        "a) vraťte na účet", "x", "123456789 / 0100",
        "41. Měsíční vyměřovací základ", "8 334", "42. Měsíční záloha na DP", "2 434",
        "43. Měsíční pojistné na NP", "192", "K. Datum vyplnění formuláře", "30.04.2018",
    });
}

TEST_F(SocPrint, TheAttachmentShowsTheCooperatingPerson)
{
    // Two people appear here: the insured Nováková Jana in the heading and the cooperating Novák
    // below. His birth date, 4 May 1968, has a different day and month, so "04.05.1968" also
    // proves their order.
    expectInOrder(printed("R_SOCP"), {
        "Příloha k Přehledu o příjmech a výdajích OSVČ za rok 2017", "Příloha", "Nováková Jana",
        "H. Základní", "se kterou je vykonávána spolupráce", "Datum narození", "04.05.1968",
        "Příjmení", "Novák", "Dobrovolná účast na nemocenském pojištění", "x",
    });
}

TEST_F(SocPrint, AStatementNotMadeHasNoMark)
{
    const QString text = printed("R_SOC1");
    for (const QString& line : text.split(u'\n')) {
        // The check works on single lines because the same page does carry marks elsewhere, such
        // as the one after "řádný". A caption and its mark must therefore share a text line, and
        // the space in " x" keeps an x inside a word from counting.
        if (line.contains(QStringLiteral("opravný")) || line.contains(QStringLiteral("20. Nároku"))) {
            EXPECT_FALSE(line.contains(QStringLiteral(" x"))) << line.toStdString();
        }
    }
}

}  // namespace
}  // namespace veld::ui::test
