// Search, selection, sort and totals of the form base, through the search
// buttons of a list window and its keys.

#include "framework_support.h"

#include "dbf/field.h"
#include "dbf/idx.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/searchforms.h"
#include "ui/notice.h"
#include "ui/utility.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRadioButton>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

// A program folder with the data folder DATA holding SKLAD.DBF.
struct Data {
    TestApp t;
    QuietErrors errors;
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};
    QString folder;
    Data()
    {
        t.app->setDataDir("DATA");
        QDir(t.dir.path()).mkdir("DATA");
        folder = t.dir.filePath("DATA");
        // Five records in this order, with amounts 10, 20, 15, 5 and 0. The tests use the record
        // numbers directly: Svoboda is 2, Svobodová 4, Černý 5. The memo is left unset; it serves
        // only as a column that cannot be sorted.
        auto s = Table::create(folder + "/SKLAD.DBF", {FieldDef::character("NAZEV", 20),
                                                       FieldDef::numeric("CASTKA", 10, 2), FieldDef::memo("POZN")});
        for (auto [name, amount] : {std::pair{"Novák", 10}, {"Svoboda", 20}, {"Dvořák", 15}, {"Svobodová", 5},
                                    {"Černý", 0}})
            s->append({{0, Value(name)}, {1, Value(amount)}});
    }
    // Asks for the text in a wait notice in particular, while saw() accepts any kind of notice.
    bool sawWait(const QString& text) const
    {
        for (const auto& e : notices.events())
            if (e.kind == RecordingNotices::Kind::Wait && e.text == text)
                return true;
        return false;
    }
    bool saw(const QString& text) const
    {
        for (const auto& e : notices.events())
            if (e.text == text)
                return true;
        return false;
    }
};

// A list window as the framework's list forms are: the grid and the search buttons.
class SkladList : public MainFormModal {
public:
    MainGridList* grid = new MainGridList(this);
    MainBtnSearch* search = new MainBtnSearch(this);
    explicit SkladList(const QString& table)
    {
        setModal(false);
        setName(QStringLiteral("sklad_list"));
        // The form finds its grid by object name, so this text must equal the name given to the
        // grid below.
        setGridProperty(QStringLiteral("MainGridList1"));
        setGridPropertyChild({});
        setPageFrameProperty({});
        grid->setObjectName(QStringLiteral("MainGridList1"));
        search->setObjectName(QStringLiteral("Mainbtnsearch1"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(grid);
        l->addWidget(search);
        tables().use(table, QStringLiteral("sklad"));
        grid->setSource(tables(), QStringLiteral("sklad"));
    }
    ~SkladList() override = default;
    veld::dbf::Cursor& cursor() { return tables().cursor(u"sklad"); }
    // Rows count from 0 and records from 1, so without an order or filter row 2 is record 3. The
    // column matters too: the search dialog and the sort take their field from it.
    void onCell(int row, int column)
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
    }
    void press(const char* button) { search->button(QString::fromLatin1(button))->click(); }
};

// The members are built in order, so the table file and the main window exist before the form
// opens. The window is activated because focus and key presses reach the grid only in an active
// window.
struct Window {
    Data data;
    MainWindow main;
    SkladList* form = openForm<SkladList>(data.folder + "/SKLAD.DBF");
    Window()
    {
        QApplication::setActiveWindow(&main.window);
        form->grid->setFocus();
    }
    ~Window()
    {
        form->release();
        flushDeletes();
    }
};

SearchForm* dialog(QWidget* modal) { return qobject_cast<SearchForm*>(modal); }

// Fills line 1 of the dialog and presses OK.
void answer(QWidget* modal, int op, const QString& value)
{
    SearchForm* d = dialog(modal);
    ASSERT_NE(d, nullptr);
    // Operators are passed counted from 1, as their places in the list, while the combo box counts
    // from 0. Operator 7 is thus index 6.
    d->builder()->operators(0)->setCurrentIndex(op - 1);
    d->builder()->value(0)->setText(value);
    d->okButton()->click();
}

void storno(QWidget* modal) { modal->findChild<MainButton*>(QStringLiteral("cmdStorno"))->click(); }

}  // namespace

