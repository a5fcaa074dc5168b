// The user print layouts, opened over a calling window's table as RecPrint
// opens them: defining a layout in the editor, previewing it (read back from
// the PDF by pdftotext), printing through the printer dialog, deleting it.

#include "report_support.h"
#include "userprint_support.h"

#include "core/userprint/layoutstore.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/maintextbox.h"
#include "ui/userprint/printlayouteditor.h"
#include "ui/userprint/printlayouts.h"

#include <QListWidget>
#include <QTableView>

namespace veld::ui::test {
namespace {

// In the editor: Enter on each of the rows, the sum wanted on the given ones, the name, then "OK".
void defineLayout(QWidget* editor, std::vector<int> rows, std::vector<int> sums, const QString& name)
{
    auto* grid = child<QTableView>(editor, "Grid1");
    grid->setFocus();
    // The order of rows is the order of the printed columns, since each Enter gives the row the
    // next number. Enter on a row already chosen takes it out again, so a row listed twice is
    // unchosen and then chosen anew.
    for (int row : rows) {
        grid->setCurrentIndex(grid->model()->index(row, 2));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // The sum is set through the model as a check state in column 4, not by a key press.
    for (int row : sums)
        grid->model()->setData(grid->model()->index(row, 4), Qt::Checked, Qt::CheckStateRole);
    // With an empty name nothing is typed and the box keeps what it holds: the layout's own name
    // when one is edited, nothing when one is added.
    auto* box = child<MainTextBox>(editor, "Text1");
    box->setFocus();
    typeText(box, name);
    child<QAbstractButton>(editor, "MAINBTNOK1")->click();
}

TEST(UserPrintDialog, ALayoutDefinedInTheEditorPrintsTheTablesRecords)
{
    FirmsCaller c;
    report::RecordingReportOutput output;
    // For the length of the test, previews and prints go to the recording output, where their
    // documents can be looked at.
    ServiceOverride<report::ReportOutput> shown(output);
    // Set at the very end of the dialog's handler. An ASSERT that fails in there returns from the
    // lambda only, so this flag shows afterwards that the handler ran through.
    bool checked = false;
    onModal(QStringLiteral("Tiskové sestavy"), [&](QWidget* dialog) {
        // No layout yet: only adding is possible.
        EXPECT_FALSE(rowButton(dialog, "Mainbtnprint_modal1", "cmdPrint")->isEnabled());
        EXPECT_FALSE(rowButton(dialog, "Mainbtnprint_modal1", "cmdPreview")->isEnabled());
        EXPECT_FALSE(rowButton(dialog, "Mainbtngrid1", "cmdDelete")->isEnabled());
        EXPECT_FALSE(child<QAbstractButton>(dialog, "btnEdit")->isEnabled());
        EXPECT_TRUE(rowButton(dialog, "Mainbtngrid1", "cmdAdd")->isEnabled());
        // The editor's handler has to be waiting before cmdAdd is clicked, because the click opens
        // the editor. Rows 1, 0 and 3 are chosen in that order, and row 1 is summed.
        onModal(QStringLiteral("Výběr položek do tiskové sestavy"),
                [](QWidget* editor) { defineLayout(editor, {1, 0, 3}, {1}, QStringLiteral("přehled")); });
        rowButton(dialog, "Mainbtngrid1", "cmdAdd")->click();
        auto* list = child<QListWidget>(dialog, "List1");
        ASSERT_EQ(list->count(), 1);
        // The name was typed in small letters and is listed in capitals.
        EXPECT_EQ(list->item(0)->text(), "PŘEHLED");
        EXPECT_TRUE(rowButton(dialog, "Mainbtnprint_modal1", "cmdPreview")->isEnabled());

        rowButton(dialog, "Mainbtnprint_modal1", "cmdPreview")->click();
        ASSERT_EQ(output.previews().size(), 1u);
        EXPECT_EQ(output.previews()[0].kind, report::PreviewKind::Maximised);
        EXPECT_EQ(output.previews()[0].doc.orientation, core::report::Orientation::Portrait);
        const QString pdf = c.file(QStringLiteral("prehled.pdf"));
        // The previewed document is written out as a PDF and its text read back, so the check
        // covers what would stand on the paper.
        report::writePdf(output.previews()[0].doc, pdf);
        const QString text = pdfText(pdf);
        // The columns come in the order chosen, CASTKA before NAZEV although NAZEV is the earlier
        // row. The last figure is the sum asked for on row 1: 1234.50 - 0.05 + 300.00 = 1534.45.
        expectInOrder(text, {"CASTKA NAZEV", "PLATCE", "1234.50 Žluťoučký kůň", "A", "-0.05 Řepka a syn", "N",
                             "300.00 Ostrava", "1534.45"});

        // Landscape prints through R_PRINTS, after the printer dialog.
        child<MainOptionGroup>(dialog, "Mainoptiongroup1")->setValue(2);
        // The first request is answered as cancelled: it is counted, but no document comes of it.
        // The second is accepted, so exactly one document is printed.
        output.answerPrint(false);
        rowButton(dialog, "Mainbtnprint_modal1", "cmdPrint")->click();
        EXPECT_EQ(output.printRequests(), 1);
        EXPECT_TRUE(output.printed().empty()) << "a cancelled printer dialog prints nothing";
        output.answerPrint(true);
        rowButton(dialog, "Mainbtnprint_modal1", "cmdPrint")->click();
        ASSERT_EQ(output.printed().size(), 1u);
        EXPECT_EQ(output.printed()[0].orientation, core::report::Orientation::Landscape);
        checked = true;
        child<QAbstractButton>(dialog, "Mainbtnclose_modal1")->click();
    });
    RecPrintLayouts(*c.form);
    EXPECT_TRUE(checked);
    // The call must leave the caller's tables as its window expects them: FIRMY selected and on
    // its record, and the layouts' table closed.
    EXPECT_EQ(c.form->tables().selectedAlias(), "FIRMY");
    EXPECT_EQ(c.form->tables().cursor(u"FIRMY").recno(), 2u) << "the table is back on its record";
    EXPECT_FALSE(c.form->tables().isUsed(u"SESTAVY"));
}

TEST(UserPrintDialog, EditingKeepsTheChoicesAndDeletingAsksFirst)
{
    FirmsCaller c;
    {
        // The inner block ends the life of this table set before the dialog works with the same
        // SESTAVY file. The layout is stored under the table FIRMY_DALSI, in the file that also
        // holds those of FIRMY.
        dbf::TableSet set;
        set.use(c.file("SESTAVY.DBF"), "SESTAVY");
        core::userprint::LayoutStore(set, "FIRMY_DALSI").store("A", {{"NAZEV", true, 1, "Jiná tabulka", false}});
    }
    dbf::TableSet& tables = c.form->tables();
    onModal(QStringLiteral("Tiskové sestavy"), [&](QWidget* dialog) {
        auto* print = static_cast<MainFormPrint*>(dialog);
        EXPECT_TRUE(print->names().isEmpty()) << "another table's layout is not listed";
        onModal(QStringLiteral("Výběr položek do tiskové sestavy"),
                [](QWidget* editor) { defineLayout(editor, {0, 1}, {}, QStringLiteral("A")); });
        rowButton(dialog, "Mainbtngrid1", "cmdAdd")->click();
        onModal(QStringLiteral("Výběr položek do tiskové sestavy"), [](QWidget* editor) {
            auto* e = static_cast<MainFormPrintNew*>(editor);
            EXPECT_EQ(e->layoutName(), "A");
            // Rows 0 and 1 got the orders 1 and 2, so 3 is the next number to give out.
            EXPECT_EQ(e->maxOrder(), 3);
            // Unchoosing and choosing NAZEV again puts it last.
            defineLayout(editor, {0, 0}, {}, QString());
        });
        child<QAbstractButton>(dialog, "btnEdit")->click();
        // Read inside the handler, through the caller's own tables, because SESTAVY is open there
        // only while the dialog is.
        const auto stored = core::userprint::LayoutStore(tables, "FIRMY").load("A");
        ASSERT_EQ(stored.size(), 4u);
        // Unchoosing row 0 freed the number 1, but the others were not renumbered: row 1 keeps 2,
        // and row 0, chosen again, gets 3. Only the sequence of the numbers matters, and gaps may
        // stay.
        EXPECT_EQ(stored[0].order, 3);
        EXPECT_EQ(stored[1].order, 2);
        EXPECT_TRUE(c.errors.boxes.calls().isEmpty()) << "an edited layout is replaced without a notice";

        // Answered No, the question is asked but the layout stays in the list; the same button
        // answered Yes then removes it, and with the list empty printing is disabled again.
        c.errors.boxes.script({AnswerNo});
        rowButton(dialog, "Mainbtngrid1", "cmdDelete")->click();
        ASSERT_EQ(c.errors.boxes.calls().size(), 1);
        EXPECT_EQ(c.errors.boxes.calls()[0].text, "Opravdu zrušit sestavu A...");
        EXPECT_EQ(c.errors.boxes.calls()[0].title, "RUŠENÍ SESTAVY");
        EXPECT_EQ(c.errors.boxes.calls()[0].kind, BoxKind::No);
        EXPECT_EQ(print->names(), QStringList{"A"});
        c.errors.boxes.script({AnswerYes});
        rowButton(dialog, "Mainbtngrid1", "cmdDelete")->click();
        EXPECT_TRUE(print->names().isEmpty());
        EXPECT_FALSE(rowButton(dialog, "Mainbtnprint_modal1", "cmdPrint")->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecPrintLayouts(*c.form);
    // A table set of its own reads the file after the dialog has gone: deleting layout A of FIRMY
    // left the layout A of FIRMY_DALSI in place, so a name counts only within its table.
    dbf::TableSet check;
    check.use(c.file("SESTAVY.DBF"), "SESTAVY");
    EXPECT_EQ(core::userprint::LayoutStore(check, "FIRMY_DALSI").names(), QStringList{"A"});
}

TEST(UserPrintDialog, TheEditorRefusesNoFieldsAndNoNameAndWarnsOfADuplicate)
{
    FirmsCaller c;
    onModal(QStringLiteral("Tiskové sestavy"), [&](QWidget* dialog) {
        onModal(QStringLiteral("Výběr položek do tiskové sestavy"), [&](QWidget* editor) {
            auto* ok = child<QAbstractButton>(editor, "MAINBTNOK1");
            // Nothing is chosen and no name is given, yet only the missing field is reported: that
            // check comes first and ends the attempt. With row 0 chosen, the second press gets as
            // far as the missing name, which makes two boxes in all.
            ok->click();
            defineLayout(editor, {0}, {}, QString());
            ASSERT_EQ(c.errors.boxes.calls().size(), 2);
            EXPECT_EQ(c.errors.boxes.calls()[0].title, "NEBYLA VYBRÁNA POLOŽKA");
            EXPECT_EQ(c.errors.boxes.calls()[1].title, "PRÁZDNÝ NÁZEV SESTAVY");
            EXPECT_TRUE(editor->isVisible()) << "the editor stays open";
            // A refusal leaves the editor open, so it has to be cancelled here for the click on
            // cmdAdd to finish.
            child<QAbstractButton>(editor, "MAINBTNCANCEL1")->click();
        });
        rowButton(dialog, "Mainbtngrid1", "cmdAdd")->click();
        onModal(QStringLiteral("Výběr položek do tiskové sestavy"),
                [](QWidget* editor) { defineLayout(editor, {2}, {}, QStringLiteral("B")); });
        rowButton(dialog, "Mainbtngrid1", "cmdAdd")->click();
        onModal(QStringLiteral("Výběr položek do tiskové sestavy"),
                [](QWidget* editor) { defineLayout(editor, {3}, {}, QStringLiteral("B")); });
        rowButton(dialog, "Mainbtngrid1", "cmdAdd")->click();
        // Two boxes came from the refusals, so just one was added by the two layouts named B: the
        // first was stored silently, the second with the warning.
        ASSERT_EQ(c.errors.boxes.calls().size(), 3);
        EXPECT_EQ(c.errors.boxes.calls()[2].text, "Sestava s tímto názvem již existuje...");
        const auto stored = core::userprint::LayoutStore(c.form->tables(), "FIRMY").load("B");
        // There is one entry for each field, chosen or not. Row 2 of the first layout is no longer
        // chosen, so the second was not merged into it.
        ASSERT_EQ(stored.size(), 4u) << "the new layout replaced the old one";
        EXPECT_FALSE(stored[2].chosen);
        EXPECT_TRUE(stored[3].chosen);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecPrintLayouts(*c.form);
}

TEST(UserPrintDialog, WithoutTheLayoutsTableAMessageAndNoDialog)
{
    // Made without the layouts' table. No handler waits for a dialog here, so the call has to
    // return by itself after its message.
    FirmsCaller c(false);
    RecPrintLayouts(*c.form);
    ASSERT_EQ(c.errors.boxes.calls().size(), 1);
    EXPECT_EQ(c.errors.boxes.calls()[0].title, "TISKOVÉ SESTAVY");
}

}  // namespace
}  // namespace veld::ui::test
