#include "ui/opentable.h"

#include "dbf/error.h"
#include "dbf/table.h"
#include "ui/framework/appcontext.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld;

namespace {

void makeTable(const QString& path, int rows)
{
    auto t = dbf::Table::create(path, {dbf::FieldDef::character(QStringLiteral("KOD"), 5)});
    for (int i = rows; i >= 1; --i)
        t->append({{0, dbf::Value(QStringLiteral("K%1").arg(i))}});
}

}  // namespace

TEST(OpenTable, DoesNothingWithoutTheApplicationObject)
{
    ASSERT_EQ(ui::Application::instance(), nullptr);
    dbf::TableSet set;
    EXPECT_FALSE(ui::OpenTable(set, QStringLiteral("SESTAVY")));
    EXPECT_TRUE(set.aliases().isEmpty());
}

TEST(OpenTable, OpensFromTheDataFolderOrTheGivenOneSelectedAndOrdered)
{
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("FIRMA"));
    QDir(program.path()).mkdir(QStringLiteral("JINDE"));
    makeTable(program.filePath(QStringLiteral("FIRMA/sestavy.dbf")), 3);
    makeTable(program.filePath(QStringLiteral("JINDE/SESTAVY.DBF")), 1);
    ui::Application app;
    app.setProgramFolder(program.path());
    app.setDataDir(QStringLiteral("FIRMA"));

    dbf::TableSet set;
    ASSERT_TRUE(ui::OpenTable(set, QStringLiteral("SESTAVY"), QStringLiteral("KOD")));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("SESTAVY"));
    EXPECT_EQ(set.cursor().table().recordCount(), 3u);
    set.cursor().top();
    EXPECT_EQ(set.cursor().value(u"KOD").text().trimmed(), QStringLiteral("K1"));  // in KOD order

    dbf::TableSet other;
    ASSERT_TRUE(ui::OpenTable(other, QStringLiteral("sestavy"), {}, program.filePath(QStringLiteral("JINDE"))));
    EXPECT_EQ(other.cursor().table().recordCount(), 1u);

    try {
        ui::OpenTable(other, QStringLiteral("NENI"));
        FAIL();
    } catch (const dbf::Error& e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains(QLatin1String("NENI.DBF")));
    }
}
