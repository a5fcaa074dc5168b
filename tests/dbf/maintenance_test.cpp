// Reindex, pack and the write probe, for one table and over a container,
// with tables that another process holds open.

#include "dbf/container.h"
#include "dbf/error.h"
#include "dbf/maintenance.h"
#include "dbf/table.h"
#include "../support/child_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

const QString FixtureFolder = QStringLiteral(VELD_FIXTURES "/dbf/foxprodb");

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void patch(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

ErrorKind errorKindOf(const std::function<void()>& action, const QString& mustName = {})
{
    try {
        action();
    } catch (const Error& e) {
        EXPECT_TRUE(mustName.isEmpty() || e.message().contains(mustName)) << e.what();
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return ErrorKind::Io;
}

// Another process holding a table open (in the given mode) until destroyed.
class OtherProcess {
public:
    OtherProcess(const QString& path, OpenMode mode) : m_child([&] { return holdOpen(path, mode); }) {}
    bool holding() const { return m_child.report() == "y"; }

private:
    // In the child, which lives on until it is killed: the table stays open.
    static QByteArray holdOpen(const QString& path, OpenMode mode)
    {
        try {
            OpenOptions o;
            o.mode = mode;
            static std::unique_ptr<Table> held;
            held = Table::open(path, o);
            return "y";
        } catch (...) {
            return "n";
        }
    }
    veld::test::Child m_child;
};

class Maintenance : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;  // three records, the second deleted, each with a memo

    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("t.dbf"));
        auto t = Table::create(path, {FieldDef::character(QStringLiteral("NAME"), 10), FieldDef::numeric(QStringLiteral("N"), 5),
                                      FieldDef::memo(QStringLiteral("NOTE"))});
        t->append({{0, "první"}, {1, 1}, {2, QString(200, QLatin1Char('a'))}});
        t->append({{0, "druhý"}, {1, 2}, {2, QString(300, QLatin1Char('b'))}});
        t->append({{0, "třetí"}, {1, 3}, {2, QStringLiteral("c")}});
        t->setDeleted(2, true);
    }
    QString memoPath() const { return dir.filePath(QStringLiteral("t.fpt")); }
};

TEST_F(Maintenance, ProbeTellsWhetherTheTableCouldBeOpenedExclusively)
{
    EXPECT_TRUE(canOpenExclusively(path));
    EXPECT_FALSE(canOpenExclusively(dir.filePath(QStringLiteral("missing.dbf"))));
    EXPECT_FALSE(canOpenExclusively(dir.path()));  // a folder is no table
    {
        auto mine = Table::open(path);
        EXPECT_FALSE(canOpenExclusively(path));  // our own shared opening is in the way too
    }
    {
        OpenOptions o;
        o.mode = OpenMode::Exclusive;
        auto mine = Table::open(path, o);
        EXPECT_TRUE(canOpenExclusively(path));
    }
    for (OpenMode theirs : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
        OtherProcess other(path, theirs);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(canOpenExclusively(path)) << int(theirs);
    }
    EXPECT_TRUE(canOpenExclusively(path));  // the probe itself held nothing
    EXPECT_EQ(Table::open(path)->recordCount(), 3u);
}

TEST_F(Maintenance, ProbeRefusesAFileWeMayNotWrite)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    EXPECT_FALSE(canOpenExclusively(path));
}

TEST_F(Maintenance, ReindexReadsTheWholeTableAndChangesNothing)
{
    const QByteArray before = bytesOf(path);
    const QByteArray memoBefore = bytesOf(memoPath());
    EXPECT_NO_THROW(reindexTable(path));
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(bytesOf(memoPath()), memoBefore);
}

