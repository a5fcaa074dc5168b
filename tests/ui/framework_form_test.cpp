#include "framework_support.h"
#include "ui/framework/maintextbox.h"

#include "core/profile.h"

#include <QMdiSubWindow>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

class TaxForm : public MainFormModal {
public:
    explicit TaxForm(const QString& name, const QString& caption = QStringLiteral("Daň z příjmu"))
    {
        makeTaxForm();
        setName(name);
        setCaption(caption);
        resize(400, 300);
    }
};

class FixedDialog : public MainFormModal {
public:
    FixedDialog()
    {
        setModal(false);
        setName(QStringLiteral("PICK"));
        setBorderStyle(BorderStyle::FixedDialog);
        resize(300, 200);
    }
};

QByteArray positionLine(const TestApp& t, const char* key)
{
    for (const QByteArray& line : t.iniBytes().split('\n'))
        if (line.startsWith(key))
            return line.trimmed();
    return {};
}

}  // namespace

TEST(FrameworkForm, ComesBackWhereItWasLeft)
{
    TestApp t;
    MainWindow main;
    auto* form = openForm<TaxForm>(QStringLiteral("DAN"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(form->parentWidget())) << "lives in the work area";
    // The user drags and resizes the window.
    auto* sub = static_cast<QMdiSubWindow*>(form->parentWidget());
    sub->move(45, 120);
    form->setWindowSize(800, 600);
    EXPECT_EQ(form->windowRect(), QRect(45, 120, 800, 600));
    form->release();
    flushDeletes();
    EXPECT_EQ(positionLine(t, "DAN="), "DAN=120,45,800,600");

    auto* again = openForm<TaxForm>(QStringLiteral("DAN"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowRect(), QRect(45, 120, 800, 600));
    again->release();
    flushDeletes();
}

TEST(FrameworkForm, FixedBorderKeepsItsSize)
{
    TestApp t;
    ASSERT_TRUE(veld::core::writePrivateProfileString("WindowPositions", "PICK", "30,40,900,700", t.ini()));
    auto* form = openForm<FixedDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowRect(), QRect(40, 30, 300, 200));
    form->release();
    flushDeletes();
}

TEST(FrameworkForm, EdgeRulesOfTheStoredPlace)
{
    TestApp t;
    // Only 19 characters are read: the height is the "1" before the cut.
    ASSERT_TRUE(veld::core::writePrivateProfileString("WindowPositions", "BIG", "10000,10000,10000,10000", t.ini()));
    auto* big = openForm<TaxForm>(QStringLiteral("BIG"));
    EXPECT_EQ(big->windowRect(), QRect(10000, 10000, 10000, 1));
    // Partly outside the top and left edges: stored as 0.
    big->setWindowPlace(-20, -35);
    big->setWindowSize(500, 400);
    big->release();
    flushDeletes();
    EXPECT_EQ(positionLine(t, "BIG="), "BIG=0,0,500,400");

    // Negative numbers edited by hand are restored as they are.
    ASSERT_TRUE(veld::core::writePrivateProfileString("WindowPositions", "NEG", "-5,-7,300,200", t.ini()));
    auto* neg = openForm<TaxForm>(QStringLiteral("NEG"));
    EXPECT_EQ(neg->windowRect(), QRect(-7, -5, 300, 200));
    neg->release();
    flushDeletes();

    // No entry: the window stays where its design puts it.
    auto* none = openForm<TaxForm>(QStringLiteral("NONE"));
    none->setWindowPlace(11, 12);
    const QRect placed = none->windowRect();
    none->restoreWindowPos(QStringLiteral("MISSING"));
    EXPECT_EQ(none->windowRect(), placed);
    none->release();
    flushDeletes();
}

TEST(FrameworkForm, WithoutTheApplicationObjectNothingIsReadOrWritten)
{
    QTemporaryDir dir;
    ASSERT_EQ(Application::instance(), nullptr);
    auto* form = openForm<TaxForm>(QStringLiteral("DATADIR"));
    ASSERT_NE(form, nullptr);
    form->release();
    flushDeletes();
    EXPECT_FALSE(QFile::exists(dir.filePath("ORVESTA.INI")));
}

TEST(FrameworkForm, OknoBarsAndTheCount)
{
    TestApp t;
    MainWindow main;
    auto& menu = t.app->windowMenu();
    auto* dan = openForm<TaxForm>(QStringLiteral("DAN"), QStringLiteral("Daň z příjmu fyzických osob"));
    auto* pril = openForm<TaxForm>(QStringLiteral("DPRIL1"),
                                   QStringLiteral("Daň z příjmu fyzických osob - příloha č.1"));
    ASSERT_EQ(menu.bars().size(), 2u);
    EXPECT_EQ(menu.bars()[0].number, 1);
    EXPECT_EQ(menu.bars()[1].number, 2);
    EXPECT_EQ(t.app->formInstanceCount(), 2);

    dan->release();
    flushDeletes();
    ASSERT_EQ(menu.bars().size(), 1u);
    EXPECT_EQ(menu.bars()[0].prompt, "Daň z příjmu fyzických osob - příloha č.1");
    EXPECT_EQ(t.app->formInstanceCount(), 1);

    // After a system bar the number is the count of bars plus one.
    menu.addSystemBar(-1, QStringLiteral("Uspořádat"));
    auto* third = openForm<TaxForm>(QStringLiteral("SOC"), QStringLiteral("Sociální pojištění"));
    EXPECT_EQ(menu.bars().back().number, 3);
    third->release();
    pril->release();
    flushDeletes();
    EXPECT_EQ(t.app->formInstanceCount(), 0);

    // A window that never registered lowers nothing below 0.
    auto* start = new MainForm;
    start->release();
    flushDeletes();
    EXPECT_EQ(t.app->formInstanceCount(), 0);
}

TEST(FrameworkForm, ChoosingAnOknoBarBringsTheFormForward)
{
    TestApp t;
    MainWindow main;
    auto* a = openForm<TaxForm>(QStringLiteral("DAN"), QStringLiteral("A"));
    auto* b = openForm<TaxForm>(QStringLiteral("SOC"), QStringLiteral("B"));
    EXPECT_EQ(main.area->activeSubWindow(), b->parentWidget());
    t.app->windowMenu().choose(0);
    EXPECT_EQ(main.area->activeSubWindow(), a->parentWidget());
    a->release();
    b->release();
    flushDeletes();
}

TEST(FrameworkForm, FormNumberByName)
{
    auto* first = openForm<TaxForm>(QStringLiteral("dan"));
    auto* viewer = openForm<TaxForm>(QStringLiteral("POUCENI"));
    const int base = MainForm::formNumber(QStringLiteral("dan"));
    ASSERT_GT(base, 0);
    EXPECT_EQ(MainForm::formNumber(QStringLiteral(" pouceni ")), base + 1);
    EXPECT_EQ(MainForm::formNumber(QString()), 0);
    EXPECT_EQ(MainForm::formNumber(QStringLiteral("nothing")), 0);
    viewer->release();
    EXPECT_EQ(MainForm::formNumber(QStringLiteral("pouceni")), 0);
    first->release();
    flushDeletes();
}

TEST(FrameworkForm, EscClosesAtOnceWhileABoxIsEdited)
{
    TestApp t;
    auto* form = openForm<TaxForm>(QStringLiteral("DAN"));
    auto* box = new MainTextBox(form);
    int leaves = 0;
    box->setLeaveHandler([&] { ++leaves; });
    box->show();
    QApplication::setActiveWindow(form);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, "12");
    QPointer<MainForm> alive(form);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(form->isReleased());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(leaves, 1) << "the edited box was left before the window closed";
    EXPECT_EQ(t.app->formInstanceCount(), 0);
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
}

