// The command window's language over a set of open tables.

#include "ui_test_main.h"

#include "dbf/error.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/foreignindex.h"
#include "ui/shell/commandlang.h"

#include <QDir>
#include <QTemporaryDir>

using namespace veld::ui::shell;
using veld::dbf::Decimal;
using veld::dbf::ErrorKind;
using veld::dbf::FieldDef;
using veld::dbf::Table;
using veld::dbf::TableSet;
using veld::dbf::Value;

namespace {

struct Data {
    QTemporaryDir dir;
    TableSet tables;
    CommandInterpreter run{tables, dir.path()};
    Data()
    {
        auto t = Table::create(dir.filePath("FIRMY.DBF"), {FieldDef::character("NAZEV", 12),
                                                           FieldDef::numeric("CASTKA", 10, 2), FieldDef::date("DATUM")});
        t->append({{0, QString("Alfa")}, {1, Decimal::fromUnits(123450, 2)}, {2, QDate(2017, 1, 31)}});
        t->append({{0, QString("Beta")}, {1, Decimal(20)}, {2, QDate(2017, 6, 30)}});
        t->append({{0, QString("Gama")}, {1, Decimal::fromUnits(-75, 1)}});
    }
    Value field(const char* name) { return tables.cursor().value(QString::fromLatin1(name)); }
    ErrorKind failure(const QString& command)
    {
        try {
            run.run(command);
        } catch (const veld::dbf::Error& e) {
            return e.kind();
        }
        ADD_FAILURE() << "no error for " << command.toStdString();
        return ErrorKind::Io;
    }
};

}  // namespace

TEST(ShellCommand, UseAndListShowTheRecords)
{
    Data d;
    EXPECT_TRUE(d.run.run("use firmy").isEmpty()) << "found without regard to case";
    EXPECT_EQ(d.tables.selectedAlias(), "FIRMY");
    EXPECT_EQ(d.run.run("LIST"),
              "Záznam#  NAZEV  CASTKA  DATUM\n"
              "      1  Alfa  1234,50  31.01.17\n"
              "      2  Beta  20,00  30.06.17\n"
              "      3  Gama  -7,50    .  .  ");
    EXPECT_EQ(d.run.run("LIST nazev, castka * 2 FOR castka > 0"),
              "Záznam#  NAZEV  CASTKA * 2\n"
              "      1  Alfa  2469,00\n"
              "      2  Beta  40,00");
}

TEST(ShellCommand, ReplaceActsOnTheCurrentRecordUnlessAllOrFor)
{
    Data d;
    d.run.run("USE FIRMY\nGO 2\nREPLACE nazev WITH 'Beta s.r.o.', castka WITH castka + 0.5");
    EXPECT_EQ(d.field("NAZEV").text().trimmed(), "Beta s.r.o.");
    EXPECT_EQ(d.field("CASTKA").number(), Decimal::fromUnits(2050, 2));
    d.run.run("GO TOP");
    EXPECT_EQ(d.field("CASTKA").number(), Decimal::fromUnits(123450, 2)) << "the others untouched";

    d.run.run("REPL castka WITH 0 FOR castka < 0");
    d.run.run("GO 3");
    EXPECT_EQ(d.field("CASTKA").number(), Decimal(0));
    d.run.run("REPLACE ALL datum WITH {^2017-12-31}");
    EXPECT_EQ(d.run.run("LIST datum"), "Záznam#  DATUM\n      1  31.12.17\n      2  31.12.17\n      3  31.12.17");
}

TEST(ShellCommand, AppendDeleteRecallAndPack)
{
    Data d;
    d.run.run("USE FIRMY\nAPPE BLANK\nREPLACE nazev WITH 'Delta'");
    EXPECT_EQ(d.tables.cursor().recno(), 4u);
    d.run.run("DELE FOR nazev = 'B'");
    EXPECT_EQ(d.run.run("LIST nazev"), "Záznam#  NAZEV\n      1  Alfa\n      3  Gama\n      4  Delta")
        << "a deleted record is hidden";
    d.run.run("GO 2\nRECALL");
    EXPECT_FALSE(d.tables.cursor().isDeleted());
    d.run.run("GO 1\nDELETE");
    EXPECT_EQ(d.failure("PACK"), ErrorKind::ExclusiveRefused) << "the table is shared";
    d.run.run("USE FIRMY EXCLUSIVE\nPACK");
    EXPECT_EQ(d.tables.cursor().table().recordCount(), 3u);
    EXPECT_EQ(d.run.run("LIST nazev"), "Záznam#  NAZEV\n      1  Beta\n      2  Gama\n      3  Delta");
}

