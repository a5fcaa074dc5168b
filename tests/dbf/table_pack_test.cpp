// pack() and zap(): only on a table opened exclusively; pack keeps every
// record not deleted and compacts the memo file.

#include "dbf/error.h"
#include "dbf/packswitch.h"
#include "dbf/table.h"
#include "../support/child_process.h"
#include "table_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace veld::dbf;

namespace {

class TablePack : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::unique_ptr<Table> open(const char* name, OpenMode mode) const
    {
        OpenOptions o;
        o.mode = mode;
        return Table::open(path(name), o);
    }
    void make(const char* name, unsigned char version, int records)
    {
        CreateOptions o;
        o.version = version;
        auto t = Table::create(path(name), {FieldDef::numeric(QStringLiteral("n"), 5),
                                            FieldDef::memo(QStringLiteral("m"))}, o);
        for (int i = 1; i <= records; ++i) {
            const quint32 r = t->append({{0, i}, {1, QStringLiteral("poznámka %1 ").arg(i).repeated(10)}});
            t->setValue(r, 1, QStringLiteral("konečná %1").arg(i));  // the first value becomes garbage
            if (i % 3 == 0)
                t->setDeleted(r, true);
        }
    }
};

TEST_F(TablePack, NeedsExclusiveUse)
{
    make("p.dbf", 0x30, 3);
    auto t = open("p.dbf", OpenMode::Shared);
    for (auto action : {&Table::pack, &Table::zap}) {
        try {
            ((*t).*action)();
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ExclusiveRefused);
        }
    }
    EXPECT_EQ(t->recordCount(), 3u);
}

