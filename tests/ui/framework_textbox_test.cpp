#include "framework_support.h"
#include "ui/framework/control.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainpageframe.h"
#include "dbf/field.h"
#include "ui/framework/fieldtext.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"
#include "ui/notice.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

// A window with three boxes in a column and a toolbar button.
struct BoxForm {
    // Boxes bound to names no table holds: their writes are reported, answered here.
    QuietErrors errors;
    MainFormModal* form = new MainFormModal;
    MainTextBox* first = new MainTextBox;
    MainTextBox* second = new MainTextBox;
    MainEditBox* memo = new MainEditBox;
    QToolBar* toolbar = new QToolBar;
    QAction* print = toolbar->addAction(QStringLiteral("Tisk"));
    BoxForm()
    {
        form->setModal(false);
        form->setName(QStringLiteral("BOXES"));
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(toolbar);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(memo);
        first->setObjectName(QStringLiteral("txtFirst"));
        second->setObjectName(QStringLiteral("txtSecond"));
        form->startUp();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    ~BoxForm()
    {
        form->release();
        flushDeletes();
    }
};

QColor base(QWidget* w) { return w->palette().color(QPalette::Base); }

}  // namespace

TEST(FrameworkTextBox, LightYellowWhileFocusedWhiteWhenLeft)
{
    BoxForm f;
    f.first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(base(f.first), QColor(250, 255, 210));
    EXPECT_EQ(base(f.second), QColor(255, 255, 255));
    QTest::keyClick(f.first, Qt::Key_Tab);
    EXPECT_TRUE(f.second->hasFocus());
    EXPECT_EQ(base(f.first), QColor(255, 255, 255));
    EXPECT_EQ(base(f.second), QColor(250, 255, 210));
}

TEST(FrameworkTextBox, WholeContentSelectedOnEveryEntry)
{
    BoxForm f;
    f.first->setValue(Value(QStringLiteral("Novák")));
    f.second->setValue(Value(QStringLiteral("Praha")));
    f.second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.second, Qt::Key_Backtab);
    ASSERT_TRUE(f.first->hasFocus());
    EXPECT_EQ(f.first->selectedText(), "Novák");
    // Entered by a click in the middle of the text.
    QTest::mouseClick(f.second, Qt::LeftButton, {}, QPoint(10, f.second->height() / 2));
    ASSERT_TRUE(f.second->hasFocus());
    EXPECT_EQ(f.second->selectedText(), "Praha");
    // Typing replaces the whole content.
    QTest::keyClicks(f.second, "Brno");
    EXPECT_EQ(f.second->text(), "Brno");
}

TEST(FrameworkTextBox, DateKeys)
{
    BoxForm f;
    f.first->setValue(Value(QDate()));
    f.first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.first->text(), "  .  .    ");
    EXPECT_TRUE(f.first->selectedText().isEmpty()) << "date boxes do not select on entry";
    QTest::keyClick(f.first, Qt::Key_Space);
    EXPECT_EQ(f.first->value(), Value(QDate::currentDate()));

    struct {
        QDate from;
        char key;
        const char* shown;
    } cases[] = {
        {QDate(2017, 12, 31), '+', "01.01.2018"},
        {QDate(2016, 3, 1), '-', "29.02.2016"},
        {QDate(1999, 12, 31), '+', "01.01.2000"},
    };
    for (const auto& c : cases) {
        f.first->setValue(Value(c.from));
        QTest::keyClick(f.first, c.key);
        EXPECT_EQ(f.first->text(), QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(f.first->value(), Value(QDate(2000, 1, 1)));

    // A date-time box: one second, not one day.
    f.second->setValue(Value(QDateTime(QDate(2017, 12, 31), QTime(23, 59, 59))));
    f.second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.second, '+');
    EXPECT_EQ(f.second->value().dateTime(), QDateTime(QDate(2018, 1, 1), QTime(0, 0, 0)));
    QTest::keyClick(f.second, '-');
    QTest::keyClick(f.second, '-');
    EXPECT_EQ(f.second->text(), "31.12.2017 23:59");
}