TEST(ShellCommand, NavigationFilterAndOrder)
{
    Data d;
    d.run.run("USE FIRMY\nGO BOTTOM");
    EXPECT_EQ(d.tables.cursor().recno(), 3u);
    d.run.run("SKIP -2");
    EXPECT_EQ(d.tables.cursor().recno(), 1u);
    d.run.run("SET FILTER TO castka < 100\nGO TOP");
    EXPECT_EQ(d.tables.cursor().recno(), 2u);
    d.run.run("SKIP");
    EXPECT_EQ(d.tables.cursor().recno(), 3u);
    d.run.run("SKIP");
    EXPECT_TRUE(d.tables.cursor().eof());
    EXPECT_EQ(d.failure("SKIP"), ErrorKind::RecordOutOfRange);
    d.run.run("SET FILTER TO\nSET ORDER TO castka\nGO TOP");
    EXPECT_EQ(d.tables.cursor().recno(), 3u) << "ordered by the field of that name";
    d.run.run("SET ORDER TO");
    d.run.run("GO TOP");
    EXPECT_EQ(d.tables.cursor().recno(), 1u);
    EXPECT_EQ(d.failure("GO 9"), ErrorKind::RecordOutOfRange);
}

TEST(ShellCommand, PrintEvaluatesExpressions)
{
    Data d;
    d.run.run("USE FIRMY");
    EXPECT_EQ(d.run.run("? nazev, castka / 2, LEN(ALLTRIM(nazev)) > 2"), "Alfa 617,25 .T.");
    d.tables.setVariable("Z_DROK", Value(2017));
    EXPECT_EQ(d.run.run("? STR(Z_DROK, 4) + '/' + UPPER(nazev)"), "2017/ALFA") << "texts are shown without their trailing blanks";
}

TEST(ShellCommand, SelectBrowseAndUseClose)
{
    Data d;
    int browsed = 0;
    d.run.setBrowse([&] { ++browsed; });
    d.run.run("USE FIRMY ALIAS F1\nUSE FIRMY ALIAS F2\nSELECT F1\nBROWSE");
    EXPECT_EQ(d.tables.selectedAlias(), "F1");
    EXPECT_EQ(browsed, 1);
    d.run.run("USE");
    EXPECT_FALSE(d.tables.isUsed(u"F1"));
    EXPECT_TRUE(d.tables.isUsed(u"F2"));
    EXPECT_EQ(d.failure("BROWSE"), ErrorKind::NoSuchAlias) << "nothing selected";
}

TEST(ShellCommand, OnlyDataIsReached)
{
    Data d;
    d.run.run("USE FIRMY");
    struct Case {
        const char* command;
        ErrorKind kind;
    } cases[] = {
        {"RUN rm -rf /", ErrorKind::Syntax},        {"ERASE FIRMY.DBF", ErrorKind::Syntax},
        {"DO prog", ErrorKind::Syntax},              {"? &x", ErrorKind::Syntax},
        {"SET SAFETY OFF", ErrorKind::Syntax},        {"APPEND FROM x", ErrorKind::Syntax},
        {"USE nic", ErrorKind::NoSuchTable},         {"REPLACE zadne WITH 1", ErrorKind::NoSuchField},
        {"REPLACE nazev WITH 1", ErrorKind::TypeMismatch}, {"? FILE('x')", ErrorKind::UnknownName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.failure(c.command), c.kind) << c.command;
    EXPECT_TRUE(QFile::exists(d.dir.filePath("FIRMY.DBF")));
    EXPECT_EQ(d.field("NAZEV").text().trimmed(), "Alfa");
}

// A table with another program's compound index is only read: no command
// writes it, and the file stays as it was.
TEST(ShellCommand, ATableWithACompoundIndexIsNeverWritten)
{
    Data d;
    {
        QFile cdx(d.dir.filePath("FIRMY.CDX"));
        ASSERT_TRUE(cdx.open(QIODevice::WriteOnly));
        cdx.write(QByteArray(1024, '\0'));
    }
    QFile file(d.dir.filePath("FIRMY.DBF"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    d.run.run("USE FIRMY ALIAS X");
    for (const char* command : {"REPLACE nazev WITH 'ZAPSANO'", "REPLACE ALL castka WITH 0", "APPEND BLANK",
                                "DELETE", "RECALL", "PACK"}) {
        SCOPED_TRACE(command);
        try {
            d.run.run(QString::fromLatin1(command));
            ADD_FAILURE() << "written";
        } catch (const veld::dbf::Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ReadOnly);
            EXPECT_EQ(e.message(), veld::ui::CdxReadOnlyNote);
        }
    }
    d.run.run("USE");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
