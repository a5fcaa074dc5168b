// The program as a user meets it: its own main window on the demo program
// folder, the data folder picked, every built form opened through the
// "Formuláře" menu and through the list bar, every toolbar button of each
// pressed, each closed with Esc. A form joins by one row of builtForms().
#include "program_support.h"

#include "report_support.h"

#include "dbf/pathcase.h"
#include "dbf/table.h"
#include "ui/filing/savexml.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainformedit.h"
#include "ui/framework/mainformlist.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/maintoolbar.h"
#include "ui/report/reportoutput.h"
#include "ui/shell/filecommand.h"
#include "ui/shell/fileeditor.h"
#include "ui/shell/tablebrowse.h"
#include "ui/utility.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QScreen>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// One form's expected names and files. A null file is itself an expectation: the matching button
// must then be missing from the form.
struct BuiltForm {
    const char* form;            // the name DoForm opens
    const char* window;          // the window's name
    const char* caption;         // the window's caption and its "Formuláře" entry
    const char* listBarItem;     // the start screen's item
    const char* boxWithEntry;    // a box of the first page with an instruction entry
    const char* filingFile;      // the "XML" button's proposed name; null without the button
    // The default lets a row end before this member, as every row but that of "zdr" does.
    const char* pdfPackage = nullptr;  // the file "PDF formulář" writes into reportd17; null without the button
};

const std::vector<BuiltForm>& builtForms()
{
    // Built on the first call and then shared. Callers take begin() and end() from two separate
    // calls, which works only because both refer to this same vector.
    static const std::vector<BuiltForm> forms = {
        {"dan", "DAN", "Daň z příjmu fyzických osob", "Daň z příjmu", "d2", "DANFO.xml"},
        {"dpril1", "DPRIL1", "Daň z příjmu fyzických osob - příloha č.1", "Příloha č.1", "d101", nullptr},
        {"dpril2", "DPRIL2", "Daň z příjmu fyzických osob - příloha č.2", "Příloha č.2", "D205", nullptr},
        {"danpu", "danpu", "Daň z příjmu právnických osob", "Právnické osoby", "pu", nullptr},
        {"soc", "SOC", "Sociální pojištění podnikatele", "Sociální", "KOD_OSSZ", "OSVC2017.xml"},
        {"zdr", "ZDR", "Zdravotní pojištění podnikatele", "Zdravotní", "D1", nullptr, "vzp.xdp"},
        {"danz", "danz", "Vyúčtování daně z příjmu ze závislé činnosti", "Závislá činnost", "vz1", "DPZVD.xml"},
        {"prilz", "PRILZ", "Příloha k vyúčtování daně ze závislé činnosti", "Příloha č.3", "spravce", nullptr},
        {"danzam", "DANZAM", "Přehled o počtu zaměstnanců", "Přehled o počtu zam.", "spravce", nullptr},
        {"dans", "dans", "Vyúčtování daní z příjmů vybíraných srážkou", "Srážková daň", "VZ", "DPSVD.xml"},
        {"dansil", "DANSIL", "Silniční daň", "Silniční daň", "D1", "DANSIL.xml"},
    };
    return forms;
}

enum class Route { Menu, ListBar };

// The table holds Czech letters in narrow strings, so they have to be decoded as UTF-8 before
// being compared with captions.
QString text(const char* s) { return QString::fromUtf8(s); }

// A failed ASSERT leaves only this helper; the test notices it afterwards by looking for the
// opened form.
void openThrough(Route route, const BuiltForm& f)
{
    if (route == Route::Menu) {
        ASSERT_TRUE(chooseMenu(QStringLiteral("Formuláře"), text(f.caption)));
        return;
    }
    CoolButton* item = listBarItem(text(f.listBarItem));
    ASSERT_NE(item, nullptr) << f.listBarItem;
    // An item of a closed folder is reached through the folder's header.
    ListBarFolder* folder = item->folder();
    ASSERT_NE(folder, nullptr);
    // The header is clicked only when another folder is active, so an already open folder is left
    // as it is.
    if (folder->folderindex != StartForm::instance()->listBar()->activefolderindex)
        userClick(folder->folderheader);
    userClick(item, item->lblCaption->geometry().center());
}

