#include "core/report/instructions.h"
#include "core/report/tablerows.h"

#include "dbf/tableset.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

using dbf::Value;

// The test instruction table: generated here, in the layout the forms' tables have.
QString makeInstructions(const QString& folder)
{
    const QString path = folder + QStringLiteral("/POUCTEST.DBF");
    auto t = dbf::Table::create(path, instructionFields());
    const std::vector<std::tuple<const char*, const char*, QString>> entries = {
        {"_dan.d31", "Řádek 31", QStringLiteral("Úhrn příjmů od všech zaměstnavatelů.")},
        {"_dan.d47_2", "Řádek 47", QString(130, u'ž')},
        {"_dan.d10", "Řádek 10", QStringLiteral("Státní\r\npříslušnost")},
        {"_danpuk.pullc8c", "Příloha", QStringLiteral("Převzato z přílohy.")},
    };
    for (const auto& [key, caption, memo] : entries)
        t->append({{0, Value(key)}, {1, Value(caption)}, {2, Value(memo)}});
    return path;
}

struct Instructions : ::testing::Test {
    QTemporaryDir dir;
    dbf::TableSet set;
    void SetUp() override { openInstructions(set, makeInstructions(dir.path())); }
    QString key() { return set.cursor(u"POUCENI").value(u"DPOL").text().trimmed(); }
};

TEST_F(Instructions, OpenedUnderPouceniInTheOrderDpol)
{
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("POUCENI"));
    EXPECT_EQ(set.orderName(u"POUCENI").toUpper(), QStringLiteral("DPOL"));
    EXPECT_EQ(key(), QStringLiteral("_dan.d10"));
}

TEST_F(Instructions, LookupFindsTheFirstKeyBeginningWithTheField)
{
    EXPECT_TRUE(findInstruction(set, QStringLiteral("_dan.d47_2")));
    EXPECT_EQ(key(), QStringLiteral("_dan.d47_2"));
    EXPECT_TRUE(findInstruction(set, QStringLiteral("_dan.d3")));
    EXPECT_EQ(key(), QStringLiteral("_dan.d31"));
    EXPECT_TRUE(findInstruction(set, QStringLiteral("_danpuk")));
    EXPECT_EQ(key(), QStringLiteral("_danpuk.pullc8c"));
}

TEST_F(Instructions, MissGoesBackToTheEntryItStoodOn)
{
    ASSERT_TRUE(findInstruction(set, QStringLiteral("_dan.d31")));
    EXPECT_FALSE(findInstruction(set, QStringLiteral("_dan.d99")));
    EXPECT_EQ(key(), QStringLiteral("_dan.d31"));
    EXPECT_FALSE(findInstruction(set, QString()));
    EXPECT_EQ(key(), QStringLiteral("_dan.d31"));
    // From the end of the table a miss shows the first entry.
    dbf::Cursor& c = set.cursor(u"POUCENI");
    c.bottom();
    c.skip();
    ASSERT_TRUE(c.eof());
    EXPECT_FALSE(findInstruction(set, QStringLiteral("nic")));
    EXPECT_EQ(key(), QStringLiteral("_dan.d10"));
}

TEST_F(Instructions, ToolTipsFollowTheRuleAndLeaveThePointer)
{
    ASSERT_TRUE(findInstruction(set, QStringLiteral("_danpuk.pullc8c")));
    EXPECT_EQ(instructionToolTip(set, QStringLiteral("_dan.d10")), QStringLiteral("Státní\npříslušnost"));
    EXPECT_EQ(instructionToolTip(set, QStringLiteral("_dan.d47_2")), QString(120, u'ž') + QStringLiteral("..."));
    EXPECT_EQ(instructionToolTip(set, QStringLiteral("_dan.d99")), QString());
    EXPECT_EQ(key(), QStringLiteral("_danpuk.pullc8c"));
}

TEST(ReportOverTableSet, FieldsOfTheSelectedTableAndOfOtherAliases)
{
    QTemporaryDir dir;
    dbf::TableSet set;
    const QString layout = dir.filePath("R_X.vlr");
    {
        QFile f(layout);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[layout]\nformat = 1\ntable = POUCENI\n"
                "[item]\nkind = field\nrect = 10 10 50 5\nexpr = ALLTRIM(polozka) + \" / \" + ALLTRIM(OTHER.polozka)\n");
    }
    const QString path = makeInstructions(dir.path());
    set.use(path, QStringLiteral("OTHER"));
    set.cursor(u"OTHER").bottom();
    openInstructions(set, path);  // the same table a second time, selected
    const Document doc = runReport(set, layout);
    ASSERT_EQ(doc.pages.size(), 4u);
    EXPECT_EQ(doc.pages[0].ops[0].text, QStringLiteral("Řádek 10 / Příloha"));
    EXPECT_EQ(doc.pages[3].ops[0].text, QStringLiteral("Příloha / Příloha"));
    EXPECT_TRUE(set.cursor(u"POUCENI").eof());  // left where the run ended
}

}  // namespace
}  // namespace veld::core::report
