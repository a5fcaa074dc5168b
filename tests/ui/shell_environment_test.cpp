// The environment settings object: the program's settings while it runs,
// the earlier ones back at exit but for the date and clock settings.

#include "ui_test_main.h"

#include "ui/shell/environment.h"

#include <QDir>
#include <QTemporaryDir>

using namespace veld::ui::shell;

TEST(ShellEnvironment, SetAppliesTheProgramsValuesResetBringsTheOldOnesBack)
{
    ProgramSettings& s = programSettings();
    const ProgramSettings before = s;
    s.deletedHidden = false;
    s.exact = true;
    s.exclusive = true;
    s.memoWidth = 50;
    s.escape = true;
    s.dateFormat = QStringLiteral("MM/dd/yy");
    s.point = u'.';
    s.hours = 12;
    const EntrySnapshot entry = EntrySnapshot::take();
    s.escape = false;  // changed after the entry program looked: its value counts
    {
        Environment env(entry);
        env.Set();
        EXPECT_TRUE(s.deletedHidden);
        EXPECT_FALSE(s.exact);
        EXPECT_FALSE(s.exclusive);
        EXPECT_TRUE(s.multiLocks);
        EXPECT_EQ(s.memoWidth, 120);
        EXPECT_FALSE(s.safety);
        EXPECT_TRUE(s.confirm);
        EXPECT_FALSE(s.escape);
        EXPECT_EQ(s.dateFormat, "dd.MM.yy");
        EXPECT_EQ(s.centuryRollover, 54);
        EXPECT_EQ(s.point, u',');
        EXPECT_FALSE(s.seconds);
        EXPECT_EQ(s.hours, 24);
        EXPECT_EQ(s.shutdownHandler, "OnShutdown");
        EXPECT_EQ(s.classLibraries.size(), 4);
    }  // Destroy runs Reset
    EXPECT_FALSE(s.deletedHidden);
    EXPECT_TRUE(s.exact);
    EXPECT_TRUE(s.exclusive);
    EXPECT_EQ(s.memoWidth, 50);
    EXPECT_TRUE(s.escape) << "the value at the entry program's start";
    EXPECT_TRUE(s.backgroundPicture.isEmpty());
    EXPECT_EQ(s.dateFormat, "dd.MM.yy") << "date format, century, point and clock stay";
    EXPECT_EQ(s.centuryRollover, 54);
    EXPECT_EQ(s.point, u',');
    EXPECT_EQ(s.hours, 24);
    s = before;
}

TEST(ShellEnvironment, ResetReturnsToTheFolderTheEntryProgramFound)
{
    const QString start = QDir::currentPath();
    QTemporaryDir elsewhere;
    const EntrySnapshot entry = EntrySnapshot::take();
    {
        Environment env(entry);
        env.Set();
        QDir::setCurrent(elsewhere.path());
    }
    EXPECT_EQ(QDir::currentPath(), start);
}