// Finds the entry by its caption and reports whether it is enabled. A missing entry records a
// failure of its own, because the plain false would satisfy a caller that expects a disabled
// entry.
bool formsEntryEnabled(const BuiltForm& f)
{
    for (const auto& [prompt, enabled] : popupEntries(QStringLiteral("Formuláře")))
        if (prompt == text(f.caption))
            return enabled;
    ADD_FAILURE() << "no entry " << f.caption;
    return false;
}

// A modal window over the main window, shown on the screen.
::testing::AssertionResult standsOverTheMainWindow(QWidget* modal)
{
    // The null test comes first, since the later messages read the widget's name.
    if (!modal || !modal->isVisible())
        return ::testing::AssertionFailure() << "not shown";
    if (!modal->isWindow() || modal->windowModality() == Qt::NonModal)
        return ::testing::AssertionFailure() << modal->objectName().toStdString() << " is not a modal window";
    const QRect screen = mainWindow()->screen()->geometry();
    // Any overlap with the screen is enough: a dialog partly over the edge passes, one wholly
    // outside fails.
    if (!screen.intersects(modal->frameGeometry()))
        return ::testing::AssertionFailure() << modal->objectName().toStdString() << " lies off the screen";
    return ::testing::AssertionSuccess();
}

// Print: the print dialog, a preview of its chosen page, both closed with Esc.
void printPreview(MainForm* form)
{
    // Each flag is set on entry to its handler, so a dialog that never opened is told apart from
    // one whose checks failed.
    bool sawPrint = false;
    bool sawPreview = false;
    // The preview opens second but is awaited from the start. Both handlers are in place before
    // btnPrint is pressed, and each gives the name of the modal it is meant for.
    NextModal preview(
        [&](QWidget* modal) {
            sawPreview = true;
            EXPECT_TRUE(standsOverTheMainWindow(modal));
            QTest::keyClick(modal, Qt::Key_Escape);
        },
        QStringLiteral("NÁHLED"));
    NextModal print(
        [&](QWidget* modal) {
            sawPrint = true;
            EXPECT_TRUE(standsOverTheMainWindow(modal));
            auto* previewButton = modal->findChild<QPushButton*>(QStringLiteral("cmdPreview"));
            // EXPECT with a separate test, not ASSERT: without the button the handler still goes
            // on to the Esc that closes the dialog.
            EXPECT_NE(previewButton, nullptr);
            if (previewButton)
                userClick(previewButton);
            // The key goes to the child that holds the dialog's focus, as typed input would, and
            // to the dialog itself when there is none.
            QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(focus, Qt::Key_Escape);
        },
        QStringLiteral("PRINT_FORM"));
    pressButton(form, "btnPrint");
    flushReleased();
    EXPECT_TRUE(sawPrint) << "no print dialog";
    EXPECT_TRUE(sawPreview) << "no preview";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // As a window manager does once the dialog has gone (the offscreen platform has none).
    activate(mainWindow());
}

// Opens the instructions for one box, presses the button again and closes the viewer. openBefore
// is the window list without the viewer, so the same list must come back at the end.
void instructionViewer(MainForm* form, const BuiltForm& f, const QStringList& openBefore)
{
    // The box has to be entered before the button is pressed, because the viewer is expected to
    // show the entry of that box.
    clickInto(form, f.boxWithEntry);
    pressButton(form, "btnPouceni");
    Pouceni* v = viewer();
    ASSERT_NE(v, nullptr) << "no viewer";
    EXPECT_TRUE(standsInTheWorkArea(v));
    EXPECT_EQ(viewerKey(), text(f.boxWithEntry));
    // The trailing space belongs to the viewer's entry and takes part in the comparison.
    EXPECT_EQ(oknoEntries(), openBefore + QStringList{QStringLiteral("Poučení ")});
    // The second press must reuse the viewer: the same pointer comes back and the window list does
    // not grow.
    pressButton(form, "btnPouceni");
    EXPECT_EQ(viewer(), v) << "one viewer";
    EXPECT_EQ(oknoEntries(), openBefore + QStringList{QStringLiteral("Poučení ")});
    escIn(v);
    // The viewer is looked up anew, since the pointer held in v is not to be used after Esc.
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_EQ(oknoEntries(), openBefore);
}

