// The direct file editor: the password decides whether anything may change.

#include "shell_support.h"

#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QDialog>
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainformedit.h"
#include "ui/framework/mainformlist.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintextbox.h"
#include "ui/shell/fileeditor.h"
#include "ui/shell/filecommand.h"
#include "ui/shell/tablebrowse.h"

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;
using veld::dbf::FieldDef;
using veld::dbf::Table;

namespace {

struct Editing {
    ProgramFolder program;
    User user;
    ScriptedFileChooser chooser;
    ServiceOverride<FileChooser> useChooser{chooser};
    QString table;

    Editing()
    {
        program.make("FIRMA");
        program.write("veld.ini", "[Defaults]\r\nHesloEditace=tajne\r\n");
        table = program.folder("FIRMA/FIRMY.DBF");
        auto t = Table::create(table, {FieldDef::character("NAZEV", 20), FieldDef::numeric("CASTKA", 8, 2)});
        t->append({{0, QString("Alfa")}});
        t->append({{0, QString("Beta")}});
    }

    // One run of the program in which the editor runs once per password;
    // steps act on the editor while its first browse is shown.
    void run(const QStringList& passwords, const std::function<void(FileEditor&, int)>& steps)
    {
        ProgramRun run(program.path());
        pickFolder("FIRMA");
        run.whileRunning = [&](MainApplication& app) {
            for (int i = 0; i < passwords.size(); ++i) {
                NextModal login([&](QWidget* modal) {
                    EXPECT_EQ(modal->windowTitle(), "Editace souborů");
                    typeAndEnter(modal, passwords[i]);
                });
                FileEditor editor(app, programWideTables());
                QObject::connect(&editor, &FileEditor::browsing, [&] {
                    steps(editor, i);
                    while (editor.browseCount() > 0)
                        editor.closeBrowse();
                });
                editor.run();
            }
        };
        run.start();
        ASSERT_TRUE(run.reachedWait);
    }

    std::unique_ptr<Table> reopen() const { return Table::open(table); }
};

void key(TableBrowse* browse, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(browse, k, mods);
}

}  // namespace

