// The withholding settlement through its widgets: the payer from the firm's
// table, the tabs and the page buttons' own order, the payroll's tax withheld
// taken on entering page 2a, the rows and totals on leaving the cells, Part II
// on entering page 3b, the cells that never take the focus, the lock and
// "XML".
#include "taxform_support.h"

#include "../core/journal_fixture.h"

#include "core/dans/dpsvd2.h"
#include "dbf/table.h"
#include "ui/filing/savexml.h"
#include "ui/forms/dans/dans.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/mainpageframe.h"
#include "ui/notice.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace veld::ui::test {
namespace {

using fixture::num;

struct DansForm : TaxFormTest {
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs{dialogs};

    void SetUp() override
    {
        prepare("POUCDANS", {{"VZ11", "Sloupec 1", "Na dani mělo být sraženo."}});
        fixture::writeTable(data, "SYS",
                            {FieldDef::character("DICO", 14), FieldDef::character("ULICE", 30),
                             FieldDef::character("MESTO", 30), FieldDef::numeric("PSC", 5),
                             FieldDef::character("TELEFON", 20), FieldDef::character("EMAIL", 40)},
                            {{"CZ7504121240", " Palackého 1254/18", "Kolín", 28002, "321 723 456",
                              "novak@example.cz"}});
        // A free table keeps ten characters of a name: DP_SESTPRIJ is DP_SESTPRI.
        fixture::writeTable(data, "MEMTABLE",
                            {FieldDef::logical("DP_PRAV"), FieldDef::character("DP_OJMENO", 40),
                             FieldDef::character("DP_PRAVOZ", 20), FieldDef::character("DP_PRPRIJ", 35),
                             FieldDef::character("DP_PRPOST", 30), FieldDef::character("DP_SESTAV", 20),
                             FieldDef::character("DP_SESTPRI", 35), FieldDef::character("DP_TELEFON", 20),
                             FieldDef::character("DP_KODZ", 1), FieldDef::logical("DP_PRAVZAS"),
                             FieldDef::date("DP_DATUMNA"), FieldDef::character("DP_DATUMZ", 36),
                             FieldDef::character("DP_PRIJMZ", 20), FieldDef::character("DP_PRIJMZP", 35)},
                            {{false, "Truhlářství Novák", "Jan", "Novák", "podnikatel", "Jana", "Nováková",
                              "603 123 456", "", false, Value(), "", "", ""}});
        fixture::writeTable(data, "PRACT", {FieldDef::numeric("OSCIS", 6)}, {{1}, {2}});
        // January -900 over two employees, February 200 back, a month 13 and
        // another year and code that count for nothing, a deleted item.
        fixture::writeTable(data, "MZDY",
                            {FieldDef::numeric("ROK", 4), FieldDef::numeric("MES", 2), FieldDef::numeric("OSCIS", 6),
                             FieldDef::numeric("KOD", 3), FieldDef::numeric("CASTKA", 12, 2)},
                            {{2017, 1, 1, 76, num("-450.00")},
                             {2017, 1, 2, 76, num("-450.00")},
                             {2017, 2, 1, 76, num("200.00")},
                             {2017, 13, 1, 76, num("-77.00")},
                             {2016, 3, 1, 76, num("-99.00")},
                             {2017, 3, 1, 75, num("-2048.00")},
                             {2017, 4, 2, 76, num("-5000.00")}},
                            {7});
    }
    TaxForm* open() { return TaxFormTest::open(forms::newDansForm()); }
    Decimal amount(const char* field) { return stored("17DANS", field).number(); }
    void setStored(const char* field, const Value& v)
    {
        Table::open(data + "/17DANS.DBF")->setValue(1, QString::fromLatin1(field), v);
    }
    // Types into the box as a user does and leaves it with Tab.
    void typeAndTab(const char* binding, const QString& text)
    {
        MainTextBox* b = box(binding);
        ASSERT_NE(b, nullptr) << binding;
        form->activateWindow();
        QApplication::processEvents();  // a page just entered puts the focus on its first field first
        b->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(b->hasFocus()) << binding;
        b->selectAll();
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_FALSE(b->hasFocus()) << binding;
    }
    MainButton* pageButton(int page, const char* name)
    {
        return form->pageFrame()->page(page)->findChild<MainButton*>(QString::fromLatin1(name));
    }
    QString activeCaption() { return form->pageFrame()->page(form->pageFrame()->activePage())->caption(); }
};

TEST_F(DansForm, OpeningFillsThePayerAndChoosesNoType)
{
    open();
    EXPECT_EQ(form->caption(), QString::fromUtf8("Vyúčtování daní z příjmů vybíraných srážkou"));
    expectOneYearRecordEach({"17DANS"});
    EXPECT_EQ(stored("17DANS", "VZ1aa"), Value(0));
    EXPECT_EQ(stored("17DANS", "VZ1").text().trimmed(), "CZ7504121240");
    EXPECT_EQ(stored("17DANS", "VZ4f").text().trimmed(), QString::fromUtf8("Kolín"));
    auto* group = form->findChild<MainOptionGroup*>("Mainoptiongroup1");
    ASSERT_NE(group, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(group->button(k)->isChecked()) << k;
    for (const char* name : {"Mainbtnclose_modal1", "btnPrint", "Mainbutton1", "btnKalkulacka", "btnPouceni", "btnXML"})
        EXPECT_NE(form->findChild<QPushButton*>(name), nullptr) << name;
    EXPECT_NE(form->findChild<QLabel*>("imgXML"), nullptr);
    EXPECT_NE(form->findChild<QWidget*>("cmbD1a"), nullptr);
    // a DIČ typed over lasts until page 1a is entered again
    typeAndTab("VZ1", "CZ1");
    EXPECT_EQ(stored("17DANS", "VZ1").text().trimmed(), "CZ1");
    form->enterPage(1);
    form->enterPage(0);
    EXPECT_EQ(stored("17DANS", "VZ1").text().trimmed(), "CZ7504121240");
}

TEST_F(DansForm, TabsAndPageButtonsHaveTheirOwnOrders)
{
    open();
    MainPageFrame* frame = form->pageFrame();
    ASSERT_EQ(frame->pageCount(), 6);
    QStringList tabs;
    for (int p = 0; p < 6; ++p)
        tabs << frame->page(p)->caption();
    EXPECT_EQ(tabs, (QStringList{"Strana 1a", "Strana 1b", "Strana 2a", "Strana 2b", "Strana 3a", "Strana 3b"}));
    QStringList byButton{activeCaption()};
    for (int step = 0; step < 5; ++step) {
        pageButton(frame->activePage(), "btnDalsi")->click();
        QApplication::processEvents();
        byButton << activeCaption();
    }
    EXPECT_EQ(byButton, (QStringList{"Strana 1a", "Strana 1b", "Strana 2a", "Strana 3a", "Strana 3b", "Strana 2b"}));
    EXPECT_FALSE(pageButton(frame->activePage(), "btnDalsi")->isEnabled());  // 2b is the last
    EXPECT_TRUE(pageButton(frame->activePage(), "btnPredchozi")->isEnabled());
    pageButton(frame->activePage(), "btnPredchozi")->click();
    EXPECT_EQ(activeCaption(), "Strana 3b");
    EXPECT_FALSE(pageButton(0, "btnPredchozi")->isEnabled());
    EXPECT_TRUE(pageButton(3, "btnPredchozi")->isEnabled());
    // the focus goes to the page's first field
    QApplication::processEvents();
    EXPECT_TRUE(box("VZ_R_1")->hasFocus());
}

TEST_F(DansForm, EnteringPageTwoATakesThePayroll)
{
    open();
    setStored("VZ31", Value(50));  // March is typed and the payroll has none
    for (int pass = 0; pass < 2; ++pass) {
        form->enterPage(2);
        for (const char* f : {"VZ11", "VZ12", "VZ13", "VZ14"})
            EXPECT_EQ(amount(f), Decimal(900)) << f;
        for (const char* f : {"VZ21", "VZ22", "VZ23", "VZ24"})
            EXPECT_EQ(amount(f), Decimal(-200)) << f;
        EXPECT_EQ(amount("VZ31"), Decimal(50));
        EXPECT_EQ(amount("VZ41"), Decimal(0));  // its item is deleted
        EXPECT_EQ(amount("VZ131"), Decimal(750));
        EXPECT_EQ(amount("VZ134"), Decimal(700));
        EXPECT_EQ(amount("VZ19a"), Decimal(900));
        EXPECT_EQ(amount("VZ139a"), Decimal(750));  // column 9a's total follows the months imported
        form->enterPage(1);
    }
    form->enterPage(2);
    EXPECT_EQ(box("VZ11")->text().trimmed(), "900");  // shown at once
}

TEST_F(DansForm, WithoutThePayrollTheMonthsKeepWhatWasTyped)
{
    QFile::remove(data + "/MZDY.DBF");
    open();
    // said once when the form opens; the form opens all the same
    ASSERT_FALSE(quiet.boxes.calls().isEmpty());
    EXPECT_TRUE(quiet.boxes.calls()[0].text.contains("MZDY")) << quiet.boxes.calls()[0].text.toStdString();
    quiet.boxes.clear();
    setStored("VZ11", Value(500));
    form->enterPage(2);
    EXPECT_EQ(amount("VZ11"), Decimal(500));
    // the table was reported once: entering the page writes the log alone
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    QFile log(quiet.logDir.filePath("error.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Page3.Activate"));
    // the cells still compute
    typeAndTab("VZ11", "700");
    EXPECT_EQ(amount("VZ131"), Decimal(700));
}

// A month whose total of the column would no longer fit its field is
// refused as typed: nothing stored, the total beside the months as it was.
TEST_F(DansForm, AMonthThatWouldOverflowTheColumnsTotalIsRefused)
{
    open();
    setStored("VZ31", Value(5000));  // March typed
    form->enterPage(2);  // January 900 and February -200 from the payroll
    const Decimal total = amount("VZ131");
    MainTextBox* b = box("VZ11");
    ASSERT_NE(b, nullptr);
    form->activateWindow();
    QApplication::processEvents();
    b->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    b->selectAll();
    QTest::keyClicks(b, QStringLiteral("9999999999"));
    QTest::keyClick(b, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus()) << "the box keeps the focus";
    EXPECT_EQ(amount("VZ11"), Decimal(900)) << "nothing stored";
    EXPECT_EQ(amount("VZ131"), total);
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].title, QStringLiteral("PŘÍLIŠ VELKÁ HODNOTA"));
    EXPECT_TRUE(quiet.boxes.calls()[0].text.startsWith(QStringLiteral("Hodnotu 9 999 999 999 nelze přijmout")))
        << quiet.boxes.calls()[0].text.toStdString();
    EXPECT_FALSE(quiet.boxes.calls()[0].text.contains(QStringLiteral("Metoda")));
}