// Checks the toolbar's button names, then writes the form's XML file into the given folder through
// a scripted save dialog.
void filing(MainForm* form, const BuiltForm& f, const QString& folder)
{
    // every toolbar button stands once (the pages' buttons may share a name
    // with one: the legal-person return's page buttons Mainbutton1)
    auto* pages = form->findChild<QWidget*>(QStringLiteral("Mainpageframe1"));
    // Buttons inside the page frame are left out of the count: one Mainbutton1 on the toolbar and
    // two on the pages count as 1. Without a page frame every match counts. Zero is accepted,
    // since a form need not have each of these buttons.
    for (const char* name : {"Mainbtnclose_modal1", "btnPrint", "btnKalkulacka", "btnPouceni", "Mainbutton1", "btnXML",
                             "btnPdfForm"}) {
        const QList<QPushButton*> all = form->findChildren<QPushButton*>(QString::fromLatin1(name));
        const auto onToolbar = std::count_if(all.begin(), all.end(),
                                             [&](QPushButton* b) { return !pages || !pages->isAncestorOf(b); });
        EXPECT_LE(onToolbar, 1) << name;
    }
    // Compares two yes-or-no values, so it fails both for a missing button and for an unexpected
    // one: "dan" must have btnXML, "dpril1" must not.
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("btnXML")) != nullptr, f.filingFile != nullptr);
    if (!f.filingFile)
        return;
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs(dialogs);
    const QString path = QDir(folder).filePath(text(f.filingFile));
    // The answer has to be scripted before the press, because the dialog asks for it while the
    // button's action runs.
    dialogs.script(path);
    pressButton(form, "btnXML");
    // An ASSERT, since the first call is indexed below.
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Název nového souboru xml"));
    EXPECT_EQ(dialogs.calls()[0].proposedName, text(f.filingFile));
    // QFileInfo gives size 0 for a file that does not exist, so this covers a missing file as well
    // as an empty one.
    EXPECT_GT(QFileInfo(path).size(), 0) << "no filing file written";
}

// "PDF formulář": the package in reportd17, handed to the desktop once.
void pdfForm(MainForm* form, const BuiltForm& f, const QString& programFolder)
{
    // As with btnXML, the button must be there exactly when the row names a package.
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("btnPdfForm")) != nullptr, f.pdfPackage != nullptr);
    if (!f.pdfPackage)
        return;
    // The opener is replaced before the press, so the request to the desktop lands in this
    // recorder and can be compared below.
    RecordingShellOpener shell;
    ServiceOverride<ShellOpener> useShell(shell);
    pressButton(form, "btnPdfForm");
    const QString path = QDir(programFolder).filePath(QStringLiteral("reportd17/") + text(f.pdfPackage));
    EXPECT_GT(QFileInfo(path).size(), 0) << "no package written";
    ASSERT_EQ(shell.opened().size(), 1);
    // canonicalFilePath resolves symbolic links and gives an empty string for a missing file. The
    // expected URL therefore has meaning only once the package exists, which is checked above.
    EXPECT_EQ(shell.opened()[0], QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
}

