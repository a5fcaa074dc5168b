// The social-insurance overview through its widgets: the year record, the
// activity's page, the page fills and the lines on leaving, worked out by
// hand over a small bookkeeping; the lock; the toolbar's file and portal.
#include "taxform_support.h"

#include "../support/child_process.h"

#include "../core/journal_fixture.h"
#include "core/profile.h"
#include "core/soc/osvc.h"
#include "core/recordaccess.h"
#include "dbf/codepage.h"
#include "dbf/tableset.h"
#include "ui/filing/savexml.h"
#include "ui/forms/soc/soc.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
#include "ui/notice.h"
#include "ui/shell/application.h"
#include "ui/utility.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace veld::ui::test {
namespace {

using fixture::day;
using fixture::num;

// The values are the frame's zero-based page indexes, handed unchanged to page(), isPageEnabled()
// and enterPage() and compared with activePage(), so the order must follow the frame's. P1cMain is
// 2 and P1cBoth is 3: two separate pages under the same caption, "Strana 1c".
enum Page { P1a, P1b, P1cMain, P1cBoth, P2a, P2b, P2c };

// Income 300000.40 -> 300001, expenses 100000.20 -> 100001; the rent (77)
// and the previous year stay out: line 26 = 200000.
void writeCompanions(const QString& folder)
{
    fixture::writeTable(folder, "JVYKAZ", {FieldDef::numeric("VYKAZ", 3)}, {{1}, {91}});
    // Code 77 points to the same VYKAZ row as the income code 10, so a sum going by VYKAZ alone
    // would take in its 5000 and give 305001 instead of 300001.
    fixture::writeTable(folder, "JKODY", {FieldDef::numeric("KOD", 3), FieldDef::numeric("VYKAZ", 3)},
                        {{10, 1}, {60, 91}, {77, 1}});
    const dbf::FieldList journal{FieldDef::date("DATUM"), FieldDef::character("TYP", 3), FieldDef::numeric("KOD", 3),
                                 FieldDef::numeric("ZAPP", 12, 2), FieldDef::numeric("ODPV", 12, 2)};
    fixture::writeTable(folder, "DENIK", journal, {
        {day(2017, 3, 5), "H  ", 10, num("300000.40"), 0},
        {day(2017, 4, 1), "B01", 60, 0, num("100000.20")},
        {day(2017, 5, 1), "H  ", 77, 5000, 0},
        {day(2016, 12, 31), "H  ", 10, 9000, 0},
    });
    // The blanks inside the numbers are deliberate: "123 45 678" has to arrive in D2B as 12345678,
    // and "602 123 456" fits the ten characters of D5 once its blanks are gone.
    fixture::writeTable(folder, "SYS",
                        {FieldDef::character("ICO", 12), FieldDef::character("TELEFON", 20),
                         FieldDef::character("FAX", 20), FieldDef::character("EMAIL", 40),
                         FieldDef::character("DAT_SCHR", 20)},
                        {{"123 45 678", "602 123 456", "222 333 444", "firma@example.cz", "abc7def"}});
}

struct SocForm : TaxFormTest {
    RecordingNotices notices;
    // Holds a reference to notices, so it must be declared after it: members are destroyed in
    // reverse order, and the override ends while the recorder still exists.
    ServiceOverride<Notices> useNotices{notices};