// The dialog takes the field and the value from the current cell. "svob" is found inside Svoboda
// (record 2) and, by the next press, Svobodová (record 4), so case is ignored. A third press finds
// nothing, rings once and leaves the cursor on the last record, 5.
TEST(FrameworkSearch, HledatPresetsTheColumnAndFindsThenDalsiContinues)
{
    Window w;
    w.form->onCell(0, 0);
    QString field, ops, value;
    onNextModal([&](QWidget* modal) {
        SearchForm* d = dialog(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(modal->windowTitle(), "Hledat");
        field = d->builder()->fields(0)->currentText();
        ops = d->builder()->operators(0)->currentText() + "|" + d->builder()->operators(2)->currentText();
        value = d->builder()->value(0)->text();
        answer(modal, 7, "svob");  // obsahuje
    });
    w.form->press("cmdHledat");
    EXPECT_EQ(field, "NAZEV");
    EXPECT_EQ(ops, "obsahuje|obsahuje");
    EXPECT_EQ(value, "Novák");
    EXPECT_EQ(w.form->cursor().recno(), 2u);
    EXPECT_EQ(w.form->grid->currentIndex().row(), 1);

    w.form->press("cmdDalsi");
    EXPECT_EQ(w.form->cursor().recno(), 4u);
    EXPECT_TRUE(w.data.saw("Čekejte, hledám..."));
    w.form->press("cmdDalsi");
    EXPECT_TRUE(w.data.saw("Nenalezeno..."));
    EXPECT_EQ(w.data.notices.bells(), 1);
    EXPECT_EQ(w.form->cursor().recno(), 5u) << "the last record";
}

TEST(FrameworkSearch, ANumberColumnIsPresetAsNumberWithEquals)
{
    Window w;
    w.form->onCell(2, 1);
    QString ops, value;
    onNextModal([&](QWidget* modal) {
        ops = dialog(modal)->builder()->operators(1)->currentText();
        value = dialog(modal)->builder()->value(0)->text();
        answer(modal, 12, "5");  // menší a rovno než
    });
    w.form->press("cmdHledat");
    EXPECT_EQ(ops, "rovná se");
    // A number is preset with a decimal comma and four places, although the field has two. Of the
    // amounts up to 5, record 4 comes first; record 5 with 0 would also fit.
    EXPECT_EQ(value, "15,0000");
    EXPECT_EQ(w.form->cursor().recno(), 4u);
}

TEST(FrameworkSearch, DalsiBeforeHledatIsAnswered)
{
    Window w;
    w.form->press("cmdDalsi");
    ASSERT_EQ(w.data.errors.boxes.calls().size(), 1);
    EXPECT_EQ(w.data.errors.boxes.calls()[0].text, "Před použitím tlačítka <Další> použíjte tlačítko <Hledat>.");
}

// When nothing fits, OK shows a message and leaves the dialog open, so the same handler can go on
// to press Storno. The cursor is then back on record 3, where the search began.
TEST(FrameworkSearch, AConditionMeetingNothingKeepsTheDialogAndStornoGoesBack)
{
    Window w;
    w.form->onCell(2, 0);
    bool stillOpen = false;
    onNextModal([&](QWidget* modal) {
        answer(modal, 1, "xyz");
        stillOpen = modal->isVisible() && !dialog(modal)->isReleased();
        EXPECT_TRUE(dialog(modal)->changedFilter());
        storno(modal);
    });
    w.form->press("cmdHledat");
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(w.data.errors.boxes.calls().size(), 1);
    EXPECT_EQ(w.data.errors.boxes.calls()[0].text, NothingMatches);
    EXPECT_EQ(w.form->cursor().recno(), 3u);
}

TEST(FrameworkSearch, VyberFiltersAndVseShowsAllAgain)
{
    Window w;
    w.form->onCell(0, 1);
    onNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Výběr");
        answer(modal, 11, "15");  // větší a rovno než
    });
    w.form->press("cmdFilter");
    // Amounts 20 and 15 remain. The cursor has left record 1, which no longer fits, for the first
    // that does, record 2.
    EXPECT_EQ(w.form->grid->model()->rowCount(), 2);
    EXPECT_EQ(w.form->cursor().recno(), 2u);

    w.form->press("cmdZrusVyber");
    EXPECT_EQ(w.form->grid->model()->rowCount(), 5);
}

