// A tax form opened through the shell stands over the start screen, also
// when its instruction table is missing (said once, not once per box).
#include "shell_support.h"

#include "core/schema/veld2017.h"
#include "ui/forms/dan/dan.h"
#include "ui/shell/formregistry.h"
#include "ui/shell/startform.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

TEST(ShellFormOpen, ThePersonalReturnStandsOverTheStartScreen)
{
    ProgramFolder program;
    const QString data = program.make("FIRMA");
    veld::core::schema::VELD2017(data, {});
    User user;
    ScopedForm dan("dan", [] { return forms::newDanForm(); });
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    run.whileRunning = [&](MainApplication& app) {
        StartForm* start = StartForm::instance();
        ASSERT_NE(start, nullptr);
        app.DoForm("dan");
        QCoreApplication::processEvents();
        const int n = MainForm::formNumber("DAN");
        ASSERT_GT(n, 0);
        MainForm* form = MainForm::openForms()[size_t(n - 1)];
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(start->isVisible());
        EXPECT_GE(form->width(), 600);
        EXPECT_GE(form->height(), 400);
        QWidget* viewport = MainForm::mdiArea()->viewport();
        EXPECT_TRUE(viewport->rect().contains(sub->geometry())) << sub->geometry().x();
        QWidget* hit = viewport->childAt(sub->geometry().center());
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == sub || sub->isAncestorOf(hit));
        EXPECT_EQ(MainForm::mdiArea()->activeSubWindow(), sub);
        int instructionBoxes = 0;
        int tipBoxes = 0;
        for (const auto& c : user.boxes.calls()) {
            instructionBoxes += c.text.contains("POUCENI.DBF neexistuje") ? 1 : 0;
            tipBoxes += c.text.contains("setallprop") ? 1 : 0;
        }
        EXPECT_EQ(instructionBoxes, 1);
        EXPECT_EQ(tipBoxes, 0);
        form->release();
        flushReleased();
    };
    run.start();
    EXPECT_TRUE(run.reachedWait);
}