    // Writes the tables but opens no form. Each test calls open() itself, which leaves it room to
    // change a table beforehand, as the test of the long phone number does with SYS.
    void SetUp() override
    {
        prepare("POUCSOC", {{"KOD_OSSZ", "Kód OSSZ", "Kód okresní správy."}});
        writeCompanions(data);
    }
    TaxForm* open() { return TaxFormTest::open(forms::newSocForm()); }
    // Goes to the stored record, not to the text of a box, so the result carries no thousands
    // blanks and does not depend on what is displayed.
    Decimal amount(const char* field) { return stored("17DANSOC", field).number(); }
    // Sets the field through the form's own cursor, past the box and its handling of typed input.
    // The form must be open, since the alias _dansoc is looked up in its tables.
    void store(const char* field, const Value& value)
    {
        form->tables().cursor(QStringLiteral("_dansoc")).setValue(QString::fromLatin1(field), value);
    }
    MainPageFrame* frame() { return form->pageFrame(); }
    // Searches within one page because btnDalsi and btnPredchozi occur on several pages under the
    // same names; a search from the form would return whichever comes first. The result is null if
    // the page has no such button, and callers here use it unchecked.
    QPushButton* pageButton(int page, const char* name)
    {
        return frame()->page(page)->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Takes the value that TYP stores, which counts from 1, while the group's buttons count from
    // 0: pickActivity(3) clicks button 2. A failed assertion leaves this helper only; the calling
    // test runs on.
    void pickActivity(int typ)
    {
        auto* group = qobject_cast<MainOptionGroup*>(form->control("TYP"));
        ASSERT_NE(group, nullptr);
        group->button(typ - 1)->click();
    }
};

TEST_F(SocForm, ANewYearOpensWithMainActivityAndItsPage)
{
    open();
    EXPECT_EQ(form->caption(), QString::fromUtf8("Sociální pojištění podnikatele"));
    expectOneYearRecordEach({"17DANSOC"});
    // The three choices start at 1 without the user touching them, and TYP = 1 is what opens
    // P1cMain and shuts P1cBoth further down.
    EXPECT_EQ(stored("17DANSOC", "TYP"), Value(1));
    EXPECT_EQ(stored("17DANSOC", "RADOPR"), Value(1));
    EXPECT_EQ(stored("17DANSOC", "TYPBUD"), Value(1));
    ASSERT_EQ(frame()->pageCount(), 7);
    const char* captions[] = {"Strana 1a", "Strana 1b", "Strana 1c", "Strana 1c", "Strana 2a", "Strana 2b", "Strana 2c"};
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(frame()->page(p)->caption(), QString::fromLatin1(captions[p]));
    EXPECT_TRUE(frame()->isPageEnabled(P1cMain));
    EXPECT_FALSE(frame()->isPageEnabled(P1cBoth));
    EXPECT_EQ(form->control("KOD_OSSZ")->toolTip(), QString::fromUtf8("Kód okresní správy."));
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
}

TEST_F(SocForm, PageOneTakesTheFirmsContactsEachTimeItIsEntered)
{
    open();
    EXPECT_EQ(stored("17DANSOC", "D2B").text().trimmed(), "12345678");
    EXPECT_EQ(stored("17DANSOC", "D5").text().trimmed(), "602123456");  // eleven characters: the blanks give way
    EXPECT_EQ(stored("17DANSOC", "D5A").text().trimmed(), "firma@example.cz");  // the box "11.1 Email"
    EXPECT_EQ(box("D5A")->text().trimmed(), "firma@example.cz");
    EXPECT_EQ(stored("17DANSOC", "D10A").text().trimmed(), "firma@example.cz");
    EXPECT_EQ(stored("17DANSOC", "DAT_SCHR").text().trimmed(), "abc7def");
    EXPECT_EQ(stored("17DANSOC", "D14D"), Value(QDate(2017, 1, 1)));
    EXPECT_EQ(stored("17DANSOC", "D14E"), Value(QDate(2017, 12, 31)));
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    type("D5", "111");
    // Page 1a has to be left before it can be entered anew; the entering is what puts the firm's
    // number back over the typed 111.
    form->enterPage(P1b);
    form->enterPage(P1a);
    EXPECT_EQ(stored("17DANSOC", "D5").text().trimmed(), "602123456");
}

// A number that does not fit even without its blanks is not cut: the box
// keeps what the user typed, and each entry says why the firm's is missing.
TEST_F(SocForm, APhoneTooLongForItsBoxIsSaidAndNotCut)
{
    // Replaces the SYS table from SetUp and so must come before open(), which fills page 1a.
    // Without its blanks the number is +420602123456, thirteen characters for a box of ten.
    fixture::writeTable(data, "SYS",
                        {FieldDef::character("ICO", 12), FieldDef::character("TELEFON", 20),
                         FieldDef::character("FAX", 20), FieldDef::character("EMAIL", 40),
                         FieldDef::character("DAT_SCHR", 20)},
                        {{"12345678", "+420 602 123 456", "", "firma@example.cz", ""}});
    open();
    EXPECT_EQ(stored("17DANSOC", "D5").text().trimmed(), "");
    // One box in all: the empty FAX and DAT_SCHR bring no message of their own.
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].title, QString::fromUtf8("Údaje firmy"));
    EXPECT_EQ(quiet.boxes.calls()[0].text,
              QString::fromUtf8("Údaj firmy „+420 602 123 456“ je pro pole „10. Telefon“ příliš dlouhý (pole pojme 10 "
                                "znaků), a proto do něj nebyl přenesen. Zkraťte jej v údajích firmy, nebo pole "
                                "vyplňte sami."));
    MainTextBox* phone = box("D5");
    ASSERT_NE(phone, nullptr);
    // Qt gives a widget the keyboard focus only in the active window, hence the activation and the
    // event round before setFocus(). The assertion on hasFocus() stops the test before keys go to
    // a box that would not take them.
    form->activateWindow();
    QApplication::processEvents();
    phone->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(phone->hasFocus());
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("602123456"));
    QTest::keyClick(phone, Qt::Key_Tab);
    QApplication::processEvents();
    // Entering the page again must not blank the typed number: the firm's is still too long, so
    // there is nothing to put in its place.
    form->enterPage(P1b);
    form->enterPage(P1a);
    EXPECT_EQ(stored("17DANSOC", "D5").text().trimmed(), "602123456");
}