TEST(FrameworkSearch, VyberMeetingNothingThenStornoPutsTheFilterAndRecordBack)
{
    Window w;
    w.form->tables().setFilter(u"sklad", "CASTKA > 1");
    // The filter was set on the tables directly, so the grid has to be told to read its rows again
    // before a row is chosen. Four of the five amounts exceed 1, and row 2 is Dvořák.
    w.form->grid->refreshRows();
    w.form->onCell(2, 1);
    const quint32 before = w.form->cursor().recno();
    onNextModal([&](QWidget* modal) {
        // Two lines joined by "nebo", neither met.
        dialog(modal)->builder()->fields(1)->setCurrentText("NAZEV");
        // The second line has to be complete before answer() is called, as that fills the first
        // line and presses OK at once.
        dialog(modal)->builder()->operators(1)->setCurrentIndex(0);
        dialog(modal)->builder()->value(1)->setText("Zzz");
        dialog(modal)->builder()->orButton12()->setChecked(true);
        answer(modal, 1, "999");
        storno(modal);
    });
    w.form->press("cmdFilter");
    EXPECT_EQ(w.form->tables().filterText(u"sklad"), "CASTKA > 1");
    EXPECT_EQ(w.form->cursor().recno(), before);
    EXPECT_EQ(w.form->grid->model()->rowCount(), 4);
}

TEST(FrameworkSearch, AValueBoxOfAnOperatorWithoutValueIsEmptiedAndDisabled)
{
    Window w;
    w.form->onCell(0, 0);
    onNextModal([&](QWidget* modal) {
        SearchClass* b = dialog(modal)->builder();
        b->operators(0)->setCurrentIndex(4);  // je prázdný
        EXPECT_FALSE(b->value(0)->isEnabled());
        EXPECT_TRUE(b->value(0)->text().isEmpty());
        b->operators(0)->setCurrentIndex(0);
        EXPECT_TRUE(b->value(0)->isEnabled());
        storno(modal);
    });
    w.form->press("cmdHledat");
}

TEST(FrameworkSearch, SumaAddsANumberColumnAndCountsAnyOther)
{
    Window w;
    w.form->onCell(3, 0);
    // Names the column to total, whatever cell is current: the cell here is in NAZEV, yet CASTKA
    // is added up. The sum is 10 + 20 + 15 + 5 + 0, shown as 50,0000 and padded on the left to 17
    // characters.
    w.form->setGridVarread("CASTKA");
    w.form->press("cmdSuma");
    EXPECT_TRUE(w.data.saw("Čekejte, probíhá sumarizace..."));
    EXPECT_TRUE(w.data.sawWait("Suma " + QString("50,0000").rightJustified(17)));
    w.form->setGridVarread("NAZEV");
    w.form->press("cmdSuma");
    EXPECT_TRUE(w.data.saw("Čekejte, probíhá součet..."));
    EXPECT_TRUE(w.data.sawWait("Počet záznamů        5"));
    // Totalling reads the whole table, so the cursor must be brought back to record 4 afterwards.
    EXPECT_EQ(w.form->cursor().recno(), 4u);
}

namespace {

// Another running program that holds the file open, as the engine marks it.
struct OtherProgramHolding {
    QProcess p;
    // A process of its own is needed because POSIX record locks do not conflict within one
    // process. The child prints a character only after it has the shared lock, so once that
    // arrives the file is held. It then waits on its input until the destructor closes the
    // channel.
    explicit OtherProgramHolding(const QString& path)
    {
        p.start("python3", {"-c", "import fcntl,sys\n"
                                  "f=open(sys.argv[1],'rb')\n"
                                  "fcntl.lockf(f,fcntl.LOCK_SH,1,2**62,0)\n"
                                  "print('!',flush=True)\n"
                                  "sys.stdin.read()\n",
                            path});
        p.waitForStarted();
        p.waitForReadyRead(20000);
    }
    ~OtherProgramHolding()
    {
        p.closeWriteChannel();
        p.waitForFinished(20000);
    }
};

// Follows the active order and filter and leaves the cursor past the end, so a test must choose a
// row again before relying on the current record.
std::vector<QString> walkedNames(SkladList& form)
{
    std::vector<QString> out;
    auto& c = form.cursor();
    for (c.top(); !c.eof(); c.skip(1))
        out.push_back(c.value(0).text().trimmed());
    return out;
}

}  // namespace

