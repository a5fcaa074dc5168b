// Attachment no. 1 through its widgets: the year records, the journal totals
// of page 1a and the balances of page 2a over a small bookkeeping worked out
// by hand, the line rules on leaving, the months check and the lock.
#include "taxform_support.h"

#include "../core/journal_fixture.h"
#include "core/report/instructions.h"
#include "core/schema/veld2017.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/forms/dpril1/dpril1.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"
#include "ui/notice.h"
#include "ui/shell/application.h"
#include "ui/shell/mainwindow.h"

#include <QDir>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace veld::ui::test {
namespace {

using fixture::day;
using fixture::num;

// Income 500.40 (code 10) + 100 - 100 (code 77 is rent) = 500.40 -> 500;
// expenses 120.60 -> 121. Cash 1000 on 1 January, 1600.40 at the end; the
// bank 300 and 179.40; receivables 0 and 1500; liabilities 1000 and 400.
void writeBookkeeping(const QString& folder)
{
    // Codes 10 and 77 both lead to row 1 and code 60 to row 91, which decides whether a journal
    // row counts as income or expense. The 100 under code 77 therefore counts as income first and
    // is then taken off as rent; without that step D101 would come to 600 instead of 500.
    fixture::writeTable(folder, "JVYKAZ", {FieldDef::numeric("VYKAZ", 3)}, {{1}, {91}});
    fixture::writeTable(folder, "JKODY", {FieldDef::numeric("KOD", 3), FieldDef::numeric("VYKAZ", 3)},
                        {{10, 1}, {60, 91}, {77, 1}});
    const dbf::FieldList journal{FieldDef::date("DATUM"),         FieldDef::character("TYP", 3),
                                 FieldDef::numeric("KOD", 3),       FieldDef::numeric("ZAPP", 12, 2),
                                 FieldDef::numeric("ODPV", 12, 2),  FieldDef::numeric("PRIJEM", 12, 2),
                                 FieldDef::numeric("VYDEJ", 12, 2), FieldDef::numeric("UCET_P", 2)};
    // The values follow the field order of the journal list above, so a field moved there shifts
    // the amounts here. Cash runs 1000 + 500.40 + 100 = 1600.40. The last row belongs to 2016: if
    // the year were not looked at, its 9000 would show up in D101.
    fixture::writeTable(folder, "DENIK", journal, {
        {day(2017, 1, 1), "PP ", 84, 0, 0, 1000, 0, 0},                      // opening cash
        {day(2017, 3, 5), "H  ", 10, num("500.40"), 0, num("500.40"), 0, 0},  // cash sale
        {day(2017, 4, 1), "B01", 60, 0, num("120.60"), 0, num("120.60"), 0},  // bank payment
        {day(2017, 5, 1), "H  ", 77, 100, 0, 100, 0, 0},                      // rent received
        {day(2016, 12, 31), "H  ", 10, 9000, 0, 9000, 0, 0},                  // previous year
    });
    // The account starts with 300 and the B01 row takes 120.60 from it. That leaves 179.40, which
    // the form stores as 179.
    fixture::writeTable(folder, "BUC", {FieldDef::numeric("PORADI", 2), FieldDef::character("UCET", 23),
                                        FieldDef::numeric("ZALOZENI", 12, 2)},
                        {{1, "1000/0100", 300}});
    const dbf::FieldList docs{FieldDef::numeric("DOKLAD", 6), FieldDef::date("DEN_ODES"),
                              FieldDef::numeric("CASTKA", 12, 2)};
    const dbf::FieldList pays{FieldDef::numeric("DOKLAD", 6), FieldDef::date("DATUM"), FieldDef::character("TYP", 3),
                              FieldDef::numeric("CASTKA", 12, 2)};
    // The payment of 600 is dated 3 January, after the opening date, so the liability stands at
    // the full 1000 on 1 January and at 400 at the end of the year.
    fixture::writeTable(folder, "ZAVAZT", docs, {{5, day(2016, 11, 11), 1000}});
    fixture::writeTable(folder, "ZAVAZU", pays, {{5, day(2017, 1, 3), "BAN", 600}});
    // The receivable arises in June 2017, so it is 0 on 1 January and 2000 - 500 = 1500 at the
    // end.
    fixture::writeTable(folder, "POHLEDT", docs, {{1, day(2017, 6, 1), 2000}});
    fixture::writeTable(folder, "POHLEDU", pays, {{1, day(2017, 7, 1), "BAN", 500}});
    // These hold no rows and matter only by being there: a missing companion table brings up a
    // box, and the opening test expects none.
    for (const char* name : {"HIMT", "HIMD", "ZAVAZD", "POHLEDD", "SYS"})
        fixture::writeTable(folder, name, {FieldDef::numeric("DOKLAD", 6)}, {});
}

// The recorder is declared before the override that refers to it, so it is built first and
// destroyed last. Keep that order when adding members.
struct Dpril1Form : TaxFormTest {
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};

