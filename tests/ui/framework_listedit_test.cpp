// The list and edit forms over a table: editing in the buffer, saving with
// the stamps, reverting, another user's change, moving with unsaved changes,
// new records and deleting from the list; the save flag table BEGTRANS.

#include "framework_support.h"

#include "../support/child_process.h"

#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/foreignindex.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainformedit.h"
#include "ui/framework/mainformlist.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/saveflag.h"
#include "ui/framework/searchforms.h"
#include "ui/notice.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <functional>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

// Supplies the user name that the tests expect to find in LoginUser after a save.
struct LoggedIn : Application {
    QString loginUser() const override { return QStringLiteral("novak"); }
};

// The clock stands at this instant, so a stamp can be compared for equality instead of within a
// range.
const QDateTime Now(QDate(2017, 3, 15), QTime(10, 30));

// Closes every open window, answering No to what their closing asks.
void closeAll(QuietErrors& errors)
{
    // Each round scripts its answers afresh and walks a copy of the list, since releasing a form
    // can change the open forms. The limit of five rounds keeps a form that refuses to close from
    // hanging the test.
    for (int i = 0; i < 5 && !MainForm::openForms().empty(); ++i) {
        errors.boxes.script({AnswerNo, AnswerNo});
        std::vector<MainForm*> open = MainForm::openForms();
        for (MainForm* f : open)
            f->release();
    }
    flushDeletes();
}

// A table of firms with its list form open, plus recorders for boxes and notices. Member order
// matters: every recorder or clock is declared before the override that refers to it, and the
// folder before the application, so destruction runs in the reverse, usable order.
struct ListEdit {
    QuietErrors errors;
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};
    FixedClock clock{Now};
    ServiceOverride<Clock> useClock{clock};
    QTemporaryDir dir;
    LoggedIn app;
    QString path;
    MainFormList* list = nullptr;

    // beforeOpen runs once the table exists and before any form opens it.
    explicit ListEdit(int records = 2, const std::function<void(const QString&)>& beforeOpen = {})
    {
        // Points the application at the temporary folder, where makeFlags also puts BEGTRANS.DBF.
        // It has to be set before the list form opens.
        app.setProgramFolder(dir.path());
        path = dir.filePath("FIRMY.DBF");
        // The tests address these fields by position: 0 NAZEV, 1 CASTKA, 2 Aktualizace, 3
        // LoginTime, 4 LoginUser.
        auto t = Table::create(path, {FieldDef::character("NAZEV", 10), FieldDef::numeric("CASTKA", 8, 2),
                                      FieldDef::make("Aktualizace", 'T', 8), FieldDef::make("LoginTime", 'T', 8),
                                      FieldDef::character("LoginUser", 20)});
        // Three names, so records may run from 0 to 3; record 1 is Alfa, 2 Beta, 3 Gama.
        const char* names[] = {"Alfa", "Beta", "Gama"};
        for (int i = 0; i < records; ++i)
            t->append({{0, QString(names[i])}});
        // Lets go of the creating handle first, so that beforeOpen and the form meet the table as
        // a stored file that nobody here holds.
        t.reset();
        if (beforeOpen)
            beforeOpen(path);
        // May be null when the form declines to open; the compound index test relies on that.
        list = openListForm(path);
    }
    // Runs before any member is destroyed, so the forms still find their application, clock and
    // box recorder while closing.
    ~ListEdit() { closeAll(errors); }

    // Searches the open forms anew on each call and returns the first edit form, or null when
    // there is none. A released form is therefore not kept alive by a stored pointer here.
    MainFormEdit* edit() const
    {
        for (MainForm* f : MainForm::openForms())
            if (auto* e = qobject_cast<MainFormEdit*>(f))
                return e;
        return nullptr;
    }
    // Presses a button by the names of its row and itself, then lets posted events run. A disabled
    // button counts as a failure. The ASSERTs leave this helper only, so the calling test goes on
    // after a failed click.
    static void click(MainForm* form, const char* row, const char* button)
    {
        auto* r = form->findChild<MainButtonRow*>(QString::fromLatin1(row));
        ASSERT_NE(r, nullptr) << row;
        MainButton* b = r->button(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
        QCoreApplication::processEvents();
    }
    // Opens the edit form on the list's record n (1-based row) by "Editovat".
    MainFormEdit* editRow(int row)
    {
        // Model rows count from 0 and the parameter from 1: editRow(2) selects model row 1, which
        // is Beta in a fresh table. When an edit form is already open on another record, the click
        // may raise its question, so answers must be scripted beforehand.
        list->grid()->setCurrentIndex(list->grid()->model()->index(row - 1, 0));
        click(list, "Mainbtnlist1", "cmdEdit");
        return edit();
    }
    // Types into the field's box and leaves it, as the user does.
    void type(const QString& field, const QString& text)
    {
        // Keeps the steps in the order a user causes them: the window becomes active so the box
        // can take focus, selecting all makes the typed text replace the old, and the commit hands
        // the text on from the focused box to the buffer. An edit form must be open.
        MainFormEdit* e = edit();
        auto* box = qobject_cast<MainTextBox*>(e->fieldBox(field));
        ASSERT_NE(box, nullptr);
        QApplication::setActiveWindow(e);
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        e->commitFocusedField();
    }
    QString shown(const QString& field) const
    {
        // Trimmed because character fields are padded with blanks to their width, so "Beta" in a
        // field of 10 would not compare equal.
        return qobject_cast<QLineEdit*>(edit()->fieldBox(field))->text().trimmed();
    }
    // Opens a separate handle each time, so the tests read what is stored and not what the edit
    // form holds in its buffer.
    std::unique_ptr<Table> disk() const { return Table::open(path); }
    // Record numbers count from 1 and fields from 0; the default field is NAZEV.
    QString onDisk(quint32 recno, int field = 0) const { return disk()->value(recno, field).toDisplayString().trimmed(); }
    // Looks through all notices recorded since the fixture was built, for an exact match of the
    // text.
    bool noticed(const QString& text) const
    {
        for (const auto& e : notices.events())
            if (e.text == text)
                return true;
        return false;
    }
    // Text and title must belong to the same box; a match spread over two boxes does not count.
    bool asked(const QString& text, const QString& title) const
    {
        for (const auto& c : errors.boxes.calls())
            if (c.text == text && c.title == title)
                return true;
        return false;
    }
};

