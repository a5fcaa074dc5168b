// The health-insurance overview in the running program on the demo firm: a
// month count the box refuses stays out of the record when the user closes
// the form from the "Soubor" menu; the form stays open with the box entered.
#include "program_support.h"

#include "dbf/table.h"
#include "ui/framework/mainpageframe.h"

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

veld::dbf::Value storedMonths(const DemoProgram& demo)
{
    return veld::dbf::Table::open(demo.data() + "/17DANZDR.DBF")->value(1, QStringLiteral("ZDR4"));
}

TEST(ZdrProgram, ARefusedMonthCountKeepsTheFormOpenWhenClosedFromTheMenu)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    User user;
    runDemo(demo, [&](MainApplication&) {
        ASSERT_TRUE(chooseMenu(QStringLiteral("Formuláře"), QStringLiteral("Zdravotní pojištění podnikatele")));
        auto* form = qobject_cast<TaxForm*>(openForm(QStringLiteral("zdr")));
        ASSERT_NE(form, nullptr);
        MainPageFrame* frame = form->pageFrame();
        userClick(frame->tabBar(), frame->tabBar()->tabRect(1).center());
        ASSERT_EQ(frame->page(frame->activePage())->caption(), "Strana 2a");
        const veld::dbf::Value before = storedMonths(demo);
        clickInto(form, "ZDR4");
        auto* months = qobject_cast<QLineEdit*>(form->control(QStringLiteral("ZDR4")));
        ASSERT_NE(months, nullptr);
        months->selectAll();
        QTest::keyClicks(months, QStringLiteral("14"));
        ASSERT_TRUE(chooseMenu(QStringLiteral("Soubor"), QStringLiteral("Zavřít")));
        flushReleased();
        ASSERT_EQ(openForm(QStringLiteral("zdr")), form);  // still open
        EXPECT_EQ(storedMonths(demo), before);
        EXPECT_TRUE(months->hasFocus());
        months->selectAll();
        QTest::keyClicks(months, QStringLiteral("12"));
        userKey(Qt::Key_Tab);
        EXPECT_EQ(storedMonths(demo), veld::dbf::Value(12));
        ASSERT_TRUE(chooseMenu(QStringLiteral("Soubor"), QStringLiteral("Zavřít")));
        flushReleased();
        EXPECT_EQ(openForm(QStringLiteral("zdr")), nullptr);
    });
    EXPECT_EQ(demo.errorLog(), QString());
    for (const auto& c : user.boxes.calls())
        ADD_FAILURE() << "a message box: " << c.title.toStdString() << ": " << c.text.toStdString();
}

}  // namespace
