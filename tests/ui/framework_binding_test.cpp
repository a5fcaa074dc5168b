/*
 * Checks text boxes bound by name to fields of a form's table set, against real DBF files in a
 * temporary folder. A box takes its value from the current record when the form refreshes, keeps
 * typed text to itself while it has the focus, and stores it on leaving, where a check or the
 * table may refuse it. F2 copies a value from another record, and companion lists and detail
 * arrows move a cursor from within the box. DanForm gives several tests the same table and boxes;
 * the others lay out their own. Key presses depend on the focus, so each test sets it first.
 */
#include "framework_support.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintextboxlist.h"
#include "ui/msgbox.h"

#include "dbf/error.h"
#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QClipboard>
#include <QVBoxLayout>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

// A tax-form table: the year, a text, a number and a date per record.
QString makeDan(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("17dan.dbf"));
    auto t = Table::create(path, {FieldDef::numeric("ROK", 4), FieldDef::character("JMENO", 10),
                                  FieldDef::numeric("D31", 12, 2), FieldDef::date("DATUM"),
                                  FieldDef::logical("BLOKZ")});
    t->append({{0, Value(2016)}, {1, Value("Novák")}, {2, Value(*Decimal::parse("7"))},
               {3, Value(QDate(2016, 4, 1))}});
    t->append({{0, Value(2017)}, {1, Value("Dvořák")}, {2, Value(*Decimal::parse("1234.5"))},
               {3, Value(QDate(2017, 4, 1))}});
    // Record order is 2016, 2017, 2015, so the last record is neither the latest year nor the one
    // the form shows. That lets the F2 tests tell which record a value came from. The short name
    // ABC serves the check of trailing blanks.
    t->append({{0, Value(2015)}, {1, Value("ABC")}, {2, Value(*Decimal::parse("7"))},
               {3, Value(QDate(2015, 3, 31))}});
    return path;
}

// Boxes bound to names no table holds: their writes are reported, answered by
// the form's quiet errors.
struct DanForm : ColumnForm {
    MainTextBox* jmeno = new MainTextBox;
    MainTextBox* d31 = new MainTextBox;
    MainTextBox* datum = new MainTextBox;
    MainTextBox* other = new MainTextBox;
    DanForm()
    {
        form->setName(QStringLiteral("DAN"));
        auto& set = form->tables();
        set.use(makeDan(dir), QStringLiteral("_dan"));
        // Leaves record 2 alone visible. The move to the top that follows is needed to put the
        // cursor on it, since setting up the boxes does not choose a record.
        set.setFilter(u"_dan", QStringLiteral("ROK = 2017"));
        set.cursor(u"_dan").top();
        layOut({jmeno, d31, datum, other});
        // The three names differ on purpose: lower case with an alias, no alias, and upper case.
        // All have to find their field in the same table.
        jmeno->bind(QStringLiteral("_dan.jmeno"));
        d31->bind(QStringLiteral("d31"));
        datum->bind(QStringLiteral("_dan.DATUM"));
        // Comes after the bindings, so that the boxes already show record 2 when a test begins.
        open();
    }
    veld::dbf::Cursor& dan() { return form->tables().cursor(u"_dan"); }
};

}  // namespace

TEST(FrameworkBinding, ReadsOnRefreshWritesAtOnceOnLeave)
{
    DanForm f;
    EXPECT_EQ(f.jmeno->text(), "Dvořák");
    // Two decimals come from the field N(12,2), and the decimal sign is a comma.
    EXPECT_EQ(f.d31->text(), "1234,50");
    EXPECT_EQ(f.datum->text(), "01.04.2017");
    // Entering by Tab selects the whole text, so the keys replace 1234,50 instead of adding to it.
    f.d31->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.d31, "99,5");
    QTest::keyClick(f.d31, Qt::Key_Tab);
    EXPECT_EQ(f.dan().value(u"D31"), Value(*Decimal::parse("99.50")));
    EXPECT_EQ(f.d31->text(), "99,50");
    // Stored at once: another reader of the file sees it.
    veld::dbf::OpenOptions readOnly;
    readOnly.mode = veld::dbf::OpenMode::ReadOnly;
    auto again = Table::open(f.dir.filePath("17dan.dbf"), readOnly);
    // Read through a second handle while the form still has the table open, so the value must have
    // reached the file and not just the form's cursor. Record numbers start at 1; record 2 is the
    // form's.
    EXPECT_EQ(again->value(2, u"D31"), Value(*Decimal::parse("99.50")));
}