const QString Changed = QStringLiteral("Data byla změněna, chcete změny uložit !");
const QString ChangedTitle = QStringLiteral("Změna záznamu");

}  // namespace

TEST(FrameworkListEdit, TheEditFormKeepsTheChangeInItsBufferUntilSavedAndStampsIt)
{
    ListEdit f;
    ASSERT_NE(f.list, nullptr);
    EXPECT_EQ(f.list->grid()->model()->rowCount(), 2);
    MainFormEdit* e = f.editRow(2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "FIRMY_LISTED") << "named after its list form with two more characters";
    EXPECT_EQ(e->caption(), "FIRMY - Editace záznamu");
    EXPECT_EQ(f.shown("NAZEV"), "Beta");

    f.type("NAZEV", "Nova");
    EXPECT_EQ(f.onDisk(2), "Beta") << "nothing reaches the file before it is saved";
    EXPECT_TRUE(e->isChanged());

    ListEdit::click(e, "Mainbtnedit1", "cmdSave");
    EXPECT_EQ(f.onDisk(2), "Nova");
    EXPECT_TRUE(f.noticed("Záznam uložen..."));
    // Opened after the save, since the stamps are checked as stored values: fields 2 and 3 hold
    // the time, field 4 the user.
    auto t = f.disk();
    EXPECT_EQ(t->value(2, 2), Value(Now));
    EXPECT_EQ(t->value(2, 3), Value(Now));
    EXPECT_EQ(t->value(2, 4).toDisplayString().trimmed(), "novak");
    EXPECT_EQ(t->value(1, 4).toDisplayString().trimmed(), "") << "only the saved record is stamped";
    EXPECT_EQ(f.list->activeRecno(), 2) << "the list learns the record";

    // The buffer now equals the record, so a second save reports that there was nothing to store.
    ListEdit::click(e, "Mainbtnedit1", "cmdSave");
    EXPECT_TRUE(f.noticed("Žádné změny v záznamu nebyly provedeny..."));
}

TEST(FrameworkListEdit, ObnovitRevertsTheBufferAndTheFileKeepsItsValue)
{
    ListEdit f;
    MainFormEdit* e = f.editRow(1);
    f.type("NAZEV", "Zmena");
    EXPECT_EQ(f.shown("NAZEV"), "Zmena");
    // Queued before the click, because the question comes up while the click is still running and
    // takes its answer from the script.
    f.errors.boxes.script({AnswerYes});  // "Chcete data obnovit ?"
    ListEdit::click(e, "Mainbtnedit1", "cmdUndo");
    EXPECT_TRUE(f.noticed("Záznam obnoven..."));
    EXPECT_EQ(f.shown("NAZEV"), "Alfa");
    EXPECT_FALSE(e->isChanged());
    EXPECT_EQ(f.onDisk(1), "Alfa");
}

