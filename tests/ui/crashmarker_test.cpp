#include "ui/crashmarker.h"
#include "ui/msgbox.h"
#include "../support/child_process.h"
#include "ui_test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace veld::ui;
using veld::test::Child;
using veld::ui::test::touch;

namespace {

QStringList markers(const QString& folder)
{
    QStringList names = QDir(folder).entryList({"*.IND"}, QDir::Files);
    names.sort();
    return names;
}

// Another running instance on the folder: it goes through the start step and
// reports its marker's name.
QByteArray otherInstance(const QString& folder)
{
    static CrashMarker marker;
    marker.begin(folder, {});
    return QFileInfo(marker.path()).fileName().toUtf8();
}

struct Observed {
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> use{boxes};
    QStringList steps;
    std::function<void()> rebuild()
    {
        return [this] {
            steps << QString("rebuild after %1 boxes").arg(boxes.calls().size());
        };
    }
};

}  // namespace

TEST(CrashMarker, StartCreatesAHeldMarkerAndEndDeletesIt)
{
    QTemporaryDir dir;
    Observed seen;
    CrashMarker marker;
    EXPECT_EQ(marker.begin(dir.path(), seen.rebuild()), 0);
    ASSERT_TRUE(marker.held());
    const QString name = QFileInfo(marker.path()).fileName();
    EXPECT_EQ(name.size(), 12);
    EXPECT_TRUE(name.endsWith(".IND"));
    EXPECT_EQ(markers(dir.path()), QStringList{name});
    EXPECT_EQ(QFileInfo(marker.path()).size(), 0);
    EXPECT_TRUE(seen.boxes.calls().isEmpty());
    EXPECT_TRUE(seen.steps.isEmpty());

    marker.end();
    EXPECT_FALSE(marker.held());
    EXPECT_TRUE(markers(dir.path()).isEmpty());
    marker.end();  // nothing left to do
}

TEST(CrashMarker, LeftoverOfAKilledInstanceGoesWithOneMessageAndARebuild)
{
    QTemporaryDir dir;
    Child killed([&] { return otherInstance(dir.path()); });
    const QString leftover = QString::fromUtf8(killed.report());
    ASSERT_EQ(markers(dir.path()), QStringList{leftover});
    killed.kill();
    ASSERT_EQ(markers(dir.path()), QStringList{leftover});  // the file outlives its process

    Observed seen;
    CrashMarker marker;
    EXPECT_EQ(marker.begin(dir.path(), seen.rebuild()), 1);
    ASSERT_EQ(seen.boxes.calls().size(), 1);
    EXPECT_EQ(seen.boxes.calls()[0].kind, BoxKind::OK);
    EXPECT_EQ(seen.boxes.calls()[0].text, "Program byl nestandardně vypnut, nyní budou obnoveny indexy...");
    EXPECT_EQ(seen.boxes.calls()[0].title, "REINDEXACE");
    EXPECT_EQ(seen.steps, QStringList{"rebuild after 1 boxes"});
    EXPECT_EQ(markers(dir.path()), QStringList{QFileInfo(marker.path()).fileName()});
    marker.end();
}

TEST(CrashMarker, MarkerOfARunningInstanceStays)
{
    QTemporaryDir dir;
    Child running([&] { return otherInstance(dir.path()); });
    const QString theirs = QString::fromUtf8(running.report());

    Observed seen;
    CrashMarker marker;
    EXPECT_EQ(marker.begin(dir.path(), seen.rebuild()), 0);
    EXPECT_TRUE(seen.boxes.calls().isEmpty());
    EXPECT_TRUE(seen.steps.isEmpty());
    QStringList both{theirs, QFileInfo(marker.path()).fileName()};
    both.sort();
    EXPECT_EQ(markers(dir.path()), both);

    marker.end();
    EXPECT_EQ(markers(dir.path()), QStringList{theirs});
}

TEST(CrashMarker, KilledAndRunningInstancesTogether)
{
    QTemporaryDir dir;
    Child running([&] { return otherInstance(dir.path()); });
    Child killed([&] { return otherInstance(dir.path()); });
    const QString theirs = QString::fromUtf8(running.report());
    killed.kill();

    Observed seen;
    CrashMarker marker;
    EXPECT_EQ(marker.begin(dir.path(), seen.rebuild()), 1);
    EXPECT_EQ(seen.boxes.calls().size(), 1);
    EXPECT_EQ(seen.steps.size(), 1);
    QStringList both{theirs, QFileInfo(marker.path()).fileName()};
    both.sort();
    EXPECT_EQ(markers(dir.path()), both);
    marker.end();
}

TEST(CrashMarker, SeveralLeftoversAndTheReindexFlagGiveOneMessage)
{
    QTemporaryDir dir, elsewhere;
    const QString d = dir.path() + "/";
    for (const char* name : {"AAAAAAAA.IND", "bbbbbbbb.ind", "ORVEST.IND"})
        touch(d + name);
    for (const char* name : {"17DAN.DBF", "X.INDX", "IND", "ORVEST.NEW"})
        touch(d + name);
    touch(elsewhere.path() + "/CCCCCCCC.IND");

    Observed seen;
    CrashMarker marker;
    EXPECT_EQ(marker.begin(dir.path(), seen.rebuild()), 3);
    EXPECT_EQ(seen.boxes.calls().size(), 1);
    EXPECT_EQ(seen.steps, QStringList{"rebuild after 1 boxes"});
    EXPECT_EQ(markers(dir.path()), QStringList{QFileInfo(marker.path()).fileName()});
    for (const char* name : {"17DAN.DBF", "X.INDX", "IND", "ORVEST.NEW"})
        EXPECT_TRUE(QFileInfo::exists(d + name)) << name;
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/CCCCCCCC.IND"));
    marker.end();
}

TEST(CrashMarker, SecondStartStepKeepsTheOwnMarker)
{
    QTemporaryDir dir;
    Observed seen;
    CrashMarker marker;
    marker.begin(dir.path(), seen.rebuild());
    const QString mine = marker.path();
    EXPECT_EQ(marker.begin(dir.path(), seen.rebuild()), 0);
    EXPECT_EQ(marker.path(), mine);
    EXPECT_EQ(markers(dir.path()).size(), 1);
    EXPECT_TRUE(seen.boxes.calls().isEmpty());
    marker.end();
}

TEST(CrashMarker, NoMarkerWhenTheFolderIsNotWritableAndNothingIsSaid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                      | QFile::ExeOther));
    const int result = veld::test::asUnprivileged([&] {
        ScriptedMessageBoxes boxes;
        ServiceOverride<MessageBoxes> use(boxes);
        CrashMarker marker;
        marker.begin(dir.path(), {});
        marker.end();
        return (marker.held() ? 1 : 0) + (boxes.calls().isEmpty() ? 0 : 2);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(markers(dir.path()).isEmpty());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(CrashMarker, ReindexaStepsOnTheProgramWideMarker)
{
    QTemporaryDir dir;
    Observed seen;
    touch(dir.path() + "/OLDMARK1.IND");
    REINDEXA("BEGIN", dir.path(), seen.rebuild());
    EXPECT_TRUE(crashMarker().held());
    EXPECT_EQ(seen.boxes.calls().size(), 1);
    EXPECT_EQ(markers(dir.path()).size(), 1);
    REINDEXA("END");
    EXPECT_FALSE(crashMarker().held());
    EXPECT_TRUE(markers(dir.path()).isEmpty());
}