// Locks and unlocks the form with real clicks, using its first box as the sign of the state. It
// ends unlocked, the state the form was in when it opened.
void lock(MainForm* form, const BuiltForm& f)
{
    // Each row's form has to be a TaxForm, as the lock box and the lookup of a control by name are
    // reached through that type.
    auto* tax = qobject_cast<TaxForm*>(form);
    ASSERT_NE(tax, nullptr);
    MainCheckBox* box = tax->lockBox();
    ASSERT_NE(box, nullptr);
    auto* first = qobject_cast<QLineEdit*>(tax->control(text(f.boxWithEntry)));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(box->isChecked());
    // The click lands near the left edge at half height, not in the middle of the widget: a box 20
    // high is hit at (6, 10).
    userClick(box, QPoint(6, box->height() / 2));
    EXPECT_TRUE(box->isChecked()) << "the lock did not take";
    EXPECT_TRUE(first->isReadOnly());
    userClick(box, QPoint(6, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(first->isReadOnly());
}

}  // namespace

TEST(ProgramEndToEnd, EveryBuiltFormThroughMenuAndListBarWithEveryToolbarButton)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    // Every form the installation carries has its row.
    for (const QString& name : demo.forms) {
        // Names are compared without regard to case. The loop looks in one direction only; a row
        // whose form is not installed shows up later, when the form fails to open.
        const bool listed = std::any_of(builtForms().begin(), builtForms().end(),
                                        [&](const BuiltForm& f) { return name.compare(text(f.form), Qt::CaseInsensitive) == 0; });
        EXPECT_TRUE(listed) << name.toStdString() << " has no row in builtForms()";
    }
    // Receives the XML files of both routes and is removed with its contents at the end of the
    // test.
    QTemporaryDir out;
    User user;
    runDemo(demo, [&](MainApplication& app) {
        EXPECT_TRUE(serviceEntriesEnabled());
        // Eleven rows over two routes make 22 openings in one run of the program, so anything a
        // form leaves behind can upset the checks of the next one.
        for (const Route route : {Route::Menu, Route::ListBar}) {
            for (const BuiltForm& f : builtForms()) {
                // Names the form and the route in every failure below, including those raised
                // inside the helpers.
                SCOPED_TRACE(std::string(f.form) + (route == Route::Menu ? " from the menu" : " from the list bar"));
                openThrough(route, f);
                MainForm* form = openForm(text(f.window));
                ASSERT_NE(form, nullptr) << "did not open";
                EXPECT_TRUE(standsInTheWorkArea(form));
                // The form is embedded in a subwindow of the work area, so its parent is what the
                // area reports as active.
                EXPECT_EQ(workArea()->activeSubWindow(), form->parentWidget());
                EXPECT_EQ(form->caption(), text(f.caption));
                const QStringList open{text(f.caption)};
                // Exactly one caption is expected, which also proves that the previous form has
                // left the register.
                EXPECT_EQ(openRegisteredCaptions(), open);
                EXPECT_EQ(oknoEntries(), open);
                EXPECT_FALSE(formsEntryEnabled(f)) << "a form is never open twice";
                EXPECT_FALSE(serviceEntriesEnabled());

                // The helpers run on the same open form, and each one has to close whatever it
                // opened before the next begins.
                printPreview(form);
                instructionViewer(form, f, open);
                filing(form, f, out.path());
                pdfForm(form, f, app.programFolder());
                lock(form, f);
                // Only the form itself may still be counted, so a viewer or dialog left over from
                // the steps above would show here.
                EXPECT_EQ(app.nFormInstanceCount(), 1);

                escIn(form);
                // From here on the form is looked up by name; the pointer is not used after Esc.
                EXPECT_EQ(openForm(text(f.window)), nullptr) << "Esc did not close it";
                EXPECT_EQ(oknoEntries(), QStringList());
                EXPECT_EQ(app.nFormInstanceCount(), 0);
                EXPECT_TRUE(serviceEntriesEnabled()) << "service entries stay disabled";
                EXPECT_TRUE(formsEntryEnabled(f));
            }
        }
    });
    // Read after the run, so it covers all the openings together.
    EXPECT_EQ(demo.errorLog(), QString());
    for (const auto& c : user.boxes.calls())
        ADD_FAILURE() << "a message box: " << c.title.toStdString() << ": " << c.text.toStdString();
}

