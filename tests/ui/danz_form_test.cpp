// The employment settlement and its two attachments through their widgets:
// the year's records of all three tables, page 1a from the firm and the
// employees, the payroll import of "Strana 2", the chains of part I and part
// II as boxes are left, the lock, "XML" writing DPZVD6 with the attachments;
// attachment no. 3's payer and subject check, attachment no. 1's joined
// payer texts.
#include "taxform_support.h"
#include "dan_typing_support.h"

#include "../core/journal_fixture.h"

#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/mainchoice.h"
#include "ui/filing/savexml.h"
#include "ui/forms/danz/danz.h"
#include "ui/forms/danzam/danzam.h"
#include "ui/forms/prilz/prilz.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainpageframe.h"
#include "ui/notice.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace veld::ui::test {
namespace {

using fixture::day;
using fixture::num;

// The firm, two employees and a leaver, and the payroll of January and March.
void writePayroll(const QString& data)
{
    // The field widths matter as well as the texts: the employee overview pads the name to 40
    // characters and the street to 30 before it joins the next part.
    fixture::writeTable(data, "SYS",
                        {FieldDef::character("DICO", 16), FieldDef::character("NAZEV", 40),
                         FieldDef::character("NAZEV1", 40), FieldDef::character("ULICE", 30),
                         FieldDef::character("MESTO", 30), FieldDef::numeric("PSC", 5)},
                        {{"CZ12345678", "Truhlářství Novák", "a synové", "Dlouhá 12", "Jihlava", 58601}});
    // An empty leaving date means the person is still employed. The records are not in order of
    // personal number, and the three payment days differ, so the day that reaches VZ22 shows whose
    // record was used.
    fixture::writeTable(data, "PRACT",
                        {FieldDef::numeric("OSCIS", 6), FieldDef::date("DATNAST"), FieldDef::date("DATVYST"),
                         FieldDef::numeric("VYPLATA", 2)},
                        {{2, day(2017, 3, 15), Value(QDate()), 20}, {1, day(2010, 1, 4), Value(QDate()), 15},
                         {3, day(2012, 1, 1), day(2017, 2, 28), 10}});
    // The closing list marks record 6, the -700 of March, as deleted. Only code 75 of 2017 may
    // count: the code 71 item and the one from 2016 are there to be left out. Negative amounts end
    // up in VZ23 and positive ones in VZ27aa, both without a sign.
    fixture::writeTable(data, "MZDY",
                        {FieldDef::numeric("ROK", 4), FieldDef::numeric("MES", 2), FieldDef::numeric("KOD", 3),
                         FieldDef::numeric("CASTKA", 10, 2), FieldDef::numeric("OSCIS", 6)},
                        {{2017, 1, 75, num("-2500.40"), 1}, {2017, 1, 75, num("1117.50"), 3},
                         {2017, 3, 75, num("-1000"), 2}, {2017, 3, 71, num("1"), 1}, {2016, 3, 75, num("-9"), 1},
                         {2017, 3, 75, num("-700"), 1}},
                        {6});
    // The 400 and the 300 reach March's VZ27c and VZ27ca. The 999 in DOPLATEK belongs in neither,
    // so a mix-up of the fields would show in the totals.
    fixture::writeTable(data, "ROKDAN",
                        {FieldDef::numeric("ROK", 4), FieldDef::numeric("OSCIS", 6), FieldDef::logical("DANZVYH"),
                         FieldDef::numeric("PREPLPOSLEV", 10, 2), FieldDef::numeric("DOPLDANB", 10, 2),
                         FieldDef::numeric("DOPLATEK", 10, 2)},
                        {{2017, 1, true, 400, 300, 999}});
    fixture::writeTable(data, "MEMTABLE",
                        {FieldDef::character("DP_PRAVOZ", 20), FieldDef::character("DP_PRPRIJ", 20),
                         FieldDef::character("DP_PRPOST", 20), FieldDef::logical("DP_PRAV"),
                         FieldDef::character("DP_OJMENO", 40), FieldDef::character("DP_SESTAV", 20),
                         FieldDef::character("DP_SESTPRIJ", 20), FieldDef::character("DP_TELEFON", 20),
                         FieldDef::character("DP_KODZ", 2), FieldDef::logical("DP_PRAVZAST"),
                         FieldDef::date("DP_DATUMNAR"), FieldDef::character("DP_DATUMZ", 20),
                         FieldDef::character("DP_PRIJMZ", 20), FieldDef::character("DP_PRIJMZPR", 20)},
                        {{"Petr", "Novák", "jednatel", true, "Novák", "Eva", "Malá", "123", "", false, Value(QDate()),
                          "", "", ""}});
}

// Each override takes a reference to the member declared just before it, so the order of these
// four matters. The scripted dialog hands the XML export a path without a window opening.
struct DanzForm : TaxFormTest {
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs{dialogs};
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};

