// The legal-person return over its two year tables and the firm's tables, as
// the frame gives them to the rules: a bare name is the page table's field,
// "_danpuk." reaches the second table from every page.
#include "core/danpu/form.h"
#include "core/schema/layouts.h"
#include "journal_fixture.h"
#include "taxform_support.h"

#include "dbf/tableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;
using dbf::Decimal;
using dbf::FieldDef;
using dbf::Value;

namespace {

// Each test gets fresh files in its own temporary directory. SetUp opens them in one table set
// under the aliases the rules look up, run() fires one named rule as seen from a given page, and
// stored() reads the result back through the set's cursor.
class DanpuYearTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each year table gets a single row with 2017 in field 0. The other fields are left unset,
        // so a test sets just the lines its sum needs.
        for (const char* name : {"17DANPU", "17DANPUK"}) {
            auto t = dbf::Table::create(dir.path() + "/" + name + ".DBF", core::schema::tableLayout(QString::fromLatin1(name)).fields);
            t->append({{0, Value(2017)}});
        }
        // The accounts are written against their sort order: 9-123/0100 comes first in the file,
        // 1-555/0300 first by UCET.
        fixture::writeTable(dir.path(), "BUC", {FieldDef::character("UCET", 23), FieldDef::character("BANKA", 20)},
                            {{Value("9-123/0100"), Value("KB")}, {Value("1-555/0300"), Value("ČSOB")}});
        fixture::writeTable(dir.path(), "SYS", {FieldDef::character("MESTO", 30), FieldDef::character("ULICE", 30),
                                                FieldDef::numeric("PSC", 5), FieldDef::character("TELEFON", 20)},
                            {{Value("Brno"), Value("Česká 1"), Value(60200), Value("")}});
        set.use(dir.path() + "/SYS.DBF", "SYS");
        set.use(dir.path() + "/17DANPUK.DBF", "_danpuk");
        set.use(dir.path() + "/BUC.DBF", "BUC");
        // The order is set on an alias, so BUC has to be in use before this call.
        set.setOrder(u"BUC", u"UCET");
        set.use(dir.path() + "/17DANPU.DBF", "_danpu");
    }
    void run(const char* call, const QString& pageAlias)
    {
        // The record answers bare names from pageAlias, while the set handed to runCall lets the
        // same rule reach the other aliases.
        core::TableSetRecord r(set, pageAlias);
        core::test::runCall(core::danpu::form(), QString::fromLatin1(call), r, {}, &set);
    }
    Decimal stored(const char* alias, const char* field)
    {
        return set.cursor(QString::fromLatin1(alias)).value(QString::fromLatin1(field)).number();
    }
    // Declared before the set on purpose: members are destroyed in reverse order, so the set goes
    // before the directory holding its files is removed.
    QTemporaryDir dir;
    dbf::TableSet set;
};

// 100000 on the page table less 3000 and 2000 from the second table gives 95000.
TEST_F(DanpuYearTables, Line250ReadsLines242And243FromTheSecondTable)
{
    set.cursor(u"_danpu").setValue(u"PULL220", Value(100000));
    set.cursor(u"_danpuk").setValue(u"PULL242", Value(3000));
    set.cursor(u"_danpuk").setValue(u"PULL243", Value(2000));
    run("pull250", "_danpu");
    EXPECT_EQ(stored("_danpu", "PULL250"), Decimal(95000));
    // read back from the file
    auto again = dbf::Table::open(dir.path() + "/17DANPU.DBF");
    EXPECT_EQ(again->value(1, u"PULL250").number(), Decimal(95000));
}

TEST_F(DanpuYearTables, TableEOnPage10AndTableFOnPage11StoreTheirTotalsInTheSecondTable)
{
    set.cursor(u"_danpuk").setValue(u"PULLD14", Value(100));
    set.cursor(u"_danpuk").setValue(u"PULLD84", Value(23));
    run("pulld84", "_danpuk");
    EXPECT_EQ(stored("_danpuk", "PULLD94"), Decimal(123));
    set.cursor(u"_danpu").setValue(u"PULLF11", Value(7));
    run("pullf31", "_danpu");
    EXPECT_EQ(stored("_danpuk", "PULLF31"), Decimal(7));
    // Its twelve digits take what its ten-digit rows add up to.
    set.cursor(u"_danpuk").setValue(u"PULLF12C", Value(Decimal(9999999999LL)));
    // Two rows at the ten-digit maximum add up to 19999999998, which needs eleven digits.
    set.cursor(u"_danpuk").setValue(u"PULLF18C", Value(Decimal(9999999999LL)));
    run("pullf32c", "_danpu");
    EXPECT_EQ(stored("_danpuk", "PULLF32C"), Decimal(19999999998LL));
}

// Taking the first record written would give 9-123/0100, so the expected 1-555/0300 can come only
// from the key order.
TEST_F(DanpuYearTables, Page2TakesTheAccountThatSortsFirstWhereverBucStands)
{
    set.cursor(u"BUC").bottom();
    run("fill_1b", "_danpu");
    EXPECT_EQ(set.cursor(u"_danpu").value(u"PU07").text().trimmed(), "1-555/0300");
    EXPECT_EQ(set.cursor(u"_danpu").value(u"PU08").text().trimmed(), "Ano");
    EXPECT_EQ(set.cursor(u"_danpu").value(u"PU06A").text().trimmed(), "Brno");
    // PSC is numeric in SYS but arrives here as text. It is compared without trimming, so padding
    // around the five digits would fail the test.
    EXPECT_EQ(set.cursor(u"_danpu").value(u"PU06B").text(), "60200");
}

}  // namespace
