// The command window: saved commands in PRIKAZ and running the box's text.

#include "shell_support.h"

#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/shell/filecommand.h"
#include "ui/shell/tablebrowse.h"

#include <QDialog>
#include <QHeaderView>
#include <QPlainTextEdit>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;
using veld::dbf::FieldDef;
using veld::dbf::Table;
using veld::dbf::TableSet;

namespace {

struct Window {
    QTemporaryDir dir;
    User user;
    TableSet tables;
    Application app;
    FileCommandForm* form = nullptr;

    explicit Window(bool withCommands = true)
    {
        app.setProgramFolder(dir.path());
        auto firmy = Table::create(dir.filePath("FIRMY.DBF"), {FieldDef::character("NAZEV", 10)});
        firmy->append({{0, QString("Alfa")}});
        if (withCommands) {
            auto p = Table::create(dir.filePath("PRIKAZ.DBF"),
                                   {FieldDef::character("NAZEV", 40), FieldDef::memo("PRIKAZ")});
            p->append({{0, QString("Seznam")}, {1, QString("USE FIRMY\nLIST")}});
        }
        tables.use(dir.filePath("FIRMY.DBF"), "FIRMY");
        form = new FileCommandForm(tables, dir.path());
        EXPECT_TRUE(form->startUp());
    }
    ~Window()
    {
        if (form && !form->isReleased())
            form->release();
        flushReleased();
    }
    void type(const QString& text) { form->commandBox()->setPlainText(text); }
    int saved() { return form->list()->model()->rowCount(); }
};

}  // namespace

TEST(ShellCommandWindow, OpensPrikazAndSelectsTheEarlierTableAgain)
{
    Window w;
    EXPECT_EQ(w.form->caption(), "Příkaz");
    EXPECT_TRUE(w.tables.isUsed(CommandsTable));
    EXPECT_EQ(w.tables.selectedAlias(), "FIRMY");
    EXPECT_EQ(w.saved(), 1);
    EXPECT_EQ(w.form->list()->model()->headerData(0, Qt::Horizontal).toString(), "Název příkazu");
    EXPECT_EQ(w.form->list()->model()->headerData(1, Qt::Horizontal).toString(), "Příkaz");
    EXPECT_EQ(w.form->list()->verticalHeader()->defaultSectionSize(), 35);
}

TEST(ShellCommandWindow, SaveKeepsANonEmptyTextPickCopiesItBack)
{
    Window w;
    w.type("   ");
    w.form->saveCommand();
    EXPECT_EQ(w.saved(), 1) << "an empty box stores nothing";
    EXPECT_TRUE(w.user.notices.events().isEmpty());

    w.type("  ? nazev  ");
    w.form->saveCommand();
    EXPECT_EQ(w.saved(), 2);
    EXPECT_TRUE(w.user.sawNotice("Příkaz uložen, zapište název příkazu..."));
    EXPECT_EQ(w.user.notices.bells(), 1);

    w.form->list()->setCurrentIndex(w.form->list()->model()->index(0, 0));
    w.form->pickCommand();
    EXPECT_EQ(w.form->commandBox()->toPlainText(), "USE FIRMY\nLIST");
    EXPECT_TRUE(w.user.sawNotice("Příkaz vybrán..."));
}

TEST(ShellCommandWindow, RunShowsWhatTheCommandPrinted)
{
    Window w;
    w.type("USE FIRMY\nLIST");
    w.form->btnPrikaz();
    EXPECT_EQ(w.form->output()->toPlainText(), "Záznam#  NAZEV\n      1  Alfa");
    EXPECT_TRUE(w.user.sawNotice("Příkaz proveden..."));

    w.type("NESMYSL");
    w.form->btnPrikaz();
    ASSERT_EQ(w.user.boxes.calls().size(), 1);
    EXPECT_EQ(w.user.boxes.calls().front().kind, BoxKind::Err);
    EXPECT_EQ(w.user.boxes.calls().front().title, "PŘÍKAZ");
}

TEST(ShellCommandWindow, BrowAndSeleShowTheListAndForgetTheOpenWindows)
{
    struct Case {
        const char* text;
        bool listed;
        const char* selected;
    } cases[] = {{"BROWSE", true, "FIRMY"}, {"SELECT PRIKAZ", true, "PRIKAZ"}, {"brow", true, "FIRMY"}};
    for (const Case& c : cases) {
        Window w;
        w.app.raiseFormInstanceCount();
        w.app.raiseFormInstanceCount();
        bool listed = false;
        QString title;
        NextModal list([&](QWidget* modal) {
            auto* pick = qobject_cast<MainFormListBox*>(modal);
            listed = pick && modal->objectName() == QString(c.selected) + "_FILE";
            title = modal->windowTitle();
            // Without the editor's password the list reaches no other file.
            EXPECT_TRUE(pick && !pick->fileButton() && !pick->commandButton() && !pick->newButton());
            static_cast<MainForm*>(modal)->release();
        });
        w.type(c.text);
        w.form->btnPrikaz();
        EXPECT_EQ(listed, c.listed) << c.text;
        EXPECT_EQ(title, QString(c.selected)) << c.text;
        const bool upper = QString(c.text).startsWith("BROW") || QString(c.text).startsWith("SELE");
        // Two forms and the command window itself; small letters run as a command.
        EXPECT_EQ(w.app.formInstanceCount(), upper ? 0 : 3) << c.text;
    }
}

TEST(ShellCommandWindow, DropAsksAndDeletesTheCurrentCommand)
{
    Window w;
    w.user.boxes.script({2, 1});
    w.form->dropCommand();
    EXPECT_EQ(w.saved(), 1) << "No keeps it";
    w.form->dropCommand();
    EXPECT_EQ(w.saved(), 0);
    ASSERT_EQ(w.user.boxes.calls().size(), 2);
    EXPECT_EQ(w.user.boxes.calls()[1].text, "Zrušit příkaz Seznam.");
    EXPECT_EQ(w.user.boxes.calls()[1].title, "ZRUŠENÍ PŘÍKAZU");
    EXPECT_EQ(w.user.boxes.calls()[1].kind, BoxKind::Yes);
    EXPECT_TRUE(w.user.sawNotice("Příkaz zrušen..."));
    EXPECT_EQ(w.tables.selectedAlias(), "FIRMY");

    w.user.boxes.clear();
    w.form->dropCommand();
    ASSERT_EQ(w.user.boxes.calls().size(), 1);
    EXPECT_EQ(w.user.boxes.calls()[0].text, "Zrušit příkaz .") << "an empty list";
}

TEST(ShellCommandWindow, WithoutPrikazTheWindowMakesItAndLeavesItOpen)
{
    Window w(false);
    EXPECT_TRUE(QFile::exists(w.dir.filePath("PRIKAZ.DBF")));
    EXPECT_EQ(w.saved(), 0);
    w.form->release();
    flushReleased();
    w.form = nullptr;
    EXPECT_TRUE(w.tables.isUsed(CommandsTable));
}