    // Opening the form reads the payroll, so the tables are written here. A test that wants one
    // changed or missing does that between this and open().
    void SetUp() override
    {
        prepare("POUCDANZ", {{"vz1", "Finanční úřad", "Název finančního úřadu."}});
        writePayroll(data);
    }
    // This open() hides the one of the base class, so the call has to name TaxFormTest.
    TaxForm* open() { return TaxFormTest::open(forms::newDanzForm()); }
    Decimal amount(const char* field) { return stored("17DANZ", field).number(); }
};

TEST_F(DanzForm, OpeningPreparesTheThreeYearRecordsAndFillsPageOne)
{
    open();
    EXPECT_EQ(form->caption(), QString::fromUtf8("Vyúčtování daně z příjmu ze závislé činnosti"));
    // Opening the settlement also creates the records of both attachments. The XML test relies on
    // this when it writes into them without opening their forms.
    expectOneYearRecordEach({"17PRILZ", "17DANZAM", "17DANZ"});
    EXPECT_EQ(amount("VZ1aa"), Decimal(1));
    EXPECT_EQ(stored("17DANZ", "VZ2").text().trimmed(), "CZ12345678");
    EXPECT_EQ(amount("VZ3"), Decimal(2017));
    EXPECT_EQ(stored("17DANZ", "VZ6").text().trimmed(), QString::fromUtf8("Truhlářství Novák"));
    EXPECT_EQ(stored("17DANZ", "VZ8").text().trimmed(), QString::fromUtf8("Jihlava"));
    EXPECT_EQ(stored("17DANZ", "VZ21"), Value(QDate::currentDate()));
    // the leaver counts in January only, the newcomer from March
    const int counts[] = {2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // VZ9 to VZ20 are the months January to December. Employee 1 counts all year. Employee 3, who
    // leaves on 28 February, is no longer counted in that month, which gives 1. Employee 2 starts
    // on 15 March and counts for the whole of March, which brings it back to 2.
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(stored("17DANZ", QStringLiteral("VZ%1").arg(9 + m).toLatin1()).number(), Decimal(counts[m])) << m;
    // Employees 1, 2 and 3 have the days 15, 20 and 10. Number 3 decides although that person has
    // left.
    EXPECT_EQ(amount("VZ22"), Decimal(10));  // the highest personal number
    MainPageFrame* frame = form->pageFrame();
    ASSERT_EQ(frame->pageCount(), 5);
    EXPECT_EQ(frame->page(4)->caption(), "Strana 3b");
    // Every page has its own pair of buttons, so they are looked up on the page and not on the
    // form.
    EXPECT_FALSE(frame->page(0)->findChild<MainButton*>("btnPredchozi")->isEnabled());
    EXPECT_FALSE(frame->page(4)->findChild<MainButton*>("btnDalsi")->isEnabled());
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
}

// A count typed by hand lasts only until the tax office box is left again. Passing through page 0
// without typing is enough for the recount, and so is typing a new office. The 77 is entered a
// second time so that the second recount can be told from the first.
TEST_F(DanzForm, LeavingTheTaxOfficeRecountsTheEmployees)
{
    open();
    form->enterPage(1);
    type("vz9", "77");
    EXPECT_EQ(amount("VZ9"), Decimal(77));
    form->enterPage(0);
    form->enterPage(1);
    EXPECT_EQ(amount("VZ9"), Decimal(2));
    type("vz9", "77");
    form->enterPage(0);
    type("vz_up", "Jihlava");
    EXPECT_EQ(amount("VZ9"), Decimal(2));
}

TEST_F(DanzForm, EnteringStranaTwoImportsThePayroll)
{
    open();
    type("vz6a", "0");
    // Pages are numbered from 0, and entering number 2 is what starts the import.
    form->enterPage(2);
    // January's -2500.40 loses its sign and is rounded to 2500 whole crowns.
    EXPECT_EQ(amount("VZ23a"), Decimal(2500));
    EXPECT_EQ(amount("VZ24a"), Decimal(2500));
    // The 1117.50 of employee 3 is positive, so it goes to this column, and the half is rounded up
    // to 1118.
    EXPECT_EQ(amount("VZ27aa"), Decimal(1118));
    EXPECT_EQ(amount("VZ23c"), Decimal(1000));  // the deleted item of March is hidden
    EXPECT_EQ(amount("VZ27c"), Decimal(400));   // employee 1 settled with a bonus
    EXPECT_EQ(amount("VZ27ca"), Decimal(300));
    EXPECT_EQ(amount("VZ23s"), Decimal(3500));
    EXPECT_EQ(amount("VZ30a"), Decimal(2500 - 1118));
    // The 700 taken off here is the 400 and 300 of the yearly settlement. It only happens to equal
    // the deleted payroll item, which has no part in the sum. The result is 1382 for January and
    // 300 for March, 1682 together.
    EXPECT_EQ(amount("VZ30s"), Decimal(2500 - 1118 + 1000 - 700));
    // The box groups thousands with a space, which is removed before comparing.
    EXPECT_EQ(box("vz23a")->text().remove(' '), "2500");  // shown at once
    // the column heads carry their fixed tool tips
    QLabel* head = nullptr;
    for (QLabel* l : form->pageFrame()->page(2)->findChildren<QLabel*>())
        if (l->text() == "sl. 9")
            head = l;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->toolTip(), QString::fromUtf8("Vyúčtovaná částka (sl.1 - sl.3 - sl.4 - sl.5)..."));
    // ten digits of the authorised person's birth number keep the slash
    MainTextBox* birth = box("vz48");
    // The value is stored when the box is left, so the test needs real focus changes. The window
    // is made active, and events are processed after each move so that the focus has arrived
    // before keys are typed or the record is read.
    form->activateWindow();
    QApplication::processEvents();
    birth->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    birth->selectAll();
    QTest::keyClicks(birth, "8207232209");
    box("vz23a")->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(stored("17DANZ", "VZ48").text(), "820723/2209");
}