TEST_F(TablePack, RemovesDeletedRecordsAndCompactsTheMemo)
{
    for (unsigned char version : {0x30, 0x03}) {
        SCOPED_TRACE(int(version));
        make("p.dbf", version, 30);
        const QString memoPath = path(version == 0x30 ? "p.fpt" : "p.dbt");
        const qint64 memoBefore = QFileInfo(memoPath).size();
        {
            auto t = open("p.dbf", OpenMode::Exclusive);
            t->pack();
            ASSERT_EQ(t->recordCount(), 20u);
            quint32 r = 1;
            for (int i = 1; i <= 30; ++i) {
                if (i % 3 == 0)
                    continue;
                EXPECT_EQ(t->value(r, 0), Value(Decimal(i)));
                EXPECT_EQ(t->value(r, 1), Value(QStringLiteral("konečná %1").arg(i)));
                EXPECT_FALSE(t->isDeleted(r));
                ++r;
            }
            EXPECT_EQ(t->append({{0, 99}, {1, QStringLiteral("po pročištění")}}), 21u);
        }
        EXPECT_LT(QFileInfo(memoPath).size(), memoBefore / 2);
        QFile f(path("p.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        auto t = open("p.dbf", OpenMode::Shared);  // the exclusive hold is gone
        EXPECT_EQ(bytes.size(), t->headerLength() + 21 * t->recordLength() + 1);
        EXPECT_EQ(bytes.back(), char(0x1A));
        EXPECT_EQ(t->value(21, 1), Value(QStringLiteral("po pročištění")));
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(TablePack, ZapEmptiesTableAndMemo)
{
    make("z.dbf", 0x30, 5);
    auto t = open("z.dbf", OpenMode::Exclusive);
    t->zap();
    EXPECT_EQ(t->recordCount(), 0u);
    EXPECT_EQ(QFileInfo(path("z.dbf")).size(), t->headerLength() + 1);
    EXPECT_EQ(QFileInfo(path("z.fpt")).size(), 512);
    EXPECT_EQ(t->append({{1, QStringLiteral("nová")}}), 1u);
    EXPECT_EQ(t->value(1, 1), Value(QStringLiteral("nová")));
}

// A pack stopped at any step of its switch leaves one consistent pair: the
// next opening finishes it (once the journal is written) or drops the new
// files (before), and every live record reads with its own memo.
struct StopCase {
    const char* label;
    PackStep step;
    bool packed;  // the opening after the stop finds the packed pair
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.label; }

class PackStopped : public TablePack, public ::testing::WithParamInterface<StopCase> {
protected:
    QStringList leftovers() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden);
    }
    // In a child process: packs and ends the process at the step.
    void packStoppedAt(PackStep step) const
    {
        const QString table = path("p.dbf");
        const pid_t child = veld::test::spawn([&] {
            setPackStepHook([step](PackStep reached) {
                if (reached == step)
                    ::_exit(0);
            });
            OpenOptions o;
            o.mode = OpenMode::Exclusive;
            Table::open(table, o)->pack();
            return 1;  // the step never came
        });
        ASSERT_EQ(veld::test::finish(child), 0);
    }
    // Every live record of the 30 that make() writes, with its memo.
    void expectLiveRecords(quint32 count) const
    {
        auto t = open("p.dbf", OpenMode::Shared);
        ASSERT_EQ(t->recordCount(), count);
        QStringList live;
        for (quint32 r = 1; r <= t->recordCount(); ++r)
            if (!t->isDeleted(r))
                live << t->value(r, 0).toDisplayString().trimmed() + QLatin1Char(':') + t->value(r, 1).text();
        QStringList expected;
        for (int i = 1; i <= 30; ++i)
            if (i % 3 != 0)
                expected << QStringLiteral("%1:konečná %1").arg(i);
        EXPECT_EQ(live, expected);
    }
};

TEST_P(PackStopped, LeavesOneConsistentPair)
{
    const StopCase& c = GetParam();
    for (unsigned char version : {0x30, 0x03}) {
        SCOPED_TRACE(int(version));
        make("p.dbf", version, 30);
        packStoppedAt(c.step);
        expectLiveRecords(c.packed ? 20 : 30);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        {
            auto t = open("p.dbf", OpenMode::Exclusive);
            t->pack();  // a second pack finds nothing left over to lose
        }
        expectLiveRecords(20);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackStopped,
    ::testing::Values(StopCase{"new files written", PackStep::NewFilesWritten, false},
                      StopCase{"journal written", PackStep::JournalWritten, true},
                      StopCase{"memo file renamed", PackStep::Renamed, true},
                      StopCase{"table renamed", PackStep::TableRenamed, true},
                      StopCase{"journal removed", PackStep::Done, true}),
    caseName<StopCase>);

class PackLeftover : public PackStopped {};

// A journal cut short while it was written: nothing was renamed, so the new
// files go and the old pair stays.
TEST_F(PackLeftover, AJournalCutShortLeavesTheOldPair)
{
    make("p.dbf", 0x30, 30);
    packStoppedAt(PackStep::NewFilesWritten);
    QFile journal(packJournalPath(path("p.dbf")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("veld pack 1\n~pack_p.fpt\tp.fpt\n~pack_p.d");
    journal.close();
    expectLiveRecords(30);
    EXPECT_TRUE(leftovers().isEmpty());
}

// What earlier versions left when stopped between their two renames: the
// memo file already packed, the packed table beside the old one, no journal.
// That table is the only one that fits the memo file; the opening puts it in.
TEST_F(PackLeftover, TheLeftoverOfAnEarlierVersionIsFinished)
{
    make("p.dbf", 0x30, 30);
    packStoppedAt(PackStep::Renamed);
    ASSERT_TRUE(QFile::remove(packJournalPath(path("p.dbf"))));
    ASSERT_TRUE(QFile::exists(path("~pack_p.dbf")));
    expectLiveRecords(20);
    EXPECT_TRUE(leftovers().isEmpty());
}

// A table made anew in place of one whose pack stopped is the new table at
// its next opening, never the old one's packed files.
TEST_F(PackLeftover, ATableMadeAnewIsNotReplacedByTheOldOnesPack)
{
    make("p.dbf", 0x30, 30);
    packStoppedAt(PackStep::Renamed);
    make("p.dbf", 0x30, 2);
    auto t = open("p.dbf", OpenMode::Shared);
    ASSERT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->value(2, 1), Value(QStringLiteral("konečná 2")));
    EXPECT_TRUE(leftovers().isEmpty());
}

}  // namespace
