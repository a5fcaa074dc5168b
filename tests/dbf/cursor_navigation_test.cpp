// Moving a cursor over a table: top, bottom, skip, go, the ends of the file
// and deleted records.

#include "dbf/cursor.h"
#include "dbf/error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

class CursorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Records 1..n holding their number in field N; the listed ones deleted.
    int made = 0;
    std::shared_ptr<Table> table(int n, std::initializer_list<quint32> deleted)
    {
        std::shared_ptr<Table> t = Table::create(dir.filePath(QStringLiteral("c%1.dbf").arg(++made)),
                                                 {FieldDef::numeric(QStringLiteral("n"), 3),
                                                  FieldDef::character(QStringLiteral("s"), 4)});
        for (int i = 1; i <= n; ++i)
            t->append({{0, i}});
        for (quint32 r : deleted)
            t->setDeleted(r, true);
        return t;
    }
};

TEST_F(CursorTest, SkipsDeletedRecordsBothWays)
{
    Cursor c(table(5, {2, 5}));
    EXPECT_EQ(c.recno(), 1u);
    EXPECT_FALSE(c.eof());
    EXPECT_FALSE(c.bof());
    std::vector<quint32> seen;
    for (; !c.eof(); c.skip())
        seen.push_back(c.recno());
    EXPECT_EQ(seen, (std::vector<quint32>{1, 3, 4}));
    EXPECT_EQ(c.recno(), 6u);  // count + 1
    c.skip();
    EXPECT_TRUE(c.eof());
    seen.clear();
    for (c.skip(-1); !c.bof(); c.skip(-1))
        seen.push_back(c.recno());
    EXPECT_EQ(seen, (std::vector<quint32>{4, 3, 1}));
    EXPECT_EQ(c.recno(), 1u);  // before the first: bof on the first
    EXPECT_FALSE(c.eof());
}

TEST_F(CursorTest, TopBottomAndSkipByMany)
{
    Cursor c(table(6, {1, 6}));
    EXPECT_EQ(c.recno(), 2u);
    c.bottom();
    EXPECT_EQ(c.recno(), 5u);
    c.top();
    c.skip(2);
    EXPECT_EQ(c.recno(), 4u);
    c.skip(-2);
    EXPECT_EQ(c.recno(), 2u);
    c.skip(100);
    EXPECT_TRUE(c.eof());
    c.skip(-100);
    EXPECT_TRUE(c.bof());
    EXPECT_EQ(c.recno(), 2u);
}

TEST_F(CursorTest, ShowDeletedVisitsEveryRecord)
{
    Cursor c(table(3, {2}));
    c.setShowDeleted(true);
    c.top();
    c.skip();
    EXPECT_EQ(c.recno(), 2u);
    EXPECT_TRUE(c.isDeleted());
    c.setShowDeleted(false);
    c.skip(-1);
    EXPECT_EQ(c.recno(), 1u);
}

TEST_F(CursorTest, EmptyAndAllDeletedTablesAreAtBothEnds)
{
    for (auto t : {table(0, {}), table(2, {1, 2})}) {
        Cursor c(t);
        EXPECT_TRUE(c.eof());
        EXPECT_TRUE(c.bof());
        EXPECT_EQ(c.recno(), t->recordCount() + 1);
        c.bottom();
        EXPECT_TRUE(c.eof());
        EXPECT_EQ(c.value(u"n"), Value(Decimal(0)));  // at the end every field is empty
        EXPECT_EQ(c.value(u"s"), Value(QStringLiteral("    ")));
        EXPECT_THROW(c.setValue(u"n", 1), Error);
    }
}

TEST_F(CursorTest, GoReachesDeletedRecordsButNotBeyondTheCount)
{
    Cursor c(table(3, {2}));
    c.goTo(2);
    EXPECT_EQ(c.recno(), 2u);
    EXPECT_EQ(c.value(0), Value(Decimal(2)));
    try {
        c.goTo(4);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RecordOutOfRange);
    }
    EXPECT_THROW(c.goTo(0), Error);
    EXPECT_EQ(c.recno(), 2u);
}

TEST_F(CursorTest, CursorsShareTheirTable)
{
    auto t = table(2, {});
    Cursor a(t), b(t);
    b.skip();
    a.setValue(u"S", QStringLiteral("jedn"));
    b.setValue(u"s", QStringLiteral("dva"));
    EXPECT_EQ(a.value(u"s"), Value(QStringLiteral("jedn")));
    b.top();
    EXPECT_EQ(b.value(u"s"), Value(QStringLiteral("jedn")));
    EXPECT_THROW(a.value(u"missing"), Error);
    // A record appended through the table is reached by skipping.
    t->append({{0, 3}});
    b.bottom();
    EXPECT_EQ(b.recno(), 3u);
}

}  // namespace
