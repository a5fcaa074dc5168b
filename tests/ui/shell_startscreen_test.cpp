// The start screen: its list bar of the eleven forms, opening a form or
// bringing the open one forward, and the date.

#include "shell_support.h"

#include "ui/shell/formregistry.h"
#include "ui/shell/listbar.h"
#include "ui/shell/startform.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

void whileRunning(const std::function<void(MainApplication&, StartForm&)>& steps)
{
    whileWaitingOnFirma([&](MainApplication& app) {
        ASSERT_NE(StartForm::instance(), nullptr);
        steps(app, *StartForm::instance());
    });
}

}  // namespace

TEST(ShellStartScreen, FourFoldersElevenItems)
{
    whileRunning([](MainApplication&, StartForm& start) {
        ListBar* bar = start.listBar();
        EXPECT_EQ(bar->folderscount, 4);
        EXPECT_EQ(start.caption(), "Základní nabídka");
        const char* headers[] = {"&Daně", "&OSSZ a VZP", "&Srážková daň", "&Závisla činnost"};
        const int items[] = {5, 2, 1, 3};
        ASSERT_EQ(bar->folderscount, 4);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(bar->folder(i)->folderheader->text(), headers[i - 1]);
            EXPECT_EQ(bar->folder(i)->itemscount, items[i - 1]);
        }
        CoolButton* first = bar->folder("folder4")->button(1);
        EXPECT_EQ(first->caption(), "Závislá činnost");
        EXPECT_EQ(first->iconFile(), "zavcinn.bmp");
        EXPECT_EQ(bar->folder("folder1")->button(1)->iconToolTip(), "Daň z příjmu fyzických osob...");
        EXPECT_EQ(bar->height(), start.height() - 2);
        EXPECT_EQ(start.pos(), QPoint(0, 0));
    });
}

TEST(ShellStartScreen, ItemsOfFormsNotInstalledAreDisabled)
{
    ScopedForm danzam("danzam", [] { return new ShellTaxForm("DANZAM", "Přehled o počtu zaměstnanců"); });
    whileRunning([](MainApplication&, StartForm& start) {
        EXPECT_TRUE(start.listBar()->folder("folder4")->button(2)->isEnabled());
        EXPECT_FALSE(start.listBar()->folder("folder4")->button(3)->isEnabled());
        EXPECT_FALSE(start.listBar()->folder("folder1")->button(1)->isEnabled());
    });
}

TEST(ShellStartScreen, AClickOpensTheFormOrBringsTheOpenOneForward)
{
    ScopedForm danzam("danzam", [] { return new ShellTaxForm("DANZAM", "Přehled o počtu zaměstnanců"); });
    ScopedForm prilz("prilz", [] { return new ShellTaxForm("PRILZ", "Příloha k vyúčtování daně ze závislé činnosti"); });
    whileRunning([](MainApplication& app, StartForm& start) {
        start.listbarclick("folder4", 2);
        const int n = MainForm::formNumber("DANZAM");
        ASSERT_GT(n, 0);
        MainForm* form = MainForm::openForms()[size_t(n - 1)];
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(sub, nullptr);
        sub->showMinimized();
        start.listbarclick("folder4", 2);
        EXPECT_EQ(app.nFormInstanceCount(), 1) << "no second window";
        EXPECT_FALSE(sub->isMinimized()) << "restored";

        start.listbarclick("folder4", 3);
        EXPECT_GT(MainForm::formNumber("PRILZ"), 0);
        EXPECT_EQ(app.nFormInstanceCount(), 2);

        const auto before = MainForm::openForms().size();
        start.listbarclick("folder4", 4);
        start.listbarclick("folder9", 1);
        EXPECT_EQ(MainForm::openForms().size(), before) << "a pair outside the table does nothing";
    });
}

TEST(ShellStartScreen, DateLabelShowsTheWeekdayAndTheDate)
{
    EXPECT_EQ(startDateText(QDate(2017, 1, 2)), "Pondělí  02.01.17");
    EXPECT_EQ(startDateText(QDate(2018, 3, 31)), "Sobota  31.03.18");
    FixedClock clock(QDateTime(QDate(2017, 4, 3), QTime(8, 0)));
    ServiceOverride<Clock> useClock(clock);
    whileRunning([](MainApplication&, StartForm& start) { EXPECT_EQ(start.dateLabel()->text(), "Pondělí  03.04.17"); });
}

TEST(ShellStartScreen, StaysBehindTheFormsAndTakesTheWorkArea)
{
    ScopedForm dan("dan", [] { return new ShellTaxForm("DAN", "Daň z příjmu fyzických osob"); });
    whileRunning([](MainApplication& app, StartForm& start) {
        QWidget* area = app.screen().workArea()->viewport();
        EXPECT_EQ(start.parentWidget(), area);
        EXPECT_EQ(start.size(), area->size());
        app.DoForm("dan");
        const auto children = area->children();
        const qsizetype startAt = children.indexOf(&start);
        for (QObject* c : children) {
            if (qobject_cast<QMdiSubWindow*>(c)) {
                EXPECT_GT(children.indexOf(c), startAt) << "forms stack over the start screen";
            }
        }
        EXPECT_EQ(app.nFormInstanceCount(), 1) << "the start screen is not counted";
    });
}