    void SetUp() override
    {
        prepare("POUC_D1", {{"d101", "Řádek 101", "Příjmy podle § 7."}});
        writeBookkeeping(data);
    }
    TaxForm* open() { return TaxFormTest::open(forms::newDpril1Form()); }
    // Reads the stored field and not the text of the box, so a passing check also shows that the
    // form wrote its result to the record.
    Decimal amount(const char* field) { return stored("17D_PRIL1", field).number(); }
    // Writes to record 1 behind the form's back. The year record must already exist, so a test
    // opens the form once and releases it before calling this.
    void store(const char* field, const Value& value)
    {
        Table::open(data + "/17D_PRIL1.DBF")->setValue(1, QString::fromLatin1(field), value);
    }
};

TEST_F(Dpril1Form, OpeningPreparesOneYearRecordInEachTable)
{
    open();
    EXPECT_EQ(form->caption(), QString::fromUtf8("Daň z příjmu fyzických osob - příloha č.1"));
    expectOneYearRecordEach({"17D_PRIL2", "17D_PRIL5", "17DAN", "17D_PRIL1"});
    EXPECT_EQ(form->tables().selectedAlias().toLower(), "_d_pril1");
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());  // every companion table is there
    EXPECT_EQ(form->findChild<QPushButton*>("btnXML"), nullptr);
    EXPECT_EQ(form->control("d101")->toolTip(), QString::fromUtf8("Příjmy podle § 7."));
    // The first form has to be really gone before the second opening. That opening must find the
    // year records already made and must not append a second one to any of the tables.
    form->release();
    flushDeletes();
    open();
    expectOneYearRecordEach({"17D_PRIL2", "17D_PRIL5", "17DAN", "17D_PRIL1"});
}

TEST_F(Dpril1Form, PageOneAFillsLinesOneHundredOneAndTwoFromTheJournal)
{
    open();
    // The 7 is a value the fill has to replace. Going to page 1 and back enters page 1a anew,
    // which runs the fill: 500.40 becomes 500 and 120.60 becomes 121.
    type("d101", "7");
    form->enterPage(1);
    form->enterPage(0);
    EXPECT_EQ(amount("D101"), Decimal(500));
    EXPECT_EQ(amount("D102"), Decimal(121));
    EXPECT_EQ(box("d101")->text().trimmed(), "500");
    // line 104 follows what the fill took at once
    EXPECT_EQ(amount("D104"), Decimal(500 - 121));
    // Typing the same 121 and leaving the box runs the line's own calculation, which must agree
    // with the fill: 500 - 121 = 379.
    type("d102", "121");
    EXPECT_EQ(amount("D104"), Decimal(379));
    // The waiting message comes first and a clearing event last, so no message is left standing
    // after the fill.
    ASSERT_GE(notices.events().size(), 2);
    EXPECT_EQ(notices.events()[0].text, QString::fromUtf8("Probíhá výpočet, čekejte..."));
    EXPECT_EQ(notices.events().back().kind, RecordingNotices::Kind::Clear);
}