TEST(FrameworkForm, ModalWindowHandsBackURetVal)
{
    class Picker : public MainFormModal {
    public:
        Picker() { setName(QStringLiteral("DATADIR")); }
    };
    auto* picker = new Picker;
    QTimer::singleShot(0, picker, [picker] {
        picker->setURetVal(QStringLiteral("FIRMA"));
        picker->release();
    });
    EXPECT_EQ(picker->exec().toString(), "FIRMA");
    flushDeletes();

    auto* escaped = new Picker;
    QTimer::singleShot(0, escaped, [escaped] { QTest::keyClick(escaped, Qt::Key_Escape); });
    EXPECT_EQ(escaped->exec(), QVariant(false));
    flushDeletes();
}

TEST(FrameworkForm, ALoadThatMetAnErrorKeepsTheWindowFromOpening)
{
    TestApp t;
    class Broken : public MainFormModal {
    public:
        Broken() { setName(QStringLiteral("BROKEN")); }
        void dataPath() override { setHadError(true); }
    };
    EXPECT_EQ(openForm<Broken>(), nullptr);
    EXPECT_EQ(t.app->formInstanceCount(), 0);
    EXPECT_TRUE(t.app->windowMenu().bars().empty());
    EXPECT_EQ(MainForm::formNumber(QStringLiteral("BROKEN")), 0);
}
