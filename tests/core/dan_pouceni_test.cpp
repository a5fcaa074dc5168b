// The personal return's instruction table: makedemo builds reportd17/POUCENI.DBF
// from its source with the layout the forms read, one entry per bound field.

#include "core/dan/form.h"
#include "core/report/instructions.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using veld::dbf::Table;
using veld::dbf::TableSet;

namespace {

// Tool and Root are put together from string macros set by the build, so the tests find both
// whatever folder they are started from.
const QString Tool = QStringLiteral(VELD_BINARY_DIR "/tools/makedemo");
const QString Root = QStringLiteral(VELD_SOURCE_DIR);

// Runs makedemo from the folder given; the program folder lands in dir/program.
QString makeDemo(const QTemporaryDir& dir, const QString& workingFolder, const QString& reports)
{
    // A missing tool gives an empty path without a message of its own. Callers must test for that
    // before they open anything; the ASSERT_FALSE after each call does so.
    if (!QFile::exists(Tool))
        return {};
    QProcess p;
    p.setWorkingDirectory(workingFolder);
    p.start(Tool, {Root + "/demo/source", dir.filePath("program"), "--reports", reports});
    // The exit code means something only once the process has ended, so the wait of up to 60
    // seconds comes first. A run that takes longer is treated as failed.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return {};
    }
    return dir.filePath("program/reportd17");
}

// Character fields in a DBF are filled with blanks to their full width, so a key such as "spravce"
// matches only after trimming.
QString trimmed(const veld::dbf::Value& v) { return v.text().trimmed(); }

TEST(DanInstructions, MakedemoBuildsTheTableWithTheLayoutTheFormsRead)
{
    QTemporaryDir dir;
    const QString reports = makeDemo(dir, Root, Root + "/reportd17");
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_FALSE(QDir(reports).exists("source"));
    auto table = Table::open(reports + "/POUCENI.DBF");
    const auto& want = veld::core::report::instructionFields();
    // The loop below indexes both lists by the same position, so their lengths must agree first.
    // Order counts as well as content: field i has to match field i in name, type and width.
    ASSERT_EQ(table->fields().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(table->fields()[i].name, want[i].name);
        EXPECT_EQ(table->fields()[i].type, want[i].type) << i;
        EXPECT_EQ(table->fields()[i].width, want[i].width) << i;
    }
    EXPECT_EQ(trimmed(table->value(1, u"DPOL")), "spravce");
    EXPECT_EQ(trimmed(table->value(1, u"POLOZKA")), QString::fromUtf8("Finančnímu úřadu pro / Specializovanému finančnímu úřadu"));
}

TEST(DanInstructions, EveryBoundFieldHasItsEntry)
{
    QTemporaryDir dir;
    const QString reports = makeDemo(dir, Root, Root + "/reportd17");
    ASSERT_FALSE(reports.isEmpty());
    auto table = Table::open(reports + "/POUCENI.DBF");
    QSet<QString> keys;
    for (quint32 r = 1; r <= table->recordCount(); ++r) {
        const QString key = trimmed(table->value(r, u"DPOL"));
        // A repeated key would vanish in the set and upset the count at the end, so it is reported
        // here, where the key is known.
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
        EXPECT_FALSE(trimmed(table->value(r, u"POLOZKA")).isEmpty()) << key.toStdString();
        EXPECT_FALSE(trimmed(table->value(r, u"DMEMO")).isEmpty()) << key.toStdString();
    }
    int bound = 0;
    for (const auto& box : veld::core::dan::form().boxes) {
        if (box.binding.isEmpty())
            continue;
        ++bound;
        EXPECT_TRUE(keys.contains(box.binding)) << box.binding.toStdString();
    }
    // Together with the check in the loop this makes the match complete in both directions: every
    // bound box has an entry, and no entry is left without a box. Two boxes sharing one binding
    // would fail here too. The fixed 209 below must be changed whenever a bound field is added or
    // removed.
    EXPECT_EQ(int(keys.size()), bound);
    EXPECT_EQ(bound, 209);
}

TEST(DanInstructions, TheFormFindsAnEntryOfTheAttachmentThroughItsOrder)
{
    QTemporaryDir dir;
    const QString reports = makeDemo(dir, Root, Root + "/reportd17");
    ASSERT_FALSE(reports.isEmpty());
    TableSet set;
    veld::core::report::openInstructions(set, reports + "/POUCENI.DBF");
    // The key is given with its table alias and in lower case, as a box binding of the attachment.
    EXPECT_TRUE(veld::core::report::instructionToolTip(set, "_d_pril2.d35zahr").contains(QString::fromUtf8("35 Úhrn příjmů")));
}

TEST(DanInstructions, AReportFolderGivenRelativelyIsCopiedAndBuilt)
{
    QTemporaryDir dir;
    // The relative name resolves against the working folder handed to makedemo, here Root. One
    // file that is copied and one that is built show that both steps found it.
    const QString reports = makeDemo(dir, Root, "reportd17");
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(QFile::exists(reports + "/LAYOUTS.md"));
    EXPECT_TRUE(QFile::exists(reports + "/POUCENI.DBF"));
}

}  // namespace