// The darkest pixel of a tab's caption: a page that cannot be chosen is drawn grey.
int darkestIn(WrapTabBar* bar, int tab)
{
    const QImage image = bar->grab(bar->tabRect(tab)).toImage();
    // Starts at the lightest grey, 255, and sinks to the darkest pixel found. A higher result
    // therefore means a paler caption, and an empty picture gives 255.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The variable symbol is a symbol, not an amount: its digits stay together,
// while an amount of the same width shows its thousands apart.
TEST_F(SocForm, TheVariableSymbolShowsItsDigitsAsTyped)
{
    open();
    type("D2", "7504121240");
    form->redraw();
    // The ten digits go beyond a 32-bit integer, whose largest value is 2147483647, so the
    // expected value is written as a long long.
    EXPECT_EQ(stored("17DANSOC", "D2"), Value(7504121240LL));
    EXPECT_EQ(box("D2")->text().trimmed(), "7504121240");
    type("O10", "24732");
    form->redraw();
    EXPECT_EQ(box("O10")->text().trimmed(), "24 732");
}

// Advances paid so large that line 40 (38 - 39) would no longer fit its
// field: the typed line 39 is refused in its box, nothing stored.
TEST_F(SocForm, AnAdvanceThatWouldOverflowLine40IsRefused)
{
    open();
    form->enterPage(P2a);  // line 38 without a base: 0
    QApplication::processEvents();
    MainTextBox* b = box("O10");
    ASSERT_NE(b, nullptr);
    b->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    b->selectAll();
    QTest::keyClicks(b, QStringLiteral("9999999999"));
    QTest::keyClick(b, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus()) << "the box keeps the focus";
    EXPECT_EQ(amount("O10"), Decimal(0)) << "nothing stored";
    // The computed line must stay as it was too; a refusal that reset O10 but left O11A changed
    // would be caught here.
    EXPECT_EQ(amount("O11A"), Decimal(0));
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].title, QStringLiteral("PŘÍLIŠ VELKÁ HODNOTA"));
    EXPECT_EQ(quiet.boxes.calls()[0].text,
              QStringLiteral("Hodnotu 9 999 999 999 nelze přijmout: vypočtený řádek 40 (O11A) by s ní byl "
                             "-9 999 999 999, do pole se vejde nejméně -999 999 999. Nic nebylo uloženo."));
}

TEST_F(SocForm, ThePageThatCannotBeChosenIsGrey)
{
    open();
    form->resize(1000, 700);
    WrapTabBar* bar = frame()->tabBar();
    // The shut page must be paler by more than 40 of the 255 grey levels, a margin that small
    // differences in drawing the letters do not reach by themselves. Choosing activity 2 then
    // turns the comparison round.
    EXPECT_GT(darkestIn(bar, P1cBoth), darkestIn(bar, P1cMain) + 40);
    pickActivity(2);
    EXPECT_GT(darkestIn(bar, P1cMain), darkestIn(bar, P1cBoth) + 40);
}

