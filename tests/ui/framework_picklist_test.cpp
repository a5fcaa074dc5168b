// The pick lists, the navigation toolbar and the grid layouts it keeps.

#include "framework_support.h"

#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/gridlayouts.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintoolbar.h"
#include "ui/framework/searchforms.h"
#include "ui/framework/maintextbox.h"
#include "core/profile.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

// Six rows are appended as D1 to D6, so DOKLAD names the record: record 3 is D3, Dvořák, 15. The
// tests rely on these record numbers and amounts; a row put in between would shift the recno
// values and row counts they expect. The table object is local and goes out of scope before a form
// opens the file.
void makeSklad(const QString& path)
{
    auto s = Table::create(path, {FieldDef::character("DOKLAD", 10), FieldDef::character("NAZEV", 20),
                                  FieldDef::numeric("CASTKA", 10, 2)});
    int n = 0;
    for (auto [name, amount] : {std::pair{"Novák", 10}, {"Svoboda", 20}, {"Dvořák", 15}, {"Svobodová", 5},
                                {"Černý", 0}, {"Malý", 7}})
        s->append({{0, Value(QString("D%1").arg(++n))}, {1, Value(name)}, {2, Value(amount)}});
}

// The caller: a window whose selected table is SKLAD, either of the data folder or of another folder.
struct Caller {
    TestApp t;
    QuietErrors errors;
    MainWindow main;
    QTemporaryDir other;
    MainFormModal* form = new MainFormModal;
    explicit Caller(bool inDataFolder)
    {
        t.app->setDataDir("DATA");
        QDir(t.dir.path()).mkdir("DATA");
        // The place of the file is what the flag varies: under DATA, which was just set as the
        // data folder, or in a temporary folder of its own. The sort and toolbar tests below run
        // both ways because the outcome differs between the two.
        const QString path = inDataFolder ? t.dir.filePath("DATA/SKLAD.DBF") : other.filePath("SKLAD.DBF");
        makeSklad(path);
        form->setModal(false);
        form->setName("caller");
        form->setGridProperty({});
        form->tables().use(path, "SKLAD");
        form->startUp();
    }
    // The form is released and its deferred deletion carried out in the destructor body, which
    // runs before the members are destroyed. The main window and the temporary folders holding the
    // open table therefore still exist while the form closes.
    ~Caller()
    {
        form->release();
        flushDeletes();
    }
    veld::dbf::Cursor& cursor() { return form->tables().cursor(u"SKLAD"); }
};

// The failure is reported with EXPECT because the ASSERT macros return without a value and cannot
// be used in a function that returns one.
MainFormListBox* listOf(QWidget* modal)
{
    auto* list = qobject_cast<MainFormListBox*>(modal);
    EXPECT_NE(list, nullptr);
    return list;
}

// Moves by real key presses, so the grid's own key handling and record movement are exercised. The
// start is the current index, which callers set first: from row 0, three presses end on row 3.
void down(MainFormListBox* list, int rows)
{
    list->grid()->setFocus();
    for (int i = 0; i < rows; ++i)
        QTest::keyClick(list->grid(), Qt::Key_Down);
}

}  // namespace

