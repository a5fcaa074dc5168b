// The print layouts and the export reached from a list form: the navigation
// toolbar's print and export buttons over the list's table and over the
// detail rows of its current record, and the list's own "Tisk".

#include "userprint_support.h"

#include "dbf/codepage.h"
#include "dbf/table.h"
#include "ui/filing/savexml.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainformlist.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintoolbar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace veld::ui::test {
namespace {

// A list of firms whose lower grid shows the accounts of the firm highlighted.
class FirmsWithAccounts : public MainFormList {
public:
    // The accounts are opened beside the firms, and FIRMY is then made the selected table, as the
    // list works on it. The lower grid is announced by its path of object names, so the name given
    // to the grid must match the end of that path. The link on NAZEV ties the accounts to the
    // current firm.
    explicit FirmsWithAccounts(const QString& path, const QString& accounts) : MainFormList(path)
    {
        tables().use(accounts, QStringLiteral("UCTY"));
        tables().select(u"FIRMY");
        setGridPropertyChild(QStringLiteral("MainPageframe1.Page1.MainGridList2"));
        auto* grid = new MainGridList(findChild<QWidget*>(QStringLiteral("Page1")));
        grid->setObjectName(QStringLiteral("MainGridList2"));
        grid->setSource(tables(), QStringLiteral("UCTY"));
        grid->setLink(QStringLiteral("FIRMY"), QStringLiteral("NAZEV"));
    }
};

// The members are built in order: the scripted dialogs before the override that refers to them,
// and the toolbar on the main window of the base class. They are destroyed in reverse, before the
// base and its window.
struct ListRun : FirmsCaller {
    ScriptedSaveFileDialogs saves;
    ServiceOverride<SaveFileDialogs> saveOverride{saves};
    MainToolBar bar{&main.window};
    MainFormList* list = nullptr;

