// Several processes on one table at once: appends and writes lose and tear
// nothing, locks die with their process, exclusive and shared openings refuse
// each other cleanly, and readers are never held up by locks.
//
// Children use the engine and leave with _exit; their exit code is their
// verdict (0 good), so no test framework state runs in them. No child inherits
// an open table: each opens its own after the fork.

#include "dbf/error.h"
#include "dbf/sharedfile.h"
#include "dbf/table.h"
#include "../support/child_process.h"

#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veld::dbf;
using namespace std::chrono_literals;
using veld::test::finish;
using veld::test::spawn;

namespace {

// Only a safety valve against a hang; no expected value depends on it.
constexpr auto Patience = 20s;

// A pipe used as a one-way signal between processes.
struct Signal {
    int fd[2] = {-1, -1};
    Signal() { [[maybe_unused]] int r = pipe(fd); }
    ~Signal()
    {
        for (int f : fd)
            if (f >= 0)
                close(f);
    }
    void send(char c = '!') const { [[maybe_unused]] auto n = write(fd[1], &c, 1); }
    // The byte sent, or 0 when every writer has closed.
    char wait() const
    {
        char c = 0;
        return read(fd[0], &c, 1) == 1 ? c : 0;
    }
    // True once a byte has been sent; does not wait.
    bool arrived() const
    {
        pollfd p{fd[0], POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }
    // Used as a gate: each process closes its own copy of the writing end,
    // the parent last, and then every waiting process reads end of file at once.
    void closeWriter()
    {
        if (fd[1] >= 0)
            close(fd[1]);
        fd[1] = -1;
    }
    void passGate()
    {
        closeWriter();
        wait();
    }
};

// Repeats an action that another process's lock refuses until it goes through.
template <typename F>
auto retryWhileInUse(F&& action)
{
    const auto until = std::chrono::steady_clock::now() + Patience;
    for (;;) {
        try {
            return action();
        } catch (const Error& e) {
            if (e.kind() != ErrorKind::RecordInUse || std::chrono::steady_clock::now() > until)
                throw;
        }
        sched_yield();
    }
}

void lockWithRetry(Table& t, quint32 recno)
{
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (!t.lockRecord(recno)) {
        if (std::chrono::steady_clock::now() > until)
            throw Error(ErrorKind::RecordInUse, QStringLiteral("record %1 never came free").arg(recno));
        sched_yield();
    }
}

enum Field { Who, Seq, Text, Val, Note };
constexpr int TextWidth = 60;

// Content that tells apart every record and every byte of it: a torn or
// misplaced write cannot match.
QString textOf(int who, int seq)
{
    QString s = QStringLiteral("P%1-%2:").arg(who).arg(seq, 4, 10, QLatin1Char('0'));
    for (int i = 0; s.size() < TextWidth; ++i)
        s += QChar(u'A' + (who * 7 + seq + i) % 26);
    return s;
}
QString noteOf(int who, int seq) { return textOf(who, seq).repeated(5) + QStringLiteral("|konec"); }
int valOf(int who, int seq) { return who * 10000 + seq; }

// Record 1 is a counter every worker adds to under its record lock.
class SharedAccess : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("shared.dbf"));
        auto t = Table::create(path, {FieldDef::numeric(QStringLiteral("WHO"), 2),
                                      FieldDef::numeric(QStringLiteral("SEQ"), 4),
                                      FieldDef::character(QStringLiteral("TEXT"), TextWidth),
                                      FieldDef::numeric(QStringLiteral("VAL"), 8),
                                      FieldDef::memo(QStringLiteral("NOTE"))});
        t->append({{Who, 0}, {Val, 0}});
    }

    // Appends `count` records, then writes each one's VAL, and adds one to the
    // counter per record; all after the gate opens.
    int worker(int who, int count, Signal& gate) const
    {
        gate.passGate();
        auto t = Table::open(path);
        for (int seq = 1; seq <= count; ++seq) {
            const quint32 recno = retryWhileInUse([&] {
                return t->append({{Who, who}, {Seq, seq}, {Text, textOf(who, seq)}, {Note, noteOf(who, seq)}});
            });
            retryWhileInUse([&] { t->setValue(recno, Val, valOf(who, seq)); });
            lockWithRetry(*t, 1);
            const Decimal counter = t->value(1, Val).number();
            t->setValue(1, Val, counter + Decimal(1));
            t->unlockRecord(1);
        }
        return 0;
    }

    // Reads the growing table until the workers are done, then once more;
    // every record it sees must be whole. Never locks anything.
    int reader(Signal& gate, const Signal& workersDone) const
    {
        gate.passGate();
        OpenOptions o;
        o.mode = OpenMode::ReadOnly;
        auto t = Table::open(path, o);
        quint32 checked = 1;
        for (bool last = false; !last;) {
            last = workersDone.arrived();
            t->refresh();
            for (quint32 r = checked + 1; r <= t->recordCount(); ++r, ++checked) {
                const int who = int(t->value(r, Who).number().toInt64());
                const int seq = int(t->value(r, Seq).number().toInt64());
                if (t->value(r, Text).text() != textOf(who, seq) || t->value(r, Note).text() != noteOf(who, seq))
                    return 3;
            }
            sched_yield();
        }
        return 0;
    }

    // Every worker's records present once, whole, in its own order, and the counter adds up.
    void expectAllThere(int workers, int count) const
    {
        auto t = Table::open(path);
        ASSERT_EQ(t->recordCount(), quint32(1 + workers * count));
        EXPECT_EQ(t->value(1, Val), Value(Decimal(workers * count)));
        std::map<int, int> lastSeq;
        for (quint32 r = 2; r <= t->recordCount(); ++r) {
            const int who = int(t->value(r, Who).number().toInt64());
            const int seq = int(t->value(r, Seq).number().toInt64());
            ASSERT_EQ(seq, lastSeq[who] + 1) << "record " << r << " of worker " << who;
            lastSeq[who] = seq;
            EXPECT_EQ(t->value(r, Text), Value(textOf(who, seq))) << r;
            EXPECT_EQ(t->value(r, Note), Value(noteOf(who, seq))) << r;
            EXPECT_EQ(t->value(r, Val), Value(Decimal(valOf(who, seq)))) << r;
            EXPECT_FALSE(t->isDeleted(r));
        }
        ASSERT_EQ(lastSeq.size(), size_t(workers));
        for (const auto& [who, seq] : lastSeq)
            EXPECT_EQ(seq, count) << "worker " << who;
    }

    void runWorkers(int workers, int count)
    {
        Signal gate;
        std::vector<pid_t> children;
        for (int who = 1; who <= workers; ++who)
            children.push_back(spawn([&, who] { return worker(who, count, gate); }));
        Signal workersDone;
        const pid_t watcher = spawn([&] { return reader(gate, workersDone); });
        gate.closeWriter();
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(finish(children[i]), 0) << "worker " << i + 1;
        workersDone.send();
        EXPECT_EQ(finish(watcher), 0) << "reader";
        expectAllThere(workers, count);
    }
};