TEST(FrameworkBinding, F2TakesTheLastRecordOfTheWholeTable)
{
    DanForm f;
    auto& set = f.form->tables();
    set.select(u"_dan");
    // The last record in record-number order is 2015's, outside the year filter.
    f.d31->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.d31, Qt::Key_F2);
    EXPECT_EQ(f.d31->text(), "7,0000") << "a number pastes with four decimals";
    EXPECT_EQ(QApplication::clipboard()->text(), "7,0000");
    EXPECT_EQ(f.d31->cursorPosition(), 0);
    // The last record is read through a second alias on the same table. This is why the form's
    // filter does not hide it and the form's own cursor stays on record 2.
    EXPECT_TRUE(set.isUsed(u"_danF2"));
    EXPECT_EQ(set.selectedAlias(), "_dan");
    EXPECT_EQ(f.dan().recno(), 2u) << "the form's record did not move";
    QTest::keyClick(f.d31, Qt::Key_Tab);
    // The four pasted decimals are cut to the field's two when the box is left.
    EXPECT_EQ(f.dan().value(u"D31"), Value(*Decimal::parse("7.00")));
    EXPECT_EQ(f.d31->text(), "7,00");

    // A text of ten characters holding three letters: the letters and seven blanks.
    f.jmeno->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.jmeno, Qt::Key_F2);
    EXPECT_EQ(f.jmeno->text(), "ABC       ");
    f.datum->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.datum, Qt::Key_F2);
    EXPECT_EQ(f.datum->text(), "31.03.2015");

    // A record added meanwhile is the next F2's source; the F2 alias opens once.
    f.dan().table().append({{0, Value(2014)}, {1, Value("Nový")}});
    const auto aliases = set.aliases().size();
    // A foreign text on the clipboard, so that the check below proves this F2 copied again.
    QApplication::clipboard()->setText(QStringLiteral("schránka"));
    f.jmeno->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.jmeno, Qt::Key_F2);
    EXPECT_EQ(f.jmeno->text().trimmed(), "Nový");
    EXPECT_EQ(set.aliases().size(), aliases);
    EXPECT_EQ(QApplication::clipboard()->text(), "Nový      ")
        << "the clipboard keeps the copied value as stored, its blanks included";
}

TEST(FrameworkBinding, F2InADetailFieldTakesThePreviousRecord)
{
    DanForm f;
    auto& set = f.form->tables();
    // Clears the filter, because the test needs records 1 and 2 both within reach.
    set.setFilter(u"_dan", QString());
    set.select(u"_dan");
    f.jmeno->setDetailField(true);
    f.dan().goTo(1);
    // Moving the cursor does not change the boxes by itself; the refresh does.
    f.form->refreshControls();
    f.jmeno->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.jmeno, Qt::Key_F2);
    EXPECT_EQ(f.jmeno->text().trimmed(), "Novák") << "the first record's own value";
    f.dan().goTo(2);
    f.form->refreshControls();
    QTest::keyClick(f.jmeno, Qt::Key_F2);
    // Record 2 gets the value of record 1. An ordinary F2 would have brought ABC from record 3, so
    // this result belongs to the detail setting alone.
    EXPECT_EQ(f.jmeno->text().trimmed(), "Novák");
    EXPECT_EQ(f.dan().recno(), 2u);
}

TEST(FrameworkBinding, F2WithoutAFieldOrATableDoesNothing)
{
    DanForm f;
    f.other->setControlSource(QStringLiteral("nosuch"));
    f.other->setValue(Value(QStringLiteral("keep")));
    f.other->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.other, Qt::Key_F2);
    EXPECT_EQ(f.other->text(), "keep");
    // F2 with an unknown name must pass silently, not through an error message.
    EXPECT_TRUE(f.errors.boxes.calls().isEmpty());
}

TEST(FrameworkBinding, LoadSettingsOnTheFormsSet)
{
    MainFormModal form;
    EXPECT_EQ(form.tables().tableSettings().collation, veld::dbf::Collation::Czech);
    EXPECT_FALSE(form.tables().tableSettings().showDeleted);
    EXPECT_TRUE(form.ownsTables());
    // Declared before the dialog that borrows it, so the set outlives the dialog. Deleted records
    // are switched on first to make the dialog's change visible.
    veld::dbf::TableSet callers;
    callers.setShowDeleted(true);
    MainFormModal dialog(nullptr, &callers);
    EXPECT_FALSE(dialog.ownsTables());
    EXPECT_EQ(&dialog.tables(), &callers);
    EXPECT_FALSE(callers.tableSettings().showDeleted) << "the settings stay on the caller's set";
}