TEST_F(DansForm, LeavingTheCellsComputesTheirRowsAndTotals)
{
    open();
    form->enterPage(2);
    typeAndTab("VZ18", "300");
    typeAndTab("VZ11", "1000");
    EXPECT_EQ(amount("VZ19a"), Decimal(700));
    EXPECT_EQ(amount("VZ131"), Decimal(1000 - 200));  // with February's import
    EXPECT_EQ(amount("VZ139a"), Decimal(700 - 200));  // column 9a's total follows its months at once
    typeAndTab("VZ29a", "10");
    EXPECT_EQ(amount("VZ139a"), Decimal(700 + 10));
    typeAndTab("VZ131", "5000");
    EXPECT_EQ(amount("VZ139a"), Decimal(5000 - 300));
    EXPECT_EQ(amount("VZ139"), Decimal(0));
    EXPECT_EQ(box("VZ139a")->text().trimmed(), "4 700");
    form->enterPage(4);  // Strana 3a
    typeAndTab("VZ20", "800");
    typeAndTab("VZ20a", "30");
    EXPECT_EQ(amount("VZ140"), Decimal(800));
    EXPECT_EQ(amount("VZ140a"), Decimal(30));
    form->enterPage(5);  // Strana 3b
    EXPECT_EQ(amount("VZ_R_1"), Decimal(5000));
    EXPECT_EQ(amount("VZ_R_4"), Decimal(800));
    EXPECT_EQ(amount("VZ_R_5"), Decimal(-4200));
    EXPECT_EQ(stored("17DANS", "VZ9").text().trimmed(), "321 723 456");
    EXPECT_EQ(stored("17DANS", "VZ12e"), Value(QDate::currentDate()));
    typeAndTab("VZ_R_4", "6000");
    EXPECT_EQ(amount("VZ_R_5"), Decimal(1000));
}

