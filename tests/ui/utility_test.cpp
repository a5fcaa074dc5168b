#include "ui/msgbox.h"
#include "ui/utility.h"
#include "../support/child_process.h"
#include "ui_test_main.h"

#include "dbf/sharedfile.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace veld::ui;
using veld::test::asUnprivileged;
using veld::ui::test::touch;

TEST(Utility, VFileMatchesFilesAndFoldersHiddenOnesToo)
{
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    touch(d + "Data.DBF");
    touch(d + ".hidden");
    touch(d + "ORVEST");
    ASSERT_TRUE(QDir(d).mkdir("SUB"));
    struct Case {
        QString mask;
        bool found;
    };
    const Case cases[] = {
        {"Data.DBF", true},  {"data.dbf", true},  {"*.dbf", true},   {"D?TA.*", true},
        {"*.xml", false},    {".hidden", true},   {".H*", true},     {"SUB", true},
        {"SUB/", true},      {"sub", true},       {"S?B", true},     {"missing", false},
        {"ORVEST.*", true},  {"ORVES?", true},    {"ORVES", false},  {"Data.DB", false},
        {"nope/*", false},   {"SUB/*", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        EXPECT_EQ(V_FILE(d + c.mask), c.found);
    }
    EXPECT_FALSE(V_FILE(QString()));
}

TEST(Utility, StatusTellsHowAFileOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    const QString rw = dir.path() + "/RW.DBF", ro = dir.path() + "/RO.DBF", none = dir.path() + "/NONE.DBF";
    touch(rw);
    touch(ro);
    touch(none);
    auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(rw, all));
    ASSERT_TRUE(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(none, QFileDevice::Permissions()));

    EXPECT_EQ(Status(rw), 2);
    EXPECT_EQ(Status(dir.path() + "/MISSING.DBF"), -1);
    EXPECT_EQ(Status(dir.path()), 0);
    EXPECT_EQ(asUnprivileged([&] { return Status(rw); }), 2);
    EXPECT_EQ(asUnprivileged([&] { return Status(ro); }), 1);
    EXPECT_EQ(asUnprivileged([&] { return Status(none); }), 0);
    EXPECT_EQ(asUnprivileged([&] { return Status(dir.path() + "/MISSING.DBF"); }), -1);
}

TEST(Utility, StatusOfAFileAnotherProgramHoldsIsNeverWritable)
{
    QTemporaryDir dir;
    const QString table = dir.path() + "/17DAN.DBF";
    touch(table, "x");
    {
        veld::test::Child other([&] {
            static auto held = veld::dbf::SharedFile::open(table, veld::dbf::SharedFile::Access::ReadWrite, false);
            return QByteArray("held");
        });
        ASSERT_EQ(other.report(), "held");
        EXPECT_EQ(Status(table), 0);
    }
    EXPECT_EQ(Status(table), 2);
}

