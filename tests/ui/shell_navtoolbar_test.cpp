// The navigation toolbar "Pomůcky" in the running program: shown with a list
// window, its place kept in ORVESTA.INI of the program folder.

#include "shell_support.h"

#include "core/profile.h"
#include "dbf/pathcase.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/maintoolbar.h"

using namespace veld::ui;
using namespace veld::ui::test;
using veld::dbf::FieldDef;
using veld::dbf::Table;
using veld::dbf::TableSet;

TEST(ShellNavToolBar, ShownWithAListAndItsFloatingPlaceKept)
{
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    QTemporaryDir tables;
    Table::create(tables.filePath("SKLAD.DBF"), {FieldDef::character("NAZEV", 10)})->append();
    bool shown = false, gone = false, again = false;
    QPoint placeAgain;
    run.whileRunning = [&](shell::MainApplication& app) {
        TableSet set;
        set.use(tables.filePath("SKLAD.DBF"), "SKLAD");
        QMainWindow& screen = app.screen();
        const QPoint origin = screen.mapToGlobal(QPoint(0, 0));
        onNextModal([&](QWidget* modal) {
            auto* bar = qobject_cast<MainToolBar*>(app.oToolBar());
            shown = bar && bar->isVisible() && bar->windowTitle() == "Pomůcky";
            if (bar)
                bar->floatAt(QRect(70, 50, 320, 40));
            static_cast<MainForm*>(modal)->release();
        });
        (new MainFormListBox(&screen, set, "SKLAD", "SKLAD_FILE"))->exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gone = app.oToolBar() == nullptr;
        onNextModal([&](QWidget* modal) {
            auto* bar = qobject_cast<MainToolBar*>(app.oToolBar());
            again = bar && bar->dockPosition() == -1;
            if (bar)
                placeAgain = bar->geometry().topLeft() - origin;
            static_cast<MainForm*>(modal)->release();
        });
        (new MainFormListBox(&screen, set, "SKLAD", "SKLAD_FILE"))->exec();
    };
    run.start();
    ASSERT_TRUE(run.reachedWait);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(gone) << "released with the last list";
    EXPECT_TRUE(again);
    EXPECT_EQ(placeAgain, QPoint(70, 50));
    const QString value = veld::core::getPrivateProfileString("WindowPositions", "Pomůcky", {}, 100,
                                                              program.folder("ORVESTA.INI"));
    EXPECT_TRUE(value.startsWith("50,70,")) << value.toStdString();
}

// A pick list is modal: the toolbar beside it, docked in the main window or
// floating, still takes a real click and acts on the list.
TEST(ShellNavToolBar, TakesARealClickWhileAModalListIsOpen)
{
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    QTemporaryDir tables;
    Table::create(tables.filePath("SKLAD.DBF"), {FieldDef::character("NAZEV", 10)})->append();
    int saved = 0;
    bool dockedAgain = false;
    run.whileRunning = [&](shell::MainApplication& app) {
        TableSet set;
        set.use(tables.filePath("SKLAD.DBF"), "SKLAD");
        for (const bool floating : {false, true}) {
            onNextModal([&](QWidget* modal) {
                auto* bar = qobject_cast<MainToolBar*>(app.oToolBar());
                ASSERT_NE(bar, nullptr);
                if (floating)
                    bar->floatAt(QRect(70, 50, 600, 40));  // wide enough to show every button
                QTest::qWait(20);
                const int before = int(user.notices.events().size());
                MainButtonTool* button = bar->button("cmdSaveGrid");
                ASSERT_TRUE(button->isVisible());
                QWidget* top = button->window();
                QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
                QCoreApplication::processEvents();
                for (int i = before; i < int(user.notices.events().size()); ++i)
                    if (user.notices.events()[i].text == "Nastavení mřížky uloženo...")
                        ++saved;
                static_cast<MainForm*>(modal)->release();
            });
            (new MainFormListBox(&app.screen(), set, "SKLAD", "SKLAD_FILE"))->exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The docked place is the one kept while it floated for the modal list.
        onNextModal([&](QWidget* modal) {
            auto* bar = qobject_cast<MainToolBar*>(app.oToolBar());
            bar->dockAt(2);
            static_cast<MainForm*>(modal)->release();
        });
        (new MainFormListBox(&app.screen(), set, "SKLAD", "SKLAD_FILE"))->exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        onNextModal([&](QWidget* modal) {
            auto* bar = qobject_cast<MainToolBar*>(app.oToolBar());
            dockedAgain = bar && bar->dockPosition() == 2;
            static_cast<MainForm*>(modal)->release();
        });
        (new MainFormListBox(&app.screen(), set, "SKLAD", "SKLAD_FILE"))->exec();
    };
    run.start();
    ASSERT_TRUE(run.reachedWait);
    EXPECT_EQ(saved, 2) << "docked and floating, the click reached the button";
    EXPECT_TRUE(veld::dbf::findFileNoCase(program.path(), "CGRID.DBF").size() > 0);
    EXPECT_TRUE(dockedAgain);
    EXPECT_EQ(veld::core::getPrivateProfileString("WindowPositions", "Pomůcky", {}, 100, program.folder("ORVESTA.INI")),
              "2");
}