TEST_F(SocForm, TheActivityChoosesTheThirdOrTheFourthPageAndTheButtonsFollow)
{
    open();
    // The button sits on page 1b but is clicked while page 1a is active, and the step counts from
    // the active page: this click leads from 0 to 1, the next one from 1 to 2.
    pageButton(P1b, "btnDalsi")->click();  // from page 1b
    EXPECT_EQ(frame()->activePage(), int(P1b));
    pageButton(P1b, "btnDalsi")->click();
    EXPECT_EQ(frame()->activePage(), int(P1cMain));
    // The step leaves out a page that cannot be chosen: from P1cMain (2) it goes past P1cBoth (3)
    // to P2a (4). With activity 3 the way back goes from 4 to 3 and then past 2 to 1.
    pageButton(P1cMain, "btnDalsi")->click();
    EXPECT_EQ(frame()->activePage(), int(P2a));
    form->enterPage(P1a);
    pickActivity(3);
    EXPECT_EQ(stored("17DANSOC", "TYP"), Value(3));
    EXPECT_FALSE(frame()->isPageEnabled(P1cMain));
    EXPECT_TRUE(frame()->isPageEnabled(P1cBoth));
    // Entering a shut page is refused without a move, so the active page stays 1a.
    form->enterPage(P1cMain);  // its tab cannot be chosen
    EXPECT_EQ(frame()->activePage(), int(P1a));
    form->enterPage(P2a);
    pageButton(P2a, "btnPredchozi")->click();
    EXPECT_EQ(frame()->activePage(), int(P1cBoth));
    pageButton(P1cBoth, "btnPredchozi")->click();
    EXPECT_EQ(frame()->activePage(), int(P1b));
    pageButton(P1b, "btnDalsi")->click();
    EXPECT_EQ(frame()->activePage(), int(P1cBoth));
    EXPECT_FALSE(pageButton(P1a, "btnPredchozi")->isEnabled());
    EXPECT_FALSE(pageButton(P2c, "btnDalsi")->isEnabled());
}

// Main activity for half a year: 26 = 200000, 29 = 33333, 31 = 100000;
// 33 is the half year's minimum 42348 (7058 x 6), 34 at most the year's maximum.
TEST_F(SocForm, MainActivityLinesFollowTheirBoxes)
{
    open();
    form->enterPage(P1cMain);
    EXPECT_EQ(amount("O1"), Decimal(300001));
    EXPECT_EQ(amount("O2"), Decimal(100001));
    EXPECT_EQ(amount("O3"), Decimal(200000));
    type("O4C", "6");
    type("O4D", "6");
    EXPECT_EQ(amount("O5A"), Decimal(33333));
    EXPECT_EQ(amount("O6"), Decimal(100000));
    type("O6", "30000");
    EXPECT_EQ(amount("O7A"), Decimal(42348));
    type("O8", "1");
    box("O7A")->commit();  // leaving 33 gives 34 its value
    EXPECT_EQ(amount("O8"), Decimal(42348));
    type("O8", "2000000");
    // The ceiling is that of the full year, 12 x 112928 = 1355136, although the activity lasted
    // six months.
    EXPECT_EQ(amount("O8"), Decimal(1355136));
    type("O8A", "100");
    // The 100 in O8A is added here, 1355136 + 100, while O8C on page 2a subtracts it.
    EXPECT_EQ(amount("O8B"), Decimal(1355236));
    form->enterPage(P2a);  // 37 = 1355136 - 100, 38 at 29.2 %
    EXPECT_EQ(amount("O8C"), Decimal(1355036));
    // 1355036 x 0.292 = 395670.51, stored as 395671.
    EXPECT_EQ(amount("O9"), Decimal(395671));
    type("O10", "400000");
    EXPECT_EQ(amount("O11A"), Decimal(-4329));
    EXPECT_EQ(amount("O11C"), Decimal(4329));
    type("O10", "300000");  // arrears again: no overpayment is kept
    EXPECT_EQ(amount("O11C"), Decimal(0));
    form->enterPage(P2b);  // 41 = 100000 / 6 rounded up
    EXPECT_EQ(amount("O12"), Decimal(16667));
    EXPECT_EQ(amount("O13"), Decimal(4867));
    EXPECT_EQ(amount("POJNP"), Decimal(384));
    EXPECT_EQ(amount("O14"), Decimal(734));
    // The sum of the two lines above it: 4867 + 734 = 5601.
    EXPECT_EQ(amount("O15"), Decimal(5601));
    EXPECT_EQ(stored("17DANSOC", "D25"), Value(QDate::currentDate()));
    type("O12", "7495");
    EXPECT_EQ(amount("O13"), Decimal(2189));
    EXPECT_EQ(amount("POJNP"), Decimal(173));
}