TEST(Utility, StartWwwHandsOverOnlySafeAddresses)
{
    RecordingShellOpener shell;
    ScriptedMessageBoxes boxes;
    ServiceOverride<ShellOpener> useShell(shell);
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    struct Case {
        QString address;
        QString handed;  // empty: refused
    };
    const Case cases[] = {
        {"https://adisspr.mfcr.cz/pmd/epo/formulare", "https://adisspr.mfcr.cz/pmd/epo/formulare"},
        {"http://www.cssz.cz", "http://www.cssz.cz"},
        {"  HTTPS://eportal.cssz.cz/  ", "https://eportal.cssz.cz/"},
        {"mailto:info@firma.cz", "mailto:info@firma.cz"},
        {"http://", ""},
        {"ftp://ftp.firma.cz/a", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"REINDEX.EXE", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const qsizetype opened = shell.opened().size(), shown = boxes.calls().size();
        const bool handed = StartWWW(c.address);
        EXPECT_EQ(handed, !c.handed.isEmpty());
        if (handed) {
            ASSERT_EQ(shell.opened().size(), opened + 1);
            EXPECT_EQ(shell.opened().last().toString(), c.handed);
            EXPECT_EQ(boxes.calls().size(), shown);
        } else {
            EXPECT_EQ(shell.opened().size(), opened);
            ASSERT_EQ(boxes.calls().size(), shown + 1);
            EXPECT_EQ(boxes.calls().last().kind, BoxKind::Err);
            EXPECT_EQ(boxes.calls().last().title, "NELZE OTEVŘÍT");
            EXPECT_EQ(boxes.calls().last().text, refusedAddressText(c.address));
        }
    }
    EXPECT_EQ(refusedAddressText(" x "),
              "Adresu nelze otevřít:\rx\rProgram otevírá jen webové adresy (http, https), "
              "e-mailové adresy a soubory, které sám vytvořil.");
}

TEST(Utility, StartWwwOpensFilesTheProgramWrote)
{
    RecordingShellOpener shell;
    ScriptedMessageBoxes boxes;
    ServiceOverride<ShellOpener> useShell(shell);
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    QTemporaryDir dir;
    const QString written = dir.path() + "/vzp.xdp", other = dir.path() + "/other.xdp";
    touch(written);
    touch(other);
    registerWrittenFile(written);

    EXPECT_TRUE(StartWWW(written));
    EXPECT_TRUE(StartWWW(QUrl::fromLocalFile(written).toString()));
    EXPECT_TRUE(StartWWW(dir.path() + "/./vzp.xdp"));
    EXPECT_FALSE(StartWWW(other));
    ASSERT_EQ(shell.opened().size(), 3);
    for (const QUrl& url : shell.opened())
        EXPECT_EQ(url, QUrl::fromLocalFile(QFileInfo(written).canonicalFilePath()));

    QFile::remove(written);
    EXPECT_FALSE(StartWWW(written));
    EXPECT_EQ(boxes.calls().size(), 2);
}

TEST(Utility, StartEmailHandsAMailtoAddress)
{
    RecordingShellOpener shell;
    ServiceOverride<ShellOpener> useShell(shell);
    EXPECT_TRUE(StartEmail("info@firma.cz   "));
    shell.answer(false);
    EXPECT_FALSE(StartEmail("ucetni@firma.cz"));
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_EQ(shell.opened()[0].toString(), "mailto:info@firma.cz");
    EXPECT_EQ(shell.opened()[1].toString(), "mailto:ucetni@firma.cz");
}

TEST(Utility, OnShutdownEndsOnlyWhenEveryFormClosed)
{
    struct App : ShutdownTarget {
        bool closes = false;
        int releases = 0;
        bool CleanUp() override { return closes; }
        void release() override { ++releases; }
    } app;
    EXPECT_FALSE(OnShutdown(app));
    EXPECT_EQ(app.releases, 0);
    app.closes = true;
    EXPECT_TRUE(OnShutdown(app));
    EXPECT_EQ(app.releases, 1);
}

TEST(Utility, FormIsObjectTellsFormsFromToolbars)
{
    QWidget form, plain;
    QToolBar toolbar;
    setBaseClass(&form, BaseClassForm);
    setBaseClass(&toolbar, BaseClassToolbar);
    EXPECT_TRUE(FormIsObject(&form));
    EXPECT_FALSE(FormIsObject(&toolbar));
    EXPECT_FALSE(FormIsObject(&plain));
    EXPECT_FALSE(FormIsObject(nullptr));

    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_FALSE(FormIsObject());  // no form open

    auto* inner = new QWidget;
    setBaseClass(inner, BaseClassForm);
    QMdiSubWindow* sub = area->addSubWindow(inner);
    sub->show();
    area->setActiveSubWindow(sub);
    EXPECT_TRUE(FormIsObject());

    auto* bar = new QWidget;
    setBaseClass(bar, BaseClassToolbar);
    QMdiSubWindow* barSub = area->addSubWindow(bar);
    barSub->show();
    area->setActiveSubWindow(barSub);
    EXPECT_FALSE(FormIsObject());
}

TEST(Utility, TermoSwitchesTheProgressOutputAndItsTinyWindow)
{
    QMainWindow main;
    main.show();
    TERMO(0);
    EXPECT_TRUE(engineTalk());
    auto* nic = main.findChild<QWidget*>("nic");
    ASSERT_NE(nic, nullptr);
    EXPECT_EQ(nic->pos(), QPoint(0, 0));
    TERMO(0);
    EXPECT_EQ(main.findChildren<QWidget*>("nic").size(), 1);
    TERMO(1);
    EXPECT_FALSE(engineTalk());
    EXPECT_EQ(main.findChild<QWidget*>("nic"), nullptr);
    TERMO(5);
    EXPECT_FALSE(engineTalk());
}

TEST(Utility, NameAplikaceFollowsTheSecondSeparator)
{
    struct Case {
        QString folder, name;
    };
    const Case cases[] = {
        {"C:\\TOOLS\\VELD2017", "VELD2017"},
        {"C:\\A\\TOOLS\\VELD2017", "TOOLS\\VELD2017"},
        {"C:\\VELD2017", ""},
        {"C:\\TOOLS\\VELD2017\\", "VELD2017"},
        {"/opt/veld2017", "veld2017"},
        {"/veld2017", ""},
        {"/home/ucetni/veld2017", "ucetni/veld2017"},
        {"/srv/a/tools/veld2017/", "a/tools/veld2017"},
        {"/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameAplikace(c.folder), c.name) << c.folder.toStdString();

    const QString before = QDir::currentPath();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("tools/VELD2017"));
    ASSERT_TRUE(QDir::setCurrent(dir.path() + "/tools/VELD2017"));
    const QString expected = NameAplikace(QDir::currentPath());
    EXPECT_EQ(NameAplikace(), expected);
    EXPECT_TRUE(expected.endsWith("tools/VELD2017"));
    QDir::setCurrent(before);
}