// A press and release of the left button at a place of the box, as the
// window system delivers it to the box's window.
static void clickAt(QWidget* box, QPoint at)
{
    QWidget* top = box->window();
    const QPoint inTop = box->mapTo(top, at);
    QTest::mouseMove(top->windowHandle(), inTop);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, inTop);
    QCoreApplication::processEvents();
}

TEST(FrameworkTextBox, TypedDatesInTheMask)
{
    BoxForm f;
    f.first->setValue(Value(QDate()));
    f.first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.first, "150317");
    EXPECT_EQ(f.first->text(), "15.03.17  ");
    QTest::keyClick(f.first, Qt::Key_Tab);
    EXPECT_EQ(f.first->value(), Value(QDate(2017, 3, 15)));
    EXPECT_EQ(f.first->text(), "15.03.2017");

    // A date that does not exist is refused with the bell and a notice that
    // names it; what was typed stays to be put right, nothing is taken.
    RecordingNotices notices;
    ServiceOverride<Notices> use(notices);
    f.first->setFocus(Qt::TabFocusReason);
    f.first->selectAll();
    QTest::keyClicks(f.first, "31022017");
    QTest::keyClick(f.first, Qt::Key_Tab);
    EXPECT_TRUE(f.first->hasFocus());
    EXPECT_EQ(f.first->text(), "31.02.2017");
    EXPECT_EQ(f.first->value(), Value(QDate(2017, 3, 15)));
    EXPECT_EQ(notices.bells(), 1);
    ASSERT_FALSE(notices.events().isEmpty());
    EXPECT_EQ(notices.events().back().text,
              QStringLiteral("Neplatné datum „31.02.2017“. Zadejte den, měsíc a rok, např. 15.03.2017."));
    // Put right, it is taken.
    f.first->selectAll();
    QTest::keyClicks(f.first, "28.02.2017");
    QTest::keyClick(f.first, Qt::Key_Tab);
    EXPECT_FALSE(f.first->hasFocus());
    EXPECT_EQ(f.first->value(), Value(QDate(2017, 2, 28)));
}

// A click into an empty date box, in its middle or at its left edge, and
// the date typed: what is typed is what is entered, with four-digit years
// shown; a two-digit year is read by the box's century rule.
TEST(FrameworkTextBox, DatesTypedAfterAClickIntoTheBox)
{
    BoxForm f;
    f.second->setBirthDates(2017);
    struct Case {
        const char* typed;
        bool birth;
        QDate stored;
        const char* shown;
    };
    const Case cases[] = {
        {"15.03.2017", false, QDate(2017, 3, 15), "15.03.2017"},
        {"15032017", false, QDate(2017, 3, 15), "15.03.2017"},
        {"150317", false, QDate(2017, 3, 15), "15.03.2017"},
        {"01.11.2017", false, QDate(2017, 11, 1), "01.11.2017"},
        {"01.01.15", false, QDate(2015, 1, 1), "01.01.2015"},
        {"010116", false, QDate(2016, 1, 1), "01.01.2016"},
        {"1.2.17", false, QDate(2017, 2, 1), "01.02.2017"},
        {"31.12.53", false, QDate(2053, 12, 31), "31.12.2053"},
        {"01.01.54", false, QDate(1954, 1, 1), "01.01.1954"},
        {"12041950", true, QDate(1950, 4, 12), "12.04.1950"},
        {"120450", true, QDate(1950, 4, 12), "12.04.1950"},
        {"12.4.1931", true, QDate(1931, 4, 12), "12.04.1931"},
        {"311217", true, QDate(2017, 12, 31), "31.12.2017"},
        {"010118", true, QDate(1918, 1, 1), "01.01.1918"},
        {"010116", true, QDate(2016, 1, 1), "01.01.2016"},
    };
    for (const Case& c : cases) {
        MainTextBox* box = c.birth ? f.second : f.first;
        for (const int x : {box->width() / 2, 2}) {
            const std::string at = std::string(c.typed) + (x == 2 ? " at the left edge" : " in the middle");
            f.memo->setFocus(Qt::TabFocusReason);
            box->setValue(Value(QDate()));
            clickAt(box, QPoint(x, box->height() / 2));
            ASSERT_TRUE(box->hasFocus()) << at;
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_FALSE(box->hasFocus()) << at;
            EXPECT_EQ(box->value(), Value(c.stored)) << at;
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << at;
        }
    }
}

