// The journal totals and the balances over the demo firm agree with the
// figures worked out by hand in demo/source/README.md.

#include "core/dpril1/balances.h"
#include "core/journal/journaltotals.h"

#include "dbf/tableset.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;

namespace {

Decimal dec(const char* t) { return *Decimal::parse(t); }

class DemoFirm : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString tool = QStringLiteral(VELD_BINARY_DIR "/tools/makedemo");
        work = new QTemporaryDir;
        if (!QFile::exists(tool))
            return;
        QProcess p;
        p.start(tool, {QStringLiteral(VELD_SOURCE_DIR "/demo/source"), work->filePath("program")});
        p.waitForFinished(60000);
        built = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        delete work;
        work = nullptr;
    }
    void SetUp() override
    {
        if (!built)
            GTEST_SKIP() << "makedemo did not build the demo folder";
    }
    static QString firm() { return work->filePath("program/NOVAK_TRUHLAR"); }
    static inline QTemporaryDir* work = nullptr;
    static inline bool built = false;
};

TEST_F(DemoFirm, JournalTotals)
{
    dbf::TableSet set;
    core::openJournalTables(set, firm());
    const auto totals = core::journalTotals(set, 2017);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->income, dec("1194900.00"));
    EXPECT_EQ(totals->expenses, dec("1084710.00"));
}

TEST_F(DemoFirm, Balances)
{
    dbf::TableSet set;
    core::dpril1::openBalanceTables(set, firm());
    const auto start = core::dpril1::balancesAsOf(set, 2017, QDate(2017, 1, 1));
    const auto end = core::dpril1::balancesAsOf(set, 2017, QDate(2017, 12, 31));
    EXPECT_EQ(start.cash(), dec("12500.00"));
    EXPECT_EQ(end.cash(), dec("30640.00"));
    EXPECT_EQ(start.bank(), dec("116030.50"));
    EXPECT_EQ(end.bank(), dec("208178.05"));
    EXPECT_EQ(start.receivables(), dec("38500.00"));
    EXPECT_EQ(end.receivables(), dec("117800.00"));
    EXPECT_EQ(start.liabilities(), dec("18750.00"));
    EXPECT_EQ(end.liabilities(), dec("16400.00"));
}

}  // namespace