TEST_F(DanzForm, PartOneAndPartTwoFollowTheBoxesLeft)
{
    open();
    form->enterPage(2);
    // Column by column, January becomes 2500 - 100 - 1118 = 1282, and the column total follows at
    // the same time.
    type("vz26a", "100");
    EXPECT_EQ(amount("VZ26s"), Decimal(100));
    EXPECT_EQ(amount("VZ30a"), Decimal(2500 - 100 - 1118));
    // VZ29a is the sum of VZ27a and VZ27aa, here 0 + 1118, and leaving the box puts that sum back
    // over the typed 5.
    type("vz29a", "5");  // replaced by the formula
    EXPECT_EQ(amount("VZ29a"), Decimal(1118));
    type("vz27ab", "40");  // sl. 6 reaches its total only
    EXPECT_EQ(amount("VZ27sb"), Decimal(40));
    EXPECT_EQ(amount("VZ30a"), Decimal(2500 - 100 - 1118));
    type("vz25a", "CJ-1");
    type("vz31a", "2000");
    type("vz31c", "900");
    EXPECT_EQ(amount("VZ31s"), Decimal(2900));
    type("vzd31b", "7");
    EXPECT_EQ(amount("VZD31s"), Decimal(7));
    form->enterPage(3);
    EXPECT_EQ(amount("VZ32"), Decimal(3500));
    EXPECT_EQ(amount("VZ33"), Decimal(400));
    EXPECT_EQ(amount("VZ34a"), Decimal(1418));
    EXPECT_EQ(amount("VZ40"), Decimal(2900));
    EXPECT_EQ(amount("VZ39"), Decimal(3500 - 400 - 1418));
    EXPECT_EQ(amount("VZ41"), Decimal(2900 - 1682));
    // An amount in vz34 is added to VZ39, 1682 + 100 = 1782, and so lowers VZ41 to 2900 - 1782 =
    // 1118. Typing 1782 as the payments then brings VZ41 to exactly 0.
    type("vz34", "100");
    EXPECT_EQ(amount("VZ39"), Decimal(1782));
    EXPECT_EQ(amount("VZ41"), Decimal(1118));
    type("vz40", "1782");
    EXPECT_EQ(amount("VZ41"), Decimal(0));
    EXPECT_FALSE(box("vz36")->isEnabled());
    // The date in VZ45 is set on entering the last page. The lock test uses this to show that a
    // locked record gets none.
    form->enterPage(4);
    EXPECT_EQ(stored("17DANZ", "VZ45"), Value(QDate::currentDate()));
}