TEST(FrameworkBinding, ListTextBoxCompletesFromTheList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.dbf");
    {
        auto t = Table::create(path, {FieldDef::character("SPZ", 8)});
        for (const char* plate : {"1A23456", "1A34567", "2B11111"})
            t->append({{0, Value(plate)}});
    }
    auto* form = new MainFormModal;
    // Not modal, so that startUp returns and the test can go on pressing keys.
    form->setModal(false);
    auto& set = form->tables();
    set.use(path, QStringLiteral("auto"));
    veld::dbf::OrderDefinition bySpz;
    bySpz.name = QStringLiteral("SPZ");
    bySpz.keyExpression = QStringLiteral("SPZ");
    set.defineOrder(u"auto", bySpz);
    // The list and the search both go by this order: typing a prefix has to land on the first
    // plate that begins with it.
    set.setOrder(u"auto", u"SPZ");
    auto* box = new MainTextBoxList(form);
    box->setObjectName("txtSpz");
    auto* list = new MainListBoxList(form);
    list->setObjectName("lstSpz");
    list->setSource(set, QStringLiteral("auto"), QStringLiteral("SPZ"));
    list->setMySize(120, 80);
    // The box and the list find each other by object name, so these names must match the ones set
    // above.
    list->setNameTextBox("txtSpz");
    box->setListBoxName("lstSpz");
    box->setAliasSeek("auto");
    box->setFieldSeek("auto.SPZ");
    box->setValue(Value(QString()));
    auto* after = new MainTextBox(form);
    box->move(10, 10);
    after->move(10, 200);
    form->resize(400, 300);
    int valid = 0;
    box->setMyValid([&] { ++valid; });
    form->startUp();
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
    after->setFocus(Qt::TabFocusReason);
    box->setFocus(Qt::TabFocusReason);
    valid = 0;  // the first focus, on the box, was left above
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->pos(), QPoint(10, 31));
    EXPECT_EQ(box->text(), "") << "the focus alone takes no plate";
    EXPECT_FALSE(list->currentIndex().isValid());
    QTest::keyClick(box, '1');
    EXPECT_EQ(box->text(), "1A23456");
    // The completed part stays selected, so the next key replaces it. After "1" the box holds
    // 1A23456 with A23456 selected; "a" matches regardless of case; "3" makes the prefix 1A3,
    // which moves on to 1A34567 with 4567 selected.
    EXPECT_EQ(box->selectedText(), "A23456");
    QTest::keyClick(box, 'a');
    EXPECT_EQ(box->selectedText(), "23456");
    QTest::keyClick(box, '3');
    EXPECT_EQ(box->text(), "1A34567");
    EXPECT_EQ(box->selectedText(), "4567");
    EXPECT_EQ(list->currentValue().trimmed(), "1A34567");
    // Down moves into the list without MyValid; Enter there runs it.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(valid, 0);
    // Down goes one plate further, from 1A34567 to 2B11111, and the box follows the list.
    EXPECT_EQ(box->text().trimmed(), "2B11111");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(valid, 1);
    EXPECT_FALSE(list->isVisible());
    form->release();
    // Carries out the delayed deletion now, while the temporary folder still exists; the form has
    // its table open there.
    flushDeletes();
}