    // withAccounts: the list with the accounts below; it stands on its last firm, "Ostrava".
    explicit ListRun(bool withAccounts = false)
    {
        if (withAccounts) {
            auto accounts = dbf::Table::create(file("UCTY.DBF"), {dbf::FieldDef::character("NAZEV", 20),
                                                                  dbf::FieldDef::character("UCET", 10)});
            for (auto [firm, account] : {std::pair{"Ostrava", "100"}, {"Řepka a syn", "200"}, {"Ostrava", "300"}})
                accounts->append({{0, dbf::Value(firm)}, {1, dbf::Value(account)}});
            // Closes the new table before the form opens the same file.
            accounts.reset();
            list = openForm<FirmsWithAccounts>(file("FIRMY.DBF"), file("UCTY.DBF"));
        } else {
            list = openListForm(file("FIRMY.DBF"));
        }
        EXPECT_NE(list, nullptr);
        // The toolbar works on the active form, so the sub-window holding the list is activated
        // explicitly.
        for (QMdiSubWindow* sw : main.area->subWindowList())
            if (sw->widget() == list)
                main.area->setActiveSubWindow(sw);
    }
    ~ListRun()
    {
        // Opening is checked with a non-fatal EXPECT, so the pointer may be null here.
        if (list)
            list->release();
        flushDeletes();
    }
    QByteArray bytes(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// What a dialog saw of the table it was opened over.
struct Seen {
    bool shown = false;
    bool callersSet = false;
    int records = 0;
};

// Returns a handler that keeps r and seen by reference, so both must outlive the dialog. Comparing
// the addresses of the table sets shows whether the dialog uses the list's tables or opened its
// own.
std::function<void(QWidget*)> look(ListRun& r, const QString& alias, Seen& seen)
{
    return [&r, alias, &seen](QWidget* dialog) {
        seen.shown = true;
        dbf::TableSet& set = static_cast<MainForm*>(dialog)->tables();
        seen.callersSet = &set == &r.list->tables();
        dbf::Cursor& c = set.cursor(alias);
        // Counting walks the cursor to the end and so sees only records the filter lets through.
        // The record is noted first and returned to, because the cursor may be the list's own.
        const quint32 here = c.recno();
        for (c.top(); !c.eof(); c.skip(1))
            ++seen.records;
        c.goTo(here);
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
}

// Closes a modal window that the click opened; true when there was one.
bool opensAWindow(const std::function<void()>& click)
{
    bool shown = false;
    // Queued before the click, since a click that opens a modal window does not return until that
    // window closes. The timer then fires inside the window's own event loop and closes it with
    // Escape.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    click();
    flushDeletes();
    return shown;
}

// Both ways in must lead to the same dialog over the same tables. Each case gets a fresh ListRun,
// so the state left by one press cannot help the next.
TEST(FrameworkRecOutput, ThePrintButtonsOpenThePrintLayoutsOverTheListsTable)
{
    struct Case {
        const char* via;
        std::function<void(ListRun&)> press;
    };
    const Case cases[] = {
        {"toolbar", [](ListRun& r) { r.bar.button(QStringLiteral("cmdPrint"))->click(); }},
        {"list's Tisk", [](ListRun& r) { rowButton(r.list, "Mainbtnprint1", "cmdPrint")->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.via);
        ListRun r;
        Seen seen;
        onModal(QStringLiteral("Tiskové sestavy"), look(r, QStringLiteral("FIRMY"), seen));
        c.press(r);
        flushDeletes();
        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(seen.callersSet) << "the dialog works in the list's tables";
        EXPECT_EQ(seen.records, 3);
        // The flag is still set after the dialog has closed, and the list's table is the selected
        // one again.
        EXPECT_TRUE(r.list->logNoActivate());
        EXPECT_EQ(r.list->tables().selectedAlias(), "FIRMY");
    }
}

TEST(FrameworkRecOutput, TheExportButtonOpensTheExportDialogOverTheListsTable)
{
    ListRun r;
    QString shownTable;
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        shownTable = child<MainComboBox>(dialog, "cmbFile")->currentText();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    r.bar.button(QStringLiteral("btnExport"))->click();
    flushDeletes();
    EXPECT_EQ(shownTable, "FIRMY");
    EXPECT_TRUE(r.list->logNoActivate());
}

TEST(FrameworkRecOutput, TheDetailButtonsWorkOnTheAccountsOfTheFirmAndDropTheFilterAfter)
{
    ListRun r(true);
    dbf::TableSet& set = r.list->tables();
    ASSERT_EQ(r.list->cursor().value(u"NAZEV").text().trimmed(), "Ostrava");
    // This filter alone would hide account 300. With the link to Ostrava only account 100 would be
    // left, so a count of 2 shows that the detail button puts its own filter in its place.
    set.setFilter(u"UCTY", QStringLiteral("UCET <> '300'"));

    Seen printed;
    onModal(QStringLiteral("Tiskové sestavy"), look(r, QStringLiteral("UCTY"), printed));
    r.bar.button(QStringLiteral("cmdPrintDetail"))->click();
    flushDeletes();
    EXPECT_TRUE(printed.shown);
    EXPECT_EQ(printed.records, 2) << "both accounts of Ostrava, the earlier filter replaced";

    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        EXPECT_EQ(child<MainComboBox>(dialog, "cmbFile")->currentText(), "UCTY");
        child<MainOptionGroup>(dialog, "Mainoptiongroup1")->setValue(3);
        // The path is queued before the button is pressed, because the save dialog takes its
        // answer from the script.
        r.saves.script(r.file("ucty.txt"));
        child<QAbstractButton>(dialog, "Mainbutton2")->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    r.bar.button(QStringLiteral("btnExportDetail"))->click();
    flushDeletes();
    // The expected bytes are spelled out: text in quotes, fields parted by tabs, lines ended by CR
    // LF, in code page 1250. Account 200 belongs to another firm and is absent.
    EXPECT_EQ(r.bytes("ucty.txt"), dbf::encode(QStringLiteral("\"Ostrava\"\t\"100\"\r\n\"Ostrava\"\t\"300\"\r\n"), 1250));

    // The filter set at the start is not put back: after the detail buttons the table has none.
    EXPECT_TRUE(set.filterText(u"UCTY").isEmpty());
    EXPECT_FALSE(set.cursor(u"UCTY").hasFilter()) << "no filter at all afterwards";
    EXPECT_EQ(set.selectedAlias(), "FIRMY");
}

// The plain list names no lower grid, so neither button may open a window or change the selected
// table.
TEST(FrameworkRecOutput, WithoutADetailGridTheDetailButtonsDoNothing)
{
    ListRun r;
    EXPECT_FALSE(opensAWindow([&] { r.bar.button(QStringLiteral("cmdPrintDetail"))->click(); }));
    EXPECT_FALSE(opensAWindow([&] { r.bar.button(QStringLiteral("btnExportDetail"))->click(); }));
    EXPECT_EQ(r.list->tables().selectedAlias(), "FIRMY");
}

}  // namespace
}  // namespace veld::ui::test