// A companion table as the user reaches it: "Editace souborů" with the
// password, UCTY.DBF, F10, "EDIT": its list, the navigation toolbar beside
// it, the edit form of a record and the user print layout of the demo folder.
TEST(ProgramEndToEnd, ACompanionTableThroughTheEditorWithItsToolbarEditFormAndPrintLayout)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    User user;
    ScriptedFileChooser chooser;
    ServiceOverride<FileChooser> useChooser{chooser};
    report::RecordingReportOutput output;
    ServiceOverride<report::ReportOutput> shown(output);
    const QString ucty = QDir(demo.data()).filePath(QStringLiteral("UCTY.DBF"));
    chooser.answers = {ucty};
    // Set inside nested handlers and checked after the run. A handler that is never called leaves
    // its flag false, so a skipped stage fails the test and does not pass unnoticed.
    bool listed = false, edited = false, printed = false, pickedFromToolbar = false;
    runDemo(demo, [&](MainApplication& app) {
        // The handlers for the login and the editor have to be waiting before the menu entry is
        // chosen at the end of this block, as that choice opens both windows.
        NextModal login([](QWidget* modal) { typeAndEnter(modal, QStringLiteral("VELD2017")); },
                        QStringLiteral("Loginform"));
        NextModal editor(
            [&](QWidget* window) {
                auto* browse = window->findChild<TableBrowse*>();
                ASSERT_NE(browse, nullptr);
                // Nested one level deeper because the command window is opened from the editor, by
                // the F10 sent below.
                NextModal command(
                    [&](QWidget* modal) {
                        auto* form = qobject_cast<FileCommandForm*>(modal);
                        ASSERT_NE(form, nullptr);
                        form->commandBox()->setPlainText(QStringLiteral("EDIT"));
                        userClick(form->findChild<QPushButton*>(QStringLiteral("btnPrikaz")));
                        MainFormList* list = nullptr;
                        // Keeps the first list found among the open forms; forms of other types
                        // give null and the search goes on.
                        for (MainForm* f : MainForm::openForms())
                            list = list ? list : qobject_cast<MainFormList*>(f);
                        ASSERT_NE(list, nullptr);
                        listed = true;
                        // Lets the event loop run briefly, so the new list is laid out before
                        // positions in it are clicked.
                        QTest::qWait(20);

                        // The toolbar answers a real click while the list is open.
                        auto* bar = qobject_cast<MainToolBar*>(app.oToolBar());
                        ASSERT_NE(bar, nullptr);
                        ASSERT_TRUE(bar->isVisible());
                        userClick(bar->button(QStringLiteral("cmdSaveGrid")));
                        EXPECT_TRUE(user.sawNotice(QStringLiteral("Nastavení mřížky uloženo...")));
                        // The lookup ignores case, so the file is found however its name is
                        // written on disk.
                        EXPECT_FALSE(veld::dbf::findFileNoCase(demo.folder, QStringLiteral("CGRID.DBF")).isEmpty());

                        // The edit form of account 221 shows its numbers and stores a typed one.
                        MainGridList* grid = list->grid();
                        // Row 1 is the second row, counted from zero. visualRect is given in
                        // viewport coordinates, which is why the click goes to the viewport and
                        // not to the grid.
                        userClick(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
                        userClick(list->listButtons()->button(QStringLiteral("cmdEdit")));
                        auto* edit = qobject_cast<MainFormEdit*>(list->openEditForm());
                        ASSERT_NE(edit, nullptr);
                        QTest::qWait(20);
                        auto* ucet = qobject_cast<MainTextBox*>(edit->fieldBox(QStringLiteral("UCET")));
                        auto* druh = qobject_cast<MainTextBox*>(edit->fieldBox(QStringLiteral("DRUH")));
                        ASSERT_NE(ucet, nullptr);
                        ASSERT_NE(druh, nullptr);
                        EXPECT_EQ(ucet->text().trimmed(), "221");
                        EXPECT_EQ(druh->text().trimmed(), "1");
                        userClick(druh);
                        // The old value has to be selected first, so that the typed 5 replaces the
                        // 1 and is not added beside it.
                        druh->selectAll();
                        QTest::keyClicks(druh, "5");
                        userClick(edit->findChild<MainBtnEdit*>()->button(QStringLiteral("cmdSave")));
                        {
                            // The table is opened a second time, for reading only, to see what
                            // reached the disk. The surrounding block closes it again before the
                            // test goes on.
                            veld::dbf::OpenOptions readOnly;
                            readOnly.mode = veld::dbf::OpenMode::ReadOnly;
                            auto saved = veld::dbf::Table::open(ucty, readOnly);
                            // Records are counted from 1 here, so grid row 1 is record 2. The
                            // values are compared as numbers, not as the text shown in the boxes.
                            EXPECT_EQ(saved->value(2, u"UCET"), veld::dbf::Value(221));
                            EXPECT_EQ(saved->value(2, u"DRUH"), veld::dbf::Value(5));
                        }
                        edited = true;

                        // The toolbar's list button acts on the edit form, the active one.
                        onNextModal(
                            [&](QWidget* pick) {
                                pickedFromToolbar = true;
                                // The cast relies on the condition below, which lets only a
                                // MainFormListBox through. Releasing the form ends the modal
                                // state, so the click on cmdList can return.
                                static_cast<MainForm*>(pick)->release();
                            },
                            [](QWidget* w) { return qobject_cast<MainFormListBox*>(w) != nullptr; });
                        userClick(bar->button(QStringLiteral("cmdList")));
                        flushReleased();
                        EXPECT_TRUE(pickedFromToolbar);
                        // The edit form is closed before the list is printed, and the flush
                        // completes its release.
                        userClick(edit->findChild<MainBtnEdit*>()->button(QStringLiteral("cmdClose")));
                        flushReleased();

                        // "Tisk" of the list: the demo's layout, its total whole.
                        onNextModal(
                            [&](QWidget* dialog) {
                                auto* names = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
                                ASSERT_NE(names, nullptr);
                                ASSERT_EQ(names->count(), 1);
                                EXPECT_EQ(names->item(0)->text(), "PŘEHLED ÚČTŮ");
                                auto* row = dialog->findChild<MainButtonRow*>(QStringLiteral("Mainbtnprint_modal1"));
                                // The preview goes to the recording output set up at the start,
                                // where its document can be picked up.
                                userClick(row->button(QStringLiteral("cmdPreview")));
                                ASSERT_EQ(output.previews().size(), 1u);
                                // Lives until the handler ends, so the PDF is still there when its
                                // text is read.
                                QTemporaryDir pdfs;
                                const QString pdf = pdfs.filePath(QStringLiteral("ucty.pdf"));
                                report::writePdf(output.previews()[0].doc, pdf);
                                // From here on this name hides the helper text(). The expected
                                // total follows from the edit made above: 105 less the old kind 1
                                // plus the new 5 is 109.
                                const QString text = pdfText(pdf);
                                // 19 accounts whose kinds add up to 105, 221's now 5.
                                expectInOrder(text, {"Účet Název účtu", "Druh", "211 Pokladna", "221 Bankovní účty",
                                                     "109"});
                                // Asterisks would stand where a number was too wide for its field,
                                // so none may appear.
                                EXPECT_FALSE(text.contains(u'*')) << text.toStdString();
                                printed = true;
                                userClick(dialog->findChild<QAbstractButton*>(QStringLiteral("Mainbtnclose_modal1")));
                            },
                            [](QWidget* w) { return w->windowTitle() == QStringLiteral("Tiskové sestavy"); });
                        userClick(list->findChild<MainButtonRow*>(QStringLiteral("Mainbtnprint1"))
                                      ->button(QStringLiteral("cmdPrint")));
                        flushReleased();
                        // Released from the inside out: first the list, then the command window it
                        // was opened from, which lets the F10 key press return.
                        list->release();
                        form->release();
                    },
                    QStringLiteral("file_command"));
                QTest::keyClick(browse, Qt::Key_F10);
                // Sent after the command window has gone, so it reaches the editor and closes it.
                QTest::keyClick(browse, Qt::Key_Escape);
            },
            QStringLiteral("file_editor"));
        // Starts the whole chain; it comes last because the handlers above must already be in
        // place.
        ASSERT_TRUE(chooseMenu(QStringLiteral("Pomůcky"), QStringLiteral("Editace souborů")));
    });
    EXPECT_TRUE(listed);
    EXPECT_TRUE(edited);
    EXPECT_TRUE(printed);
    EXPECT_EQ(demo.errorLog(), QString());
    for (const auto& c : user.boxes.calls())
        ADD_FAILURE() << "a message box: " << c.title.toStdString() << ": " << c.text.toStdString();
}