TEST(ShellEditor, WithoutThePasswordNothingChanges)
{
    Editing e;
    e.chooser.answers = {e.table};
    bool ran = false;
    e.run({"spatne"}, [&](FileEditor& editor, int) {
        ran = true;
        EXPECT_FALSE(editor.editing());
        TableBrowse* browse = editor.currentBrowse();
        ASSERT_NE(browse, nullptr);
        EXPECT_FALSE(browse->editable());
        EXPECT_FALSE(browse->model()->flags(browse->model()->index(0, 0)) & Qt::ItemIsEditable);
        EXPECT_FALSE(browse->model()->setData(browse->model()->index(0, 0), "Zmena"));
        key(browse, Qt::Key_N, Qt::ControlModifier);
        key(browse, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(browse->model()->rowCount(), 2);
        key(browse, Qt::Key_F10);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(e.user.sawBox(WrongEditorPassword, WrongEditorPasswordTitle));
    EXPECT_EQ(e.user.boxes.calls().front().kind, BoxKind::Yes);
    EXPECT_TRUE(e.user.sawBox("Příkazové okno lze otevřít jen při editaci souborů se zadaným heslem.", "PŘÍKAZ"))
        << "F10 without the password is refused";
    const auto t = e.reopen();
    EXPECT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->value(1, 0).text().trimmed(), "Alfa");
    EXPECT_FALSE(t->isDeleted(1));
    EXPECT_FALSE(t->isDeleted(2));
}

TEST(ShellEditor, NoToTheQuestionEndsTheEditor)
{
    Editing e;
    e.user.boxes.script({2});
    e.chooser.answers = {e.table};
    bool browsed = false;
    e.run({"spatne"}, [&](FileEditor&, int) { browsed = true; });
    EXPECT_FALSE(browsed);
    EXPECT_EQ(e.chooser.answers.size(), 1) << "no table was asked for";
}

TEST(ShellEditor, WithThePasswordAFieldChangesCtrlNAppendsCtrlTDeletes)
{
    Editing e;
    e.chooser.answers = {e.table};
    e.run({"tajne"}, [&](FileEditor& editor, int) {
        EXPECT_TRUE(editor.editing());
        EXPECT_EQ(editor.currentTitle(), "FIRMY  F9 - další soubor, F10 - příkaz");
        TableBrowse* browse = editor.currentBrowse();
        ASSERT_TRUE(browse->editable());
        EXPECT_TRUE(browse->model()->setData(browse->model()->index(0, 0), "Alfa a syn"));
        EXPECT_TRUE(browse->model()->setData(browse->model()->index(0, 1), "12,5"));

        key(browse, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(browse->model()->rowCount(), 3);
        EXPECT_EQ(browse->browseModel()->recnoAt(browse->currentIndex().row()), 3u) << "on the new record";

        key(browse, Qt::Key_Home);
        EXPECT_EQ(browse->currentIndex().row(), 0);
        key(browse, Qt::Key_Down);
        key(browse, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(browse->model()->rowCount(), 2) << "the deleted record is hidden";
        key(browse, Qt::Key_End);
        EXPECT_EQ(browse->browseModel()->recnoAt(browse->currentIndex().row()), 3u);
    });
    const auto t = e.reopen();
    EXPECT_EQ(t->recordCount(), 3u) << "a deleted record stays until the table is packed";
    EXPECT_EQ(t->value(1, 0).text().trimmed(), "Alfa a syn");
    EXPECT_EQ(t->value(1, 1).number(), veld::dbf::Decimal::fromUnits(1250, 2));
    EXPECT_TRUE(t->isDeleted(2));
    EXPECT_FALSE(t->isDeleted(3));
    EXPECT_TRUE(t->value(3, 0).text().trimmed().isEmpty());
}

TEST(ShellEditor, F9StacksABrowseAndClosingReturnsToTheOneBelow)
{
    Editing e;
    auto other = Table::create(e.program.folder("FIRMA/SKLAD.DBF"), {FieldDef::character("ZBOZI", 10)});
    other.reset();
    e.chooser.answers = {e.table, e.program.folder("FIRMA/SKLAD.DBF")};
    e.run({"tajne"}, [&](FileEditor& editor, int) {
        key(editor.currentBrowse(), Qt::Key_F9);
        EXPECT_EQ(editor.browseCount(), 2);
        EXPECT_EQ(editor.currentTitle(), "SKLAD  F9 - další soubor, F10 - příkaz");
        EXPECT_TRUE(editor.currentBrowse()->editable()) << "the same mode";
        key(editor.currentBrowse(), Qt::Key_Escape);
        EXPECT_EQ(editor.browseCount(), 1);
        EXPECT_EQ(editor.currentTitle(), "FIRMY  F9 - další soubor, F10 - příkaz");
    });
}

TEST(ShellEditor, ATableWithACdxOpensReadOnlyAndSaysSo)
{
    Editing e;
    e.program.write("FIRMA/FIRMY.CDX", QByteArray(1024, '\0'));
    e.chooser.answers = {e.table};
    e.run({"tajne"}, [&](FileEditor& editor, int) {
        EXPECT_TRUE(editor.editing());
        EXPECT_FALSE(editor.currentBrowse()->editable());
        EXPECT_EQ(editor.currentNote(), CdxReadOnlyNote);
        key(editor.currentBrowse(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(editor.currentBrowse()->model()->rowCount(), 2);
    });
    EXPECT_EQ(e.reopen()->recordCount(), 2u);
}

TEST(ShellEditor, ASecondRunAsksForAContainer)
{
    Editing e;
    e.chooser.answers = {e.table, e.program.folder("FIRMA/VELD2017.DBC"), e.table};
    int browsed = 0;
    e.run({"tajne", "tajne"}, [&](FileEditor&, int) { ++browsed; });
    EXPECT_EQ(browsed, 2);
    EXPECT_EQ(e.chooser.containerQuestions, 1) << "start-up left the container open for the first run only";
}

TEST(ShellEditor, F10OpensTheCommandWindowInEditingMode)
{
    Editing e;
    e.chooser.answers = {e.table};
    bool shown = false;
    bool withFileButtons = false;
    e.run({"tajne"}, [&](FileEditor& editor, int) {
        NextModal command([&](QWidget* modal) {
            shown = modal->objectName() == QStringLiteral("file_command");
            auto* form = qobject_cast<FileCommandForm*>(modal);
            ASSERT_NE(form, nullptr);
            form->commandBox()->setPlainText("SELECT FIRMY\nREPLACE castka WITH 99");
            NextModal list([&](QWidget* recList) {
                // Behind the editor's password the list reaches other files and the command window.
                auto* pick = qobject_cast<MainFormListBox*>(recList);
                ASSERT_NE(pick, nullptr);
                withFileButtons = pick->fileButton() && pick->commandButton() && pick->newButton();
                pick->release();
            });
            form->btnPrikaz();
            form->release();
        });
        key(editor.currentBrowse(), Qt::Key_F10);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(withFileButtons);
    EXPECT_EQ(e.reopen()->value(1, 1).number(), veld::dbf::Decimal(99));
}

// The way into a companion table: the menu's editor, F10, "EDIT" in the
// command window; the table's list form and its edit form keep the records.
TEST(ShellEditor, EditInTheCommandWindowOpensTheListFormOfTheTable)
{
    Editing e;
    const QString sklad = e.program.folder("FIRMA/SKLADT.DBF");
    {
        auto t = Table::create(sklad, {FieldDef::character("NAZEV", 20), FieldDef::make("Aktualizace", 'T', 8),
                                       FieldDef::character("LoginUser", 20)});
        t->append({{0, QString("Šroub")}});
        t->append({{0, QString("Matice")}});
        // The firm spares existing records from restamping.
        auto sys = Table::create(e.program.folder("FIRMA/SYS.DBF"), {FieldDef::logical("NoLoginEdit")});
        sys->append({{0, true}});
    }
    e.chooser.answers = {sklad};
    bool listed = false;
    ProgramRun run(e.program.path());
    pickFolder("FIRMA");
    run.whileRunning = [&](MainApplication& app) {
        NextModal login([](QWidget* modal) { typeAndEnter(modal, "tajne"); }, QStringLiteral("Loginform"));
        NextModal editor(
            [&](QWidget* window) {
                TableBrowse* browse = window->findChild<TableBrowse*>();
                ASSERT_NE(browse, nullptr);
                NextModal command(
                    [&](QWidget* modal) {
                        auto* form = qobject_cast<FileCommandForm*>(modal);
                        ASSERT_NE(form, nullptr);
                        form->commandBox()->setPlainText("EDIT");
                        form->btnPrikaz();
                        MainFormList* list = nullptr;
                        for (MainForm* f : MainForm::openForms())
                            list = list ? list : qobject_cast<MainFormList*>(f);
                        ASSERT_NE(list, nullptr);
                        listed = true;
                        EXPECT_EQ(list->caption(), "SKLADT");
                        EXPECT_EQ(list->grid()->model()->rowCount(), 2);

                        // An existing record: saved, not restamped.
                        list->grid()->setCurrentIndex(list->grid()->model()->index(0, 0));
                        list->listButtons()->button("cmdEdit")->click();
                        auto* edit = qobject_cast<MainFormEdit*>(list->openEditForm());
                        ASSERT_NE(edit, nullptr);
                        auto* box = qobject_cast<MainTextBox*>(edit->fieldBox("NAZEV"));
                        QApplication::setActiveWindow(edit);
                        box->setFocus(Qt::TabFocusReason);
                        box->selectAll();
                        QTest::keyClicks(box, "Podlozka");
                        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
                        auto saved = Table::open(sklad);
                        EXPECT_EQ(saved->value(1, 0).toDisplayString().trimmed(), "Podlozka");
                        EXPECT_EQ(saved->value(1, 1), veld::dbf::Value(QDateTime())) << "NoLoginEdit spares it";

                        // A new record is stamped all the same.
                        QTest::keyClick(box, Qt::Key_N, Qt::ControlModifier);
                        QTest::keyClicks(box, "Hrebik");
                        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
                        saved = Table::open(sklad);
                        ASSERT_EQ(saved->recordCount(), 3u);
                        EXPECT_EQ(saved->value(3, 0).toDisplayString().trimmed(), "Hrebik");
                        EXPECT_TRUE(saved->value(3, 1).dateTime().isValid());
                        edit->preRelease();

                        // Deleting from the list.
                        e.user.boxes.script({AnswerYes});
                        QApplication::setActiveWindow(list);
                        list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
                        list->listButtons()->button("cmdDelete")->click();
                        EXPECT_TRUE(Table::open(sklad)->isDeleted(2));
                        list->release();
                        form->release();
                    },
                    QStringLiteral("file_command"));
                QTest::keyClick(browse, Qt::Key_F10);
                QTest::keyClick(browse, Qt::Key_Escape);
            },
            QStringLiteral("file_editor"));
        app.systemMenu()->entry("Pomůcky", "Editace souborů")->trigger();
    };
    run.start();
    ASSERT_TRUE(run.reachedWait);
    EXPECT_TRUE(listed);
}
