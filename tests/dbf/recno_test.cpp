#include "dbf/error.h"
#include "dbf/recno.h"
#include "dbf/tableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

FieldDef def(const char* name, char type, int width)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.width = width;
    return f;
}

// ROK of records 1..5: 2016, 2017, 2016, 2017 (deleted), 2017. Filtered to
// ROK = Z_DROK = 2017 the table shows records 2 and 5.
class VRecno : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto t = Table::create(dir.filePath(QStringLiteral("17DAN.DBF")), {def("ROK", 'N', 4)});
        for (int year : {2016, 2017, 2016, 2017, 2017})
            t->append({{0, year}});
        t->setDeleted(4, true);
        Table::create(dir.filePath(QStringLiteral("PRAZDNA.DBF")), {def("ROK", 'N', 4)});
        Table::create(dir.filePath(QStringLiteral("JINA.DBF")), {def("ROK", 'N', 4)});
        set.use(dir.filePath(QStringLiteral("17DAN.DBF")), QStringLiteral("_dan"));
        set.setVariable(QStringLiteral("Z_DROK"), 2017);
        set.setFilter(u"_dan", QStringLiteral("ROK = Z_DROK"));
        set.use(dir.filePath(QStringLiteral("JINA.DBF")), QStringLiteral("JINA"));
    }
    QTemporaryDir dir;
    TableSet set;
};

struct Case {
    qint64 recno;
    bool result;
    quint32 lands;  // 6: the end
};

const Case cases[] = {
    {2, true, 2},   {5, true, 5},
    {1, true, 1},   // hidden by the filter
    {4, true, 4},   // deleted
    {3, true, 3},   // both
    {0, false, 2},  // the first shown record
    {6, false, 2},  // one above the count: what RECNO() reads at the end
    {100, false, 2},
};

TEST_F(VRecno, FilteredAndDeletedRecords)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recno);
        set.cursor(u"_dan").goTo(3);
        EXPECT_EQ(V_RECNO(set, c.recno, u"_dan"), c.result);
        EXPECT_EQ(set.cursor(u"_dan").recno(), c.lands);
        EXPECT_FALSE(set.cursor(u"_dan").eof());
        EXPECT_EQ(set.selectedAlias(), QStringLiteral("JINA"));  // the caller's table again
    }
}

TEST_F(VRecno, NothingShownLeavesThePointerAtTheEnd)
{
    set.setVariable(QStringLiteral("Z_DROK"), 2020);
    for (qint64 n : {0, 1, 2, 4, 5, 6, -1}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(V_RECNO(set, n, u"_dan"));
        EXPECT_TRUE(set.cursor(u"_dan").eof());
        EXPECT_EQ(set.cursor(u"_dan").recno(), 6u);
    }
    set.use(dir.filePath(QStringLiteral("PRAZDNA.DBF")));
    for (qint64 n : {0, 1, 2}) {
        EXPECT_FALSE(V_RECNO(set, n));
        EXPECT_TRUE(set.cursor().eof());
        EXPECT_EQ(set.cursor().recno(), 1u);
    }
}

TEST_F(VRecno, SelectionAfterwards)
{
    // With no alias it works on the selected table.
    set.select(u"_dan");
    EXPECT_TRUE(V_RECNO(set, 3));
    EXPECT_EQ(set.cursor(u"_dan").recno(), 3u);
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("_dan"));

    // Called while no table is selected, the given table stays selected.
    set.close(u"_dan");
    set.use(dir.filePath(QStringLiteral("17DAN.DBF")), QStringLiteral("_dan"));
    set.close(u"JINA");
    ASSERT_EQ(set.selectedAlias(), QStringLiteral("_dan"));
    set.use(dir.filePath(QStringLiteral("JINA.DBF")), QStringLiteral("JINA"));
    set.close(u"JINA");
    ASSERT_EQ(set.selected(), nullptr);
    EXPECT_TRUE(V_RECNO(set, 5, u"_DAN"));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("_dan"));

    // No alias and nothing selected, or an unknown alias.
    set.use(dir.filePath(QStringLiteral("JINA.DBF")), QStringLiteral("JINA"));
    set.close(u"JINA");
    for (QStringView alias : {QStringView(), QStringView(u"NENI")}) {
        try {
            V_RECNO(set, 1, alias);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::NoSuchAlias);
        }
    }
}

TEST_F(VRecno, NegativeNumberPassesTheTestAndFailsTheMove)
{
    try {
        V_RECNO(set, -1, u"_dan");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RecordOutOfRange);
    }
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("JINA"));
    EXPECT_EQ(set.cursor(u"_dan").recno(), 2u);  // the first step went to the top
}

}  // namespace