// A natural person files no legal person's name: line 03 stays empty.
TEST_F(DanzForm, LineThreeStaysEmptyForANaturalPerson)
{
    // The flag is changed before the form opens, because the opening reads it. The table handle is
    // a temporary and is gone by the end of the statement.
    dbf::Table::open(data + "/MEMTABLE.DBF")->setValue(1, u"DP_PRAV", Value(false));
    open();
    EXPECT_EQ(stored("17DANZ", "VZ6").text().trimmed(), "");
    EXPECT_EQ(box("vz6")->text().trimmed(), "");
    EXPECT_EQ(stored("17DANZ", "VZ8").text().trimmed(), QString::fromUtf8("Jihlava"));
}

// The payer was filled at the opening, before the lock, so its name has to survive the typing.
// Walking through all the pages would otherwise import the payroll on page 2 and date the record
// on page 4. VZ23a staying 0 and VZ45 staying empty show that neither happened.
TEST_F(DanzForm, TheLockKeepsEveryPageAsItIs)
{
    open();
    form->setLock(true);
    EXPECT_TRUE(stored("17DANZ", "BLOKZ").logical());
    type("vz6", "Jiný");
    for (int p = 0; p < 5; ++p)
        form->enterPage(p);
    EXPECT_EQ(amount("VZ23a"), Decimal(0));
    EXPECT_EQ(stored("17DANZ", "VZ45"), Value(QDate()));
    EXPECT_TRUE(stored("17DANZ", "VZ6").text().startsWith(QString::fromUtf8("Truhlářství")));
}

TEST_F(DanzForm, MissingPayrollIsReportedAndTheFormOpens)
{
    // Only the employees are missing. The firm's table is still there, which is why the tax number
    // can be expected below.
    QFile::remove(data + "/PRACT.DBF");
    open();
    EXPECT_FALSE(quiet.boxes.calls().isEmpty());
    EXPECT_EQ(stored("17DANZ", "VZ2").text().trimmed(), "CZ12345678");  // the payer is filled all the same
    EXPECT_TRUE(form->isVisible() || form->startUp());
}

TEST_F(DanzForm, XmlWritesTheSettlementWithItsAttachments)
{
    open();
    // The import on this page is what puts the 2500 into the record that the file is checked for.
    form->enterPage(2);
    // The attachments' records are filled straight through the form's own table set, under their
    // aliases, so each has something to write and gives exactly one element in the file.
    form->tables().cursor(u"_prilz").setValue(u"D2_6", Value("Z"));
    form->tables().cursor(u"_danzam").setValue(u"R3D", Value("586846"));
    const QString path = app.dir.filePath("DPZVD.xml");
    // The path is scripted before the click, since the dialog is answered while the click is being
    // handled.
    dialogs.script(path);
    auto* xml = form->findChild<QPushButton*>("btnXML");
    ASSERT_NE(xml, nullptr);
    ASSERT_NE(form->findChild<QPushButton*>("Mainbutton1"), nullptr);  // EPO
    xml->click();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].proposedName, "DPZVD.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // An empty value is written as an empty attribute and not left out.
    EXPECT_TRUE(bytes.contains("<VetaO cj_dpzi03=\"\" kc_dpzi01=\"2500\" "));
    EXPECT_TRUE(bytes.contains("opr_jmeno=\"Petr\""));
    EXPECT_TRUE(bytes.contains("typ_ds=\"P\""));
    EXPECT_TRUE(bytes.contains("psc=\"58601\""));
    EXPECT_EQ(bytes.count("<VetaE "), 1);
    EXPECT_EQ(bytes.count("<VetaB "), 1);
    // The export reads three tables, but the settlement's has to be the selected one again
    // afterwards.
    EXPECT_EQ(form->tables().selectedAlias(), "_danz");
}