TEST(FrameworkBinding, DetailArrowsMoveWithinTheMasterRecordsRows)
{
    QuietErrors errors;
    QTemporaryDir dir;
    const QString head = dir.filePath("hlav.dbf");
    const QString rows = dir.filePath("radky.dbf");
    {
        auto h = Table::create(head, {FieldDef::numeric("ID", 4)});
        h->append({{0, Value(1)}});
        h->append({{0, Value(2)}});
        auto r = Table::create(rows, {FieldDef::numeric("ID", 4), FieldDef::character("NAZEV", 10)});
        r->append({{0, Value(1)}, {1, Value("a")}});
        r->append({{0, Value(1)}, {1, Value("b")}});
        r->append({{0, Value(2)}, {1, Value("c")}});
    }
    auto* form = new MainFormModal;
    form->setModal(false);
    auto& set = form->tables();
    set.use(rows, "radky");
    set.use(head, "hlav");  // the master stays selected
    auto* grid = new MainGridEdit(form);
    grid->setSource(set, "radky");
    auto* box = new MainTextBox(form);
    box->bind("radky.nazev");
    // Makes the arrows move between rows. Rows 1 and 2 have ID 1 and row 3 has ID 2, so Down must
    // stop at row 2.
    box->setDetailField(true);
    auto* l = new QVBoxLayout(form);
    l->addWidget(grid);
    l->addWidget(box);
    form->startUp();
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
    auto& detail = set.cursor(u"radky");
    detail.goTo(1);
    form->refreshControls();
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), "a");
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(detail.recno(), 2u);
    EXPECT_EQ(box->text(), "b");
    box->selectAll();
    QTest::keyClicks(box, "x");
    QTest::keyClick(box, Qt::Key_Down);  // the next row belongs to another master record
    EXPECT_EQ(detail.recno(), 2u);
    EXPECT_EQ(detail.value(u"NAZEV").text().trimmed(), "x") << "written before the move";
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(detail.recno(), 1u);
    QTest::keyClick(box, Qt::Key_Up);  // the beginning of the table
    EXPECT_EQ(detail.recno(), 1u);
    // The arrows moved the detail cursor, yet the master is still the selected table.
    EXPECT_EQ(set.selectedAlias(), "hlav");
    form->release();
    flushDeletes();
}

TEST(FrameworkBinding, ARedrawWhileTheBoxIsFreshlyEnteredKeepsItReadyToBeTypedOver)
{
    DanForm f;
    f.d31->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(f.d31->selectedText(), "1234,50");
    // The form redraws its boxes after a line rule, a message box in between.
    f.dan().setValue(u"D31", Value(*Decimal::parse("99")));
    f.form->refreshControls();
    EXPECT_EQ(f.d31->text(), "99,00");
    EXPECT_EQ(f.d31->selectedText(), "99,00");
    QTest::keyClicks(f.d31, "5");
    f.form->refreshControls();  // what the user typed stays until he leaves
    EXPECT_EQ(f.d31->text(), "5");
    QTest::keyClick(f.d31, Qt::Key_Tab);
    EXPECT_EQ(f.dan().value(u"D31").number(), Decimal(5));
}

TEST(FrameworkBinding, AWriteTheTableRefusesShowsTheStoredValueAgain)
{
    ColumnForm f;
    auto* box = new MainTextBox;
    // The second box gives Tab somewhere to go, since leaving the first one is what starts the
    // write.
    f.layOut({box, new MainTextBox});
    veld::dbf::OpenOptions readOnly;
    readOnly.mode = veld::dbf::OpenMode::ReadOnly;
    // The table is opened read-only, so typing works as usual and the refusal comes at the write.
    // With no filter set, the current record is the first, Novák.
    f.form->tables().use(makeDan(f.dir), QStringLiteral("_dan"), readOnly);
    box->bind(QStringLiteral("_dan.jmeno"));
    f.open();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "Kos");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(f.errors.boxes.calls().size(), 1);
    EXPECT_EQ(box->text(), "Novák");
}

TEST(FrameworkBinding, ACheckThatFailsWithAnErrorRefusesTheValue)
{
    ColumnForm f;
    auto* box = new MainTextBox;
    auto* next = new MainTextBox;
    f.layOut({box, next});
    f.form->tables().use(makeDan(f.dir), QStringLiteral("_dan"));
    box->bind(QStringLiteral("_dan.jmeno"));
    // The check throws instead of answering. That has to count as a refusal: one message, the
    // focus kept, and no write.
    box->setValid([]() -> bool {
        throw veld::dbf::Error(veld::dbf::ErrorKind::NoSuchField, QStringLiteral("Položka LIMIT neexistuje."));
    });
    f.open();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "Kos");
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(f.errors.boxes.calls().size(), 1) << "the handler shows the error";
    EXPECT_TRUE(f.errors.boxes.calls()[0].text.contains(QStringLiteral("LIMIT")));
    EXPECT_TRUE(box->hasFocus()) << "the box keeps the focus";
    EXPECT_EQ(f.form->tables().cursor(u"_dan").value(u"JMENO").text().trimmed(), QStringLiteral("Novák"));
    auto t = Table::open(f.dir.filePath(QStringLiteral("17dan.dbf")));
    // Looks at record 1, field index 1, which is JMENO, through a separate handle, so the file
    // itself is shown to be unchanged.
    EXPECT_EQ(t->value(1, 1).text().trimmed(), QStringLiteral("Novák")) << "nothing stored";
}