TEST(FrameworkListEdit, AnotherUsersChangeIsAskedAboutNeverOverwrittenUnseen)
{
    struct Case {
        const char* label;
        int answer;
        const char* stays;  // NAZEV on disk afterwards
        const char* shown;
    };
    // Three values are in play: Alfa was read into the form, Moje is typed in the buffer, Jeho is
    // on disk by the time of the save. After either answer disk and box agree, so the form no
    // longer counts as changed.
    const Case cases[] = {
        {"Yes overwrites after the question", AnswerYes, "Moje", "Moje"},
        {"No reverts to what the other user stored", AnswerNo, "Jeho", "Jeho"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ListEdit f;
        MainFormEdit* e = f.editRow(1);
        f.type("NAZEV", "Moje");
        // Has to come after the typing: the form has already read Alfa, and the save can tell that
        // the stored value moved away from it. The temporary handle is gone again before the
        // click.
        Table::open(f.path)->setValue(1, 0, QString("Jeho"));  // another user, meanwhile
        f.errors.boxes.script({k.answer});
        ListEdit::click(e, "Mainbtnedit1", "cmdSave");
        EXPECT_TRUE(f.asked("Data byla mezitím změněna jiným uživatelem, uložit !", "ZMĚNA ZÁZNAMU"));
        EXPECT_EQ(f.onDisk(1), k.stays);
        EXPECT_EQ(f.shown("NAZEV"), k.shown);
        EXPECT_FALSE(e->isChanged());
    }
}

TEST(FrameworkListEdit, MovingWithUnsavedChangesAsksAndCancelStays)
{
    struct Case {
        const char* label;
        int answer;
        const char* record1;  // on disk afterwards
        const char* shownAfter;
    };
    // Record 1 goes from Alfa to Prvni in the buffer, and the move aims at record 2, Beta. The
    // disk value tells whether the change was saved, the shown value whether the move took place.
    const Case cases[] = {
        {"Cancel leaves the pointer where it was", AnswerCancel, "Alfa", "Prvni"},
        {"Yes saves and moves", AnswerYes, "Prvni", "Beta"},
        {"No reverts and moves", AnswerNo, "Alfa", "Beta"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ListEdit f;
        MainFormEdit* e = f.editRow(1);
        f.type("NAZEV", "Prvni");
        f.errors.boxes.script({k.answer});
        ListEdit::click(e, "Mainbtnedit1", "cmdNext");
        EXPECT_TRUE(f.asked(Changed, ChangedTitle));
        EXPECT_EQ(f.onDisk(1), k.record1);
        EXPECT_EQ(f.shown("NAZEV"), k.shownAfter);
    }
}

TEST(FrameworkListEdit, TheMovesStopAtTheEndsWithTheirNotices)
{
    ListEdit f;
    MainFormEdit* e = f.editRow(2);
    // Baseline for the count below, so bells rung while the forms were opening do not matter.
    const int bells = f.notices.bells();
    ListEdit::click(e, "Mainbtnedit1", "cmdNext");
    EXPECT_TRUE(f.noticed("Poslední záznam..."));
    EXPECT_EQ(f.shown("NAZEV"), "Beta");
    ListEdit::click(e, "Mainbtnedit1", "cmdFirst");
    EXPECT_TRUE(f.noticed("První záznam..."));
    EXPECT_EQ(f.shown("NAZEV"), "Alfa");
    ListEdit::click(e, "Mainbtnedit1", "cmdPrior");
    EXPECT_EQ(f.shown("NAZEV"), "Alfa");
    // Next at the last record, First, and Prior at the first record add three bells between them;
    // the check stands before cmdLast so that move is left out.
    EXPECT_EQ(f.notices.bells(), bells + 3);
    ListEdit::click(e, "Mainbtnedit1", "cmdLast");
    EXPECT_EQ(f.shown("NAZEV"), "Beta");
    EXPECT_EQ(f.list->activeRecno(), 2) << "every move tells the list";
    // Leaves the edit form on record 1 while the list was last told of record 2, so the check
    // below shows that the latest move is the one the list follows.
    ListEdit::click(e, "Mainbtnedit1", "cmdFirst");
    ListEdit::click(e, "Mainbtnedit1", "cmdClose");
    QApplication::setActiveWindow(f.list);
    f.list->activate();
    EXPECT_EQ(f.list->cursor().recno(), 1u) << "the list moves there when activated";
    // Zero means no record is waiting; the list has used up what the edit form told it.
    EXPECT_EQ(f.list->activeRecno(), 0);
}

TEST(FrameworkListEdit, ANewRecordIsAppendedOnlyWhenSavedAndAnEmptyOneIsDropped)
{
    ListEdit f;
    ListEdit::click(f.list, "Mainbtnlist1", "cmdAdd");
    MainFormEdit* e = f.edit();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->caption(), "FIRMY - Nový záznam");
    EXPECT_TRUE(e->isAdd());
    EXPECT_TRUE(e->isNewAndEmpty());
    f.type("NAZEV", "Delta");
    // The typed Delta lives in the buffer, so the file still has its two records here and gets the
    // third from the save.
    EXPECT_EQ(f.disk()->recordCount(), 2u);
    ListEdit::click(e, "Mainbtnedit1", "cmdSaveAdd");
    EXPECT_EQ(f.disk()->recordCount(), 3u);
    EXPECT_EQ(f.onDisk(3), "Delta");
    EXPECT_EQ(f.disk()->value(3, 4).toDisplayString().trimmed(), "novak") << "a new record is stamped";
    EXPECT_TRUE(e->isNewAndEmpty()) << "Uložit a nový starts the next one";

    // Compared as a count before and after, since earlier boxes stay in the record.
    const int boxes = int(f.errors.boxes.calls().size());
    ListEdit::click(e, "Mainbtnedit1", "cmdClose");
    EXPECT_EQ(int(f.errors.boxes.calls().size()), boxes) << "an empty new record goes without a question";
    // The form object can still be asked after its release, because it is destroyed later, when
    // flushDeletes runs.
    EXPECT_TRUE(e->isReleased());
    EXPECT_EQ(f.disk()->recordCount(), 3u);
}

TEST(FrameworkListEdit, UndoingTheNewRecordOfAnEmptyTableClosesTheForm)
{
    // No records at all, so once the new one is undone there is nothing left for the form to show.
    ListEdit f(0);
    ListEdit::click(f.list, "Mainbtnlist1", "cmdAdd");
    MainFormEdit* e = f.edit();
    ASSERT_NE(e, nullptr);
    f.type("NAZEV", "Jediny");
    // The undo goes in by the keyboard here, as Ctrl+O. Key events are sent to the CASTKA box,
    // which takes focus after NAZEV has been committed.
    QApplication::setActiveWindow(e);
    e->fieldBox("CASTKA")->setFocus();
    QTest::keyClick(e->fieldBox("CASTKA"), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(f.noticed("Prázdný soubor..."));
    EXPECT_TRUE(e->isReleased());
    EXPECT_EQ(f.disk()->recordCount(), 0u);
}

TEST(FrameworkListEdit, DeletingFromTheListAsksStampsAndMovesOn)
{
    struct Case {
        const char* label;
        bool twice;
        std::initializer_list<int> answers;
        bool deleted;
    };
    // Record 2 of 3 is the target. With the second question switched on, both answers must be Yes
    // to delete, so Yes followed by No leaves the record in place and unstamped.
    const Case cases[] = {
        {"No deletes nothing", false, {AnswerNo}, false},
        {"Yes deletes", false, {AnswerYes}, true},
        {"No to the second question deletes nothing", true, {AnswerYes, AnswerNo}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ListEdit f(3);
        // Turns on the second confirmation; it must be set before the delete button is pressed.
        f.list->setPotvrzHlaska(k.twice);
        f.list->grid()->setCurrentIndex(f.list->grid()->model()->index(1, 0));
        f.errors.boxes.script(k.answers);
        ListEdit::click(f.list, "Mainbtnlist1", "cmdDelete");
        // Deletion marks the record and keeps it in the file, so its stamp can still be read from
        // record 2, while the grid drops from three rows to two.
        EXPECT_EQ(f.disk()->isDeleted(2), k.deleted);
        EXPECT_EQ(f.disk()->value(2, 2), k.deleted ? Value(Now) : Value(QDateTime())) << "Aktualizace on deletion";
        EXPECT_EQ(f.list->grid()->model()->rowCount(), k.deleted ? 2 : 3);
        if (k.deleted) {
            EXPECT_EQ(f.list->cursor().recno(), 3u) << "on the record that followed";
        }
    }
}

TEST(FrameworkListEdit, DeletingTheOnlyRecordLeavesTheButtonsThatNeedOneDisabled)
{
    ListEdit f(1);
    f.errors.boxes.script({AnswerYes});
    ListEdit::click(f.list, "Mainbtnlist1", "cmdDelete");
    EXPECT_EQ(f.list->grid()->model()->rowCount(), 0);
    for (const char* b : {"cmdEdit", "cmdDelete"})
        EXPECT_FALSE(f.list->listButtons()->button(QString::fromLatin1(b))->isEnabled()) << b;
    // Adding needs no current record, so it is the way out of an empty list.
    EXPECT_TRUE(f.list->listButtons()->button("cmdAdd")->isEnabled());
    for (const char* b : {"cmdHledat", "cmdDalsi", "cmdRadit", "cmdFilter", "cmdSuma"})
        EXPECT_FALSE(f.list->searchButtons()->button(QString::fromLatin1(b))->isEnabled()) << b;
}

TEST(FrameworkListEdit, ClosingTheListAsksTheEditFormOnceAndCancelKeepsIt)
{
    ListEdit f;
    MainFormEdit* e = f.editRow(1);
    f.type("NAZEV", "Zmena");
    // Empties the recorder so that the count below covers the closing alone.
    f.errors.boxes.clear();
    f.errors.boxes.script({AnswerCancel});
    f.list->findChild<MainButton*>("Mainbtnclose1")->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.errors.boxes.calls().size(), 1);
    EXPECT_EQ(f.errors.boxes.calls()[0].text, Changed);
    // This question offers Cancel, unlike the one from the edit window's own close box, which is
    // of kind No.
    EXPECT_EQ(f.errors.boxes.calls()[0].kind, BoxKind::YesCancel);
    EXPECT_TRUE(f.list->isReleased()) << "the list form closes whatever the answer";
    EXPECT_FALSE(e->isReleased()) << "Cancel leaves the edit form open alone";
    EXPECT_EQ(f.shown("NAZEV"), "Zmena");
    EXPECT_EQ(f.onDisk(1), "Alfa");
}

TEST(FrameworkListEdit, TheErrorHandlerAnswersABufferedTableOnItsOwnTerms)
{
    // Used in two roles: for a uniqueness error it begins the question, for a field rule it is the
    // title above the engine's message.
    const QString pack = QStringLiteral(
        "Porušení pravidla jedinečnosti klíče. V menu Servis>Servis tabulek a databáze zvolte Pakovat tabulky.");
    struct Case {
        const char* label;
        int number;
        int answer;
        QString text, title;
        bool reverted;
    };
    // A Yes reverts only where the box asks about reverting. In the field rule case the same
    // answer merely dismisses the message, and the change stays.
    const Case cases[] = {
        {"uniqueness, Yes reverts", errnum::Uniqueness, AnswerYes, pack + " Chcete vrátit změny?", "DUPLICITNÍ ZÁZNAM",
         true},
        {"uniqueness, No keeps the change", errnum::Uniqueness, AnswerNo, pack + " Chcete vrátit změny?",
         "DUPLICITNÍ ZÁZNAM", false},
        {"a field rule shows the engine's text", errnum::FieldRule, AnswerYes, "Pole NAZEV nesmí být prázdné.", pack,
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ListEdit f;
        MainFormEdit* e = f.editRow(1);
        f.type("NAZEV", "Zmena");
        EXPECT_TRUE(e->selectedBuffered());
        EXPECT_FALSE(f.list->selectedBuffered()) << "the list form writes at once";
        f.errors.boxes.clear();
        f.errors.boxes.script({k.answer});
        // The error is made up and handed straight to the handler, so no rule has to be broken in
        // the table. Its message is set in every case, yet the uniqueness cases expect the fixed
        // text instead.
        ErrorDetails error;
        error.number = k.number;
        error.message = "Pole NAZEV nesmí být prázdné.";
        handleError(*e, error);
        EXPECT_TRUE(f.asked(k.text, k.title));
        EXPECT_EQ(e->isChanged(), !k.reverted);
    }
}

namespace {

// The clock runs on while the save waits for another program's flag.
struct RunningClock : Clock, SaveWait {
    QDateTime at = Now;
    QDateTime now() const override { return at; }
    void pause() override { at = at.addSecs(15); }
};

// Writes one flag row for the alias FIRMY. With held true, TRFLG looks as if another program were
// in the middle of its save; TRERR starts unset. The folder must be the application's program
// folder.
void makeFlags(const QString& folder, bool held)
{
    auto t = Table::create(folder + "/BEGTRANS.DBF", {FieldDef::character("ALIAS", 20), FieldDef::logical("TRFLG"),
                                                       FieldDef::logical("TRERR")});
    t->append({{0, QString("FIRMY")}, {1, held}});
}

}  // namespace

TEST(FrameworkListEdit, ASaveWaitsForTheFlagOfAnotherProgramAndGivesUpAfterAMinute)
{
    ListEdit f;
    makeFlags(f.dir.path(), true);
    RunningClock clock;
    // Takes the place of the fixture's fixed clock, under which the minute would never run out.
    // These overrides end before the fixture closes its forms.
    ServiceOverride<Clock> useClock(clock);
    ServiceOverride<SaveWait> useWait(clock);
    MainFormEdit* e = f.editRow(1);
    f.type("NAZEV", "Zmena");
    ListEdit::click(e, "Mainbtnedit1", "cmdSave");
    // The first and the last notice of the countdown, which show that the wait ran its full
    // length.
    EXPECT_TRUE(f.noticed("Probíhá zápis u jiného uživetele, systém bude čekat maximálně  60 sekund..."));
    EXPECT_TRUE(f.noticed("Probíhá zápis u jiného uživetele, systém bude čekat maximálně  15 sekund..."));
    bool gaveUp = false;
    // Only the title is compared, as that is enough to tell this box from the others.
    for (const auto& c : f.errors.boxes.calls())
        gaveUp = gaveUp || c.title == "NESTANDARDNÍ PROBLÉM PŘI ULOŽENÍ ZÁZNAMU";
    EXPECT_TRUE(gaveUp);
    auto flags = Table::open(f.dir.filePath("BEGTRANS.DBF"));
    EXPECT_TRUE(flags->value(1, 2).logical()) << "TRERR tells the other programs";
    EXPECT_EQ(f.onDisk(1), "Alfa") << "nothing stored";
    EXPECT_TRUE(e->isChanged()) << "the change waits in the buffer";
}

TEST(FrameworkListEdit, AFreeFlagIsHeldForTheSaveAndGivenBack)
{
    ListEdit f;
    makeFlags(f.dir.path(), false);
    MainFormEdit* e = f.editRow(1);
    f.type("NAZEV", "Zmena");
    ListEdit::click(e, "Mainbtnedit1", "cmdSave");
    EXPECT_EQ(f.onDisk(1), "Zmena");
    auto flags = Table::open(f.dir.filePath("BEGTRANS.DBF"));
    // Field 1 is TRFLG and field 2 TRERR: after a good save the row is as makeFlags wrote it,
    // ready for the next program.
    EXPECT_FALSE(flags->value(1, 1).logical()) << "TRFLG back to false";
    EXPECT_FALSE(flags->value(1, 2).logical());
}

TEST(FrameworkListEdit, EditingAnotherRecordFromTheListAsksAboutTheOneLeft)
{
    for (const int answer : {AnswerCancel, AnswerYes}) {
        SCOPED_TRACE(answer == AnswerYes ? "Yes" : "Cancel");
        ListEdit f;
        MainFormEdit* e = f.editRow(1);
        f.type("NAZEV", "Zmena");
        // Scripted ahead of editRow, because asking for record 2 is what raises the question about
        // record 1.
        f.errors.boxes.script({answer});
        EXPECT_EQ(f.editRow(2), e) << "the open edit form is reused";
        EXPECT_TRUE(f.asked(Changed, ChangedTitle));
        // Cancel keeps record 1 with its unsaved Zmena in the form; Yes stores it and goes on to
        // Beta.
        EXPECT_EQ(f.shown("NAZEV"), answer == AnswerYes ? "Beta" : "Zmena");
        EXPECT_EQ(f.onDisk(1), answer == AnswerYes ? "Zmena" : "Alfa");
    }
}

namespace {

// A form kind whose edit form refuses or fails its saves.
struct Refusing : MainFormEdit {
    using MainFormEdit::MainFormEdit;
    // Stops the save in saveBefore, ahead of the store, and without calling the base check.
    bool refuse = false;
    // Lets the store happen and then throws from saveAfter, so the test can see that the written
    // values are taken back.
    bool failAfter = false;
    bool saveBefore() override { return !refuse && MainFormEdit::saveBefore(); }
    void saveAfter() override
    {
        // The text reaches the user: the expected box is "Záznam nelze uložit." followed by this
        // message.
        if (failAfter)
            throw NumberedError(errnum::FieldRule, QStringLiteral("Pole CASTKA musí být kladné."));
    }
};

struct RefusingList : MainFormList {
    using MainFormList::MainFormList;
    // The list's Edit button builds its form through this method, which is why the test may cast
    // the result of editRow to Refusing.
    MainForm* createEditForm() override { return new Refusing(tablePath(), alias(), editForm()); }
};

}  // namespace

TEST(FrameworkListEdit, ARefusedOrFailedSaveStoresNothingAndKeepsTheChange)
{
    struct Case {
        const char* label;
        bool refuse, failAfter;
        const char* box;  // empty: none
    };
    const Case cases[] = {
        {"SaveBefore refuses", true, false, ""},
        {"a broken rule rolls the store back", false, true, "Záznam nelze uložit. Pole CASTKA musí být kladné."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ListEdit f;
        // The fixture has already opened an ordinary list. It is closed and really destroyed
        // first, then f.list is replaced so that the helpers work on the refusing kind.
        f.list->release();
        flushDeletes();
        f.list = openForm<RefusingList>(f.path, QString());
        ASSERT_NE(f.list, nullptr);
        auto* e = static_cast<Refusing*>(f.editRow(1));
        ASSERT_NE(e, nullptr);
        e->refuse = k.refuse;
        e->failAfter = k.failAfter;
        f.type("NAZEV", "Zmena");
        f.errors.boxes.clear();
        // Saves with the button that would also start a new record, so the test can check that a
        // failed save does not move on to an empty one.
        ListEdit::click(e, "Mainbtnedit1", "cmdSaveAdd");
        EXPECT_EQ(f.onDisk(1), "Alfa");
        EXPECT_EQ(f.disk()->value(1, 2), Value(QDateTime())) << "the stamps went with the rollback";
        EXPECT_TRUE(e->isChanged()) << "the change waits in the buffer";
        EXPECT_EQ(f.shown("NAZEV"), "Zmena") << "no new record after a failed save";
        if (*k.box) {
            EXPECT_TRUE(f.asked(k.box, "NELZE ULOŽIT ZÁZNAM"));
        } else {
            EXPECT_TRUE(f.errors.boxes.calls().isEmpty());
        }
        // With both switches off, the same buffer is saved without typing again, which proves the
        // change survived the failure.
        e->refuse = e->failAfter = false;
        ListEdit::click(e, "Mainbtnedit1", "cmdSave");
        EXPECT_EQ(f.onDisk(1), "Zmena") << "saved once the rule is kept";
    }
}

TEST(FrameworkListEdit, ARecordAnotherProgramHoldsIsNotSavedAndTheUserIsTold)
{
    // Declared outside the fixture because the lambda fills it during the fixture's construction,
    // and the child must live on through the test.
    std::unique_ptr<veld::test::Child> other;
    ListEdit f(2, [&](const QString& path) {
        // Another program, with the table open on its own before we open it.
        other = std::make_unique<veld::test::Child>([path] {
            // Static, so the table and its lock outlast the lambda's return; a local handle would
            // be closed and the record free again before the form tried to save.
            static std::unique_ptr<Table> t = Table::open(path);
            return QByteArray(t->lockRecord(1) ? "locked" : "free");
        });
    });
    // Confirms that the lock is in place; without it the refusal below would prove nothing.
    ASSERT_EQ(other->report(), "locked");
    MainFormEdit* e = f.editRow(1);
    f.type("NAZEV", "Zmena");
    f.errors.boxes.clear();
    ListEdit::click(e, "Mainbtnedit1", "cmdSave");
    EXPECT_TRUE(f.asked("Záznam je používán či editován, nelze dokončit operaci.", "POUŽÍVANÝ ZÁZNAM"));
    EXPECT_FALSE(f.noticed("Záznam uložen..."));
    EXPECT_EQ(f.onDisk(1), "Alfa");
    EXPECT_TRUE(e->isChanged());

    // Ending the process makes the system drop its lock, so the second click can store the change
    // still held in the buffer.
    other->kill();
    ListEdit::click(e, "Mainbtnedit1", "cmdSave");
    EXPECT_EQ(f.onDisk(1), "Zmena") << "saved once the other program let go";
}

TEST(FrameworkListEdit, TheListsPageFrameAndGridFollowTheWindowsSize)
{
    ListEdit f;
    f.list->resize(900, 600);
    QWidget* frame = f.list->controlAt("MainPageframe1");
    QWidget* grid = f.list->grid();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(f.list->controlAt(f.list->gridProperty()), grid);
    // Position plus size leaves a margin of 5 at the right and bottom: a frame at x 10 would be
    // 885 wide in a window of 900.
    EXPECT_EQ(frame->width(), 900 - frame->x() - 5);
    EXPECT_EQ(frame->height(), 600 - frame->y() - 5);
    EXPECT_EQ(grid->width(), frame->width() - grid->x() - 5);
    // The grid keeps 5 at the right but 30 at the bottom, measured against the frame's height and
    // not the window's.
    EXPECT_EQ(grid->height(), frame->height() - grid->y() - 30);
}

TEST(FrameworkListEdit, ClosingTheEditWindowOtherwiseAsksWithYesAndNoOnly)
{
    for (const int answer : {AnswerYes, AnswerNo}) {
        SCOPED_TRACE(answer == AnswerYes ? "Yes saves" : "No reverts");
        ListEdit f;
        MainFormEdit* e = f.editRow(1);
        f.type("NAZEV", "Zmena");
        f.errors.boxes.clear();
        f.errors.boxes.script({answer});
        // Goes through the widget's close and not the form's button. There is no Cancel on this
        // way, so either answer ends with the form released.
        e->close();  // the window's own close box
        ASSERT_EQ(f.errors.boxes.calls().size(), 1);
        EXPECT_EQ(f.errors.boxes.calls()[0].kind, BoxKind::No);
        EXPECT_EQ(f.errors.boxes.calls()[0].text, Changed);
        EXPECT_TRUE(e->isReleased());
        EXPECT_EQ(f.onDisk(1), answer == AnswerYes ? "Zmena" : "Alfa");
        // The caption went back before the "Okno" entry was looked up by it.
        EXPECT_EQ(f.app.windowMenu().bars().size(), 1u) << "only the list form's entry is left";
        EXPECT_EQ(f.app.windowMenu().bars()[0].prompt, "FIRMY");
        EXPECT_EQ(f.app.formInstanceCount(), 1);
    }
}

TEST(FrameworkListEdit, SortingWhileTheEditFormHoldsUnsavedChangesIsRefused)
{
    ListEdit f;
    MainFormEdit* e = f.editRow(1);
    f.type("NAZEV", "Zmena");
    f.list->grid()->setCurrentIndex(f.list->grid()->model()->index(0, 0));
    ListEdit::click(f.list, "Mainbtnsearch1", "cmdRadit");
    EXPECT_TRUE(f.asked("Je otevřeno editační okno souboru, nelze provést řazení.", "ŘADIT"));
    EXPECT_TRUE(f.list->tables().orderName(u"FIRMY").isEmpty()) << "the order stays";
    // The missing index file shows that the refusal came before any sorting work was done.
    EXPECT_FALSE(QFile::exists(f.dir.filePath("FIRMY.IDX")));
    EXPECT_TRUE(e->isChanged()) << "the change waits in the buffer";

    // Saving empties the buffer of changes while the edit form stays open, so it is the unsaved
    // change and not the open form that blocks the sort.
    ListEdit::click(e, "Mainbtnedit1", "cmdSave");
    f.list->grid()->setCurrentIndex(f.list->grid()->model()->index(0, 0));
    ListEdit::click(f.list, "Mainbtnsearch1", "cmdRadit");
    EXPECT_FALSE(f.list->tables().orderName(u"FIRMY").isEmpty()) << "once saved the sort goes on";
}

namespace {

// An invoice's edit form with its rows in a detail grid below the fields.
class InvoiceEdit : public MainFormEdit {
public:
    MainGridEdit* rows = new MainGridEdit(this);
    InvoiceEdit(const QString& path, const QString& name, const QString& rowsPath)
        : MainFormEdit(path, QStringLiteral("FAKTT"), name)
    {
        tables().use(rowsPath, QStringLiteral("FAKTD"));
        // The invoice table must be the selected one after the rows have been opened; the test
        // checks that it still is after the search.
        tables().select(u"FAKTT");
        // Ties the FAKTD rows to the shown FAKTT record by their common ID. Both tables have to be
        // in use before this, and the grid takes its source afterwards.
        setRelation({QStringLiteral("FAKTT"), QStringLiteral("FAKTD"), QStringLiteral("ID")});
        rows->setObjectName(QStringLiteral("MainGridEdit1"));
        rows->setSource(tables(), QStringLiteral("FAKTD"));
        layout()->addWidget(rows);
    }
};

class InvoiceList : public MainFormList {
public:
    InvoiceList(const QString& path, const QString& rowsPath) : MainFormList(path), m_rows(rowsPath) {}

protected:
    // Passes the path of the rows on to the edit form. It is stored in the constructor and needed
    // only later, when a record is opened for editing.
    MainForm* createEditForm() override { return new InvoiceEdit(tablePath(), editForm(), m_rows); }

private:
    QString m_rows;
};

}  // namespace

TEST(FrameworkListEdit, HledatInTheEditFormSearchesTheRowsOfTheRecordShown)
{
    QuietErrors errors;
    QTemporaryDir dir;
    Application app;
    app.setProgramFolder(dir.path());
    auto head = Table::create(dir.filePath("FAKTT.DBF"), {FieldDef::numeric("ID", 5), FieldDef::character("CISLO", 10)});
    head->append({{0, 1}, {1, QString("F1")}});
    head->append({{0, 2}, {1, QString("F2")}});
    head.reset();
    auto rows = Table::create(dir.filePath("FAKTD.DBF"), {FieldDef::numeric("ID", 5), FieldDef::character("TEXT", 20)});
    // Matice occurs twice: in record 1 for invoice 1 and in record 3 for invoice 2. A search from
    // invoice 2 that ignored the relation would stop at record 1.
    rows->append({{0, 1}, {1, QString("Matice")}});
    rows->append({{0, 2}, {1, QString("Šrouby")}});
    rows->append({{0, 2}, {1, QString("Matice")}});
    rows.reset();
    auto* list = openForm<InvoiceList>(dir.filePath("FAKTT.DBF"), dir.filePath("FAKTD.DBF"));
    ASSERT_NE(list, nullptr);
    list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
    list->findChild<MainButtonRow*>("Mainbtnlist1")->button("cmdEdit")->click();
    QCoreApplication::processEvents();
    InvoiceEdit* edit = nullptr;
    for (MainForm* form : MainForm::openForms())
        if (auto* e = dynamic_cast<InvoiceEdit*>(form))
            edit = e;
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->cursor().value(u"CISLO").text().trimmed(), "F2");

    QString field, preset;
    // Must be set up before F5, since the key press does not return until the modal dialog is
    // closed. The callback notes what the dialog offered, then fills in the value and confirms;
    // the second function picks out the search dialog.
    onNextModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<SearchForm*>(modal);
            field = dialog->builder()->fields(0)->currentText();
            preset = dialog->builder()->value(0)->text().trimmed();
            dialog->builder()->value(0)->setText("Matice");
            dialog->okButton()->click();
        },
        [](QWidget* w) { return qobject_cast<SearchForm*>(w) != nullptr; });
    QApplication::setActiveWindow(edit);
    // Column 1 is TEXT, and the dialog is expected to start with that field and the current row's
    // text.
    edit->rows->setCurrentIndex(edit->rows->model()->index(1, 1));
    edit->rows->setFocus();
    QTest::keyClick(edit->rows, Qt::Key_F5);
    flushDeletes();
    EXPECT_EQ(field, "TEXT") << "the dialog is built over the detail rows";
    EXPECT_EQ(preset, "Šrouby");
    EXPECT_EQ(edit->tables().cursor(u"FAKTD").recno(), 3u) << "the row of this invoice, not the first match";
    EXPECT_EQ(edit->tables().selectedAlias(), "FAKTT");
    EXPECT_EQ(edit->cursor().value(u"CISLO").text().trimmed(), "F2") << "the form stays on its record";
    EXPECT_TRUE(errors.boxes.calls().isEmpty());

    // There is no ListEdit here to do it, so the forms are closed by hand while the application
    // and the folder still exist.
    closeAll(errors);
}

// The generic edit form's boxes know their fields' types: a number shows its
// stored value and stores what is typed.
TEST(FrameworkListEdit, TheEditFormShowsAndStoresNumbers)
{
    ListEdit f(2, [](const QString& path) {
        // 1250 units at 2 decimal places make 12.50, which the box shows with a decimal comma as
        // "12,50".
        Table::open(path)->setValue(2, 1, veld::dbf::Value(veld::dbf::Decimal::fromUnits(1250, 2)));
    });
    ASSERT_NE(f.editRow(2), nullptr);
    EXPECT_EQ(f.shown("CASTKA"), "12,50");
    f.type("CASTKA", "7");
    ListEdit::click(f.edit(), "Mainbtnedit1", "cmdSave");
    // The typed "7" is stored as the number 7 and comes back in the box as "7,00", filled out to
    // the two decimals of CASTKA.
    EXPECT_EQ(f.disk()->value(2, 1), veld::dbf::Value(veld::dbf::Decimal(7)));
    EXPECT_EQ(f.shown("CASTKA"), "7,00");
    // No question or error is expected anywhere in this test, so each recorded box fails it and
    // prints its text.
    for (const auto& c : f.errors.boxes.calls())
        ADD_FAILURE() << c.text.toStdString();
}

// The highlighted row is the record the pointer is on, also when the program
// moved it: the list opens on its last record; Home goes to the first.
TEST(FrameworkListEdit, TheHighlightFollowsThePointer)
{
    ListEdit f(3);
    // Collects the 1-based numbers of all rows with the highlight colour. Comparing the whole
    // vector also catches a second highlighted row or none, which a check of one row would miss.
    auto highlighted = [&] {
        std::vector<int> rows;
        auto* model = f.list->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->data(model->index(r, 0), Qt::BackgroundRole).value<QColor>() == QColor(0, 255, 255))
                rows.push_back(r + 1);
        return rows;
    };
    EXPECT_EQ(f.list->rcGrid(), 3);
    EXPECT_EQ(highlighted(), std::vector<int>{3});
    QApplication::setActiveWindow(f.list);
    f.list->grid()->setFocus();
    QTest::keyClick(f.list->grid(), Qt::Key_Home);
    EXPECT_EQ(f.list->tables().cursor(u"FIRMY").recno(), 1u);
    EXPECT_EQ(f.list->rcGrid(), 1);
    EXPECT_EQ(highlighted(), std::vector<int>{1});
}

