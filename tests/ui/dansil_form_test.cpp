// The road tax return through its widgets: the header record and its fills,
// a vehicle column computed box by box as the user tabs through it, the plate
// pickers over the vehicle register, the sheets (next, previous, new,
// delete), section III over all sheets, the lock kept in the header record,
// and the filing file.
#include "taxform_support.h"
#include "shell_support.h"

#include "../core/journal_fixture.h"
#include "core/dansil/dsldp1.h"
#include "dbf/tableset.h"
#include "ui/filing/savexml.h"
#include "ui/forms/dansil/dansil.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextboxlist.h"
#include "ui/notice.h"
#include "ui/printform/printform.h"
#include "ui/report/reportoutput.h"
#include "ui/utility.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>

namespace veld::ui::test {
namespace {

// Drives the road tax form as a user would, by focus, typed keys and clicks, and then compares the
// stored record with the expected values. The fixture writes the companion tables first, since the
// form takes its office, firm, plates and rates from them on opening and on page entry. One return
// is a run of records in 17SILDAN: record 1 is both the header and the first sheet, later records
// are further sheets of three vehicle columns, A to C. The page values count from 0 in the order
// of the form's page frame, so they serve as indexes too.
enum Page { P1a, P1b, P2a, P2b, P2c };

// Writes the tables the form reads beside its own: firm, bank account, tax office and vehicles
// into the data folder, the two rate tables into reportd17 under the program folder. The expected
// values in the tests come from these rows, so a change here has to be carried over to them.
void writeCompanions(const QString& data, const QString& program)
{
    fixture::writeTable(data, "SYS",
                        {FieldDef::character("DICO", 14), FieldDef::character("MESTO", 30), FieldDef::numeric("PSC", 5),
                         FieldDef::character("ULICE", 30), FieldDef::character("TELEFON", 20)},
                        {{"CZ12345678", "Brno", 60200, "Dlouhá 5", "541 000 111"}});
    fixture::writeTable(data, "BUC", {FieldDef::character("UCET", 23)}, {{"19-2000145399/0800"}});
    fixture::writeTable(data, "MEMTABLE",
                        {FieldDef::character("DP_C_UFO", 3), FieldDef::character("DP_URAD", 20),
                         FieldDef::character("UZ_PRAC", 20), FieldDef::character("DP_C_PRUFO", 4)},
                        {{"461", "Jihomoravský kraj", "Brno I", "2901"}});
    fixture::writeTable(data, "AUTO", {FieldDef::character("SPZ", 10), FieldDef::character("TEXT", 30)},
                        {{"3B12345", "Škoda Octavia"}, {"1AB2233", "Avia"}});
    // This plate has nine characters on purpose: it lets a test see the cut to the seven that the
    // return stores.
    fixture::writeTable(data, "FAUTO", {FieldDef::character("SPZ", 10), FieldDef::character("NAZEV", 30)},
                        {{"9Z99999XY", "Tahač"}});
    const QString reports = program + "/reportd17";
    // Rates by engine size, in ranges that meet without overlapping: 1400 falls into 1251 to 1500
    // and gives 2400.
    fixture::writeTable(reports, "SILOSOB",
                        {FieldDef::numeric("MIN", 5), FieldDef::numeric("MAX", 5), FieldDef::numeric("DAN", 5)},
                        {{1, 800, 1200}, {801, 1250, 1800}, {1251, 1500, 2400}});
    // Rates by number of axles and tonnes: 2 axles with 12.5 tonnes miss the first row, which ends
    // at 12.0, and take 9000 from the second.
    fixture::writeTable(reports, "SILNAKL",
                        {FieldDef::numeric("NAPRAVA", 1), FieldDef::numeric("MIN_T", 4, 1),
                         FieldDef::numeric("MAX_T", 4, 1), FieldDef::numeric("CASTKA", 5)},
                        {{2, Value(*Decimal::parse("1.0")), Value(*Decimal::parse("12.0")), 5000},
                         {2, Value(*Decimal::parse("12.1")), Value(*Decimal::parse("18.0")), 9000}});
}

// Fixture of the tests below. The notices member has to stay declared before useNotices, which is
// built from it: members are built in order of declaration and destroyed in reverse, so the
// recorder outlives the override.
struct DansilForm : TaxFormTest {
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};