TEST_F(SharedAccess, TwoProcessesAppendAndWriteAtOnce) { runWorkers(2, 300); }

TEST_F(SharedAccess, EightProcessesAppendAndWriteAtOnce) { runWorkers(8, 200); }

// Instances opening a form for one year at once: the check and the insert of
// the year's record happen under the header lock, so exactly one is made.
TEST_F(SharedAccess, OneYearRecordWhenInstancesStartTogether)
{
    const QString years = dir.filePath(QStringLiteral("17dan.dbf"));
    Table::create(years, {FieldDef::numeric(QStringLiteral("ROK"), 4), FieldDef::numeric(QStringLiteral("WHO"), 2)})
        ->append({{0, 2016}, {1, 0}});
    auto yearRecord = [&](int who) {
        auto t = Table::open(years);
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (!t->lockHeader()) {
            if (std::chrono::steady_clock::now() > until)
                return 1;
            sched_yield();
        }
        bool found = false;
        for (quint32 r = 1; r <= t->recordCount() && !found; ++r)
            found = t->value(r, 0) == Value(Decimal(2017));
        if (!found)
            t->append({{0, 2017}, {1, who}});
        t->unlockHeader();
        return 0;
    };
    Signal gate;
    std::vector<pid_t> children;
    for (int who = 1; who <= 8; ++who)
        children.push_back(spawn([&, who] {
            gate.passGate();
            return yearRecord(who);
        }));
    gate.closeWriter();
    for (pid_t c : children)
        EXPECT_EQ(finish(c), 0);
    auto t = Table::open(years);
    ASSERT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->value(2, 0), Value(Decimal(2017)));
    const qint64 maker = t->value(2, 1).number().toInt64();
    EXPECT_TRUE(maker >= 1 && maker <= 8) << maker;
}