TEST(FrameworkSearch, RaditSortsIntoAnIndexFileAndTakesTheNextNameWhileOneIsInUse)
{
    Window w;
    w.form->onCell(1, 0);
    w.form->press("cmdRadit");
    const QString first = w.data.folder + "/SKLAD.IDX";
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(w.form->tables().orderName(u"sklad"), "SKLAD");
    EXPECT_EQ(w.form->cursor().recno(), 2u);
    // The order is Czech, not by character code: Č comes before D, where plain codes would put
    // Černý last. The current record was still 2 after sorting; only its place in the order
    // changed.
    EXPECT_EQ(walkedNames(*w.form), (std::vector<QString>{"Černý", "Dvořák", "Novák", "Svoboda", "Svobodová"}));
    EXPECT_EQ(veld::dbf::readIdxDefinition(first).keyExpression, "NAZEV");
    EXPECT_TRUE(w.form->oldTag().isEmpty());

    // The same sort again rebuilds the same file.
    w.form->onCell(0, 1);
    w.form->press("cmdRadit");
    EXPECT_EQ(w.form->tables().orderName(u"sklad"), "SKLAD");
    EXPECT_EQ(veld::dbf::readIdxDefinition(first).keyExpression, "CASTKA");

    {
        OtherProgramHolding other(first);
        ASSERT_EQ(Status(first), 0);
        w.form->press("cmdRadit");
        // While another process holds SKLAD.IDX, the sort goes to SKLAD1.IDX instead of
        // overwriting it. Once the block ends and the holder is gone, the first name is offered
        // again.
        EXPECT_EQ(w.form->tables().orderName(u"sklad"), "SKLAD1");
        EXPECT_TRUE(QFile::exists(w.data.folder + "/SKLAD1.IDX"));
        EXPECT_EQ(MainForm::sortFilePath(w.data.folder, "sklad"), w.data.folder + "/SKLAD1.IDX");
    }
    EXPECT_EQ(MainForm::sortFilePath(w.data.folder, "sklad"), first);

    w.form->setGridVarread("POZN");
    w.form->press("cmdRadit");
    EXPECT_TRUE(w.data.saw("Podle memo položky nelze řadit..."));
}

TEST(FrameworkSearch, TheKeysActWhileSwitchedOn)
{
    Window w;
    w.form->onCell(2, 0);
    // The same key is pressed with the keys off and then on, so the missing order in the first
    // check is due to the switch and not to the column or the focus.
    QTest::keyClick(w.form->grid, Qt::Key_F7);
    EXPECT_TRUE(w.form->tables().orderName(u"sklad").isEmpty()) << "keys off";
    w.form->setSearchKeyActive(true);
    QTest::keyClick(w.form->grid, Qt::Key_F7);
    EXPECT_EQ(w.form->tables().orderName(u"sklad"), "SKLAD");
    QTest::keyClick(w.form->grid, Qt::Key_Home);
    EXPECT_EQ(w.form->cursor().recno(), 5u) << "Černý comes first";
    onNextModal([&](QWidget* modal) { answer(modal, 1, "Svoboda"); });
    QTest::keyClick(w.form->grid, Qt::Key_F5);
    EXPECT_EQ(w.form->cursor().recno(), 2u);

    // A disabled button leaves its key alone.
    w.form->tables().setFilter(u"sklad", "CASTKA > 100");
    // No amount exceeds 100, so the list is empty and the refresh disables the button. The plus
    // key must then do nothing; searchVse() takes the filter away and enables the button again.
    w.form->refreshButn();
    EXPECT_FALSE(w.form->search->button("cmdSuma")->isEnabled());
    w.form->setGridVarread("CASTKA");
    QTest::keyClick(w.form->grid, Qt::Key_Plus);
    EXPECT_FALSE(w.data.saw("Čekejte, probíhá sumarizace..."));
    w.form->searchVse();
    EXPECT_TRUE(w.form->search->button("cmdSuma")->isEnabled());
}
