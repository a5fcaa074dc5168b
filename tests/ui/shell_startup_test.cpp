// Start-up and exit of the whole program over a temporary program folder.

#include "../support/child_process.h"
#include "shell_support.h"

#include "dbf/container.h"
#include "ui/crashmarker.h"
#include "ui/shell/folders.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;
using veld::test::asUnprivileged;

namespace {

const QString RunningCaption = QStringLiteral("Veld 2017     verze 6.18.1");

}  // namespace

// Which folders the picker offers; the read-only one is judged by a user who
// may not write it (the tests run as root, who may write anything).
TEST(ShellStartup, PickerListsThePlainFoldersInNameOrder)
{
    ProgramFolder program;
    struct Case {
        const char* name;
        bool offered;
    } cases[] = {
        {"ZDROJS", false},   {"ZDROJS_OLD", false}, {"REPORTS2", false}, {"Reports", false},
        {"reportd17", false}, {"BACKUP2", false},   {"SETUP", false},    {"TELPOSTA", false},
        {"BANKA", false},    {".hidden", false},    {".svn", false},     {"BANK", true},
        {"DATA1", true},     {"firma", true},       {"Alfa", true},      {"ZALOHY", true},
    };
    QStringList expected;
    for (const Case& c : cases) {
        // Writable for the unprivileged user too.
        ::chmod(QFile::encodeName(program.make(QString::fromLatin1(c.name))).constData(), 0777);
        if (c.offered)
            expected << QString::fromLatin1(c.name).toUpper();
    }
    expected.sort();
    program.make(QStringLiteral("ARCHIV"));
    ::chmod(QFile::encodeName(program.folder("ARCHIV")).constData(), 0555);
    program.write(QStringLiteral("NOTES.TXT"));
    ::chmod(QFile::encodeName(program.path()).constData(), 0755);

    EXPECT_EQ(expected, QStringList({"ALFA", "BANK", "DATA1", "FIRMA", "ZALOHY"}));
    const int same = asUnprivileged([&] { return listDataFolders(program.path()) == expected ? 0 : 1; });
    EXPECT_EQ(same, 0) << "as the unprivileged user: "
                       << listDataFolders(program.path()).join(' ').toStdString();
    // Root may write ARCHIV, so it is offered to root.
    if (::geteuid() == 0) {
        EXPECT_TRUE(listDataFolders(program.path()).contains("ARCHIV"));
    }
}

TEST(ShellStartup, TheUpdateFlagGoesFurtherThanThePicker)
{
    struct Case {
        const char* name;
        bool flag;
    } cases[] = {
        {"ZDROJS", false}, {"REPORTS", false}, {"BANKA", false}, {"SETUP1", false},  {"BACKUP", false},
        {".git", false},   {"TELPOSTA", true}, {"REPORTD17", true}, {"FIRMA", true}, {"BANK", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receivesUpdateFlag(QString::fromLatin1(c.name)), c.flag) << c.name;
}

TEST(ShellStartup, ReachesTheStartScreenAndRestoresTheCaption)
{
    ProgramFolder program;
    program.make("ALFA");
    program.make("FIRMA");
    User user;
    ProgramRun run(program.path());
    QStringList offered;
    int highlighted = -1;
    onNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Výběr datového adresáře"));
        auto* list = modal->findChild<QListWidget*>("Mainlistbox1");
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        highlighted = list->currentRow();
        activate(modal);
        QTest::keyClick(list, Qt::Key_Return);
    });
    QString dataDir;
    bool startScreen = false;
    int pads = 0;
    run.whileRunning = [&](MainApplication& app) {
        dataDir = app.cDataDir();
        startScreen = MainForm::formNumber("start") > 0;
        pads = int(app.screen().menuBar()->actions().size());
        EXPECT_EQ(app.Z_DROK, 2017);
        EXPECT_FALSE(app.Z_ROVAK());
        EXPECT_EQ(app.cAplikace(), "VELD2017");
        EXPECT_EQ(app.cDatabase(), program.folder("FIRMA") + "/VELD2017");
        EXPECT_NE(app.database(), nullptr);
    };
    run.start();

    EXPECT_EQ(offered, QStringList({"ALFA", "FIRMA"}));
    EXPECT_EQ(highlighted, 1) << "the last row is highlighted";
    EXPECT_TRUE(run.reachedWait);
    EXPECT_EQ(dataDir, "FIRMA");
    EXPECT_TRUE(startScreen);
    EXPECT_EQ(pads, 7);
    EXPECT_EQ(run.captionWhileRunning, RunningCaption);
    EXPECT_EQ(run.captionAfter, InitialCaption);
    EXPECT_EQ(run.menuPadsAfter, 0) << "the menu bar as it was before the start";
    EXPECT_EQ(MainForm::openForms().size(), 0u);
    EXPECT_TRUE(user.boxes.calls().isEmpty());
}

