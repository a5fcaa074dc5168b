// Record and header locks: taken for each write when not held, and honoured
// between processes.

#include "dbf/error.h"
#include "dbf/table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veld::dbf;

namespace {

class TableLocks : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("l.dbf"));
        auto t = Table::create(path, {FieldDef::numeric(QStringLiteral("n"), 3)});
        t->append({{0, 1}});
        t->append({{0, 2}});
    }
};

TEST_F(TableLocks, LocksAreHeldUntilReleased)
{
    auto t = Table::open(path);
    EXPECT_FALSE(t->isRecordLocked(1));
    EXPECT_TRUE(t->lockRecord(1));
    EXPECT_TRUE(t->lockRecord(1));  // again: still one lock
    EXPECT_TRUE(t->isRecordLocked(1));
    t->setValue(1, 0, 7);
    EXPECT_TRUE(t->isRecordLocked(1));  // the caller's lock stays
    t->unlockRecord(1);
    EXPECT_FALSE(t->isRecordLocked(1));
    t->setValue(2, 0, 8);
    EXPECT_FALSE(t->isRecordLocked(2));  // taken for the write and given back
    EXPECT_TRUE(t->lockRecord(2));
    EXPECT_TRUE(t->lockHeader());
    t->unlockAll();
    EXPECT_FALSE(t->isRecordLocked(2));
    EXPECT_EQ(t->value(1, 0), Value(Decimal(7)));
}

TEST_F(TableLocks, LockRereadsTheRecord)
{
    auto reader = Table::open(path);
    auto writer = Table::open(path);
    EXPECT_EQ(reader->value(1, 0), Value(Decimal(1)));
    writer->setValue(1, 0, 5);
    EXPECT_EQ(reader->value(1, 0), Value(Decimal(1)));  // its buffer, until asked
    ASSERT_TRUE(reader->lockRecord(1));
    EXPECT_EQ(reader->value(1, 0), Value(Decimal(5)));
    reader->unlockRecord(1);
}

TEST_F(TableLocks, ReadOnlyTableTakesNoLocks)
{
    OpenOptions o;
    o.mode = OpenMode::ReadOnly;
    auto t = Table::open(path, o);
    EXPECT_THROW(t->lockRecord(1), Error);
}

// Another process holds record 1 and the header until told to let go.
TEST_F(TableLocks, AnotherProcessesLockRefusesOurWrites)
{
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 'x';
        int status = 1;
        std::unique_ptr<Table> t;
        try {
            t = Table::open(path);
            if (t->lockRecord(1) && t->lockHeader())
                status = 0;
        } catch (...) {
        }
        c = status == 0 ? 'y' : 'n';
        [[maybe_unused]] auto w = write(ready[1], &c, 1);
        [[maybe_unused]] auto r = read(done[0], &c, 1);
        _exit(status);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    {
        auto t = Table::open(path);
        const int wait = Table::lockWait();
        Table::setLockWait(50);
        try {
            t->setValue(1, 0, 9);
            ADD_FAILURE() << "wrote a record another process holds";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::RecordInUse);
            EXPECT_TRUE(e.message().contains(QLatin1String("l"))) << e.what();
        }
        EXPECT_FALSE(t->lockRecord(1));
        EXPECT_THROW(t->setDeleted(1, true), Error);
        EXPECT_NO_THROW(t->setValue(2, 0, 9));  // another record is free
        try {
            t->append();
            ADD_FAILURE() << "appended while another process holds the header";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::RecordInUse);
        }
        EXPECT_FALSE(t->lockHeader());
        EXPECT_EQ(t->value(1, 0), Value(Decimal(1)));
        Table::setLockWait(wait);
        c = 'q';
        ASSERT_EQ(write(done[1], &c, 1), 1);
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_NO_THROW(t->setValue(1, 0, 9));
        EXPECT_EQ(t->append(), 3u);
    }
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

}  // namespace

TEST_F(TableLocks, WriteWaitsOutAnotherInstancesShortLock)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            auto t = Table::open(path);
            if (t->lockRecord(1) && t->lockHeader()) {
                char c = 'y';
                [[maybe_unused]] auto w = write(ready[1], &c, 1);
                usleep(200 * 1000);
                t->unlockAll();
                status = 0;
            }
        } catch (...) {
        }
        _exit(status);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto t = Table::open(path);
    EXPECT_NO_THROW(t->setValue(1, 0, 7));
    EXPECT_NO_THROW(t->append());
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    t->refresh();
    EXPECT_EQ(t->value(1, 0), Value(Decimal(7)));
}