// Both activities, 6 and 6 months: 26 = 200000, 29 = 16667, 30 = 100002 each.
TEST_F(SocForm, BothActivitiesOnTheFourthPage)
{
    open();
    pickActivity(3);
    form->enterPage(P1cBoth);
    EXPECT_EQ(form->pageTable(), "_dansoc");
    EXPECT_EQ(amount("O3"), Decimal(200000));
    type("O4D", "6");
    type("O4DV", "6");
    // The divisor is the months of both activities together: 200000 / 12 = 16666.67, stored as
    // 16667. The rounded figure is then multiplied by 6, which is why each share is 100002 and not
    // 100000.
    EXPECT_EQ(amount("O5A"), Decimal(16667));
    EXPECT_EQ(amount("O26A"), Decimal(100002));
    EXPECT_EQ(amount("O26AV"), Decimal(100002));
    // Each activity has its own minimum for six months: 6 x 7058 = 42348 for the main one and 6 x
    // 2824 = 16944 for the other.
    EXPECT_EQ(amount("O27A"), Decimal(42348));
    EXPECT_EQ(amount("O27AV"), Decimal(16944));
    // The boxes are left in the order of the calculation, because each commit fills the next
    // lines: 30 gives O6 and O6V (100002 / 2 = 50001 each), O27AV gives O7A, and O7A gives O8.
    box("O26AV")->commit();
    EXPECT_EQ(amount("O6"), Decimal(50001));
    EXPECT_EQ(amount("O6V"), Decimal(50001));
    box("O27AV")->commit();
    EXPECT_EQ(amount("O7A"), Decimal(92349));  // 42348 + 50001
    box("O7A")->commit();
    EXPECT_EQ(amount("O8"), Decimal(92349));
    type("O8", "2000000");  // 112928 a month for 12 months
    EXPECT_EQ(amount("O8"), Decimal(1355136));
}

TEST_F(SocForm, ALockedRecordComputesNothing)
{
    open();
    form->lockBox()->click();
    EXPECT_EQ(stored("17DANSOC", "BLOKZ"), Value(true));
    // The form is let go and its deferred deletion carried out before the table is written
    // directly, so the second open() reads the record afresh from the file.
    form->release();
    flushDeletes();
    // The x differs from the firm's 602123456, so a page 1a that still filled itself in on a
    // locked record would be noticed.
    Table::open(data + "/17DANSOC.DBF")->setValue(1, u"D5", Value(QStringLiteral("x")));
    open();
    EXPECT_TRUE(form->lockBox()->isChecked());
    EXPECT_TRUE(box("O3")->isReadOnly());
    EXPECT_FALSE(form->control("TYP")->findChild<QAbstractButton*>()->isEnabled());
    // On an unlocked record, entering these pages takes over the firm's contacts and works out
    // lines such as O1, O3 and O12 and the date D25. The checks below expect none of that.
    for (int page : {P1a, P1cMain, P2a, P2b})
        form->enterPage(page);
    box("O3")->commit();
    EXPECT_EQ(stored("17DANSOC", "D5").text().trimmed(), "x");
    EXPECT_TRUE(amount("O1").isZero());
    EXPECT_TRUE(amount("O3").isZero());
    EXPECT_TRUE(amount("O12").isZero());
    EXPECT_TRUE(stored("17DANSOC", "D25").date().isNull());
    // The file can be written from a locked record.
    EXPECT_TRUE(form->findChild<QPushButton*>("btnXML")->isEnabled());
    EXPECT_TRUE(form->findChild<QPushButton*>("Mainbutton1")->isEnabled());
}