// As the user does it: the program's main window, "Formuláře", the settlement,
// its next-page button to "Strana 2", a click into a box, keys, Tab; then the
// record read back from the file.
TEST(DanzProgram, TypingIntoPartOneReachesItsTotalsAndColumnNine)
{
    TypedDan program;
    shell::ScopedForm danz{QStringLiteral("danz"), [] { return forms::newDanzForm(); }};
    // The payroll has to be in the program's data folder before the form is opened inside run().
    writePayroll(program.data);
    // The ASSERT macros return only from this lambda, so a failure in it ends the steps here and
    // not the test function itself.
    program.run([&] {
        TaxForm* form = program.open(QString::fromUtf8("Vyúčtování daně z příjmu ze závislé činnosti"),
                                     QStringLiteral("danz"));
        ASSERT_NE(form, nullptr);
        // Two clicks lead from page 0 to page 2. The button is looked up again each time because
        // each page has its own, and the events are processed so that the page has changed before
        // the next search.
        for (int i = 0; i < 2; ++i) {
            auto* next = form->pageFrame()->page(form->pageFrame()->activePage())->findChild<MainButton*>("btnDalsi");
            ASSERT_NE(next, nullptr);
            QTest::mouseClick(next, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(form->pageFrame()->activePage(), 2);
        // Only the first box is clicked. Tab moves on to vz27a, so the next keys land there
        // without another click.
        TypedDan::click(TypedDan::box(form, "vz26a"));
        TypedDan::typeKeys(QStringLiteral("100"));
        TypedDan::tab();
        TypedDan::typeKeys(QStringLiteral("50"));  // sl. 4 of January, the next box
        TypedDan::tab();
        // The table is opened anew from the file, so these checks see what was saved and not what
        // the form holds in memory.
        auto table = dbf::Table::open(program.data + "/17DANZ.DBF");
        EXPECT_EQ(table->value(1, u"VZ26s").number(), Decimal(100));
        EXPECT_EQ(table->value(1, u"VZ27a").number(), Decimal(50));
        // January's typed 50 joins the 400 imported for March. In VZ30a the same 50 is taken off,
        // 2500 - 100 - 50 - 1118 = 1232, and VZ29a grows to 50 + 1118 = 1168.
        EXPECT_EQ(table->value(1, u"VZ27s").number(), Decimal(450));
        EXPECT_EQ(table->value(1, u"VZ30a").number(), Decimal(2500 - 100 - 50 - 1118));
        EXPECT_EQ(table->value(1, u"VZ29a").number(), Decimal(50 + 1118));
    });
}

// Without the filing settings the opening says so and "XML" still writes the
// file, the signatory and the compiler empty.
TEST_F(DanzForm, WithoutFilingSettingsTheFileIsWrittenAllTheSame)
{
    QFile::remove(data + "/MEMTABLE.DBF");
    open();
    EXPECT_FALSE(quiet.boxes.calls().isEmpty());
    // The messages of the opening are counted here, so that the last check can show the export
    // added none.
    const int said = int(quiet.boxes.calls().size());
    const QString path = app.dir.filePath("DPZVD.xml");
    dialogs.script(path);
    form->findChild<QPushButton*>("btnXML")->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("opr_jmeno=\"\" opr_postaveni=\"\" opr_prijmeni=\"\""));
    // With no settings to say otherwise the payer is written as type F, where the full settings
    // give P.
    EXPECT_TRUE(bytes.contains("typ_ds=\"F\""));
    EXPECT_EQ(int(quiet.boxes.calls().size()), said);
}

struct PrilzForm : TaxFormTest {
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};
    void SetUp() override
    {
        prepare("POUCPRILZ", {{"d1_6", "Předmět", "Z nebo D."}});
        writePayroll(data);
    }
};