// Another program's compound index beside the table: neither form opens it
// for writing, and the user is told why.
TEST(FrameworkListEdit, ATableWithACompoundIndexOpensNeitherForm)
{
    ListEdit f(2, [](const QString& path) {
        // Placed through beforeOpen, so the index file already lies beside the table when the
        // constructor tries to open the list form.
        QFile cdx(QFileInfo(path).dir().filePath("FIRMY.CDX"));
        ASSERT_TRUE(cdx.open(QIODevice::WriteOnly));
        cdx.write(QByteArray(1024, '\0'));
    });
    EXPECT_EQ(f.list, nullptr);
    // Opened directly, because without a list form there is no Edit button to press.
    EXPECT_EQ(openForm<MainFormEdit>(f.path, QStringLiteral("FIRMY"), QStringLiteral("FIRMY_LISTED")), nullptr);
    int told = 0;
    // The recorder was not cleared, so the count takes in the attempt made inside the fixture's
    // constructor as well as the one above.
    for (const auto& c : f.errors.boxes.calls())
        told += c.text.contains(CdxReadOnlyNote) ? 1 : 0;
    EXPECT_EQ(told, 2) << "once for each form";
    // Opening the table itself still works, and its two records are untouched by the refused
    // forms.
    const auto before = Table::open(f.path);
    EXPECT_EQ(before->recordCount(), 2u);
}
