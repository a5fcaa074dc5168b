// The road-tax rate tables as makedemo builds them from reportd17/source into
// SILOSOB.DBF and SILNAKL.DBF, and the lookups over them, against the rates
// of the 2017 road tax law.

#include "core/dansil/lines.h"
#include "core/dansil/rates.h"
#include "core/dansil/register.h"
#include "core/dansil/sheet.h"
#include "dbf/cursor.h"
#include "dbf/table.h"
#include "core/schema/layouts.h"
#include "dbf/error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::core::dansil;
using veld::core::MemoryRecord;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

// Checks the road-tax rates and what is computed from them against fixed figures. The makedemo
// tool is run once for the whole suite into a temporary directory, and the rate tables read from
// its output are shared by the tests through static pointers, so a test must not change them.
// Lookups are tried at the edges of the ranges, then the rows themselves are walked. The later
// tests read the demo firm's tables from the same output and recompute its stored return,
// comparing box by box.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// The fixture's state is static because makedemo is an outside process and running it once per
// test would be slow. gtest calls SetUpTestSuite before the first test of the suite and
// TearDownTestSuite after the last.
class RateTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both directory macros must expand to string literals, since the tool's path is formed by
        // joining adjacent literals at compile time.
        const QString tool = QStringLiteral(VELD_BINARY_DIR "/tools/makedemo");
        const QString root = QStringLiteral(VELD_SOURCE_DIR);
        dir = new QTemporaryDir;
        // A tool that has not been built fails here with its path in the message, not later as a
        // process that did not start.
        ASSERT_TRUE(QFile::exists(tool)) << tool.toStdString();
        QProcess p;
        p.start(tool, {root + "/demo/source", dir->filePath("program"), "--reports", root + "/reportd17"});
        // The wait must come before the exit code is read, which has meaning only once the process
        // has ended. It returns false after 60 seconds or if the process never started.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        rates = new RateTables(readRateTables(dir->filePath("program/reportd17")));
    }
    static void TearDownTestSuite()
    {
        delete rates;
        delete dir;
        rates = nullptr;
        dir = nullptr;
    }
    static QTemporaryDir* dir;
    static RateTables* rates;
};

QTemporaryDir* RateTablesTest::dir = nullptr;
RateTables* RateTablesTest::rates = nullptr;

// A rate of 0 can mark "no row" because none of the expected rates is 0.
struct EngineCase {
    int ccm;
    int rate;  // 0: no row
};

TEST_F(RateTablesTest, PassengerCarsByEngineVolume)
{
    // The volumes sit on both sides of each step: 1250 still costs 1800 and 1251 already 2400.
    // Volume 0 lies below the first range, which starts at 1, while 99999 still falls in the last
    // one.
    const EngineCase cases[] = {{0, 0},       {1, 1200},    {800, 1200},  {801, 1800},   {1250, 1800},
                                {1251, 2400}, {1500, 2400}, {1501, 3000}, {1998, 3000},  {2000, 3000},
                                {2001, 3600}, {3000, 3600}, {3001, 4200}, {99999, 4200}};
    for (const EngineCase& c : cases) {
        // The result is compared as an optional, so a missing row shows up as a failed expectation
        // and an empty value is never dereferenced.
        const auto rate = rateByEngineVolume(*rates, Decimal(c.ccm));
        if (c.rate == 0)
            EXPECT_FALSE(rate.has_value()) << c.ccm;
        else
            EXPECT_EQ(rate, std::optional(Decimal(c.rate))) << c.ccm;
    }
}

// The weight is text so that a value such as 27.1 reaches Decimal without passing through a binary
// double, which cannot hold it exactly.
struct AxleCase {
    int axles;
    const char* tonnes;
    int rate;  // 0: no row
};

