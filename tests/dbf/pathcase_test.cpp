#include "dbf/pathcase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

class PathCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        touch(root + "/VELD2017.DBC");
        touch(root + "/17dan.dbf");
        QDir(root).mkpath("Data/Sub");
        touch(root + "/Data/Sub/Table.Dbf");
    }
    QTemporaryDir tmp;
    QString root;
};

}  // namespace

TEST_F(PathCase, FindsAFileInAnyCase)
{
    struct Case {
        const char* asked;
        const char* found;  // relative to root, empty when missing
    };
    const Case cases[] = {
        {"VELD2017.DBC", "VELD2017.DBC"}, {"veld2017.dbc", "VELD2017.DBC"}, {"Veld2017.Dbc", "VELD2017.DBC"},
        {"17DAN.DBF", "17dan.dbf"},       {"DATA", "Data"},                 {"17dan.fpt", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString expected = *c.found ? root + "/" + c.found : QString();
        EXPECT_EQ(findFileNoCase(root, c.asked), expected) << c.asked;
    }
}

TEST_F(PathCase, TheExactSpellingWinsOverOthers)
{
    touch(root + "/17DAN.DBF");
    EXPECT_EQ(findFileNoCase(root, "17DAN.DBF"), root + "/17DAN.DBF");
    EXPECT_EQ(findFileNoCase(root, "17dan.dbf"), root + "/17dan.dbf");
    // Neither spelt as asked: the first in name order ('1','7','D' < '1','7','d').
    EXPECT_EQ(findFileNoCase(root, "17Dan.dbf"), root + "/17DAN.DBF");
}

TEST_F(PathCase, ResolvesStoredRelativePaths)
{
    const QString sub = root + "/Data/Sub";
    EXPECT_EQ(resolvePathNoCase(root, "data\\sub\\TABLE.DBF"), sub + "/Table.Dbf");
    EXPECT_EQ(resolvePathNoCase(root, "DATA/SUB/table.dbf"), sub + "/Table.Dbf");
    EXPECT_EQ(resolvePathNoCase(sub, "..\\..\\veld2017.dbc"), root + "/VELD2017.DBC");
    EXPECT_EQ(resolvePathNoCase(sub, ".\\table.dbf"), sub + "/Table.Dbf");
    EXPECT_EQ(resolvePathNoCase(root, "data\\missing\\table.dbf"), QString());
    EXPECT_EQ(resolvePathNoCase(root, ""), QString());
    EXPECT_EQ(resolvePathNoCase("/nowhere", root + "/data/SUB/table.DBF"), sub + "/Table.Dbf");
}

TEST_F(PathCase, SiblingFollowsTheFileOnDiskOrTheExtensionsCase)
{
    // None there yet: spelt like the table's own extension.
    EXPECT_EQ(siblingNoCase(root + "/17dan.dbf", ".FPT"), root + "/17dan.fpt");
    EXPECT_EQ(siblingNoCase(root + "/VELD2017.DBC", ".dct"), root + "/VELD2017.DCT");
    touch(root + "/17dan.FPT");
    EXPECT_EQ(siblingNoCase(root + "/17dan.dbf", ".FPT"), root + "/17dan.FPT");
}