TEST(FrameworkTextBox, CountdownOfTheCharactersLeft)
{
    BoxForm f;
    RecordingNotices notices;
    ServiceOverride<Notices> use(notices);
    f.first->setMaxLengthLimit(36);
    f.first->setPocetZnaku(true);
    f.first->setValue(Value(QString(30, u'a')));
    f.first->setFocus(Qt::TabFocusReason);
    f.first->end(false);
    QTest::keyClick(f.first, 'b');
    ASSERT_EQ(notices.events().size(), 1);
    EXPECT_EQ(notices.events().back().text, "Do konce řádku zbývá   5 znaků...");
    EXPECT_EQ(notices.events().back().kind, RecordingNotices::Kind::NoWait);
    EXPECT_EQ(notices.bells(), 0);
    QTest::keyClicks(f.first, "cdef");
    EXPECT_EQ(notices.events().back().text, "Do konce řádku zbývá   1 znaků...");
    EXPECT_EQ(notices.bells(), 0);
    QTest::keyClick(f.first, 'g');
    EXPECT_EQ(f.first->text().size(), 36);
    EXPECT_EQ(notices.events().back().text, "Do konce řádku zbývá   0 znaků...");
    EXPECT_EQ(notices.bells(), 1);
    // Blanks around the text do not count.
    f.first->setText(QString());
    QTest::keyClicks(f.first, "  x");
    EXPECT_EQ(notices.events().back().text, "Do konce řádku zbývá  35 znaků...");

    // PocetZnaku without a maximum length shows nothing.
    const auto before = notices.events().size();
    f.second->setPocetZnaku(true);
    f.second->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.second, "abc");
    EXPECT_EQ(notices.events().size(), before);
}

TEST(FrameworkTextBox, LeavingSetsLastFieldAnEditBoxDoesNot)
{
    BoxForm f;
    f.first->setControlSource(QStringLiteral("d15a"));
    f.second->setControlSource(QStringLiteral("_dan.t_1_11"));
    f.first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.form->lastField(), "");
    QTest::keyClick(f.first, Qt::Key_Tab);
    EXPECT_EQ(f.form->lastField(), "d15a");
    QTest::keyClick(f.second, Qt::Key_Tab);
    EXPECT_EQ(f.form->lastField(), "_dan.t_1_11");
    ASSERT_TRUE(f.memo->hasFocus());
    QTest::keyClick(f.memo, Qt::Key_Tab);
    EXPECT_EQ(f.form->lastField(), "_dan.t_1_11") << "an edit box left leaves LastField alone";
}

TEST(FrameworkTextBox, LeaveHandlerOnTabEnterAndClickChangedOrNot)
{
    QStringList ran;  // outlives the form, whose closing leaves the box once more
    BoxForm f;
    f.first->setLeaveHandler([&] { ran << QStringLiteral("first:") + f.first->text(); });
    f.second->setLeaveHandler([&] { ran << QStringLiteral("second:") + f.second->text(); });
    f.first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.first, Qt::Key_Tab);                       // unchanged
    QTest::keyClicks(f.second, "12");
    QTest::keyClick(f.second, Qt::Key_Return);                   // Enter moves on
    EXPECT_TRUE(f.memo->hasFocus());
    QTest::mouseClick(f.first, Qt::LeftButton);
    QTest::mouseClick(f.second, Qt::LeftButton);                 // a click elsewhere
    EXPECT_EQ(ran, QStringList({"first:", "second:12", "first:"}));
}