TEST_F(RateTablesTest, OtherVehiclesByAxlesAndWeight)
{
    // Weights step by a tenth of a tonne: two axles pay 30400 at 27.0 and 34700 at 27.1. The cases
    // for five and nine axles give rates that also occur for four. Zero axles or zero weight
    // matches no row.
    const AxleCase cases[] = {
        {1, "1.0", 1800},  {1, "1.1", 2700},   {1, "5.0", 4500},   {1, "8.1", 7200},   {1, "99.9", 7200},
        {2, "3.5", 3600},  {2, "3.6", 4100},   {2, "12.0", 8100},  {2, "12.1", 9500},  {2, "18.0", 17800},
        {2, "27.0", 30400}, {2, "27.1", 34700}, {3, "3.5", 2400},   {3, "15.0", 7900},  {3, "36.0", 32600},
        {3, "36.1", 37800}, {4, "0.5", 6300},   {4, "18.0", 6300},  {4, "18.1", 7900},  {4, "29.5", 28000},
        {4, "40.0", 33100}, {5, "20.0", 7900},  {9, "36.1", 33100}, {0, "5.0", 0},      {2, "0.0", 0},
    };
    for (const AxleCase& c : cases) {
        const auto rate = rateByAxlesAndWeight(*rates, Decimal(c.axles), dec(c.tonnes));
        if (c.rate == 0)
            EXPECT_FALSE(rate.has_value()) << c.axles << " " << c.tonnes;
        else
            EXPECT_EQ(rate, std::optional(Decimal(c.rate))) << c.axles << " " << c.tonnes;
    }
}

// Rows ascend without gaps or overlaps: each range starts a tenth of a tonne
// (one ccm) after the previous one ends, so the first match is the only one.
TEST_F(RateTablesTest, RangesAscendWithoutGaps)
{
    ASSERT_EQ(rates->engine.size(), 6u);
    // Starts at the second row because each row is held against the one before it: a range ending
    // at 1250 must be followed by one starting at 1251.
    for (size_t i = 1; i < rates->engine.size(); ++i)
        EXPECT_EQ(rates->engine[i].min, rates->engine[i - 1].max + Decimal(1)) << i;
    // The sum is 93 rows: groups of 7, 17 and 15, then six groups of nine.
    ASSERT_EQ(rates->axle.size(), 7u + 17u + 15u + 6u * 9u);
    for (size_t i = 1; i < rates->axle.size(); ++i) {
        const AxleRate& prev = rates->axle[i - 1];
        const AxleRate& row = rates->axle[i];
        // Within one axle count the weights must join up and the rate must rise strictly. Where
        // the count changes, the finished group must have reached 99.9 tonnes and the new count
        // must be exactly one higher, so no count is skipped.
        if (row.axles == prev.axles) {
            EXPECT_EQ(row.min, prev.max + dec("0.1")) << i;
            EXPECT_GT(row.rate, prev.rate) << i;
        } else {
            EXPECT_EQ(row.axles, prev.axles + Decimal(1)) << i;
            EXPECT_EQ(prev.max, dec("99.9")) << i;
        }
    }
}

TEST_F(RateTablesTest, LookupsFillTheColumnsRateOrLeaveIt)
{
    MemoryRecord sheet(veld::core::schema::tableLayout(u"17SILDAN").fields);
    // 1400 lies in the range 1251 to 1500, hence 2400 in the rate box of the same column b.
    sheet.set(u"D17b", 1400);
    engineVolumeLookup(sheet, 'b', *rates, false);
    EXPECT_EQ(sheet.number(u"D20b"), Decimal(2400));

    sheet.set(u"D17b", 0);
    engineVolumeLookup(sheet, 'b', *rates, false);
    EXPECT_EQ(sheet.number(u"D20b"), Decimal(2400)) << "no row: the rate stays";

    sheet.set(u"D18c", 3);
    sheet.set(u"D19c", dec("24.5"));
    axleWeightLookup(sheet, 'c', *rates, false);
    EXPECT_EQ(sheet.number(u"D20c"), Decimal(20500));

    // Three axles at 40.0 tonnes do have a row, with the rate 37800. That 20500 stays therefore
    // shows the effect of the lock and not of a failed lookup.
    sheet.set(u"D19c", dec("40.0"));
    axleWeightLookup(sheet, 'c', *rates, true);
    EXPECT_EQ(sheet.number(u"D20c"), Decimal(20500)) << "locked";
}

