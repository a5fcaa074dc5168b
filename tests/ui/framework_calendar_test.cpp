#include "framework_support.h"
#include "ui/framework/maincalendar.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"
#include "ui/notice.h"

#include <QVBoxLayout>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

struct RangeForm {
    MainFormModal* form = new MainFormModal;
    MainPageFrame* frame = new MainPageFrame(form, 2);
    MainTextBoxOdDo* period = new MainTextBoxOdDo(frame->page(1));
    MainTextBoxDoklOdDo* docs = new MainTextBoxDoklOdDo(frame->page(1));
    MainTextBox* after = new MainTextBox(frame->page(1));
    RangeForm()
    {
        form->setModal(false);
        auto* l = new QVBoxLayout(form);
        l->addWidget(frame);
        auto* p = new QVBoxLayout(frame->page(1));
        p->addWidget(period);
        p->addWidget(docs);
        p->addWidget(after);
        form->startUp();
        frame->setActivePage(1);
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    ~RangeForm()
    {
        form->release();
        flushDeletes();
    }
};

}  // namespace

TEST(FrameworkCalendar, ClickingADayFillsTheFieldAndHides)
{
    RangeForm f;
    EXPECT_EQ(f.period->txtOdData()->value(), Value(QDate::currentDate()));
    auto* button = f.period->findChild<MainButtonDate*>("Mainbuttondate1");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->noReadOnly());
    f.period->txtOdData()->setValue(Value(QDate(2017, 5, 10)));
    button->click();
    auto* ole = qobject_cast<MainOleDate*>(f.form->controlAt("MainPageframe1.Page2.Mainoledate1"));
    ASSERT_NE(ole, nullptr) << "made by the first click";
    EXPECT_TRUE(ole->isVisible());
    EXPECT_EQ(ole->size(), QSize(167, 179));
    EXPECT_EQ(ole->selectedDate(), QDate(2017, 5, 10));
    ole->setSelectedDate(QDate(2017, 5, 20));
    emit ole->clicked(QDate(2017, 5, 20));
    EXPECT_FALSE(ole->isVisible());
    EXPECT_EQ(f.period->txtOdData()->value(), Value(QDate(2017, 5, 20)));
    // The second button shares the calendar.
    f.period->findChild<MainButtonDate*>("Mainbuttondate2")->click();
    EXPECT_EQ(f.form->findChildren<MainOleDate*>().size(), 1);
}

TEST(FrameworkCalendar, RangeChecksRefuseAndKeepTheFocus)
{
    RangeForm f;
    RecordingNotices notices;
    ServiceOverride<Notices> use(notices);
    auto* od = f.period->txtOdData();
    auto* to = f.period->txtDoData();
    od->setValue(Value(QDate(2017, 3, 10)));
    to->setValue(Value(QDate(2017, 3, 9)));
    to->setFocus(Qt::TabFocusReason);
    QTest::keyClick(to, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(to->hasFocus());
    EXPECT_EQ(notices.bells(), 1);
    ASSERT_FALSE(notices.events().isEmpty());
    EXPECT_EQ(notices.events().back().text, "Datum musí být větší než předchozí...");
    to->setValue(Value(QDate(2017, 3, 10)));  // equal dates pass
    QTest::keyClick(to, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(to->hasFocus());

    auto* from = f.docs->txtOd();
    auto* upto = f.docs->txtDo();
    EXPECT_EQ(from->text(), "         0");
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(from, "-1");
    QTest::keyClick(from, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(from->hasFocus());
    EXPECT_EQ(notices.events().back().text, "Vyplňte číslo dokladu...");
    from->selectAll();
    QTest::keyClicks(from, "5");
    QTest::keyClick(from, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(upto->hasFocus());
    QTest::keyClicks(upto, "4");
    QTest::keyClick(upto, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(upto->hasFocus());
    EXPECT_EQ(notices.events().back().text, "Číslo dokladu musí být větší než předchozí...");
    upto->selectAll();
    QTest::keyClicks(upto, "5");
    QTest::keyClick(upto, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(upto->hasFocus()) << "5 to 5 is accepted";
}