TEST(FrameworkTextBox, ToolbarButtonCommitsTheFocusedBoxFirst)
{
    QStringList order;
    BoxForm f;
    f.first->setControlSource(QStringLiteral("d31"));
    f.first->setLeaveHandler([&] { order << QStringLiteral("leave:") + f.first->text(); });
    QObject::connect(f.print, &QAction::triggered, [&] {
        order << QStringLiteral("print:") + f.form->lastField();
    });
    f.first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.first, "500");
    QWidget* button = f.toolbar->widgetForAction(f.print);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(order, QStringList({"leave:500", "print:d31"}));
    EXPECT_TRUE(f.first->hasFocus()) << "the box keeps the focus";
}

TEST(FrameworkTextBox, PageChangeLeavesTheBoxBeforeThePageIsEntered)
{
    QStringList order;
    auto* form = new MainFormModal;
    form->setModal(false);
    auto* frame = new MainPageFrame(form, 3);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(frame);
    auto* box = new MainTextBox(frame->page(0));
    auto* other = new MainTextBox(frame->page(1));
    box->setLeaveHandler([&] { order << QStringLiteral("leave"); });
    QObject::connect(frame->page(1), &MainPage::entered, [&] { order << QStringLiteral("entered"); });
    form->startUp();
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
    box->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(frame->tabBar(), Qt::LeftButton, {}, frame->tabBar()->tabRect(1).center());
    EXPECT_EQ(frame->activePage(), 1);
    EXPECT_EQ(order, QStringList({"leave", "entered"}));
    EXPECT_TRUE(other->hasFocus());
    form->release();
    flushDeletes();
}

TEST(FrameworkTextBox, SwitchingToAnotherFormOfTheWorkAreaLeavesTheBox)
{
    QuietErrors errors;
    MainWindow main;
    QApplication::setActiveWindow(&main.window);
    auto* a = new MainFormModal;
    a->makeTaxForm();
    auto* boxA = new MainTextBox(a);
    auto* b = new MainFormModal;
    b->makeTaxForm();
    auto* boxB = new MainTextBox(b);
    int leftA = 0;
    boxA->setLeaveHandler([&] { ++leftA; });
    a->startUp();
    b->startUp();
    boxA->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(boxA->hasFocus());
    leftA = 0;
    main.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    boxB->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(leftA, 1);
    a->release();
    b->release();
    flushDeletes();
}

TEST(FrameworkTextBox, ANumberFieldsWidthBoundsWhatCanBeTyped)
{
    BoxForm f;
    const struct {
        veld::dbf::FieldDef field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {veld::dbf::FieldDef::numeric("MESICE", 2), "123", "12"},
        {veld::dbf::FieldDef::numeric("CASTKA", 10, 2), "-1234567,891", "-1234567,8"},
        {veld::dbf::FieldDef::numeric("CASTKA", 10), "12345678901", "1234567890"},
    };
    for (const auto& c : cases) {
        f.first->setShape(FieldShape::forField(c.field));
        f.first->setFocus(Qt::TabFocusReason);
        f.first->selectAll();
        QTest::keyClicks(f.first, c.typed);
        EXPECT_EQ(f.first->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(FrameworkTextBox, TheContextMenusEditEntriesKeepTheMask)
{
    BoxForm f;
    f.first->setEditMask(QStringLiteral("999"));
    f.first->setValue(Value(veld::dbf::Decimal(5)));
    f.first->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText(QStringLiteral("1a2"));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), f.first->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(f.first, &menuKey);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
            paste = a;
    ASSERT_NE(paste, nullptr);
    menu->close();
    paste->trigger();
    EXPECT_EQ(f.first->text(), "125") << "typed over from the cursor, the letter refused as the mask refuses it";
    f.first->setReadOnly(true);
    f.first->selectAll();
    f.first->paste();
    f.first->cut();
    EXPECT_EQ(f.first->text(), "125");
}