// The demo firm's register: AUTO's two vehicles and FAUTO's two, in plate order.
TEST_F(RateTablesTest, VehicleRegisterOfTheDemoFirm)
{
    const VehicleRegister reg = readRegister(dir->filePath("program/NOVAK_TRUHLAR"));
    QStringList plates;
    for (const RegisterEntry& e : reg)
        plates << e.spz.trimmed();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(plates, (QStringList{"1SR2231", "2SB4512", "2SC0815", "3SK7790"}));
    EXPECT_EQ(reg[0].text.trimmed(), QString::fromUtf8("Škoda Fabia - soukromé vozidlo"));
    EXPECT_EQ(reg[1].text.trimmed(), QString::fromUtf8("Škoda Octavia Combi 1.6 TDI"));
}

// Uses plain TEST under another suite name, so it needs neither the fixture nor a makedemo run.
TEST(RateTables, AMissingTableIsReported)
{
    QTemporaryDir empty;
    try {
        readRateTables(empty.path());
        FAIL() << "no error";
    } catch (const veld::dbf::Error& e) {
        // With both tables absent, the error has to name SILOSOB.
        EXPECT_TRUE(e.message().contains("SILOSOB")) << e.message().toStdString();
    }
}

// The road tax return of the demo firm is what the form computes from its
// entries: the rates from the rate tables, each column box by box, and
// section III over both sheets.
TEST_F(RateTablesTest, TheDemoFirmsReturnComesComputed)
{
    namespace ds = veld::core::dansil;
    std::shared_ptr<veld::dbf::Table> table(veld::dbf::Table::open(dir->filePath("program/NOVAK_TRUHLAR/17SILDAN.DBF")));
    veld::dbf::Cursor cursor(table);
    const std::vector<veld::core::MemoryRecord> stored = ds::readSheets(cursor);
    // Must be a fatal check, as stored[0] is read further down.
    ASSERT_EQ(stored.size(), 2u);
    int vehicles = 0;
    for (const veld::core::MemoryRecord& sheet : stored)
        for (char x : ds::Columns) {
            if (!ds::filled(sheet, x))
                continue;
            ++vehicles;
            // The steps write into a copy, so the stored sheet stays as the expected value.
            veld::core::MemoryRecord again = sheet;
            // D16 decides which lookup applies: 1 takes the rate by engine volume, any other value
            // the one by axles and weight.
            const bool car = again.number(ds::column(x, "D16")) == Decimal(1);
            const QString lookup = QString::fromLatin1(car ? "engineRate:%1" : "axleRate:%1").arg(x);
            // The rate is looked up first and the remaining steps run on the same copy in the
            // order listed, so a later step sees what the earlier ones wrote.
            ds::runLine(lookup, again, false, rates);
            for (const char* step : {"dan_21:%1", "dan_%1", "osvob_%1"})
                ds::runLine(QString::fromLatin1(step).arg(x), again, false);
            for (const char* line : {"D20", "D22", "D27"})
                EXPECT_EQ(again.number(ds::column(x, line)), sheet.number(ds::column(x, line))) << line << x;
            EXPECT_EQ(again.number(ds::column(x, "D22", "1")), sheet.number(ds::column(x, "D22", "1"))) << x;
        }
    // Also makes sure the loops did compare something: with no filled column they would pass
    // without a single check.
    EXPECT_EQ(vehicles, 4);
    veld::core::MemoryRecord header = stored[0];
    ds::fillSettlement(header, ds::sheetsOf(stored), false);
    for (const char* f : {"D29A", "D29B", "D29C", "D29D"})
        EXPECT_EQ(header.number(QString::fromLatin1(f)), stored[0].number(QString::fromLatin1(f))) << f;
    // A fixed figure besides the comparison with the stored sheet, which alone would also hold if
    // both sides were wrong in the same way.
    EXPECT_EQ(header.number(u"D29A"), Decimal(5880));
}

}  // namespace
