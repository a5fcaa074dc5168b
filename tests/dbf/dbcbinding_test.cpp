// A form's tables bound to the container of the chosen data folder: members
// open from that folder under their aliases, free tables stay where they are.

#include "dbf/container.h"
#include "dbf/dbcbinding.h"
#include "dbf/error.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

TEST(DataFolderContainer, JoinsTheFoldersAndTrimsTheNames)
{
    struct Case {
        const char* program;
        const char* dataDir;
        const char* aplikace;
        const char* expected;
    } const cases[] = {
        {"/veld", "DATA2017", "VELD2017", "/veld/DATA2017/VELD2017.dbc"},
        {"/veld", "  FIRMA A ", " VELD2017  ", "/veld/FIRMA A/VELD2017.dbc"},
        {"/a/b", "X", "Y", "/a/b/X/Y.dbc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataFolderContainer(QString::fromUtf8(c.program), QString::fromUtf8(c.dataDir),
                                      QString::fromUtf8(c.aplikace)),
                  QString::fromUtf8(c.expected));
}

std::vector<FormTable> formBuiltAgainst(const QString& database, const QString& freeTable)
{
    return {{QStringLiteral("_dan"), QStringLiteral("17DAN"), database},
            {QStringLiteral("_cis"), freeTable, QString()},
            {QStringLiteral("_danzam"), QStringLiteral("17DANZAM"), database}};
}

TEST(SetDBCbyPeriod, PointsMembersAtTheContainerAndLeavesFreeTables)
{
    const QString built = QStringLiteral("C:\\VYVOJ\\DATA\\VELD2017.DBC");
    auto list = formBuiltAgainst(built, QStringLiteral("/veld/CISELNIK.DBF"));
    SetDBCbyPeriod(list, QStringLiteral("/veld/FIRMA/VELD2017.dbc"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].alias, "_dan");
    EXPECT_EQ(list[0].table, "17DAN");
    EXPECT_EQ(list[0].database, "/veld/FIRMA/VELD2017.dbc");
    EXPECT_EQ(list[1].table, "/veld/CISELNIK.DBF");
    EXPECT_TRUE(list[1].database.isEmpty());
    EXPECT_EQ(list[2].alias, "_danzam");
    EXPECT_EQ(list[2].database, "/veld/FIRMA/VELD2017.dbc");

    auto unchanged = formBuiltAgainst(built, QStringLiteral("/veld/CISELNIK.DBF"));
    SetDBCbyPeriod(unchanged, QString());
    EXPECT_EQ(unchanged[0].database, built);
    std::vector<FormTable> none;
    SetDBCbyPeriod(none, QStringLiteral("/veld/FIRMA/VELD2017.dbc"));
    EXPECT_TRUE(none.empty());
}

// Two data folders with a container each, whose 17DAN holds the year 2016
// (FIRMA1) or 2017 (FIRMA2), and a free table in the program folder.
class FormBinding : public ::testing::Test {
protected:
    QTemporaryDir program;
    TableSet set;

    void SetUp() override
    {
        for (int year : {2016, 2017}) {
            const QString folder = program.filePath(QStringLiteral("FIRMA%1").arg(year - 2015));
            ASSERT_TRUE(QDir().mkpath(folder));
            auto c = Container::create(folder + QStringLiteral("/VELD2017"));
            c->addTable(QStringLiteral("17DAN"), {FieldDef::numeric(QStringLiteral("ROK"), 4),
                                                 FieldDef::numeric(QStringLiteral("pocet_zamestnancu"), 5)})
                ->append({{0, year}, {1, year - 2000}});
            c->addTable(QStringLiteral("17DANZAM"), {FieldDef::numeric(QStringLiteral("ROK"), 4)})->append({{0, year}});
        }
        Table::create(program.filePath(QStringLiteral("CISELNIK.DBF")), {FieldDef::character(QStringLiteral("KOD"), 3)})
            ->append({{0, "abc"}});
    }
    QString container(int firma) const
    {
        return dataFolderContainer(program.path(), QStringLiteral("FIRMA%1").arg(firma), QStringLiteral("VELD2017"));
    }
    std::vector<FormTable> boundTo(int firma) const
    {
        auto list = formBuiltAgainst(container(1), program.filePath(QStringLiteral("CISELNIK.DBF")));
        SetDBCbyPeriod(list, container(firma));
        return list;
    }
};

TEST_F(FormBinding, MembersOpenFromTheChosenDataFolder)
{
    openFormTables(set, boundTo(2));
    EXPECT_EQ(set.aliases(), (QStringList{"_dan", "_cis", "_danzam"}));
    EXPECT_EQ(set.selectedAlias(), "_danzam");
    EXPECT_EQ(set.cursor(u"_dan").value(u"ROK"), Value(Decimal(2017)));
    EXPECT_EQ(set.cursor(u"_dan").value(u"pocet_zamestnancu"), Value(Decimal(17)));  // the container's long name
    EXPECT_EQ(set.cursor(u"_danzam").value(u"ROK"), Value(Decimal(2017)));
    EXPECT_EQ(set.cursor(u"_cis").value(u"KOD"), Value("abc"));
    EXPECT_TRUE(set.cursor(u"_dan").table().path().contains(QStringLiteral("/FIRMA2/")))
        << set.cursor(u"_dan").table().path().toStdString();
}

TEST_F(FormBinding, ChoosingTheOtherFolderOpensItsTables)
{
    TableSet other;
    openFormTables(set, boundTo(1));
    openFormTables(other, boundTo(2));
    EXPECT_EQ(set.cursor(u"_dan").value(u"ROK"), Value(Decimal(2016)));
    EXPECT_EQ(other.cursor(u"_dan").value(u"ROK"), Value(Decimal(2017)));
}

// The container on disk spells its name in capitals; the binding says ".dbc".
TEST_F(FormBinding, TheContainerIsFoundWithoutRegardToCase)
{
    ASSERT_TRUE(QFile::exists(program.filePath(QStringLiteral("FIRMA2/VELD2017.DBC"))));
    ASSERT_FALSE(QFile::exists(container(2)));
    EXPECT_NO_THROW(openFormTables(set, boundTo(2)));
}

TEST_F(FormBinding, AMissingTableKeepsTheFormFromOpeningAndLeavesTheSetAsItWas)
{
    set.use(program.filePath(QStringLiteral("CISELNIK.DBF")), QStringLiteral("_mine"));
    const QString firma2 = program.filePath(QStringLiteral("FIRMA2"));
    struct Case {
        const char* what;
        std::function<void()> spoil;
        QString mentions;
    } const cases[] = {
        {"table file missing", [&] { QFile::remove(firma2 + QStringLiteral("/17DANZAM.DBF")); }, QStringLiteral("17DANZAM")},
        {"table not in the container", [&] { Container::open(container(2))->removeTable(u"17DANZAM"); },
         QStringLiteral("17DANZAM")},
        {"no container", [&] { QDir(firma2).removeRecursively(); }, QStringLiteral("FIRMA2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        try {
            openFormTables(set, boundTo(2));
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::NoSuchTable);
            EXPECT_TRUE(e.message().contains(c.mentions)) << e.what();
        }
        EXPECT_EQ(set.aliases(), QStringList{"_mine"});
        EXPECT_EQ(set.selectedAlias(), "_mine");
    }
}

}  // namespace
