#include "core/report/layoutcheck.h"
#include "core/report/layoutfile.h"
#include "core/report/printcodes.h"

#include "dbf/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

struct Expected {
    const char* code;
    const char* alias;
    const char* table;
    std::vector<const char*> layouts;  // pages 1.. in order; nullptr: disabled
    std::vector<const char*> captions;  // of every enabled page
};

TEST(PrintCodes, TwelveCodesWithTheirPagesAndCaptions)
{
    const std::vector<Expected> expected = {
        {"DANFYZ", "_DAN", "17DAN", {"R_DAN1", "R_DAN2", "R_DAN3", "R_DAN4"},
         {"1. strana", "2. strana", "3. strana", "4. strana"}},
        {"DPRIL1", "_D_PRIL1", "17D_PRIL1", {"R_PRIL1", "R_PRIL2"}, {"1. strana", "2. strana"}},
        {"DPRIL2", "_D_PRIL2", "17D_PRIL2", {"R_PRIL3"}, {"1. strana"}},
        {"DPRIL5", "_D_PRIL5", "17D_PRIL5", {"R_PRIL4"}, {"1. strana"}},
        {"DANPU", "_DANPU", "17DANPU", {"R_PU1", "R_PU2", "R_PU3", "R_PU4", "R_PU5", "R_PU6", "R_PU7", "R_PU8"},
         {"1. strana", "2. strana", "3. strana", "4. strana", "5. strana", "6. strana", "7. strana", "8. strana"}},
        {"DANSOC", "_DANSOC", "17DANSOC", {"R_SOC1", "R_SOC2", "R_SOCP"}, {"1. strana", "2. strana", "Příloha"}},
        {"DANZDR", "_DANZDR", "17DANZDR", {"R_ZDR1"}, {"1. strana"}},
        {"DANSRAZ", "_DANS", "17DANS", {"R_DANS1", "R_DANS2", "R_DANS3"}, {"1. strana", "2. strana", "3. strana"}},
        {"DANZD", "_DANZ", "17DANZ", {"R_DANZ1", "R_DANZ2", "R_DANZ3"}, {"1. strana", "2. strana", "3. strana"}},
        {"PRILZ", "_PRILZ", "17PRILZ", {"R_PRILZ1", "R_PRILZ2"}, {"1. strana", "2. strana"}},
        {"DANZAM", "_DANZAM", "17DANZAM", {"R_DANZM1", "R_DANZM2"}, {"1. strana", "2. strana"}},
        {"DANSIL", "_SILDAN", "17SILDAN", {"R_SIL1", "R_SIL2", "R_SIL3", "R_SIL4"},
         {"1. strana", "2. strana", "Příloha - 1.strana", "Příloha - 2.strana"}},
    };
    ASSERT_EQ(printCodes().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const PrintCode& c = printCodes()[i];
        SCOPED_TRACE(e.code);
        EXPECT_EQ(c.code, QString::fromLatin1(e.code));
        EXPECT_EQ(c.alias, QString::fromLatin1(e.alias));
        EXPECT_EQ(c.table, QString::fromLatin1(e.table));
        EXPECT_EQ(c.fourDigitYears, c.code != u"DANSIL");
        for (int n = 1; n <= PrintPageCount; ++n) {
            const PrintPage* page = c.page(n);
            const size_t k = size_t(n - 1);
            if (k >= e.layouts.size()) {
                EXPECT_EQ(page, nullptr) << "page " << n;
                continue;
            }
            ASSERT_NE(page, nullptr) << "page " << n;
            EXPECT_EQ(page->layout, QString::fromLatin1(e.layouts[k]));
            EXPECT_EQ(page->caption, QString::fromUtf8(e.captions[k]));
        }
    }
}

TEST(PrintCodes, RoadTaxPagesRunDifferently)
{
    const PrintCode* sil = findPrintCode(u"dansil");
    ASSERT_NE(sil, nullptr);
    EXPECT_EQ(sil->page(1)->run, PageRun::FirstSheet);
    EXPECT_EQ(sil->page(2)->run, PageRun::FirstSheet);
    EXPECT_EQ(sil->page(3)->run, PageRun::Attachment1);
    EXPECT_EQ(sil->page(4)->run, PageRun::Attachment2);
    EXPECT_EQ(findPrintCode(u"DANFYZ")->page(1)->run, PageRun::Table);
    EXPECT_EQ(findPrintCode(u"NIC"), nullptr);
    EXPECT_EQ(standardPageCaption(7), QStringLiteral("7. strana"));
}

// The alias a page's layout runs over.
QString printedAlias(const PrintCode& code, const PrintPage& page)
{
    const bool work = page.run == PageRun::Attachment1 || page.run == PageRun::Attachment2;
    return work ? QStringLiteral("X_SILDAN") : code.alias;
}

// Every named layout that exists in the folder: it parses, prints the alias
// of its page and names only fields in reach.
QStringList checkFolder(const QString& folder)
{
    QStringList problems;
    for (const PrintCode& code : printCodes()) {
        for (const PrintPage& page : code.pages) {
            const QString path = layoutPath(folder, page.layout);
            if (path.isEmpty())
                continue;
            try {
                const Layout layout = readLayout(path);
                const QString alias = printedAlias(code, page);
                if (layout.table.compare(alias, Qt::CaseInsensitive) != 0)
                    problems << QStringLiteral("%1: tabulka %2 místo %3").arg(page.layout, layout.table, alias);
                problems << checkLayoutFields(layout, programScope(alias));
            } catch (const dbf::Error& e) {
                problems << e.message();
            }
        }
    }
    return problems;
}

TEST(PrintCodeLayouts, EveryShippedLayoutParsesAndNamesOnlyItsFields)
{
    const QStringList problems = checkFolder(QStringLiteral(VELD_SOURCE_DIR "/reportd17"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // The test layout is not in the table; it is checked on its own.
    const Layout test = readLayout(QStringLiteral(VELD_SOURCE_DIR "/reportd17/R_TEST.vlr"));
    EXPECT_EQ(checkLayoutFields(test, programScope(test.table)), QStringList());
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(PrintCodeLayouts, TheCheckFindsWrongFieldsTablesAndFiles)
{
    QTemporaryDir dir;
    write(dir.filePath("r_dan2.vlr"),
          "[layout]\nformat = 1\ntable = _DAN\n"
          "[item]\nkind = field\nrect = 1 1 1 1\nexpr = d31 + nosuch\n"
          "[item]\nkind = field\nrect = 1 1 1 1\nexpr = _danpuk.pullc8c + _dan.d32 + _none.x\n");
    write(dir.filePath("R_SIL3.vlr"),
          "[layout]\nformat = 1\ntable = X_SILDAN\n"
          "[item]\nkind = field\nrect = 1 1 1 1\nexpr = XDIC + XICO + STR(XPRILOHA) + d15 + STR(dradek)\n");
    write(dir.filePath("R_SIL4.vlr"), "[layout]\nformat = 1\ntable = _SILDAN\n");
    write(dir.filePath("R_ZDR1.vlr"), "[layout]\nformat = 1\n");
    const QStringList problems = checkFolder(dir.path());
    const QStringList expected = {
        "Sestava r_dan2, řádek 4: pole nosuch není v tabulce _DAN.",
        "Sestava r_dan2, řádek 8: alias _none není znám.",
        "Sestava R_ZDR1, řádek 1: chybí \"table\", alias tištěné tabulky.",
        "R_SIL4: tabulka _SILDAN místo X_SILDAN",
    };
    EXPECT_EQ(problems, expected) << problems.join(u'\n').toStdString();
}

}  // namespace
}  // namespace veld::core::report
