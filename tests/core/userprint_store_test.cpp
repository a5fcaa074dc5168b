// The stored user print layouts in SESTAVY: per table alias, replaced whole.

#include "core/userprint/layoutstore.h"

#include "dbf/tableset.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::core::userprint {
namespace {

struct Layouts {
    QTemporaryDir dir;
    dbf::TableSet set;
    Layouts()
    {
        const QString path = QDir(dir.path()).filePath("SESTAVY.DBF");
        dbf::Table::create(path, {dbf::FieldDef::character("F_SOUBOR", 20), dbf::FieldDef::character("F_KLIC", 30),
                                  dbf::FieldDef::character("F_NAZEV", 10), dbf::FieldDef::character("F_VYBER", 1),
                                  dbf::FieldDef::numeric("F_PORADI", 2), dbf::FieldDef::character("F_NADPIS", 30),
                                  dbf::FieldDef::logical("F_SUM")});
        set.use(path, "SESTAVY");
        set.setOrder(u"SESTAVY", u"F_KLIC");
    }
    int rows()
    {
        int n = 0;
        dbf::Cursor& c = set.cursor(u"SESTAVY");
        for (c.top(); !c.eof(); c.skip())
            ++n;
        return n;
    }
};

const std::vector<StoredChoice> twoFields{{"D6", true, 1, "Příjmení", false}, {"D31", false, 0, "", false}};

TEST(UserPrintStore, LayoutsBelongToTheirTableOnly)
{
    Layouts t;
    LayoutStore dan(t.set, "_DAN");
    LayoutStore danpu(t.set, "_DANPU");
    dan.store("prehled", twoFields);
    danpu.store("PREHLED", {{"X1", true, 1, "X", true}});
    danpu.store("JINA", {{"X1", true, 1, "X", true}});
    EXPECT_EQ(dan.names(), QStringList{"PREHLED"});
    EXPECT_EQ(danpu.names(), (QStringList{"JINA", "PREHLED"}));
    const auto loaded = dan.load("Prehled");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].field, "D6");
    EXPECT_TRUE(loaded[0].chosen);
    EXPECT_EQ(loaded[0].title, "Příjmení");
    EXPECT_FALSE(loaded[1].chosen);

    dan.remove("PREHLED");
    EXPECT_TRUE(dan.names().isEmpty());
    EXPECT_EQ(danpu.names(), (QStringList{"JINA", "PREHLED"})) << "the other table's layout of that name stays";
}

TEST(UserPrintStore, StoringAgainReplacesTheLayout)
{
    Layouts t;
    LayoutStore dan(t.set, "_DAN");
    dan.store("A", twoFields);
    dan.store("A", {{"D6", true, 3, "Jméno", true}, {"D31", true, 4, "Daň", true}});
    EXPECT_EQ(t.rows(), 2);
    EXPECT_EQ(dan.load("A")[1].title, "Daň");
    EXPECT_EQ(dan.load("A")[1].order, 4);
}

}  // namespace
}  // namespace veld::core::userprint