TEST(ShellStartup, ADataFolderWithoutContainerGetsOneBeforeTheCaptionChanges)
{
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    // The caption at the moment the update notice shows.
    struct Watch : RecordingNotices {
        QStringList captions;
        void showStatus(const QString& text) override
        {
            if (text == QStringLiteral("Probíhá aktualizace tabulek, čekejte...") && MainWindow::instance())
                captions << MainWindow::instance()->windowTitle();
            RecordingNotices::showStatus(text);
        }
    } watch;
    ServiceOverride<Notices> useWatch(watch);
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    run.start();
    EXPECT_TRUE(run.reachedWait);
    ASSERT_TRUE(program.exists("FIRMA/VELD2017.DBC"));
    const auto dbc = veld::dbf::Container::open(program.folder("FIRMA/VELD2017.DBC"), veld::dbf::Container::NoUpdate);
    EXPECT_EQ(dbc->tables().size(), 13u);
    ASSERT_FALSE(watch.captions.isEmpty());
    EXPECT_EQ(watch.captions.front(), InitialCaption);
    EXPECT_GE(watch.bells(), 1);
}

TEST(ShellStartup, NothingPickedEndsWithoutAMessage)
{
    for (int key : {int(Qt::Key_Escape), 0}) {
        ProgramFolder program;
        program.make("FIRMA");
        User user;
        ProgramRun run(program.path());
        onNextModal([key](QWidget* modal) {
            activate(modal);
            if (key)
                QTest::keyClick(modal->focusWidget(), Qt::Key(key));
            else
                QTest::mouseClick(modal->findChild<QWidget*>("Mainbtncancel1"), Qt::LeftButton);
        });
        run.start();
        EXPECT_FALSE(run.reachedWait);
        EXPECT_FALSE(program.exists("FIRMA/VELD2017.DBC"));
        EXPECT_TRUE(user.boxes.calls().isEmpty());
    }
}

TEST(ShellStartup, AnEmptyListEndsTheProgramOnOk)
{
    ProgramFolder program;
    program.make("ZDROJS");
    User user;
    ProgramRun run(program.path());
    onNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QWidget*>("Mainbtnok1"), Qt::LeftButton);
    });
    run.start();
    EXPECT_FALSE(run.reachedWait);
}

