// Attachment no. 2 through its widgets: the year records, the rental lines and
// the section 10 rows on leaving, and the lock.
#include "taxform_support.h"

#include "core/report/instructions.h"
#include "core/schema/veld2017.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "core/dpril2/form.h"
#include "ui/forms/dpril2/dpril2.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace veld::ui::test {
namespace {

// No bookkeeping is written here, as these lines are worked out from the boxes of the form alone.
struct Dpril2Form : TaxFormTest {
    void SetUp() override { prepare("POUC_D2", {{"D205", "Řádek 201", "Příjmy z nájmu."}}); }
    TaxForm* open() { return TaxFormTest::open(forms::newDpril2Form()); }
    // Goes to the stored record, so the tests see what the form saved and not just what a box
    // displays.
    Decimal amount(const char* field) { return stored("17D_PRIL2", field).number(); }
};

TEST_F(Dpril2Form, OpeningPreparesTheYearRecordsOfTheReturnAndItsAttachments)
{
    open();
    EXPECT_EQ(form->caption(), QString::fromUtf8("Daň z příjmu fyzických osob - příloha č.2"));
    expectOneYearRecordEach({"17D_PRIL5", "17DAN", "17D_PRIL1", "17D_PRIL2"});
    EXPECT_EQ(form->tables().selectedAlias().toLower(), "_d_pril2");
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());  // no companion tables to miss
    EXPECT_EQ(form->findChild<QPushButton*>("btnXML"), nullptr);
    EXPECT_EQ(form->findChild<QPushButton*>("Mainbutton1"), nullptr);
    EXPECT_EQ(form->control("D205")->toolTip(), QString::fromUtf8("Příjmy z nájmu."));
    // The second opening must reuse the records of the first. The old form has to be deleted
    // before it, or two forms would work on the same tables.
    form->release();
    flushDeletes();
    open();
    expectOneYearRecordEach({"17D_PRIL5", "17DAN", "17D_PRIL1", "17D_PRIL2"});
}

TEST_F(Dpril2Form, RentalLinesFollowTheBoxesThatFeedThem)
{
    open();
    form->enterPage(0);
    type("D205", "100000");
    type("D206", "30000");
    EXPECT_EQ(amount("D207"), Decimal(70000));
    EXPECT_EQ(amount("D210"), Decimal(70000));  // line 210 follows line 207 at once
    type("D208", "5000");
    EXPECT_EQ(amount("D210"), Decimal(75000));
    type("D209", "1000");
    EXPECT_EQ(amount("D210"), Decimal(74000));
    EXPECT_EQ(box("D210")->text().trimmed(), "74 000");
}

TEST_F(Dpril2Form, SectionTenRowsAndTotals)
{
    open();
    form->enterPage(1);
    EXPECT_EQ(form->pageTable(), "_d_pril2");
    type("D_3_21", "1000");
    type("D_3_31", "400");
    type("D_3_22", "200");
    type("D_3_32", "500");
    // The second row makes a loss, 200 - 500 = -300, which stays visible in its row but is left
    // out of the total, so D_3_45 is 600 and not 300. Income adds up to 1000 + 200 = 1200.
    // Expenses come to 600 instead of 900, which is 400 plus only 200 of the second row's 500.
    EXPECT_EQ(amount("D_3_41"), Decimal(600));
    EXPECT_EQ(amount("D_3_42"), Decimal(-300));
    EXPECT_EQ(amount("D_3_45"), Decimal(600));
    EXPECT_EQ(amount("D211"), Decimal(1200));
    EXPECT_EQ(amount("D212"), Decimal(600));
    EXPECT_EQ(amount("D213"), Decimal(600));
    // A value typed over the calculated expenses stands, and the last line follows it: 1200 - 700
    // = 500.
    type("D212", "700");
    EXPECT_EQ(amount("D213"), Decimal(500));
    MainTextBox* code = box("D_3_51");
    code->selectAll();
    // Real key presses are needed, because the mask works on typed characters. Selecting
    // everything first makes the letter replace the old content.
    QTest::keyClicks(code, "p");  // typed: the mask turns it into a capital
    code->commit();
    EXPECT_EQ(stored("17D_PRIL2", "D_3_51").text(), "P");
}