// The list is given the caller's own table set, so moving in it moves the caller's cursor. Record
// 1 is current at first, three steps down reach record 4, and cancelling only leaves pubReturn
// false; it does not take the cursor back.
TEST(FrameworkPickList, SharedListStornoLeavesTheCallerOnTheRecordMovedTo)
{
    Caller c(false);
    c.cursor().goTo(1);
    PickResult result;
    QString title;
    // The handler has to be registered before exec(), which does not return until the list is
    // closed.
    onNextModal([&](QWidget* modal) {
        MainFormListBox* list = listOf(modal);
        title = list->caption();
        list->grid()->setCurrentIndex(list->grid()->model()->index(0, 0));
        down(list, 3);
        modal->findChild<MainButton*>("Mainbtncancel1")->click();
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE", &result))->exec();
    EXPECT_EQ(title, "SKLAD");
    EXPECT_FALSE(result.pubReturn);
    EXPECT_EQ(c.cursor().recno(), 4u);
}

TEST(FrameworkPickList, EnterInTheGridPicks)
{
    Caller c(false);
    PickResult result;
    onNextModal([&](QWidget* modal) {
        MainFormListBox* list = listOf(modal);
        list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
        // Keyboard focus takes effect only in the active window, so the list is activated before
        // the grid takes the focus and receives Return. Row 1 is record 2 while no order is set.
        QApplication::setActiveWindow(modal);
        list->grid()->setFocus();
        QTest::keyClick(list->grid(), Qt::Key_Return);
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE", &result))->exec();
    EXPECT_TRUE(result.pubReturn);
    EXPECT_EQ(c.cursor().recno(), 2u);
}

TEST(FrameworkPickList, AFilterSetInASharedListGoesWhenItCloses)
{
    Caller c(false);
    PickResult result;
    int shown = -1;
    onNextModal([&](QWidget* modal) {
        MainFormListBox* list = listOf(modal);
        // The current column decides what the search dialog is preset with. Column 2 is CASTKA, so
        // "greater than 9" lets through 10, 20 and 15, the three rows expected below.
        list->grid()->setCurrentIndex(list->grid()->model()->index(0, 2));
        // The list is itself a modal window while this handler waits, so the second argument
        // accepts only a SearchForm. Without it the handler could be handed the list again.
        onNextModal(
            [&](QWidget* search) {
                auto* d = qobject_cast<SearchForm*>(search);
                d->builder()->operators(0)->setCurrentIndex(2);  // větší než
                d->builder()->value(0)->setText("9");
                d->okButton()->click();
            },
            [](QWidget* w) { return qobject_cast<SearchForm*>(w) != nullptr; });
        list->searchButtons()->button("cmdFilter")->click();
        // The rows are counted while the list is still open, since the filter is gone from the
        // shared cursor once it closes.
        shown = list->grid()->model()->rowCount();
        modal->findChild<MainButton*>("Mainbtnok1")->click();
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE", &result))->exec();
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(result.pubReturn);
    EXPECT_FALSE(c.cursor().hasFilter());
}

// The caller stays on record 6 without a filter while the list filters and moves, which shows that
// the list works on a cursor of its own. The choice comes back only through the result and the
// onOk callback.
TEST(FrameworkPickList, PrivateListHandsBackTheRecordAndLeavesTheCallerAlone)
{
    Caller c(true);
    c.cursor().goTo(6);
    PickResult result;
    QString picked;
    int rows = -1;
    MainFormListBoxPrivate::Options options;
    options.alias = "SKLAD";
    // The condition keeps amounts 10, 20 and 15, which are records 1 to 3. Two steps down from row
    // 0 therefore reach record 3, whose DOKLAD is D3.
    options.filter = "CASTKA >= 10";
    // Given in lower case although the field is DOKLAD, so the match must ignore case. Two of the
    // three columns remain.
    options.dropColumns = "doklad";
    // The callback receives the cursor standing on the picked record and can read DOKLAD even
    // though that column was dropped from the grid.
    options.onOk = [&](veld::dbf::Cursor& record) { picked = record.value(u"DOKLAD").text().trimmed(); };
    int columns = -1;
    onNextModal([&](QWidget* modal) {
        MainFormListBox* list = listOf(modal);
        rows = list->grid()->model()->rowCount();
        columns = list->grid()->model()->columnCount();
        list->grid()->setCurrentIndex(list->grid()->model()->index(0, 0));
        down(list, 2);
        list->okButton()->click();
    });
    (new MainFormListBoxPrivate(c.form, "SKLAD", "SKLAD_FILE", options, &result))->exec();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 2);
    EXPECT_TRUE(result.pubReturn);
    EXPECT_EQ(result.recnoReturn, 3u);
    EXPECT_EQ(picked, "D3");
    EXPECT_EQ(c.cursor().recno(), 6u);
    EXPECT_FALSE(c.cursor().hasFilter());

    // Storno: nothing is handed back, the statement does not run.
    PickResult none;
    // The first run left "D3" here; it is cleared so that the last check can tell whether the
    // callback ran again.
    picked.clear();
    onNextModal([&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    (new MainFormListBoxPrivate(c.form, "SKLAD", "SKLAD_FILE", options, &none))->exec();
    EXPECT_FALSE(none.pubReturn);
    EXPECT_EQ(none.recnoReturn, 0u);
    EXPECT_TRUE(picked.isEmpty());
}

// Both lists share the caller's tables, and the sort by NAZEV shows up there as the order SKLAD.
// When the list closes, the former order CASTKA comes back only for a table in the data folder;
// elsewhere the new sort stays with the caller.
TEST(FrameworkPickList, ASortInAListOfTheDataFolderGivesTheFormerOrderBack)
{
    for (bool inDataFolder : {true, false}) {
        Caller c(inDataFolder);
        c.form->tables().setOrder(u"SKLAD", u"CASTKA");
        onNextModal([&](QWidget* modal) {
            MainFormListBox* list = listOf(modal);
            list->grid()->setCurrentIndex(list->grid()->model()->index(0, 1));
            list->searchButtons()->button("cmdRadit")->click();
            EXPECT_EQ(list->tables().orderName(u"SKLAD"), "SKLAD");
            list->release();
        });
        (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE"))->exec();
        EXPECT_EQ(c.form->tables().orderName(u"SKLAD"), inDataFolder ? "CASTKA" : "SKLAD") << inDataFolder;
    }
}

TEST(FrameworkPickList, TheButtonsToOtherFilesAreBuiltOnlyWhenGiven)
{
    Caller c(false);
    // Starts as true so that the test also fails if the handler never runs.
    bool without = true;
    onNextModal([&](QWidget* modal) {
        // The search row's own "Další" (cmdDalsi of Mainbtnsearch1) is another button.
        MainFormListBox* list = listOf(modal);
        // Both the accessors and the object names are tried, so a button that was built but not
        // returned by its accessor would be noticed too.
        without = list->fileButton() || list->commandButton() || list->newButton() ||
                  modal->findChild<MainButton*>("cmdPrikaz") || modal->findChild<MainButton*>("cmdNovy");
        listOf(modal)->release();
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE"))->exec();
    EXPECT_FALSE(without);

    // Given: "Další" opens the chosen file in a further list, where Enter does not pick.
    QTemporaryDir more;
    makeSklad(more.filePath("JINY.DBF"));
    PickListFileAccess access;
    // Stands in for the file dialog: the callback returns the path at once, so no further window
    // has to be answered.
    access.chooseTable = [&](QWidget*) { return more.filePath("JINY.DBF"); };
    bool furtherYesFile = false;
    QString furtherName;
    onNextModal([&](QWidget* modal) {
        MainFormListBox* list = listOf(modal);
        ASSERT_NE(list->fileButton(), nullptr);
        ASSERT_NE(list->newButton(), nullptr);
        for (MainButton* b : {list->fileButton(), list->commandButton(), list->newButton()})
            EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        // Adds a record to the six of the table, hence seven rows.
        list->newButton()->click();
        EXPECT_EQ(list->grid()->model()->rowCount(), 7);
        // The outer list stays open underneath, so the handler takes any modal window other than
        // that one. It must be set before the click, which opens the further list.
        onNextModal(
            [&](QWidget* further) {
                auto* f = listOf(further);
                furtherYesFile = f->yesFile();
                furtherName = f->name();
                EXPECT_NE(f->fileButton(), nullptr);
                f->release();
            },
            [modal](QWidget* w) { return w != modal; });
        list->fileButton()->click();
        list->release();
    });
    // Built and run in two steps because the file access has to be set before exec() shows the
    // list. The further list is named after the chosen file: JINY gives JINY_FILE.
    auto* list = new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE");
    list->setFileAccess(access);
    list->exec();
    EXPECT_TRUE(furtherYesFile);
    EXPECT_EQ(furtherName, "JINY_FILE");
}

// The same button opens a private list for a table of the data folder and a shared one otherwise.
// The private class also passes listOf(), so it derives from the shared one and only the cast to
// the private class tells them apart.
TEST(FrameworkPickList, RecListOfTheToolbarOpensTheListOverTheActiveForm)
{
    for (bool inDataFolder : {true, false}) {
        Caller c(inDataFolder);
        MainToolBar bar(&c.main.window);
        QString kind, name;
        onNextModal([&](QWidget* modal) {
            kind = qobject_cast<MainFormListBoxPrivate*>(modal) ? "private" : "shared";
            name = modal->objectName();
            listOf(modal)->release();
        });
        bar.button("cmdList")->click();
        EXPECT_EQ(kind, inDataFolder ? "private" : "shared");
        EXPECT_EQ(name, "SKLAD_FILE");
    }
}

// ---- grid layouts

namespace {

struct Cgrid {
    std::unique_ptr<Table> t;
    explicit Cgrid(const QString& folder) : t(Table::open(folder + "/CGRID.DBF")) {}
    struct Row {
        QString form;
        int column, order, width;
        bool deleted;
    };
    // Goes by record number from 1 to recordCount(), so rows marked deleted are returned too, with
    // their flag. The tests need them to tell replaced layouts from live ones.
    std::vector<Row> rows()
    {
        std::vector<Row> out;
        for (quint32 r = 1; r <= t->recordCount(); ++r)
            out.push_back({t->value(r, 0).text().trimmed(), int(t->value(r, 2).number().toInt64()),
                           int(t->value(r, 3).number().toInt64()), int(t->value(r, 4).number().toInt64()),
                           t->isDeleted(r)});
        return out;
    }
};

}  // namespace

// Each save writes a row per column, and an earlier set is marked deleted, not removed. Two saves
// of three columns give six rows with three live; the second save starts at rows[3].
TEST(FrameworkPickList, SaveGridWritesCgridAndTheNextOpeningReadsIt)
{
    Caller c(false);
    MainToolBar bar(&c.main.window);
    onNextModal([&](QWidget* modal) {
        MainFormListBox* list = listOf(modal);
        list->grid()->setColumnWidth(0, 33);
        // The sections now stand as CASTKA, DOKLAD, NAZEV. Stored orders count from 1, so DOKLAD
        // (rows[3]) has order 2 and CASTKA (rows[5]) order 1.
        list->grid()->horizontalHeader()->moveSection(2, 0);  // CASTKA first
        bar.button("cmdSaveGrid")->click();
        list->grid()->setColumnWidth(0, 44);
        bar.button("cmdSaveGrid")->click();  // saved again: one live set
        list->release();
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE"))->exec();
    // CGRID.DBF lies in the program folder, not beside the table, which this caller keeps in
    // another folder.
    std::vector<Cgrid::Row> rows = Cgrid(c.t.dir.path()).rows();
    ASSERT_EQ(rows.size(), 6u);
    int live = 0;
    for (const auto& r : rows) {
        EXPECT_EQ(r.form, "SKLAD_FILE");
        live += r.deleted ? 0 : 1;
    }
    EXPECT_EQ(live, 3);
    EXPECT_EQ(rows[3].width, 44);
    EXPECT_EQ(rows[3].order, 2);
    EXPECT_EQ(rows[5].order, 1);

    // Read back when the list opens again; a form whose name only begins the same does not take it.
    int width = 0, castkaAt = -1, otherWidth = 0;
    onNextModal([&](QWidget* modal) {
        MainFormListBox* list = listOf(modal);
        width = list->grid()->columnWidth(0);
        // The logical index of CASTKA is still 2; only its visual place changed, so the place is
        // asked for by visualIndex().
        castkaAt = list->grid()->horizontalHeader()->visualIndex(2);
        list->release();
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE"))->exec();
    EXPECT_EQ(width, 44);
    EXPECT_EQ(castkaAt, 0);
    onNextModal([&](QWidget* modal) {
        otherWidth = listOf(modal)->grid()->columnWidth(0);
        listOf(modal)->release();
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD"))->exec();
    // The form name SKLAD is the beginning of SKLAD_FILE. A comparison that stops at the shorter
    // text would wrongly give this list the width 44.
    EXPECT_NE(otherWidth, 44);

    // Forgetting marks the rows deleted and says so.
    onNextModal([&](QWidget* modal) {
        bar.button("btnUndoSaveGrid")->click();
        listOf(modal)->release();
    });
    (new MainFormListBox(c.form, c.form->tables(), "SKLAD", "SKLAD_FILE"))->exec();
    for (const auto& r : Cgrid(c.t.dir.path()).rows())
        EXPECT_TRUE(r.deleted);
    ASSERT_FALSE(c.errors.boxes.calls().isEmpty());
    EXPECT_EQ(c.errors.boxes.calls().back().title, "OBNOVENÍ STANDARNÍHO NASTAVENÍ");
}

TEST(FrameworkPickList, ARemovedColumnIsStoredAsMissing)
{
    TestApp t;
    QTemporaryDir d;
    makeSklad(d.filePath("SKLAD.DBF"));
    TableSet set;
    set.use(d.filePath("SKLAD.DBF"), "SKLAD");
    MainGridList grid;
    grid.setSource(set, "SKLAD");
    // Hides NAZEV. Its row is still written, so the set keeps one row per column, with order 99
    // and width 999 marking it as missing. The form name is stored in upper case: "list" becomes
    // LIST.
    grid.setColumnHidden(1, true);
    saveGridLayout(grid, t.dir.path(), "list", "MainGridList1");
    const auto rows = Cgrid(t.dir.path()).rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].form, "LIST");
    EXPECT_EQ(rows[1].order, 99);
    EXPECT_EQ(rows[1].width, 999);

    forgetGridLayout(d.path(), "list", "MainGridList1");  // none there: an empty table is made
    auto made = Table::open(d.filePath("CGRID.DBF"));
    EXPECT_EQ(made->recordCount(), 0u);
    EXPECT_EQ(made->field(2).width, 2);
}

// ---- the toolbar's place

TEST(FrameworkToolbar, NineButtonsEachWithItsPicture)
{
    MainWindow main;
    MainToolBar bar(&main.window);
    QStringList names;
    for (MainButtonTool* b : bar.findChildren<MainButtonTool*>()) {
        names << b->objectName();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_TRUE(b->text().isEmpty());
    }
    // Joining the names checks the number of buttons and their order in one comparison.
    EXPECT_EQ(names.join(","), "cmdList,cmdPrint,cmdPrintDetail,cmdKalkulacka,btnExport,btnExportDetail,cmdSQL,"
                               "cmdSaveGrid,btnUndoSaveGrid");
    EXPECT_EQ(bar.windowTitle(), "Pomůcky");
}

// Each block destroys its toolbar, so the next one starts without a place and can learn it only
// from the ini file. The entry is keyed by the window title.
TEST(FrameworkToolbar, FloatingAndDockedPlacesAreKept)
{
    TestApp t;
    MainWindow main;
    {
        MainToolBar bar(&main.window);
        bar.floatAt(QRect(40, 30, 300, 44));
        bar.saveWindowPos();
    }
    // The top is stored before the left: the rectangle at x 40, y 30 gives "30,40,".
    EXPECT_TRUE(veld::core::getPrivateProfileString("WindowPositions", "Pomůcky", {}, 100, t.ini()).startsWith("30,40,"));
    {
        MainToolBar bar(&main.window);
        ASSERT_TRUE(bar.restoreWindowPos());
        // A dock position of -1 means floating. The coordinates are relative to the main window,
        // so its global origin is taken off before comparing.
        EXPECT_EQ(bar.dockPosition(), -1);
        EXPECT_EQ(bar.geometry().topLeft() - main.window.mapToGlobal(QPoint(0, 0)), QPoint(40, 30));
        bar.dockAt(2);
        bar.saveWindowPos();
    }
    // A docked bar stores just the number of its place, without coordinates.
    EXPECT_EQ(veld::core::getPrivateProfileString("WindowPositions", "Pomůcky", {}, 100, t.ini()), "2");
    {
        MainToolBar bar(&main.window);
        ASSERT_TRUE(bar.restoreWindowPos());
        EXPECT_EQ(bar.dockPosition(), 2);
    }
    // Only 15 characters are read; a value that is no place is ignored.
    veld::core::writePrivateProfileString("WindowPositions", "Pomůcky", "1200,1000,300,45", t.ini());
    {
        MainToolBar bar(&main.window);
        ASSERT_TRUE(bar.restoreWindowPos());
        EXPECT_EQ(bar.dockPosition(), -1);
        EXPECT_EQ(bar.geometry().topLeft() - main.window.mapToGlobal(QPoint(0, 0)), QPoint(1000, 1200));
    }
    // Not a number, a number that is no dock place, and too few coordinates. In each case the
    // restore returns false and the new bar keeps position 0.
    for (const char* bad : {"x", "7", "1,2"}) {
        veld::core::writePrivateProfileString("WindowPositions", "Pomůcky", bad, t.ini());
        MainToolBar bar(&main.window);
        EXPECT_FALSE(bar.restoreWindowPos()) << bad;
        EXPECT_EQ(bar.dockPosition(), 0);
    }
}