// Openings while another instance keeps appending: the count may move between
// reading the header and the file's size, yet every opening finds a sound
// table whose last counted record is whole, never one it calls damaged.
TEST_F(SharedAccess, OpeningWhileAnotherAppendsFindsASoundTable)
{
    constexpr int Openings = 2000;
    Signal gate, openersDone;
    const pid_t appender = spawn([&] {
        gate.passGate();
        auto t = Table::open(path);
        for (int n = 1; !openersDone.arrived(); ++n)
            t->append({{Who, 1}, {Val, n}, {Text, textOf(1, n)}});
        return 0;
    });
    auto opener = [&](OpenMode mode) {
        return spawn([&, mode] {
            gate.passGate();
            OpenOptions o;
            o.mode = mode;
            quint32 seen = 1;
            for (int i = 0; i < Openings; ++i) {
                auto t = Table::open(path, o);
                const quint32 last = t->recordCount();
                if (last < seen)
                    return 2;
                seen = last;
                if (last > 1 && (t->value(last, Val) != Value(Decimal(int(last) - 1)) ||
                                 t->value(last, Text) != Value(textOf(1, int(last) - 1))))
                    return 3;
            }
            return 0;
        });
    };
    const pid_t shared = opener(OpenMode::Shared);
    const pid_t readOnly = opener(OpenMode::ReadOnly);
    gate.closeWriter();
    EXPECT_EQ(finish(shared), 0) << "shared opener";
    EXPECT_EQ(finish(readOnly), 0) << "read-only opener";
    openersDone.send();
    EXPECT_EQ(finish(appender), 0) << "appender";
    auto t = Table::open(path);
    for (quint32 r = 2; r <= t->recordCount(); ++r)
        ASSERT_EQ(t->value(r, Val), Value(Decimal(int(r) - 1))) << r;
}

// A process holding a record and the header dies without letting go.
TEST_F(SharedAccess, LocksOfAKilledProcessGoWithIt)
{
    Signal ready;
    const pid_t holder = spawn([&] {
        auto t = Table::open(path);
        if (!t->lockRecord(1) || !t->lockHeader())
            return 1;
        ready.send();
        for (;;)
            pause();
    });
    ASSERT_EQ(ready.wait(), '!');
    auto t = Table::open(path);
    EXPECT_FALSE(t->lockRecord(1));
    EXPECT_FALSE(t->lockHeader());
    EXPECT_THROW(t->setValue(1, Val, 5), Error);
    EXPECT_EQ(t->value(1, Val), Value(Decimal(0)));  // reading a locked record works

    ASSERT_EQ(kill(holder, SIGKILL), 0);
    EXPECT_EQ(finish(holder), -SIGKILL);

    // Another process now takes both locks and writes.
    const pid_t next = spawn([&] {
        auto other = Table::open(path);
        if (!other->lockRecord(1) || !other->lockHeader())
            return 1;
        other->setValue(1, Val, 41);
        other->unlockHeader();
        return other->append({{Who, 9}, {Seq, 1}}) == 2 ? 0 : 2;
    });
    EXPECT_EQ(finish(next), 0);
    t->refresh();
    EXPECT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->value(1, Val), Value(Decimal(41)));
    EXPECT_TRUE(t->lockRecord(1));
    t->setValue(1, Val, 42);
    EXPECT_EQ(t->append({{Who, 1}}), 3u);
}

// Holds the table open in the given mode until told to close it, reports the
// close, then waits to be told to leave.
pid_t holdOpen(const QString& path, OpenMode mode, Signal& opened, Signal& closeNow, Signal& closed)
{
    return spawn([&, mode] {
        OpenOptions o;
        o.mode = mode;
        auto t = Table::open(path, o);
        opened.send();
        closeNow.wait();
        t.reset();
        closed.send();
        closeNow.wait();
        return 0;
    });
}

ErrorKind openingFails(const QString& path, OpenMode mode)
{
    OpenOptions o;
    o.mode = mode;
    try {
        Table::open(path, o);
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        return e.kind();
    }
    ADD_FAILURE() << "opened " << int(mode) << " while another process held the table";
    return ErrorKind::Io;
}

// Exclusive opening is refused while another process has the table open in
// any mode, and goes through once it has closed the table (still running).
TEST_F(SharedAccess, ExclusiveOpeningWaitsForOthersToClose)
{
    for (OpenMode theirs : {OpenMode::Shared, OpenMode::ReadOnly}) {
        SCOPED_TRACE(int(theirs));
        Signal opened, closeNow, closed;
        const pid_t other = holdOpen(path, theirs, opened, closeNow, closed);
        ASSERT_EQ(opened.wait(), '!');
        EXPECT_EQ(openingFails(path, OpenMode::Exclusive), ErrorKind::ExclusiveRefused);
        EXPECT_NO_THROW(Table::open(path));  // shared beside shared is fine
        EXPECT_EQ(openingFails(path, OpenMode::Exclusive), ErrorKind::ExclusiveRefused);  // and refused again
        closeNow.send();
        ASSERT_EQ(closed.wait(), '!');
        OpenOptions o;
        o.mode = OpenMode::Exclusive;
        EXPECT_NO_THROW(Table::open(path, o)->pack());
        closeNow.send();
        EXPECT_EQ(finish(other), 0);
    }
}