    void SetUp() override
    {
        prepare("POUCSIL", {{"D15a", "Registrační značka", "Registrační značka vozidla."}});
        writeCompanions(data, app.dir.path());
    }
    TaxForm* open() { return TaxFormTest::open(forms::newDansilForm()); }
    // Opens the file anew on every call, so sheet(), amount() and text() check what has been
    // stored and not what the form holds in its own cursor. Record numbers start at 1.
    std::unique_ptr<Table> table() { return Table::open(data + "/17SILDAN.DBF"); }
    Value sheet(quint32 recno, const char* field) { return table()->value(recno, QString::fromLatin1(field)); }
    Decimal amount(quint32 recno, const char* field) { return sheet(recno, field).number(); }
    QString text(quint32 recno, const char* field) { return sheet(recno, field).text().trimmed(); }
    // The record the form's cursor stands on, which is the sheet shown on page 2a.
    quint32 current() { return form->tables().cursor(QStringLiteral("_sildan")).recno(); }
    // The open form's own table, as another window of the program writes it.
    dbf::Table& shared() { return form->tables().cursor(QStringLiteral("_sildan")).table(); }
    MainPageFrame* frame() { return form->pageFrame(); }
    // Looks on page 2a only and gives null when that page has no such button.
    QPushButton* button(const char* name)
    {
        return frame()->page(P2a)->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Puts the focus into the box, types the text over its content and
    // presses Tab, as the user does.
    void tab(const char* binding, const QString& typed)
    {
        // The assertions in here end this helper only, not the calling test, which goes on with
        // its next line after a failure.
        MainTextBox* b = box(binding);
        ASSERT_NE(b, nullptr) << binding;
        // A widget gets the keyboard focus only in an active window, and the events have to be
        // processed before hasFocus() can tell.
        form->activateWindow();
        b->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(b->hasFocus()) << binding << " focus in "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none")
                                   << (quiet.boxes.calls().isEmpty() ? "" : quiet.boxes.calls().last().text.toStdString());
        b->selectAll();
        // An empty text leaves the content alone: the box is merely entered and left with Tab,
        // which still runs whatever the form does on entry and leave.
        if (!typed.isEmpty())
            QTest::keyClicks(b, typed);
        QTest::keyClick(b, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Searches all the boxes recorded so far, not just the latest, and wants both text and title
    // to match exactly. A box shown earlier in the same test therefore counts as well.
    bool sawBox(const char* text, const char* title)
    {
        for (const auto& c : quiet.boxes.calls())
            if (c.text == QString::fromUtf8(text) && c.title == QString::fromUtf8(title))
                return true;
        return false;
    }
};

TEST_F(DansilForm, OpeningPreparesTheHeaderRecordWithTheOfficeAndTheFirm)
{
    open();
    EXPECT_EQ(form->caption(), QString::fromUtf8("Silniční daň"));
    expectOneYearRecordEach({"17SILDAN"});
    ASSERT_EQ(frame()->pageCount(), 5);
    const char* captions[] = {"Strana 1a", "Strana 1b", "Strana 2a", "Strana 2b", "Strana 2c"};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(frame()->page(p)->caption(), QString::fromLatin1(captions[p]));
    // The office comes from MEMTABLE at opening, before any page has been entered by the test.
    EXPECT_EQ(text(1, "D1A"), "461");
    EXPECT_EQ(text(1, "D1"), QString::fromUtf8("Jihomoravský kraj"));
    EXPECT_EQ(text(1, "D1_UP"), "Brno I");
    EXPECT_EQ(text(1, "D1_UFO"), "2901");
    EXPECT_EQ(text(1, "ZAST_TYP"), QString::fromUtf8("fyzická"));
    EXPECT_EQ(text(1, "D2"), "CZ12345678");  // page 1a's fill
    EXPECT_EQ(text(1, "D4"), QString::fromUtf8("řádné"));
    EXPECT_EQ(form->control("D15a")->toolTip(), QString::fromUtf8("Registrační značka vozidla."));
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    // The firm's address and account are checked only after page 1b has been entered. The account
    // is split at the dash and the slash: 19-2000145399/0800 gives 19, 2000145399 and 0800.
    form->enterPage(P1b);
    EXPECT_EQ(text(1, "D13A"), "Brno");
    EXPECT_EQ(sheet(1, "D13B").text(), "60200");
    EXPECT_EQ(text(1, "D14A1"), "19");
    EXPECT_EQ(text(1, "D14A"), "2000145399");
    EXPECT_EQ(text(1, "D14A2"), "0800");
    EXPECT_EQ(text(1, "D13E"), QString::fromUtf8("ČESKÁ REPUBLIKA"));
}

// A supplementary return stays one: neither entering page 1a again nor a new
// opening (which enters it) puts "řádné" back, and the filing file says "D".
TEST_F(DansilForm, TheChosenReturnTypeStaysOnEveryEntryAndOpening)
{
    open();
    auto* type = qobject_cast<MainOptionGroup*>(form->control("D4"));
    ASSERT_NE(type, nullptr);
    QAbstractButton* supplementary = type->button(1);  // "dodatečné"
    form->activateWindow();
    QApplication::processEvents();
    // The click goes to the native window, so the point is mapped from the button to window
    // coordinates. It lies 6 pixels from the button's left edge at half its height.
    QTest::mouseClick(supplementary->window()->windowHandle(), Qt::LeftButton, {},
                      supplementary->mapTo(supplementary->window(), QPoint(6, supplementary->height() / 2)));
    QApplication::processEvents();
    EXPECT_EQ(text(1, "D4"), QString::fromUtf8("dodatečné"));
    form->enterPage(P1b);
    form->enterPage(P1a);
    EXPECT_EQ(text(1, "D4"), QString::fromUtf8("dodatečné"));
    // The first form must be gone before the second opens; the return type can then come only from
    // the stored record.
    form->release();
    flushDeletes();
    open();
    EXPECT_EQ(text(1, "D4"), QString::fromUtf8("dodatečné"));
    const QString path = app.dir.filePath("DPSDP.xml");
    core::dansil::writeFile(form->tables(), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("dapdsl_forma=\"D\""));
}

// The steps build on one another, because a box is computed when the one before it is left. For
// column A: 2400 from the rate table, 1800 at code 5, 1650 once the months are reduced, then 1650
// - 100 - 50 = 1500.
TEST_F(DansilForm, AColumnIsComputedBoxByBoxAsTheUserTabsThroughIt)
{
    open();
    form->enterPage(P2a);
    QApplication::processEvents();
    tab("D15a", "1");  // completed from the register
    EXPECT_EQ(text(1, "D15A"), "1AB2233");
    tab("D16a", "1");
    tab("D17a", "1400");
    EXPECT_EQ(amount(1, "D20A"), Decimal(2400));  // from SILOSOB
    EXPECT_TRUE(text(1, "D21A1").isEmpty());      // the lookup sets no months
    // Leaving the rate box is what fills the months per code; the defaults 3 + 3 + 3 + 2 + 1 make
    // up a whole year of 12.
    tab("D20a", "2400");
    const char* months[] = {"D21A1", "D21A2", "D21A3", "D21A4", "D21A5"};
    const char* defaults[] = {"3", "3", "3", "2", "1"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text(1, months[i]), defaults[i]);
    tab("D21a", "5");
    EXPECT_EQ(amount(1, "D22A1"), Decimal(1800));  // 75 % after 1989
    // Replaces the default 3 by 2, so the months add up to 11 and the tax shrinks by one twelfth.
    tab("D21a1", "2");
    EXPECT_EQ(amount(1, "D22A"), Decimal(1650));  // 1800 / 12 x 11
    tab("D25a", "100");
    tab("D26a", "50");
    EXPECT_EQ(amount(1, "D27A"), Decimal(1500));
    // A later vehicle of kind 2: axles and tonnes, the rate from SILNAKL
    tab("D16b", "2");
    tab("D18b", "2");
    EXPECT_TRUE(amount(1, "D20B").isZero());  // the axles alone look nothing up
    tab("D19b", "12.5");
    EXPECT_EQ(amount(1, "D20B"), Decimal(9000));
    // The kind decides which boxes of its own column can be used: kind 2 in column B opens the
    // axles and bars the engine size, while kind 1 in column A still bars the axles.
    EXPECT_FALSE(box("D17b")->isEnabled());
    EXPECT_TRUE(box("D18b")->isEnabled());
    EXPECT_FALSE(box("D18a")->isEnabled());
    // the daily rate bars the code boxes
    tab("D20c", "25");
    EXPECT_FALSE(box("D21c")->isEnabled());
    EXPECT_FALSE(box("D21cz")->isEnabled());
    // Column B has no daily rate, so its code box stays open: the bar works column by column.
    EXPECT_TRUE(box("D21b")->isEnabled());
}

// Zero is refused on leaving the box, with a message and the focus kept there; a valid kind then
// lets the focus go. The hint for the code box comes as a notice, not as a message box, and so is
// looked up in another recorder.
TEST_F(DansilForm, KindZeroKeepsTheFocusWithItsMessageAndTheCodeBoxesGiveTheirHints)
{
    open();
    form->enterPage(P2a);
    QApplication::processEvents();
    tab("D16a", "0");
    EXPECT_TRUE(sawBox("Vyplňte kód druhu vozidla - 1=osobní, 2=tahač atd.", "KÓD DRUHU VOZIDLA"));
    EXPECT_TRUE(box("D16a")->hasFocus());
    tab("D16a", "1");
    EXPECT_FALSE(box("D16a")->hasFocus());
    box("D21a")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    bool hinted = false;
    for (const auto& e : notices.events())
        hinted = hinted || e.text == QString::fromUtf8("Pro snížení daně zadejte kód 5 (25%) nebo 6 (40%) nebo 7 (48%)...");
    EXPECT_TRUE(hinted);
}

TEST_F(DansilForm, PlatePickersCompleteFromTheRegisterAndCutToSevenCharacters)
{
    open();
    form->enterPage(P2a);
    QApplication::processEvents();
    auto* picker = qobject_cast<MainTextBoxList*>(box("D15a"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->objectName(), "txtD15a75");
    ASSERT_NE(picker->list(), nullptr);
    EXPECT_EQ(picker->list()->objectName(), "listboxSPZ1");
    // The list joins both vehicle tables, so a plate from either can be completed: "3" finds one
    // in AUTO, "9" the one in FAUTO.
    EXPECT_EQ(picker->list()->model()->rowCount(), 3);  // AUTO's two and FAUTO's one
    tab("D15a", "3");
    EXPECT_EQ(text(1, "D15A"), "3B12345");
    tab("D15b", "9");
    EXPECT_EQ(text(1, "D15B"), "9Z99999");  // nine characters in the register
}

// Tabbing through an empty column makes no vehicle of it: a plate comes from
// the register only by the user's choice (typing, the list, F2), so the
// filing file holds one vehicle, not a second one with column A's plate.
TEST_F(DansilForm, TabbingThroughAnEmptyPlateTakesNoPlate)
{
    open();
    form->enterPage(P2a);
    QApplication::processEvents();
    tab("D15a", "3");
    tab("D15b", QString());
    tab("D15c", QString());
    EXPECT_EQ(text(1, "D15A"), "3B12345");
    EXPECT_TRUE(text(1, "D15B").isEmpty());
    EXPECT_TRUE(text(1, "D15C").isEmpty());
    // Down in an empty box picks the register's first plate: the user's choice
    MainTextBox* plate = box("D15b");
    plate->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // The arrow key counts as a choice, unlike the plain Tab above. The first plate is 1AB2233
    // although AUTO holds 3B12345 in its first row, so the list is in plate order.
    QTest::keyClick(plate, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(plate->text().trimmed(), "1AB2233");
}

// The three sheets make the possible sources tell apart: sheet 1 has 3B12345 in column B, sheet 2
// already has 1AB2233 there, and the last one has no plate at all. On sheet 2, F2 must replace its
// own plate with that of sheet 1.
TEST_F(DansilForm, F2InAPlateBoxTakesThePlateOfTheSheetBefore)
{
    open();
    {
        dbf::Table& t = shared();
        t.setValue(1, u"D15B", Value("3B12345"));
        t.setValue(1, u"D16B", Value(3));
        t.append({{t.fieldIndex(u"ROK"), Value(2017)}, {t.fieldIndex(u"D15B"), Value("1AB2233")}});
        t.append({{t.fieldIndex(u"ROK"), Value(2017)}, {t.fieldIndex(u"D16B"), Value(7)}});
    }
    form->enterPage(P2a);
    QApplication::processEvents();
    button("btnDalsiList")->click();
    ASSERT_EQ(current(), 2u);
    MainTextBox* plate = box("D15b");
    plate->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(plate, Qt::Key_F2);
    QTest::keyClick(plate, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(text(2, "D15B"), "3B12345");  // sheet 1's, not the last record's
}

TEST_F(DansilForm, AMissingVehicleTableIsSaidAndTheOtherStaysListed)
{
    // The file has to go before the form opens, since the missing table is reported during
    // opening.
    ASSERT_TRUE(QFile::remove(data + "/FAUTO.DBF"));
    open();
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_TRUE(quiet.boxes.calls()[0].text.contains("FAUTO")) << quiet.boxes.calls()[0].text.toStdString();
    auto* picker = qobject_cast<MainTextBoxList*>(box("D15a"));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->list()->model(), nullptr);
    EXPECT_EQ(picker->list()->model()->rowCount(), 2);  // AUTO's two
}

TEST_F(DansilForm, SheetsAreSteppedThroughAddedAndDeleted)
{
    open();
    form->enterPage(P2a);
    QApplication::processEvents();
    // With a single sheet both directions end at once: each click brings its message and the
    // cursor stays on record 1.
    button("btnDalsiList")->click();
    EXPECT_TRUE(sawBox("Konec souboru !", "UPOZORNĚNÍ"));
    button("btnPredchoziList")->click();
    EXPECT_TRUE(sawBox("Začátek souboru !", "UPOZORNĚNÍ"));
    EXPECT_EQ(current(), 1u);
    // a blank plate refuses a new sheet
    auto* grid = frame()->page(P2a)->findChild<QWidget*>("Mainbtngrid1");
    ASSERT_NE(grid, nullptr);
    auto* add = grid->findChild<QPushButton*>("cmdAdd");
    auto* remove = grid->findChild<QPushButton*>("cmdDelete");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(remove, nullptr);
    add->click();
    EXPECT_TRUE(sawBox("Na formuláři nebyla vyplněna všechna vozidla...", "PRÁZDNÁ SPZ"));
    EXPECT_EQ(int(table()->recordCount()), 1);
    // The same plate goes into all three columns. The new sheet is still allowed, so the check
    // asks only whether the columns are filled, not whether the plates differ.
    for (const char* plate : {"D15a", "D15b", "D15c"})
        tab(plate, "1");  // completed from the register
    add->click();
    QApplication::processEvents();
    ASSERT_EQ(int(table()->recordCount()), 2);
    EXPECT_EQ(current(), 2u);
    EXPECT_TRUE(box("D15a")->hasFocus());
    EXPECT_TRUE(text(2, "D15A").isEmpty());  // the focus alone takes no plate
    EXPECT_EQ(sheet(2, "ROK"), Value(2017));
    tab("D15a", "1");
    tab("D27a", "700");
    EXPECT_EQ(text(2, "D15A"), "1AB2233");
    EXPECT_TRUE(text(1, "D1A") == "461" && text(2, "D1A").isEmpty());  // the header stays in record 1
    // deleting the header record is refused, a later sheet goes after a Yes
    button("btnPredchoziList")->click();
    EXPECT_EQ(current(), 1u);
    remove->click();
    EXPECT_TRUE(sawBox("První záznam nelze zrušit...", "PRVNÍ ZÁZNAM"));
    button("btnDalsiList")->click();
    EXPECT_EQ(current(), 2u);
    // Only the next question is answered with No. The second click on the delete button has no
    // scripted answer and gets Yes.
    quiet.boxes.script({0});  // No
    remove->click();
    EXPECT_FALSE(table()->isDeleted(2));
    remove->click();  // Yes
    EXPECT_TRUE(sawBox("Chcete záznam skutečně zrušit ?", "RUŠENÍ ZÁZNAMU"));
    // Deleting sets the mark on the record, which remains in the file under its number; the form
    // steps back to the sheet before.
    EXPECT_TRUE(table()->isDeleted(2));
    EXPECT_EQ(current(), 1u);
}

// The sum takes each column of the sheets that are not deleted: 300 + 200 from sheet 1 and 400
// from sheet 2 make 900, while the 5000 on the deleted sheet stays out. The result belongs to
// record 1 alone.
TEST_F(DansilForm, SectionThreeAddsUpEverySheetAndShowsTheHeaderRecord)
{
    open();
    {
        dbf::Table& t = shared();
        t.setValue(1, u"D27A", Value(300));
        t.setValue(1, u"D27C", Value(200));
        t.append({{t.fieldIndex(u"ROK"), Value(2017)}, {t.fieldIndex(u"D27B"), Value(400)}});
        const quint32 deleted = t.append({{t.fieldIndex(u"ROK"), Value(2017)}, {t.fieldIndex(u"D27A"), Value(5000)}});
        t.setDeleted(deleted, true);
    }
    form->enterPage(P2a);
    // Moves off the header record first, so that the next check proves that entering page 2b
    // brings the cursor back to it.
    button("btnDalsiList")->click();
    EXPECT_EQ(current(), 2u);
    form->enterPage(P2b);
    QApplication::processEvents();
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(amount(1, "D29A"), Decimal(900));
    EXPECT_EQ(amount(1, "D29C"), Decimal(900));
    EXPECT_TRUE(amount(2, "D29A").isZero());
    EXPECT_FALSE(box("D29d")->isEnabled());  // something to pay bars the overpayment
    // Paying 1000 against 900 turns the balance round: nothing is left to pay, 100 is overpaid,
    // and the two boxes swap which of them can be used.
    tab("D29b", "1000");
    EXPECT_TRUE(amount(1, "D29C").isZero());
    EXPECT_EQ(amount(1, "D29D"), Decimal(100));
    EXPECT_TRUE(box("D29d")->isEnabled());
    EXPECT_FALSE(box("D29c")->isEnabled());
    tab("D30b", "500");
    tab("D30a", "900");
    // The difference of the two boxes just typed, 900 - 500.
    EXPECT_EQ(amount(1, "D30C"), Decimal(400));
    form->enterPage(P2c);
    QApplication::processEvents();
    EXPECT_EQ(sheet(1, "DATUM35"), Value(QDate::currentDate()));
    tab("SEST_PRIJMENI", "Novakova");
    EXPECT_EQ(form->tables().cursor(QStringLiteral("_sildan")).value(u"SEST_PRIJMENI").text().trimmed(),
              "Novakova");
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
}

// The lock is one flag for the whole return. It is ticked while sheet 2 is shown, yet it must land
// in record 1, where the next opening looks for it.
TEST_F(DansilForm, TheLockTickedOnALaterSheetLocksTheWholeReturn)
{
    open();
    {
        dbf::Table& t = shared();
        t.setValue(1, u"D15A", Value("1AB2233"));
        t.setValue(1, u"D15B", Value("3B12345"));
        t.setValue(1, u"D15C", Value("9Z99999"));
        t.append({{t.fieldIndex(u"ROK"), Value(2017)}});
    }
    form->enterPage(P2a);
    QApplication::processEvents();
    button("btnDalsiList")->click();
    ASSERT_EQ(current(), 2u);
    form->lockBox()->click();
    EXPECT_TRUE(sheet(1, "BLOKZ").logical());
    EXPECT_FALSE(sheet(2, "BLOKZ").logical());
    // an empty plate takes nothing, a leave computes nothing
    tab("D15b", QString());
    EXPECT_TRUE(text(2, "D15B").isEmpty());
    tab("D16b", QString());  // an empty column's kind: no message under the lock
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    // Puts an amount in through the cursor, so that leaving D25a would have something to compute
    // from; D27A staying zero shows that the lock holds the computation back.
    form->tables().cursor(QStringLiteral("_sildan")).setValue(u"D25A", Value(100));
    tab("D25a", QString());
    EXPECT_TRUE(amount(2, "D27A").isZero());
    // sheets can still be stepped through, added and deleted
    auto* grid = frame()->page(P2a)->findChild<QWidget*>("Mainbtngrid1");
    ASSERT_NE(grid, nullptr);
    for (auto* b : grid->findChildren<QPushButton*>())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    button("btnPredchoziList")->click();
    EXPECT_EQ(current(), 1u);
    form->release();
    flushDeletes();
    {
        // Changes the stored office while no form is open. MEMTABLE still says 461, so a 999 after
        // the new opening can only mean that the fill was skipped.
        auto t = table();
        t->setValue(1, u"D1A", Value("999"));
    }
    open();
    EXPECT_TRUE(form->lockBox()->isChecked());
    EXPECT_EQ(text(1, "D1A"), "999");  // locked: the office is not taken again
}

// Sheet 1 has plates in columns A and C, sheet 2 in column B: three vehicles, so the numbers 1 and
// 3 occur in the file and 4 does not. Empty columns must not add to the count. The cursor has to
// stand on record 1 afterwards.
TEST_F(DansilForm, TheXmlButtonWritesEveryFilledColumnOfEverySheet)
{
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs{dialogs};
    open();
    {
        dbf::Table& t = shared();
        t.setValue(1, u"D15A", Value("1AB2233"));
        t.setValue(1, u"D15C", Value("3B12345"));
        t.append({{t.fieldIndex(u"ROK"), Value(2017)}, {t.fieldIndex(u"D15B"), Value("9Z99999")}});
    }
    QTemporaryDir out;
    const QString path = out.filePath("DANSIL.xml");
    // The answer to the save dialog has to be set before the click that opens it.
    dialogs.script(path);
    auto* xml = form->findChild<QPushButton*>("btnXML");
    ASSERT_NE(xml, nullptr);
    xml->click();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].proposedName, "DANSIL.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("c_rdapdsl2=\"1\""));
    EXPECT_TRUE(bytes.contains("c_rdapdsl2=\"3\""));
    EXPECT_FALSE(bytes.contains("c_rdapdsl2=\"4\""));
    EXPECT_TRUE(bytes.contains("spz=\"9Z99999\""));
    EXPECT_EQ(current(), 1u);
}

// Guards against typing into the wrong record: printing may move the cursor, and boxes still
// showing another sheet would then write over it. The last check therefore compares the box with
// whichever record is current, without fixing which one that is.
TEST_F(DansilForm, AfterPrintingFromALaterSheetThePageShowsTheSheetItWrites)
{
    report::RecordingReportOutput output;
    ServiceOverride<report::ReportOutput> useOutput(output);
    // The print needs its layout files in the program folder of the test, so they are copied from
    // the source tree before the form opens.
    for (const char* layout : {"R_SIL1", "R_SIL2"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELD_SOURCE_DIR "/reportd17/") + layout + ".vlr",
                                app.dir.path() + "/reportd17/" + layout + ".vlr"));
    open();
    {
        dbf::Table& t = shared();
        t.setValue(1, u"D15A", Value("1AB2233"));
        t.append({{t.fieldIndex(u"ROK"), Value(2017)}, {t.fieldIndex(u"D15A"), Value("3B12345")}});
    }
    form->enterPage(P2a);
    QApplication::processEvents();
    button("btnDalsiList")->click();
    ASSERT_EQ(current(), 2u);
    EXPECT_EQ(box("D15a")->text().trimmed(), "3B12345");
    // Stays false if an assertion in the handler fails, as that leaves only the handler; the check
    // after the click then reports it in the test itself.
    bool printed = false;
    // Has to be set up before the print button is clicked, because the handler works the dialog
    // while that click is still running. Escape at its end closes the dialog and lets the click
    // return.
    NextModal act(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<PrintForm*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->choosePage(1);
            auto* print = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdPrint"));
            ASSERT_NE(print, nullptr);
            QTest::mouseClick(print, Qt::LeftButton);
            QCoreApplication::processEvents();
            printed = dialog->printedMark(1);
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
        QStringLiteral("PRINT_FORM"));
    form->findChild<QPushButton*>("btnPrint")->click();
    EXPECT_TRUE(printed);
    ASSERT_EQ(output.printed().size(), 1u);
    // what the page shows is the sheet the boxes now write
    EXPECT_EQ(box("D15a")->text().trimmed(), text(current(), "D15A"));
}

TEST_F(DansilForm, TheDiscountButtonOpensTheCalculatorSheetBesideTheProgram)
{
    RecordingShellOpener shell;
    ServiceOverride<ShellOpener> useShell(shell);
    const QString sheet = app.dir.path() + "/reportd17/" + QString::fromLatin1(forms::CalculatorSheet);
    // The copy must exist for the comparison below to mean anything: canonicalFilePath() gives an
    // empty string for a file that is not there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELD_SOURCE_DIR "/reportd17/") + forms::CalculatorSheet, sheet));
    open();
    form->enterPage(P2a);
    auto* discount = button("Mainbutton3");
    ASSERT_NE(discount, nullptr);
    EXPECT_EQ(discount->text(), QString::fromUtf8("Výpočet slevy"));
    form->lockBox()->click();  // usable under the lock too
    discount->click();
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    ASSERT_EQ(shell.opened().size(), 1);
    // Canonical paths are compared, because a temporary folder may be reached through a symbolic
    // link and the plain paths could then differ for the same file.
    EXPECT_EQ(QFileInfo(shell.opened()[0].toLocalFile()).canonicalFilePath(), QFileInfo(sheet).canonicalFilePath());
    EXPECT_EQ(form->findChildren<QPushButton*>("Mainbutton3").size(), 1);  // on its page, not on the toolbar
}

}  // namespace
}  // namespace veld::ui::test