TEST_F(PrilzForm, OpeningFillsThePayerAndTheSubjectTakesZOrD)
{
    open(forms::newPrilzForm());
    EXPECT_EQ(form->caption(), QString::fromUtf8("Příloha k vyúčtování daně ze závislé činnosti"));
    expectOneYearRecordEach({"17PRILZ"});
    EXPECT_EQ(stored("17PRILZ", "DIC").text().trimmed(), "CZ12345678");
    EXPECT_EQ(stored("17PRILZ", "DATUM"), Value(QDate::currentDate()));
    EXPECT_EQ(stored("17PRILZ", "DEN"), Value(QDate::currentDate()));
    QApplication::processEvents();  // the first page's box has taken the focus
    MainTextBox* subject = box("d1_6");
    ASSERT_NE(subject, nullptr);
    form->activateWindow();
    subject->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    subject->selectAll();
    // A small z is typed and a capital Z is stored, so the code is raised to upper case on the way
    // to the record.
    QTest::keyClicks(subject, "z");
    box("d2_6")->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(stored("17PRILZ", "D1_6").text(), "Z");
    // Each pair is a typed text and whether the box keeps the focus: x is refused, d and a blank
    // are let through. The blank comes last, which is why the record ends up empty.
    expectFocusKept(box("d3_6"), box("d4_6"), {{"x", true}, {"d", false}, {" ", false}});
    EXPECT_EQ(stored("17PRILZ", "D3_6").text().trimmed(), "");
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    // page changes only move the focus
    form->enterPage(1);
    EXPECT_FALSE(form->pageFrame()->page(1)->findChild<MainButton*>("btnDalsi")->isEnabled());
}

TEST_F(PrilzForm, ALockedRecordKeepsItsPayerAtTheNextOpening)
{
    open(forms::newPrilzForm());
    type("dic", "CZ999");
    form->setLock(true);
    // The old form must be completely gone before the next one opens the same table, so its
    // deferred deletion is carried out at once.
    form->release();
    flushDeletes();
    open(forms::newPrilzForm());
    EXPECT_EQ(stored("17PRILZ", "DIC").text().trimmed(), "CZ999");
    EXPECT_TRUE(form->lockBox()->isChecked());
    // The lock is the only thing that protects CZ999. Once it is off, the next opening fills the
    // payer from the firm's table again.
    form->setLock(false);
    form->release();
    flushDeletes();
    open(forms::newPrilzForm());
    EXPECT_EQ(stored("17PRILZ", "DIC").text().trimmed(), "CZ12345678");
}

struct DanzamForm : TaxFormTest {
    void SetUp() override
    {
        prepare("POUCDANZAM", {{"r4d", "Kód obce", "ZÚJ."}});
        writePayroll(data);
    }
};

TEST_F(DanzamForm, OpeningJoinsThePayerAtTheFirmsWidths)
{
    open(forms::newDanzamForm());
    EXPECT_EQ(form->caption(), QString::fromUtf8("Přehled o počtu zaměstnanců"));
    expectOneYearRecordEach({"17DANZAM"});
    EXPECT_EQ(stored("17DANZAM", "D1").text().trimmed(), "CZ12345678");
    // The name has 17 characters and is padded to 40, then comes one more space. The street, with
    // 9, is padded to 30 and followed by two. The text is decoded before padding, so accented
    // letters count as one character and not as two bytes. Trimming touches the ends only, so the
    // inner gaps are really compared.
    EXPECT_EQ(stored("17DANZAM", "D2").text().trimmed(),
              QString::fromUtf8("Truhlářství Novák").leftJustified(40) + " a synové");
    EXPECT_EQ(stored("17DANZAM", "D3").text().trimmed(),
              QString::fromUtf8("Dlouhá 12").leftJustified(30) + "  58601  Jihlava");
    EXPECT_EQ(stored("17DANZAM", "D5"), Value(QDate::currentDate()));
    type("r4b", "12");
    EXPECT_EQ(stored("17DANZAM", "R4B").number(), Decimal(12));
}