TEST(ShellStartup, UpdateFlagIsCopiedIntoThePlainFoldersAndDeleted)
{
    ProgramFolder program;
    for (const char* name : {"ZDROJS", "FIRMA", "ALFA", "REPORTD17", "TELPOSTA", "BACKUP", "SETUP", "BANKA",
                             "REPORTS"})
        program.make(name);
    program.write("ZDROJS/orvest.new", "flag");
    program.write("ALFA/ORVEST.NEW", "old");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    run.start();
    EXPECT_TRUE(run.reachedWait);
    EXPECT_FALSE(program.exists("ZDROJS/orvest.new"));
    EXPECT_FALSE(program.exists("FIRMA/ORVEST.NEW")) << "consumed in the picked folder in the same start";
    for (const char* name : {"ALFA", "REPORTD17", "TELPOSTA"}) {
        QFile f(program.folder(QString("%1/ORVEST.NEW").arg(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.readAll(), "flag") << name;
    }
    for (const char* name : {"BACKUP", "SETUP", "BANKA", "REPORTS"})
        EXPECT_FALSE(program.exists(QString("%1/ORVEST.NEW").arg(name))) << name;
}

TEST(ShellStartup, ReindexFlagRunsTheHiddenReindexAndGoes)
{
    ProgramFolder program;
    program.make("FIRMA");
    program.write("FIRMA/ORVEST.IND");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    run.start();
    EXPECT_TRUE(run.reachedWait);
    EXPECT_FALSE(program.exists("FIRMA/ORVEST.IND"));
    EXPECT_TRUE(user.sawNotice("Tabulky nemají žádné indexy, které by program sestavoval, nebylo co sestavit..."))
        << "the form tables have no index files: nothing is built, and the notice says so";
    EXPECT_TRUE(user.boxes.calls().isEmpty()) << "not taken for a crash marker";
}

TEST(ShellStartup, ALeftoverMarkerTriggersTheMessageAndTheReindex)
{
    ProgramFolder program;
    program.make("FIRMA");
    program.write("FIRMA/DEADBEEF.IND");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    QStringList markersWhileRunning;
    run.whileRunning = [&](MainApplication&) { markersWhileRunning = program.files("FIRMA", "*.IND"); };
    run.start();
    EXPECT_TRUE(user.sawBox(QString::fromUtf16(CrashMessage), QString::fromUtf16(CrashTitle)));
    EXPECT_TRUE(user.sawNotice("Tabulky nemají žádné indexy, které by program sestavoval, nebylo co sestavit..."))
        << "the form tables have no index files: nothing is built, and the notice says so";
    ASSERT_EQ(markersWhileRunning.size(), 1);
    EXPECT_NE(markersWhileRunning.front(), "DEADBEEF.IND") << "this instance's own marker";
    EXPECT_TRUE(program.files("FIRMA", "*.IND").isEmpty()) << "the own marker goes at exit";
}

TEST(ShellStartup, StartArgumentOfBlanksIsANormalStart)
{
    struct Case {
        QStringList arguments;
        bool rovak;
    } cases[] = {{{}, false}, {{""}, false}, {{"   "}, false}, {{"ROVAK"}, true}, {{" x "}, true}};
    for (const Case& c : cases) {
        ProgramFolder program;
        program.make("FIRMA");
        User user;
        ProgramRun run(program.path());
        pickFolder("FIRMA");
        bool rovak = !c.rovak;
        run.whileRunning = [&](MainApplication& app) { rovak = app.Z_ROVAK(); };
        run.start(c.arguments);
        EXPECT_EQ(rovak, c.rovak) << c.arguments.join('|').toStdString();
    }
}

TEST(ShellStartup, IntroSwitchReadsOnlyTheFirstCharacter)
{
    struct Case {
        const char* value;
        bool intro;
    } cases[] = {{"1", true}, {"12", true}, {"0", false}, {"", false}, {"21", false}, {nullptr, false}};
    for (const Case& c : cases) {
        ProgramFolder program;
        program.make("FIRMA");
        if (c.value)
            program.write("veld.ini", QByteArray("[Defaults]\r\nShowIntroForm=") + c.value + "\r\n");
        User user;
        ProgramRun run(program.path());
        pickFolder("FIRMA");
        bool introShown = false;
        std::unique_ptr<NextModal> intro;
        run.created = [&](MainApplication&) {
            // After the picker, the next modal window is the intro dialog; it answers 2.
            intro = std::make_unique<NextModal>([&](QWidget* modal) {
                EXPECT_EQ(modal->objectName(), QStringLiteral("introform"));
                introShown = true;
                QTest::mouseClick(modal->findChildren<QPushButton*>().back(), Qt::LeftButton);
            });
        };
        run.start();
        EXPECT_EQ(introShown, c.intro) << (c.value ? c.value : "(none)");
        EXPECT_EQ(run.reachedWait, !c.intro) << "answer 2 ends the start";
        if (c.intro) {
            EXPECT_EQ(run.captionAfter, InitialCaption);
        }
    }
}

TEST(ShellStartup, ContainerThatCannotBeOpenedStopsTheStart)
{
    ProgramFolder program;
    program.make("FIRMA");
    program.write("FIRMA/VELD2017.DBC", "not a table");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    run.start();
    EXPECT_FALSE(run.reachedWait);
    ASSERT_EQ(user.boxes.calls().size(), 1);
    EXPECT_EQ(user.boxes.calls().front().kind, BoxKind::Err);
    EXPECT_TRUE(user.boxes.calls().front().text.contains(program.folder("FIRMA") + "/VELD2017"));
    EXPECT_EQ(run.captionAfter, InitialCaption);
}

TEST(ShellStartup, ClosingTheMainWindowEndsThroughCleanUp)
{
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    bool clean = false;
    run.whileRunning = [&](MainApplication& app) {
        app.screen().close();
        clean = app.lIsClean() && app.released();
    };
    run.start();
    EXPECT_TRUE(clean);
    EXPECT_EQ(run.captionAfter, InitialCaption);
}