TEST_F(SocForm, TheXmlButtonWritesTheOverviewFile)
{
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs{dialogs};
    open();
    // One name tests two things in the file: the á for its encoding and the & for its escaping in
    // XML.
    store("D3", Value(QString::fromUtf8("Novák & syn")));
    const QString path = app.dir.filePath("OSVC2017.xml");
    // The answer must be waiting before the click, since the button asks for the file name while
    // the click is being handled.
    dialogs.script(path);
    QPushButton* xml = form->findChild<QPushButton*>("btnXML");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->text(), "      XML");
    xml->click();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].proposedName, "OSVC2017.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const core::TableSetRecord record(form->tables(), QStringLiteral("_dansoc"));
    // Compares with the bytes made from the same record by the same function, which proves that
    // the button writes them unchanged but not that they are right; the two checks after it look
    // at the content.
    EXPECT_EQ(written, core::soc::osvcBytes(record));
    // In the file á is the single byte E1. The escape may stand directly before the k because k is
    // no hexadecimal digit; a letter from a to f there would be read as part of it.
    EXPECT_TRUE(written.contains("sur=\"Nov\xe1k &amp; syn\""));
    EXPECT_TRUE(written.contains("xmlns=\"http://schemas.cssz.cz/OSVC2017\""));
    EXPECT_EQ(notices.events().back().text, QString::fromUtf8("Soubor vytvořen..."));
}

TEST_F(SocForm, TheNamespaceAndThePortalAreSettingsAndOnlyWebAddressesOpen)
{
    RecordingShellOpener shell;
    ServiceOverride<ShellOpener> useShell(shell);
    const QString ini = core::orvestaIniPath(app.app->settingsFolder());
    open();
    form->findChild<QPushButton*>("Mainbutton1")->click();
    ASSERT_EQ(shell.opened().size(), 1);
    // No portal address has been set at this point, so this is the built-in one.
    EXPECT_EQ(shell.opened()[0].scheme(), "https");
    // The setting is changed while the form stays open, and the next click already goes by it. An
    // address with the scheme file opens nothing, so the count stays at 1 and a message appears;
    // the http address below is accepted.
    core::writePrivateProfileString("Portaly", "EPORTAL", "file:///etc/passwd", ini);
    form->findChild<QPushButton*>("Mainbutton1")->click();
    EXPECT_EQ(shell.opened().size(), 1);
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].title, QString::fromUtf8("ePortál"));
    core::writePrivateProfileString("Portaly", "EPORTAL", "http://portal.example/", ini);
    form->findChild<QPushButton*>("Mainbutton1")->click();
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_EQ(shell.opened()[1].toString(), "http://portal.example/");
    EXPECT_EQ(forms::osvcNamespace(), QString::fromLatin1(core::soc::OsvcNamespace));
    // As with the portal, the value in the settings takes the place of the built-in constant from
    // the next call on.
    core::writePrivateProfileString("CSSZ", "OSVC", "http://schemas.cssz.cz/OSVC2018", ini);
    EXPECT_EQ(forms::osvcNamespace(), "http://schemas.cssz.cz/OSVC2018");
}

// ---- the year record on disk as another program or a kill left it

