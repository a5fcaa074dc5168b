// The navigation toolbar "Pomůcky" in the running program: shown with a list
// window, its place kept in ORVESTA.INI of the program folder.

#include "shell_support.h"

#include "core/profile.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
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