TEST_F(SharedAccess, SharedOpeningRefusedWhileAnotherHoldsItExclusively)
{
    Signal opened, closeNow, closed;
    const pid_t other = holdOpen(path, OpenMode::Exclusive, opened, closeNow, closed);
    ASSERT_EQ(opened.wait(), '!');
    EXPECT_EQ(openingFails(path, OpenMode::Shared), ErrorKind::ExclusiveRefused);
    EXPECT_EQ(openingFails(path, OpenMode::ReadOnly), ErrorKind::ExclusiveRefused);
    EXPECT_EQ(openingFails(path, OpenMode::Exclusive), ErrorKind::ExclusiveRefused);
    closeNow.send();
    ASSERT_EQ(closed.wait(), '!');
    EXPECT_EQ(Table::open(path)->recordCount(), 1u);
    closeNow.send();
    EXPECT_EQ(finish(other), 0);
}

TEST_F(SharedAccess, ExclusiveHolderKilledFreesTheTable)
{
    Signal opened, closeNow, closed;
    const pid_t other = holdOpen(path, OpenMode::Exclusive, opened, closeNow, closed);
    ASSERT_EQ(opened.wait(), '!');
    EXPECT_EQ(openingFails(path, OpenMode::Shared), ErrorKind::ExclusiveRefused);
    ASSERT_EQ(kill(other, SIGKILL), 0);
    EXPECT_EQ(finish(other), -SIGKILL);
    OpenOptions o;
    o.mode = OpenMode::Exclusive;
    EXPECT_EQ(Table::open(path, o)->recordCount(), 1u);
}

// A writer holding records and the header never keeps a reader from any record.
TEST_F(SharedAccess, ReaderIsNotBlockedByAWritersLocks)
{
    {
        auto t = Table::open(path);
        t->append({{Who, 1}, {Seq, 1}, {Text, textOf(1, 1)}, {Note, noteOf(1, 1)}});
        t->append({{Who, 1}, {Seq, 2}, {Text, textOf(1, 2)}, {Note, noteOf(1, 2)}});
    }
    Signal ready, done;
    const pid_t writer = spawn([&] {
        auto t = Table::open(path);
        for (quint32 r = 1; r <= 3; ++r)
            if (!t->lockRecord(r))
                return 1;
        if (!t->lockHeader())
            return 1;
        t->setValue(2, Val, 7);  // written under its lock, read by the other side while held
        ready.send();
        done.wait();
        return 0;
    });
    ASSERT_EQ(ready.wait(), '!');
    for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly}) {
        OpenOptions o;
        o.mode = mode;
        auto t = Table::open(path, o);
        ASSERT_EQ(t->recordCount(), 3u);
        for (quint32 r = 2; r <= 3; ++r) {
            EXPECT_EQ(t->value(r, Text), Value(textOf(1, int(r) - 1)));
            EXPECT_EQ(t->value(r, Note), Value(noteOf(1, int(r) - 1)));
        }
        EXPECT_EQ(t->value(2, Val), Value(Decimal(7)));
        EXPECT_FALSE(t->isRecordLocked(2));  // the lock is the writer's, not ours
    }
    done.send();
    EXPECT_EQ(finish(writer), 0);
}

// One running check per mode of the other process, then after it closed.
TEST_F(SharedAccess, HeldOpenElsewhere)
{
    EXPECT_FALSE(SharedFile::heldOpenElsewhere(path));
    EXPECT_FALSE(SharedFile::heldOpenElsewhere(dir.filePath(QStringLiteral("missing.dbf"))));
    {
        auto mine = Table::open(path);
        EXPECT_FALSE(SharedFile::heldOpenElsewhere(path));  // this process's own opening does not count
    }
    for (OpenMode theirs : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
        SCOPED_TRACE(int(theirs));
        Signal opened, closeNow, closed;
        const pid_t other = holdOpen(path, theirs, opened, closeNow, closed);
        ASSERT_EQ(opened.wait(), '!');
        EXPECT_TRUE(SharedFile::heldOpenElsewhere(path));
        if (theirs != OpenMode::Exclusive) {
            auto mine = Table::open(path);  // asked through our own handle as well
            EXPECT_TRUE(SharedFile::heldOpenElsewhere(path));
        }
        closeNow.send();
        ASSERT_EQ(closed.wait(), '!');
        EXPECT_FALSE(SharedFile::heldOpenElsewhere(path));  // closed, though the process still runs
        closeNow.send();
        EXPECT_EQ(finish(other), 0);
    }
}

}  // namespace