struct SocFormOverStoredRecord : SocForm {
    QString table() const { return data + QStringLiteral("/17DANSOC.DBF"); }
    // The year's record as an earlier session stored it.
    void storeYearRecord()
    {
        // Opens the table that SetUp has prepared, before any form exists. The handle ends with
        // this function, so the tests can then patch the file's bytes directly.
        auto t = dbf::Table::open(table());
        const auto at = [&](const char* f) { return t->fieldIndex(QString::fromLatin1(f)); };
        t->append({{at("ROK"), Value(2017)}, {at("KOD_OSSZ"), Value(123)}, {at("D1"), Value("7001011234")},
                   {at("D3"), Value("Novák")}, {at("D4"), Value("Palackého 12")},
                   {at("D8"), Value(QDate(2017, 5, 6))}});
    }
    void patchFile(qint64 offset, const QByteArray& bytes)
    {
        QFile f(table());
        // ReadWrite keeps the content. WriteOnly alone would make QFile empty the file first, and
        // the patch would be all that is left.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray fileBytes()
    {
        QFile f(table());
        // A file that cannot be opened gives empty bytes, which the count of 1 asserted by the
        // caller then catches.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString errorLog()
    {
        QFile f(quiet.logDir.filePath(QStringLiteral("error.txt")));
        // The log is read as code page 1250, so that its Czech text can be compared with the
        // literals in the tests.
        return f.open(QIODevice::ReadOnly) ? dbf::decode(f.readAll(), 1250) : QString();
    }
};

// The header's count one lower than the records in the file: the opening
// takes the record into the count instead of writing a new year over it,
// and says so in the log and a notice naming the table.
TEST_F(SocFormOverStoredRecord, ACountOneTooLowKeepsTheYearsReturnAndSaysSo)
{
    storeYearRecord();
    // Bytes 4 to 7 of a DBF header hold the number of records. The length is passed explicitly
    // because a QByteArray made from the literal alone would end at the first zero byte and be
    // empty.
    patchFile(4, QByteArray("\x00\x00\x00\x00", 4));
    open();
    EXPECT_EQ(records("17DANSOC"), 1);
    EXPECT_EQ(stored("17DANSOC", "KOD_OSSZ"), Value(123));
    EXPECT_EQ(stored("17DANSOC", "D1").text().trimmed(), QStringLiteral("7001011234"));
    EXPECT_EQ(stored("17DANSOC", "D3").text().trimmed(), QStringLiteral("Novák"));
    EXPECT_EQ(stored("17DANSOC", "D4").text().trimmed(), QStringLiteral("Palackého 12"));
    const QString told = QStringLiteral("Tabulka 17DANSOC.DBF: počet záznamů v hlavičce opraven z 0 na 1.");
    EXPECT_TRUE(errorLog().contains(told)) << errorLog().toStdString();
    bool noticed = false;
    // The notice has to begin with the sentence but may go on after it, so the whole text is not
    // compared.
    for (const auto& e : notices.events())
        noticed = noticed || e.text.startsWith(told);
    EXPECT_TRUE(noticed);
}

// Damage in a field that no page shows (D8) is reported at the opening,
// once, like damage in a shown field.
TEST_F(SocFormOverStoredRecord, ADamagedValueInAFieldNoPageShowsIsReportedOnce)
{
    storeYearRecord();
    const QByteArray bytes = fileBytes();
    // The date must occur once in the file, or indexOf() could hit something other than D8. The
    // damaged text has the same eight characters, so no other byte of the record moves.
    ASSERT_EQ(bytes.count("20170506"), 1);
    patchFile(bytes.indexOf("20170506"), "2017XX06");
    open();
    int boxes = 0;
    // Counts the boxes titled CHYBA and passes over others, so an unrelated message at the opening
    // does not spoil the count.
    for (const auto& call : quiet.boxes.calls())
        if (call.title == QStringLiteral("CHYBA")) {
            ++boxes;
            EXPECT_TRUE(call.text.contains(QStringLiteral("2017XX06"))) << call.text.toStdString();
            EXPECT_TRUE(call.text.contains(QStringLiteral("17DANSOC"), Qt::CaseInsensitive)) << call.text.toStdString();
        }
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("2017XX06")));
}

}  // namespace
}  // namespace veld::ui::test

namespace veld::ui::test {
namespace {

// Started by the accounting application: no journal table opens, line 26
// keeps what the user typed, page 1 still takes the firm's contacts.

using SocFormUnderRovak = StartedByRovak<SocForm>;

TEST_F(SocFormUnderRovak, LineTwentySixIsTypedAndNoJournalTableOpens)
{
    open();
    for (const char* alias : {"DENIK", "JKODY", "JVYKAZ"})
        EXPECT_FALSE(form->tables().isUsed(QString::fromLatin1(alias))) << alias;
    EXPECT_EQ(stored("17DANSOC", "D5A").text().trimmed(), "firma@example.cz");
    form->enterPage(P1cMain);
    type("O3", "150000");
    form->enterPage(P1b);
    form->enterPage(P1cMain);
    EXPECT_TRUE(amount("O1").isZero());
    EXPECT_EQ(amount("O3"), Decimal(150000));
}

}  // namespace
}  // namespace veld::ui::test

