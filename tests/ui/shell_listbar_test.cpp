// The list bar: folders that fit, their stacking, scrolling, hover and press,
// and the two button styles.

#include "ui_test_main.h"

#include "ui/shell/listbar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace veld::ui::shell;

namespace {

struct Bar {
    QWidget host;
    ListBar* bar = new ListBar(&host);
    explicit Bar(int height, int width = 120)
    {
        host.resize(width, height);
        bar->setGeometry(0, 0, width, height);
    }
    ListBarFolder* folder(int i) const { return bar->folder(i); }
};

// The pointer as the hover timer and onmouseout see it, for the length of a scope.
struct Pointer {
    std::function<QPoint()> previous = IsMouseOut::pointerPosition();
    QPoint at;
    Pointer() { IsMouseOut::pointerPosition() = [this] { return at; }; }
    ~Pointer() { IsMouseOut::pointerPosition() = previous; }
    void over(QWidget* w) { at = w->mapToGlobal(w->rect().center()); }
};

}  // namespace

TEST(ShellListBar, AFolderFitsWhenItsHeaderAndOneButtonDo)
{
    struct Case {
        int height;
        int accepted;
    } cases[] = {{150, 3}, {152, 4}, {86, 1}, {85, 0}};
    for (const Case& c : cases) {
        Bar b(c.height);
        int accepted = 0;
        for (int i = 1; i <= 4; ++i)
            accepted += b.bar->addfolder(QString("f%1").arg(i), QString("Folder %1").arg(i)) ? 1 : 0;
        EXPECT_EQ(accepted, c.accepted) << c.height;
        EXPECT_EQ(b.bar->folderscount, c.accepted) << c.height;
    }
}

TEST(ShellListBar, OpenFolderStacksFromTheTopTheOthersAtTheBottom)
{
    Bar b(300);
    b.bar->setListbarlocked(true);
    for (int i = 1; i <= 3; ++i)
        b.bar->addfolder(QString("folder%1").arg(i), QString("\\<Folder %1").arg(i));
    b.bar->setListbarlocked(false);
    EXPECT_EQ(b.bar->activefolderindex, 1);
    EXPECT_EQ(b.folder(1)->y(), 0);
    EXPECT_EQ(b.folder(2)->y(), 256);
    EXPECT_EQ(b.folder(3)->y(), 278);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(b.folder(i)->height(), 256);
    EXPECT_EQ(b.folder(1)->folderheader->text(), "&Folder 1");

    b.folder(2)->folderheader->click();
    EXPECT_EQ(b.bar->activefolderindex, 2);
    EXPECT_EQ(b.folder(1)->y(), 0);
    EXPECT_EQ(b.folder(2)->y(), 22);
    EXPECT_EQ(b.folder(3)->y(), 278);

    b.folder(2)->folderheader->click();  // the open one: nothing changes
    EXPECT_EQ(b.folder(2)->y(), 22);
    EXPECT_EQ(b.folder(3)->y(), 278);
}

TEST(ShellListBar, ScrollingShowsTheButtonsThatDoNotFit)
{
    Bar b(200);
    b.bar->addfolder("f", "F");
    ListBarFolder* f = b.folder(1);
    for (int i = 1; i <= 4; ++i)
        b.bar->addfolderitem("f", QString("Item %1").arg(i), "x.bmp", QString("Tip %1").arg(i));
    b.bar->addfolderitem("missing", "Nothing", "x.bmp");
    EXPECT_EQ(f->itemscount, 4);
    EXPECT_EQ(f->firstbutton, 1);
    EXPECT_EQ(f->button(2)->y(), 22 + 64);
    EXPECT_TRUE(f->scrolldn->isVisibleTo(f));
    EXPECT_TRUE(f->scrolldn->isEnabled());
    EXPECT_FALSE(f->scrollup->isEnabled());

    f->scrolldn->click();
    EXPECT_EQ(f->firstbutton, 2);
    EXPECT_EQ(f->button(2)->y(), 22);
    EXPECT_TRUE(f->scrollup->isEnabled());
    EXPECT_TRUE(f->scrolldn->isEnabled());
    f->scrolldn->click();
    EXPECT_EQ(f->firstbutton, 3);
    EXPECT_FALSE(f->scrolldn->isEnabled()) << "the last button fits";
    EXPECT_TRUE(f->scrollup->isVisibleTo(f));
    EXPECT_TRUE(f->scrollup->isEnabled());

    f->scrollup->click();
    f->scrollup->click();
    EXPECT_EQ(f->firstbutton, 1);
    EXPECT_FALSE(f->scrollup->isEnabled());
    EXPECT_EQ(f->scrollup->x(), f->width() - 20);
}