// Offsets in t.dbf: a 32-byte header, three 32-byte field descriptors, the end
// mark and the 263-byte back link make 392 bytes; records are 20 bytes (mark,
// NAME 10, N 5, NOTE 4).
TEST_F(Maintenance, ReindexFindsDamage)
{
    {
        auto t = Table::open(path);
        ASSERT_EQ(t->headerLength(), 392);
        ASSERT_EQ(t->recordLength(), 20);
    }
    const qint64 record3 = 392 + 2 * 20;
    const QByteArray sound = bytesOf(path);
    struct Case {
        const char* what;
        qint64 offset;
        QByteArray bytes;
        QString mentions;
    };
    const Case cases[] = {
        {"memo link beyond the memo file", record3 + 16, QByteArray("\xff\xff\x00\x00", 4), QStringLiteral("záznam 3")},
        {"number that is no number", record3 + 11, QByteArray("1x3  "), QStringLiteral("záznam 3")},
        {"count beyond the records", 4, QByteArray("\x09\x00\x00\x00", 4), QStringLiteral("počet záznamů 9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(sound);
        out.close();
        patch(path, c.offset, c.bytes);
        EXPECT_EQ(errorKindOf([&] { reindexTable(path); }, path), ErrorKind::Damaged);
        EXPECT_EQ(errorKindOf([&] { reindexTable(path); }, c.mentions), ErrorKind::Damaged);
    }
}

TEST_F(Maintenance, ReindexAndPackRefuseATableInUseElsewhere)
{
    const QByteArray before = bytesOf(path);
    OtherProcess other(path, OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(errorKindOf([&] { reindexTable(path); }, path), ErrorKind::ExclusiveRefused);
    EXPECT_EQ(errorKindOf([&] { packTable(path); }, path), ErrorKind::ExclusiveRefused);
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(Maintenance, PackRemovesDeletedRecordsAndCompactsTheMemo)
{
    const qint64 memoBefore = QFileInfo(memoPath()).size();
    packTable(path);
    auto t = Table::open(path);
    ASSERT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->value(1, 0), Value(QStringLiteral("první     ")));
    EXPECT_EQ(t->value(2, 0), Value(QStringLiteral("třetí     ")));
    EXPECT_EQ(t->value(1, 2), Value(QString(200, QLatin1Char('a'))));
    EXPECT_EQ(t->value(2, 2), Value(QStringLiteral("c")));
    // The 300-byte value took 5 blocks of 64 bytes (8 bytes of block header first).
    EXPECT_EQ(memoBefore - QFileInfo(memoPath()).size(), 5 * 64);
    EXPECT_EQ(errorKindOf([&] { packTable(dir.filePath(QStringLiteral("missing.dbf"))); }), ErrorKind::NoSuchTable);
}

// Records beyond the header's count, one (an append stopped halfway) or
// more, are taken into the count, and the table opens again.
TEST_F(Maintenance, RepairTakesTheRecordsBeyondTheCountIntoIt)
{
    const QByteArray sound = bytesOf(path);
    patch(path, 4, QByteArray("\x02\x00\x00\x00", 4));
    const auto one = repairRecordCount(path);
    ASSERT_TRUE(one.has_value()) << "one record beyond is never left for an append to write over";
    EXPECT_EQ(one->before, 2u);
    EXPECT_EQ(one->after, 3u);
    EXPECT_EQ(bytesOf(path), sound);

    patch(path, 4, QByteArray("\x00\x00\x00\x00", 4));
    EXPECT_EQ(errorKindOf([&] { Table::open(path); }, QStringLiteral("počet záznamů 0, soubor jich obsahuje 3")),
              ErrorKind::Damaged);
    // A dry run tells the same repair and writes nothing.
    const QByteArray damaged = bytesOf(path);
    const auto told = repairRecordCount(path, CountRepairMode::DryRun);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->before, 0u);
    EXPECT_EQ(told->after, 3u);
    EXPECT_EQ(bytesOf(path), damaged);
    const auto repaired = repairRecordCount(path);
    ASSERT_TRUE(repaired.has_value());
    EXPECT_EQ(repaired->before, 0u);
    EXPECT_EQ(repaired->after, 3u);
    EXPECT_EQ(bytesOf(path), sound) << "the count as it was before the damage";
    EXPECT_EQ(Table::open(path)->value(3, 2), Value(QStringLiteral("c")));
    EXPECT_FALSE(repairRecordCount(path).has_value()) << "nothing left to repair";
}

// A container of our own: members A, B, C, none with a .CDX.
class ContainerMaintenance : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<Container> container;
    QStringList started;
    QStringList failed;
    MaintenanceHooks hooks;

    void SetUp() override
    {
        {
            auto c = Container::create(dir.filePath(QStringLiteral("VELD2017")));
            for (const char* name : {"A", "B", "C"}) {
                auto t = c->addTable(QString::fromLatin1(name), {FieldDef::numeric(QStringLiteral("ROK"), 4)});
                t->append({{0, 2016}});
                t->append({{0, 2017}});
                t->setDeleted(1, true);
            }
        }
        container = Container::open(dir.filePath(QStringLiteral("VELD2017.dbc")));
        hooks.starting = [this](const QString& t) { started << t; };
        hooks.failed = [this](const QString& t, const Error& e) { failed << t + QLatin1Char(':') + QString::number(int(e.kind())); };
    }
    QString table(const char* name) const { return dir.filePath(QString::fromLatin1(name) + QStringLiteral(".DBF")); }
    quint32 countOf(const char* name) const { return Table::open(table(name))->recordCount(); }
};

TEST_F(ContainerMaintenance, PackSkipsTablesInUseAndReportsMissingOnes)
{
    ASSERT_TRUE(QFile::remove(table("C")));
    OtherProcess other(table("B"), OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    QStringList skipped;
    packContainer(*container, skipped, hooks);
    EXPECT_EQ(skipped, QStringList{QStringLiteral("B")});
    EXPECT_EQ(started, QStringList{QStringLiteral("A")});
    EXPECT_EQ(failed, QStringList{QStringLiteral("C:%1").arg(int(ErrorKind::NoSuchTable))});
    EXPECT_EQ(countOf("A"), 1u);
    EXPECT_EQ(countOf("B"), 2u);
}

TEST_F(ContainerMaintenance, WithoutAFailureHookTheErrorEndsTheRun)
{
    ASSERT_TRUE(QFile::remove(table("B")));
    hooks.failed = nullptr;
    QStringList skipped;
    EXPECT_EQ(errorKindOf([&] { packContainer(*container, skipped, hooks); }, QStringLiteral("B")), ErrorKind::NoSuchTable);
    EXPECT_EQ(countOf("A"), 1u);  // done before the error
    EXPECT_EQ(countOf("C"), 2u);  // never reached
}

TEST_F(ContainerMaintenance, StopRequestEndsTheRunAfterTheCurrentTable)
{
    int asked = 0;
    hooks.stopRequested = [&] { return ++asked == 2; };
    QStringList skipped;
    packContainer(*container, skipped, hooks);
    EXPECT_EQ(started, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(countOf("A"), 1u);
    EXPECT_EQ(countOf("B"), 1u);
    EXPECT_EQ(countOf("C"), 2u);
}

// The form tables have no index files: a reindex touches none of them, even
// a damaged one or one in use.
TEST_F(ContainerMaintenance, ReindexPassesOverTablesWithoutAnIndex)
{
    patch(table("A"), 4, QByteArray("\x09\x00\x00\x00", 4));
    OtherProcess other(table("B"), OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    QStringList skipped;
    reindexContainer(*container, skipped, hooks);
    EXPECT_TRUE(skipped.isEmpty());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
}

// The container another program wrote: four tables, each with its .CDX; one
// is in use elsewhere, one has a damaged index.
TEST(ContainerReindex, TablesWithAnIndexAreCheckedOrSkippedWhenInUse)
{
    QTemporaryDir dir;
    for (const QString& f : QDir(FixtureFolder).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(FixtureFolder + QLatin1Char('/') + f, dir.filePath(f)));
    auto c = Container::open(dir.filePath(QStringLiteral("FOXPRO-DB-TEST.DBC")));
    QStringList names;
    for (const ContainerTable& t : c->tables())
        names << t.name;
    ASSERT_EQ(names.size(), 4) << names.join(QLatin1Char(',')).toStdString();
    const QString setupCdx = dir.filePath(QStringLiteral("setup.CDX"));
    ASSERT_TRUE(QFile::resize(setupCdx, 600));

    OtherProcess other(dir.filePath(QStringLiteral("contacts.dbf")), OpenMode::ReadOnly);
    ASSERT_TRUE(other.holding());
    QStringList skipped, started, failed;
    MaintenanceHooks hooks;
    hooks.starting = [&](const QString& t) { started << t; };
    hooks.failed = [&](const QString& t, const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Damaged);
        EXPECT_TRUE(e.message().contains(setupCdx)) << e.what();
        failed << t;
    };
    reindexContainer(*c, skipped, hooks);
    EXPECT_EQ(skipped, QStringList{QStringLiteral("contacts")});
    EXPECT_EQ(failed, QStringList{QStringLiteral("setup")});
    QStringList rest = names;
    rest.removeAll(QStringLiteral("contacts"));
    EXPECT_EQ(started, rest);
    for (const char* table : {"calls.dbf", "calls.CDX", "calls.FPT", "types.dbf", "types.CDX"})
        EXPECT_EQ(bytesOf(dir.filePath(QString::fromLatin1(table))), bytesOf(FixtureFolder + QLatin1Char('/') + QString::fromLatin1(table)))
            << table;
}

}  // namespace