namespace veld::ui::test {
namespace {

// Another running instance of the program stores a value of the year's
// record: a process of its own with its own handle of the table.
void otherInstanceStores(const QString& table, const char* field, int value)
{
    // The table is opened inside the child process, so it shares no handle with the form under
    // test.
    const pid_t pid = veld::test::spawn([&] {
        dbf::Table::open(table)->setValue(1, QString::fromLatin1(field), Value(value));
        return 0;
    });
    // Waits for the child to end, so its value is stored before the test takes its next step.
    ASSERT_EQ(veld::test::finish(pid), 0);
}

// Takes out the blanks between the thousands: "20 000" becomes "20000", which can be compared with
// a plain number.
QString digits(const QLineEdit* box) { return box->text().remove(u' ').trimmed(); }

TEST_F(SocForm, AValueAnotherInstanceStoredSinceTheBoxWasEnteredIsNotOverwrittenUnasked)
{
    open();
    form->enterPage(P2a);
    QApplication::processEvents();
    const QString table = data + "/17DANSOC.DBF";
    MainTextBox* paid = box("O10");  // line 39
    MainTextBox* premium = box("O9");
    ASSERT_NE(paid, nullptr);
    ASSERT_NE(premium, nullptr);
    const QString question = QString::fromUtf8("Data byla mezitím změněna jiným uživatelem, uložit !");
    struct Case {
        int answer;
        int theirs;
        int kept;
    };
    // With No the other user's 222 stays; with Yes the typed 111 replaces his 444. He stores a
    // different number in each round, so the second round too finds a value changed since the box
    // was entered.
    for (const auto& [answer, theirs, kept] : {Case{AnswerNo, 222, 222}, Case{AnswerYes, 444, 111}}) {
        SCOPED_TRACE(answer);
        userClick(paid);
        ASSERT_TRUE(paid->hasFocus());
        paid->selectAll();
        QTest::keyClicks(paid, "111");
        // The place of this call matters: after the box was entered and before it is left. A value
        // stored earlier would already be there on entering and would raise no question.
        otherInstanceStores(table, "O10", theirs);  // B typed his value and left
        quiet.boxes.clear();
        // The question comes up during the click below, so its answer has to be scripted first.
        quiet.boxes.script({answer});
        userClick(premium);  // A leaves
        ASSERT_EQ(quiet.boxes.calls().size(), 1);
        EXPECT_EQ(quiet.boxes.calls()[0].text, question);
        EXPECT_EQ(amount("O10"), Decimal(kept));
        EXPECT_EQ(digits(paid), QString::number(kept));
        EXPECT_EQ(amount("O11A"), amount("O9") - Decimal(kept));  // line 40 follows what was kept
    }
    // nobody else stored meanwhile: nothing asked
    userClick(paid);
    paid->selectAll();
    QTest::keyClicks(paid, "333");
    quiet.boxes.clear();
    userClick(premium);
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    EXPECT_EQ(amount("O10"), Decimal(333));
}

TEST_F(SocForm, APageShowsTheRecordAsOnDiskWhenEnteredOrItsWindowActivated)
{
    open();
    form->enterPage(P2a);
    QApplication::processEvents();
    const QString table = data + "/17DANSOC.DBF";
    MainTextBox* paid = box("O10");
    ASSERT_NE(paid, nullptr);
    otherInstanceStores(table, "O10", 20000);
    // Goes by mouse to another tab and back, since the page reads the record again when it is
    // entered.
    userClick(frame()->tabBar(), frame()->tabBar()->tabRect(P2b).center());
    userClick(frame()->tabBar(), frame()->tabBar()->tabRect(P2a).center());
    ASSERT_EQ(frame()->activePage(), int(P2a));
    EXPECT_EQ(digits(paid), "20000");
    // the user works in another window meanwhile, then comes back
    auto* elsewhere = new QLineEdit;
    // The subwindow takes over the line edit, so deleting it at the end removes both.
    QMdiSubWindow* other = main.area->addSubWindow(elsewhere);
    other->show();
    userClick(elsewhere);
    ASSERT_TRUE(elsewhere->hasFocus());
    otherInstanceStores(table, "O10", 60000);
    // Clicks O9, not the box that is checked: O10 must show 60000 because its window became
    // active, without being entered itself.
    userClick(box("O9"));
    EXPECT_EQ(digits(paid), "60000");
    delete other;
}

}  // namespace
}  // namespace veld::ui::test