TEST(ShellListBar, PressRaisesTheClickOnceUntilTheMouseMovesAgain)
{
    Bar b(400);
    b.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.host));
    b.bar->addfolder("folder2", "OSSZ a VZP");
    b.bar->addfolderitem("folder2", "Sociální", "soc.bmp", "Sociální pojištění podnikatele...");
    b.bar->addfolderitem("folder2", "Zdravotní", "zdrav.bmp", "Zdravotní pojištění podnikatele...");
    QSignalSpy clicks(b.bar, &ListBar::listbarclick);
    CoolButton* second = b.folder(1)->button(2);
    Pointer pointer;
    pointer.over(second);

    QTest::mouseMove(second);
    EXPECT_EQ(second->look(), CoolButton::Look::Raised);
    QTest::mousePress(second, Qt::LeftButton);
    QTest::mouseRelease(second, Qt::LeftButton);
    EXPECT_EQ(second->look(), CoolButton::Look::Sunken);
    QTest::mousePress(second, Qt::LeftButton);
    QTest::mouseRelease(second, Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toString(), "folder2");
    EXPECT_EQ(clicks[0][1].toInt(), 2);

    QTest::mousePress(second, Qt::RightButton);
    EXPECT_EQ(clicks.size(), 1) << "the right button raises nothing";
    QTest::mouseRelease(second, Qt::RightButton);  // no button stays down for the tests after this one

    QTest::mouseMove(second, QPoint(5, 5));
    EXPECT_EQ(second->look(), CoolButton::Look::Raised);
    QTest::mousePress(second, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 2);
    QTest::mouseRelease(second, Qt::LeftButton);
    EXPECT_EQ(second->Icon->toolTip(), "Zdravotní pojištění podnikatele...");
}

TEST(ShellListBar, HoverTimerFlattensTheButtonTheMouseLeft)
{
    Bar b(400);
    b.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.host));
    b.bar->addfolder("f", "F");
    b.bar->addfolderitem("f", "One", "a.bmp");
    b.bar->addfolderitem("f", "Two", "b.bmp");
    CoolButton* one = b.folder(1)->button(1);
    CoolButton* two = b.folder(1)->button(2);
    Pointer pointer;

    pointer.over(one);
    QTest::mouseMove(one);
    EXPECT_EQ(one->look(), CoolButton::Look::Raised);
    EXPECT_EQ(IsMouseOut::instance().tocheck(), one);
    EXPECT_TRUE(IsMouseOut::instance().isActive());
    EXPECT_EQ(IsMouseOut::instance().interval(), 50);

    // From one button to the next: the first goes flat at once.
    pointer.over(two);
    QTest::mouseMove(two);
    EXPECT_EQ(one->look(), CoolButton::Look::Plain);
    EXPECT_EQ(two->look(), CoolButton::Look::Raised);

    // Off the bar: a tick flattens it and the timer stops.
    pointer.at = b.host.mapToGlobal(QPoint(-50, -50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return two->look() == CoolButton::Look::Plain; }, 5000));
    EXPECT_FALSE(IsMouseOut::instance().isActive());
    EXPECT_EQ(IsMouseOut::instance().tocheck(), nullptr);
}

TEST(ShellListBar, SmallStyleRecreatesEveryButton)
{
    Bar b(300);
    b.bar->addfolder("a", "A");
    b.bar->addfolder("b", "B");
    for (int i = 1; i <= 5; ++i)
        b.bar->addfolderitem("a", QString("A%1").arg(i), QString("a%1.bmp").arg(i), QString("tip a%1").arg(i));
    b.bar->folder(1)->scrolldnClick();
    ASSERT_EQ(b.folder(1)->firstbutton, 2);

    b.bar->setButtonstyle(1);
    ListBarFolder* a = b.folder(1);
    EXPECT_EQ(a->buttonheight, 24);
    EXPECT_EQ(a->firstbutton, 1);
    for (int i = 1; i <= 5; ++i) {
        CoolButton* button = a->button(i);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isSmall());
        EXPECT_EQ(button->height(), 24);
        EXPECT_EQ(button->caption(), QString("A%1").arg(i));
        EXPECT_EQ(button->iconFile(), QString("a%1.bmp").arg(i));
        EXPECT_EQ(button->iconToolTip(), QString("tip a%1").arg(i));
        EXPECT_EQ(button->buttonindex, i);
        EXPECT_EQ(button->y(), 22 + (i - 1) * 24);
    }
    EXPECT_EQ(b.folder(2)->buttonheight, 64) << "an empty folder is not touched";

    b.bar->setButtonstyle(2);
    EXPECT_EQ(b.bar->buttonstyle(), 1);
    EXPECT_TRUE(a->button(1)->isSmall());
}

TEST(ShellListBar, BackColourBecomesTheBorderColourOfTheButtons)
{
    Bar b(300);
    b.bar->addfolder("a", "A");
    b.bar->addfolderitem("a", "A1", "a.bmp");
    b.folder(1)->setBackColor(QColor(10, 20, 30));
    EXPECT_EQ(b.folder(1)->button(1)->borderColor(), QColor(10, 20, 30));
    b.bar->addfolderitem("a", "A2", "a.bmp");
    EXPECT_EQ(b.folder(1)->button(2)->borderColor(), QColor(10, 20, 30));
    b.bar->setButtonstyle(1);
    EXPECT_EQ(b.folder(1)->button(1)->borderColor(), QColor(0, 0, 0)) << "a re-created button keeps the default";
}