TEST_F(Dpril2Form, ALockedRecordChangesNothing)
{
    open();
    // Here the lock is set through its box, and it must reach the attachment's own record only.
    form->lockBox()->click();
    EXPECT_EQ(stored("17D_PRIL2", "BLOKZ"), Value(true));
    EXPECT_EQ(stored("17DAN", "BLOKZ"), Value(false));  // the return keeps its own lock
    EXPECT_TRUE(box("D205")->isReadOnly());
    EXPECT_FALSE(form->control("D_2_P")->isEnabled());
    form->release();
    flushDeletes();
    // Changes the locked record while no form is open. Without the lock, leaving D_3_21 would put
    // 1000 into both D_3_41 and D211, so the zeros below prove that nothing was calculated.
    Table::open(data + "/17D_PRIL2.DBF")->setValue(1, u"D_3_21", Value(1000));
    open();
    EXPECT_TRUE(form->lockBox()->isChecked());
    form->enterPage(1);
    box("D_3_21")->commit();
    EXPECT_TRUE(amount("D_3_41").isZero());
    EXPECT_TRUE(amount("D211").isZero());
}

// A name the field table calls that the form does not register is said once,
// when the form opens; leaving the box then runs what is known and says no more.
TEST_F(Dpril2Form, AnUnknownActionIsReportedOnceWhenTheFormOpens)
{
    // The settings keep only a pointer to this description, and the form lives on in the fixture
    // after the test body has ended. Being static, the description outlives it.
    static core::taxform::Form misspelt = core::dpril2::form();
    for (core::taxform::FormBox& b : misspelt.boxes)
        if (b.binding == QLatin1String("D205"))
            b.leave << QStringLiteral("d207x");
    TaxFormSettings s = forms::dpril2Settings();
    s.form = &misspelt;
    // Calls the base class by name, because the fixture's own open() hides it and would build the
    // form from the unaltered settings.
    TaxFormTest::open(new TaxForm(s));
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_TRUE(quiet.boxes.calls()[0].text.contains("d207x")) << quiet.boxes.calls()[0].text.toStdString();
    type("D205", "100");
    type("D206", "30");
    EXPECT_EQ(amount("D207"), Decimal(70));
    EXPECT_EQ(quiet.boxes.calls().size(), 1);
}

TEST_F(Dpril2Form, TwoPages)
{
    open();
    MainPageFrame* frame = form->pageFrame();
    ASSERT_EQ(frame->pageCount(), 2);
    EXPECT_EQ(frame->page(0)->caption(), "Strana 1a");
    EXPECT_EQ(frame->page(1)->caption(), "Strana 1b");
    EXPECT_FALSE(frame->page(0)->findChild<QPushButton*>("btnPredchozi")->isEnabled());
    EXPECT_FALSE(frame->page(1)->findChild<QPushButton*>("btnDalsi")->isEnabled());
    frame->page(0)->findChild<QPushButton*>("btnDalsi")->click();
    EXPECT_EQ(frame->activePage(), 1);
}

TEST_F(Dpril2Form, CaptionsOfTwoLinesShowTheirSecondLine)
{
    open();
    const std::pair<const char*, const char*> expected[] = {
        {"204 ", "204 Částky zvyšující rozdíl příjmů a výdajů nebo výsledek hospodaření před\nzdaněním (zisk, ztráta)"},
        {"205 ", "205 Částky snižující rozdíl příjmů a výdajů nebo výsledek hospodaření před\nzdaněním (zisk, ztráta)"},
        {"206 ", "206 Dílčí základ daně nebo daňová ztráta z pronájmu podle § 9 zákona\n(ř. 203 + ř. 204 - ř. 205)"},
        {"209 ", "209 Dílčí základ daně připadající na příjmy podle § 10 zákona\n(ř. 207 - ř. 208)"},
        {"Rozdíl", "Rozdíl\n(sloupec 2-sloupec 3) (4)"},  // a column heading
    };
    for (const auto& [start, text] : expected) {
        // Exactly one label may begin with each text. The line feed is part of the caption, so a
        // caption cut at its first line would fail the comparison.
        QStringList shown;
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->text().startsWith(QString::fromUtf8(start)))
                shown << label->text();
        ASSERT_EQ(shown.size(), 1) << start;
        EXPECT_EQ(shown[0], QString::fromUtf8(text));
    }
}

}  // namespace
}  // namespace veld::ui::test