TEST_F(Dpril1Form, PageTwoAFillsTheBalancesAtBothDates)
{
    open();
    // The typed 5000 must give way to the opening cash of 1000 once page 2a, index 3, is entered.
    // Field names ending in 1 hold the balance at the start of the year, those ending in 2 the
    // balance at its end, rounded: 1600.40 gives 1600.
    type("D_31", "5000");
    form->enterPage(3);
    EXPECT_EQ(form->pageTable(), "_d_pril1");
    const std::pair<const char*, int> expected[] = {
        {"D_31", 1000}, {"D_41", 300}, {"D_71", 0},    {"D_81", 1000},
        {"D_32", 1600}, {"D_42", 179}, {"D_72", 1500}, {"D_82", 400}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(amount(field), Decimal(value)) << field;
    EXPECT_EQ(box("D_32")->text().trimmed(), "1 600");
}

TEST_F(Dpril1Form, LeavingBoxesRunsTheirLines)
{
    open();
    type("d101", "500");
    type("d102", "300");
    EXPECT_EQ(amount("D104"), Decimal(200));
    form->enterPage(1);
    type("d105", "10");
    EXPECT_EQ(amount("D113"), Decimal(210));  // line 113 follows line 105
    type("d114", "99");
    type("d107", "0");
    EXPECT_EQ(amount("D113"), Decimal(210));
    EXPECT_EQ(amount("D114"), Decimal(210));
    // In the second column 100 - 50 + 20 gives 70. In the third only the fourth row is filled, and
    // it adds, so the result is its 15.
    form->enterPage(2);
    type("B1_2", "100");
    type("B2_2", "50");
    type("B3_2", "20");
    EXPECT_EQ(amount("B5_2"), Decimal(70));
    type("B4_3", "15");
    EXPECT_EQ(amount("B5_3"), Decimal(15));
}

TEST_F(Dpril1Form, ALockedRecordChangesNothing)
{
    open();
    // The record is altered only after the first form is gone, so the next opening loads the
    // stored values with the lock already set.
    form->release();
    flushDeletes();
    store("D101", Value(500));
    store("D102", Value(300));
    store("D_31", Value(5000));
    store("BLOKZ", Value(true));
    // The fill left 500 - 121 = 379 here, while the stored 500 and 300 would give 200. The two
    // differ, so a calculation that ran in spite of the lock would be noticed.
    const Decimal line104 = amount("D104");  // as the first opening's fill gave it
    const auto noticesBefore = notices.events().size();  // the first opening filled page 1a
    open();
    EXPECT_TRUE(form->lockBox()->isChecked());
    EXPECT_TRUE(box("d101")->isReadOnly());
    EXPECT_FALSE(form->control("ju")->isEnabled());
    form->enterPage(3);
    form->enterPage(0);
    EXPECT_EQ(amount("D101"), Decimal(500));  // the journal would give 500 and 121
    EXPECT_EQ(amount("D102"), Decimal(300));
    EXPECT_EQ(amount("D_31"), Decimal(5000));
    // The first opening never entered page 2a, so this is still zero; a fill would have put 1600
    // here.
    EXPECT_TRUE(amount("D_32").isZero());
    box("d102")->commit();
    EXPECT_EQ(amount("D104"), line104) << "500 - 300 would be computed while locked";
    EXPECT_EQ(notices.events().size(), noticesBefore);
}

TEST_F(Dpril1Form, MoreThanTwelveMonthsKeepTheFocus)
{
    open();
    form->enterPage(3);
    QApplication::processEvents();
    // Values on both sides of the range hold the focus, 13 as well as -3, while 12 is still let
    // through and stored.
    expectFocusKept(box("C5"), box("C4"), {{"13", true}, {"-3", true}, {"12", false}});
    EXPECT_EQ(amount("C5"), Decimal(12));
}

TEST_F(Dpril1Form, SixPagesWithTheirFirstFields)
{
    open();
    MainPageFrame* frame = form->pageFrame();
    ASSERT_EQ(frame->pageCount(), 6);
    EXPECT_EQ(frame->page(0)->caption(), "Strana 1a");
    EXPECT_EQ(frame->page(5)->caption(), "Strana 2c");
    EXPECT_FALSE(frame->page(0)->findChild<QPushButton*>("btnPredchozi")->isEnabled());
    EXPECT_FALSE(frame->page(5)->findChild<QPushButton*>("btnDalsi")->isEnabled());
    // Page indexes start at 0, so index 2 is Strana 1c and index 3 Strana 2a. Moving by the button
    // must run the same fill as enterPage, which the 179 in D_42 shows.
    form->enterPage(2);
    frame->page(2)->findChild<QPushButton*>("btnDalsi")->click();  // Strana 1c -> 2a fills
    EXPECT_EQ(frame->activePage(), 3);
    EXPECT_EQ(amount("D_42"), Decimal(179));
}

TEST_F(Dpril1Form, ControlsOfTheFirstPagesCarryTheirOwnNames)
{
    open();
    const std::pair<const char*, const char*> named[] = {
        {"chkJu28", "ju"}, {"Maincheckbox1", "proclim"}, {"txtD10131", "d101"}, {"txtD_114", "d114"},
        {"txtA126", "a1"}, {"txtB231", "b2"}, {"Maintextbox1", "b2_1"}, {"Maintextbox13", "b5_3"}};
    for (const auto& [name, binding] : named) {
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        // Both lookups must give the very same widget; a second one with the right name but
        // without the binding would fail here.
        EXPECT_EQ(w, form->control(binding)) << name;
    }
    // boxes the form does not name keep the name made from their binding
    EXPECT_NE(form->findChild<QWidget*>(QStringLiteral("txtD_42")), nullptr);
}

TEST_F(Dpril1Form, CaptionsShowAsTheyStandBlanksIncluded)
{
    open();
    QStringList shown;
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("104 ")))
            shown << label->text();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QString::fromUtf8("104 Rozdíl mezi příjmy a výdaji (ř. 101 - ř.102)                    "
                                          "nebo hospodářský výsledek před zdaněním (zisk , ztráta )"));
}

}  // namespace
}  // namespace veld::ui::test

namespace veld::ui::test {
namespace {

using Dpril1FormUnderRovak = StartedByRovak<Dpril1Form>;

TEST_F(Dpril1FormUnderRovak, NoJournalTableOpensAndNoPageFills)
{
    open();
    EXPECT_FALSE(form->tables().isUsed(QStringLiteral("DENIK")));
    EXPECT_FALSE(form->tables().isUsed(QStringLiteral("JKODY")));
    EXPECT_FALSE(form->tables().isUsed(QStringLiteral("JVYKAZ")));
    EXPECT_TRUE(form->tables().isUsed(QStringLiteral("BUC")));
    // Both pages that fill from the bookkeeping are entered. A fill would leave 500 in D101 and
    // 1600 in D_32, so the zeros show that none ran.
    form->enterPage(3);
    form->enterPage(0);
    EXPECT_TRUE(amount("D101").isZero());
    EXPECT_TRUE(amount("D_32").isZero());
    type("d101", "500");
    EXPECT_EQ(amount("D104"), Decimal(500));  // the line rules still work
}

}  // namespace
}  // namespace veld::ui::test