// Without the firm's table the opening is reported, the dates are set and
// the payer's texts keep what they held.
TEST_F(DanzamForm, WithoutTheFirmsTableTheDatesAreSetAndThePayerKept)
{
    // The first opening creates the record while the firm's table still exists. The name is then
    // overwritten by hand, so the second opening has something recognisable to keep.
    open(forms::newDanzamForm());
    type("d2", "Ruční název");
    form->release();
    flushDeletes();
    QFile::remove(data + "/SYS.DBF");
    auto d = dbf::Table::open(data + "/17DANZAM.DBF");
    // An old date is planted because the first opening already wrote today's, and without it the
    // check below would pass even if nothing were set.
    d->setValue(1, d->fieldIndex(u"D5"), Value(QDate(2017, 1, 1)));
    // This handle is let go before the form opens the table again.
    d.reset();
    open(forms::newDanzamForm());
    EXPECT_FALSE(quiet.boxes.calls().isEmpty());
    EXPECT_EQ(stored("17DANZAM", "D5"), Value(QDate::currentDate()));
    EXPECT_EQ(stored("17DANZAM", "D2").text().trimmed(), QString::fromUtf8("Ruční název"));
}

TEST_F(PrilzForm, WithoutTheFirmsTableTheDatesAreSetAndTheDicKept)
{
    // The table is removed before the first opening, so the record is new and there is no earlier
    // number to keep: DIC stays empty.
    QFile::remove(data + "/SYS.DBF");
    open(forms::newPrilzForm());
    EXPECT_FALSE(quiet.boxes.calls().isEmpty());
    EXPECT_EQ(stored("17PRILZ", "DATUM"), Value(QDate::currentDate()));
    EXPECT_EQ(stored("17PRILZ", "DEN"), Value(QDate::currentDate()));
    EXPECT_EQ(stored("17PRILZ", "DIC").text().trimmed(), "");
}

}  // namespace
}  // namespace veld::ui::test

namespace veld::ui::test {
namespace {

// "x" is refused on Tab; a click on the other page's tab refuses it too: the
// subject code never becomes "X" in the record.
TEST_F(PrilzForm, ASubjectCodeRefusedOnTabIsRefusedByATabClick)
{
    open(forms::newPrilzForm());
    QApplication::processEvents();
    MainPageFrame* frame = form->pageFrame();
    MainTextBox* subject = box("d1_6");
    ASSERT_NE(subject, nullptr);
    userClick(subject);
    ASSERT_TRUE(subject->hasFocus());
    subject->selectAll();
    QTest::keyClicks(subject, "x");
    // The refusal must stop the page change as well: page 0 stays active, the focus remains in the
    // box and nothing reaches the record.
    userClick(frame->tabBar(), frame->tabBar()->tabRect(1).center());
    EXPECT_EQ(frame->activePage(), 0);
    EXPECT_TRUE(subject->hasFocus());
    EXPECT_EQ(stored("17PRILZ", "D1_6").text().trimmed(), "");
    ASSERT_FALSE(notices.events().isEmpty());
    EXPECT_EQ(notices.events().back().text,
              QString::fromUtf8("Neplatný vstup. Zadejte Z nebo D, nebo nechte pole prázdné"));
    // Selecting all makes the d replace the refused x. The same click on the tab then goes
    // through, and the code is stored as D.
    subject->selectAll();
    QTest::keyClicks(subject, "d");
    userClick(frame->tabBar(), frame->tabBar()->tabRect(1).center());
    EXPECT_EQ(frame->activePage(), 1);
    EXPECT_EQ(stored("17PRILZ", "D1_6").text(), "D");
}

}  // namespace
}  // namespace veld::ui::test