TEST_F(DansForm, TheUnusedColumnsNeverTakeTheFocus)
{
    open();
    for (bool locked : {false, true}) {
        if (locked)
            form->lockBox()->click();
        for (const char* f : {"VZ15", "VZ16", "VZ19", "VZ125", "VZ135", "VZ136", "VZ139", "VZ_R_2", "VZ_R_3"}) {
            ASSERT_NE(form->control(f), nullptr) << f;
            EXPECT_FALSE(form->control(f)->isEnabled()) << f;
        }
    }
    EXPECT_EQ(form->control("VZ14"), nullptr);
    EXPECT_EQ(form->control("B1_1"), nullptr);  // the bank accounts never show
}

TEST_F(DansForm, TheLockKeepsEveryFillAndComputation)
{
    open();
    form->lockBox()->click();
    EXPECT_TRUE(stored("17DANS", "BLOKZ").logical());
    setStored("VZ1", Value("CZ1"));
    for (int p : {0, 2, 5})
        form->enterPage(p);
    EXPECT_EQ(stored("17DANS", "VZ1").text().trimmed(), "CZ1");
    EXPECT_EQ(amount("VZ11"), Decimal(0));
    EXPECT_TRUE(stored("17DANS", "VZ12e").date().isNull());
    // the page buttons still lead on
    pageButton(form->pageFrame()->activePage(), "btnDalsi")->click();
    EXPECT_EQ(activeCaption(), "Strana 2b");
}

