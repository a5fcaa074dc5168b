#include "core/schema/veld2017.h"
#include "core/schema/yearrecord.h"

#include "dbf/container.h"
#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace schema = veld::core::schema;
using veld::dbf::FieldDef;
using veld::dbf::Table;
using veld::dbf::Value;

namespace {

std::unique_ptr<Table> smallTable(const QString& path)
{
    return Table::create(path, {FieldDef::character("nazev", 10), FieldDef::numeric("rok", 4),
                                FieldDef::numeric("typ", 1), FieldDef::logical("blokz")});
}

int countYear(Table& t, int year)
{
    t.refresh();
    int n = 0;
    for (quint32 r = 1; r <= t.recordCount(); ++r)
        if (!t.isDeleted(r) && t.value(r, u"rok") == Value(year))
            ++n;
    return n;
}

}  // namespace

TEST(YearRecord, InsertsTheYearWhenMissing)
{
    QTemporaryDir dir;
    auto t = smallTable(dir.filePath("T.DBF"));
    t->append({{1, Value(2016)}});
    EXPECT_EQ(schema::findYearRecord(*t, 2017), 0u);
    EXPECT_EQ(schema::prepareYearRecord(*t, 2017), 2u);
    EXPECT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->value(2, u"rok"), Value(2017));
    EXPECT_EQ(t->value(2, u"typ"), Value(0));
    EXPECT_EQ(t->value(2, u"nazev"), Value(QString(10, ' ')));
    EXPECT_EQ(schema::findYearRecord(*t, 2017), 2u);
}

TEST(YearRecord, FindsTheExistingRecordAndInsertsNothing)
{
    QTemporaryDir dir;
    auto t = smallTable(dir.filePath("T.DBF"));
    t->append({{1, Value(2015)}});
    t->append({{1, Value(2017)}, {0, Value("první")}});
    t->append({{1, Value(2017)}, {0, Value("druhý")}});  // a further road-tax sheet
    EXPECT_EQ(schema::prepareYearRecord(*t, 2017, {{"typ", Value(1)}}), 2u);
    EXPECT_EQ(t->recordCount(), 3u);
    EXPECT_EQ(t->value(2, u"typ"), Value(0));  // values are for a new record only
}

TEST(YearRecord, PassesOverDeletedRecords)
{
    QTemporaryDir dir;
    auto t = smallTable(dir.filePath("T.DBF"));
    t->append({{1, Value(2017)}});
    t->setDeleted(1, true);
    EXPECT_EQ(schema::findYearRecord(*t, 2017), 0u);
    EXPECT_EQ(schema::prepareYearRecord(*t, 2017), 2u);
}

TEST(YearRecord, FormValuesAndTableDefaultsOnInsert)
{
    QTemporaryDir dir;
    schema::VELD2017(dir.path(), {});
    auto dbc = veld::dbf::Container::open(dir.filePath("VELD2017.DBC"));
    std::shared_ptr<Table> soc = dbc->openTable(u"17DANSOC");
    veld::dbf::Cursor cursor(soc);
    schema::prepareYearRecord(cursor, 2017, {{"TYP", Value(1)}});
    EXPECT_EQ(cursor.recno(), 1u);
    EXPECT_FALSE(cursor.eof());
    EXPECT_EQ(cursor.value(u"rok"), Value(2017));
    EXPECT_EQ(cursor.value(u"typ"), Value(1));
    EXPECT_EQ(cursor.value(u"radopr"), Value(1));
    EXPECT_EQ(cursor.value(u"typbud"), Value(1));
    EXPECT_EQ(cursor.value(u"blokz"), Value(false));

    auto danz = dbc->openTable(u"17DANZ");
    const quint32 r = schema::prepareYearRecord(*danz, 2017, {{"VZ1aa", Value(1)}});
    EXPECT_EQ(danz->value(r, u"vz1aa"), Value(1));
}

TEST(YearRecord, UnknownFieldOrTableWithoutRokIsRefused)
{
    QTemporaryDir dir;
    auto t = smallTable(dir.filePath("T.DBF"));
    try {
        schema::prepareYearRecord(*t, 2017, {{"nic", Value(1)}});
        FAIL();
    } catch (const veld::dbf::Error& e) {
        EXPECT_EQ(e.kind(), veld::dbf::ErrorKind::NoSuchField);
        EXPECT_TRUE(e.message().contains("NIC"));
    }
    EXPECT_EQ(t->recordCount(), 0u);
    auto u = Table::create(dir.filePath("U.DBF"), {FieldDef::numeric("x", 4)});
    EXPECT_THROW(schema::prepareYearRecord(*u, 2017), veld::dbf::Error);
}

// Two processes open the same table for 2017 at once: one record results.
TEST(YearRecord, TwoProcessesRacingInsertOneRecord)
{
    QTemporaryDir dir;
    constexpr int Rounds = 20;
    constexpr int Children = 3;
    for (int round = 0; round < Rounds; ++round) {
        const QString path = dir.filePath(QStringLiteral("R%1.DBF").arg(round));
        smallTable(path)->append({{1, Value(2016)}});

        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> pids;
        for (int c = 0; c < Children; ++c) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                int code = 0;
                try {
                    auto t = Table::open(path);
                    close(gate[1]);
                    char b;
                    (void)!read(gate[0], &b, 1);  // returns when the parent closes the gate
                    schema::prepareYearRecord(*t, 2017, {{"typ", Value(c + 1)}});
                } catch (...) {
                    code = 3;
                }
                _exit(code);
            }
            pids.push_back(pid);
        }
        close(gate[0]);
        close(gate[1]);  // all children start together
        for (pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        auto t = Table::open(path);
        EXPECT_EQ(countYear(*t, 2017), 1) << "round " << round;
        EXPECT_EQ(t->recordCount(), 2u);
    }
}

TEST(YearRecord, CursorShowsOnlyTheYear)
{
    QTemporaryDir dir;
    std::shared_ptr<Table> t = smallTable(dir.filePath("T.DBF"));
    t->append({{1, Value(2016)}});
    t->append({{1, Value(2018)}});
    veld::dbf::Cursor cursor(t);
    schema::prepareYearRecord(cursor, 2017);
    EXPECT_EQ(cursor.recno(), 3u);
    cursor.top();
    EXPECT_EQ(cursor.recno(), 3u);
    cursor.skip();
    EXPECT_TRUE(cursor.eof());
}