TEST_F(DansForm, ColumnHeadsCarryTheirToolTips)
{
    open();
    QStringList tips;
    for (auto* label : form->pageFrame()->page(2)->findChildren<MainLabel*>())
        if (label->text() == QLatin1String("sl. 7 č.j.") || label->text() == QString::fromUtf8("sl. 7 č.j."))
            tips << label->toolTip();
    EXPECT_EQ(tips, QStringList{QString::fromUtf8("Rozhodnutí č.j. ...")});
}

// A click as the window system delivers it.
void windowClick(QWidget* w, QPoint at = {})
{
    if (at.isNull())
        at = w->rect().center();
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
    QApplication::processEvents();
}

TEST_F(DansForm, TheXmlButtonWritesTheSettlementsFile)
{
    open();
    // no return type chosen: refused before a file name is asked for
    quiet.boxes.clear();
    windowClick(form->findChild<QPushButton*>("btnXML"));
    EXPECT_TRUE(dialogs.calls().isEmpty());
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].text, QString::fromUtf8("Není zvolen druh vyúčtování (01a Vyúčtování: řádné, "
                                                             "opravné nebo dodatečné), soubor nelze vytvořit."));
    EXPECT_EQ(notices.bells(), 0);
    auto* type = qobject_cast<MainOptionGroup*>(form->control("VZ1aa"));
    ASSERT_NE(type, nullptr);
    QWidget* ordinary = type->button(0);
    windowClick(ordinary, QPoint(6, ordinary->height() / 2));
    EXPECT_EQ(stored("17DANS", "VZ1aa"), Value(1));

    form->enterPage(2);
    const QString path = app.dir.filePath("DPSVD.xml");
    dialogs.script(path);
    form->findChild<QPushButton*>("btnXML")->click();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].title, QString::fromUtf8("Název nového souboru xml"));
    EXPECT_EQ(dialogs.calls()[0].proposedName, "DPSVD.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_TRUE(written.contains("kc_dpsii01=\"700\""));  // 900 in January less 200 in February
    EXPECT_TRUE(written.contains("opr_prijmeni=\"Nov\xe1k\""));  // MEMTABLE, windows-1250
    EXPECT_TRUE(written.contains("psc=\"28002\""));
    EXPECT_TRUE(written.contains("dapdps_forma=\"B\""));
    EXPECT_EQ(notices.bells(), 1);
    EXPECT_EQ(notices.events().back().text, QString::fromUtf8("Soubor vytvořen..."));
    EXPECT_TRUE(form->findChild<QWidget*>("Mainbtnclose_modal1")->hasFocus() || !form->isActiveWindow());
    // cancelled: nothing written
    f.close();
    QFile::remove(path);
    form->findChild<QPushButton*>("btnXML")->click();
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace veld::ui::test
