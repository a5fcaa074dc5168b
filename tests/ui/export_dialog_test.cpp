// The export dialog over a calling window's table, as RecExport opens it:
// the three kinds of file read back by outside programs, the field selection
// with its saved selections, and the refusals.

#include "../support/outside_reader.h"
#include "userprint_support.h"

#include "core/export/fieldlist.h"
#include "dbf/codepage.h"
#include "ui/export/exportform.h"
#include "ui/export/exportvyber.h"
#include "ui/filing/savexml.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/maintextbox.h"
#include "ui/notice.h"

#include <QFocusEvent>
#include <QListWidget>
#include <QTableView>

namespace veld::ui::test {
namespace {

// A calling window with its tables, plus save dialogs answered from a script. The override is
// declared after the dialogs it refers to, so it is destroyed first and the replacement never
// points at a dead object.
struct ExportRun : FirmsCaller {
    ScriptedSaveFileDialogs saves;
    ServiceOverride<SaveFileDialogs> saveOverride{saves};
    // A file that cannot be opened gives an empty array, the same as an empty file, so tests that
    // need a file to be absent ask QFile::exists instead.
    QByteArray bytes(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Sets both option groups and presses the export button. Script the target path on the save
// dialogs beforehand, because an export without one counts as a cancelled save. Type 1 writes a
// sheet, 2 a DBF table and 3 a text file.
void exportAs(QWidget* dialog, int type, int codePage)
{
    child<MainOptionGroup>(dialog, "Mainoptiongroup1")->setValue(type);
    child<MainOptionGroup>(dialog, "optCP")->setValue(codePage);
    child<QAbstractButton>(dialog, "Mainbutton2")->click();
}

TEST(ExportDialog, WritesTheThreeKindsOfFile)
{
    ExportRun r;
    // The export has to honour the caller's filter: without it the text file has a third record,
    // Ostrava, as the next test shows.
    r.form->tables().setFilter(u"FIRMY", QStringLiteral("CASTKA <> 300"));
    bool ran = false;
    // The handler must be set before RecExport, which runs the dialog and comes back once it is
    // closed, so the handler also has to close it.
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        EXPECT_EQ(child<MainComboBox>(dialog, "cmbFile")->currentText(), "FIRMY");
        EXPECT_EQ(child<MainOptionGroup>(dialog, "Mainoptiongroup1")->value(), 1);
        EXPECT_EQ(child<MainOptionGroup>(dialog, "optCP")->value(), 1);
        r.saves.script(r.file("firmy.xls"));
        exportAs(dialog, 1, 3);
        r.saves.script(r.file("firmy.dbf"));
        exportAs(dialog, 2, 2);
        r.saves.script(r.file("firmy.txt"));
        exportAs(dialog, 3, 4);
        exportAs(dialog, 3, 1);  // the save dialog cancelled
        ran = true;
        child<QAbstractButton>(dialog, "Mainbtnclose_modal1")->click();
    });
    RecExport(*r.form);
    // Expectations inside a handler that never ran would pass unnoticed; the flag rules that out.
    ASSERT_TRUE(ran);
    // Three files but four calls, since the cancelled save is recorded too.
    ASSERT_EQ(r.saves.calls().size(), 4);
    EXPECT_EQ(r.saves.calls()[0].title, "Název nového souboru");
    EXPECT_EQ(r.saves.calls()[0].proposedName, "*.xls");
    EXPECT_EQ(r.saves.calls()[1].fileType, "DBF");
    EXPECT_EQ(r.saves.calls()[2].proposedName, "*.txt");
    // The letter before a cell tells the type the reader found: s text, n number, d date, b
    // logical, e empty. The second record's blank date must come out as an empty cell, not as a
    // zero date.
    EXPECT_EQ(veld::test::xlrdCells(r.file("firmy.xls")),
              "50 cp1250 FIRMY\n"
              "sNAZEV|sCASTKA|sDATUM|sPLATCE\n"
              "sŽluťoučký kůň|n1234.5|d2017-03-09|bTrue\n"
              "sŘepka a syn|n-0.05|e|bFalse\n");
    // Code page option 2 has to show in the header as cp852, and the field types and widths must
    // survive the copy. A blank date reads as None, while an unset logical reads as False.
    EXPECT_EQ(veld::test::dbfRecords(r.file("firmy.dbf")),
              "cp852 0x3\n"
              "nazev C(20);castka N(10,2);datum D;platce L\n"
              "Žluťoučký kůň|1234.5|2017-03-09|True\n"
              "Řepka a syn|-0.05|None|False\n");
    // Texts are quoted and stripped of trailing blanks, numbers keep the field's two decimals
    // (1234.5 becomes 1234.50), and dates are year, month, day without separators. The blank date
    // leaves two tabs side by side, so the columns still line up.
    EXPECT_EQ(r.bytes("firmy.txt"), dbf::encode(QStringLiteral("\"Žluťoučký kůň\"\t1234.50\t20170309\tT\r\n"
                                                                "\"Řepka a syn\"\t-0.05\t\tF\r\n"),
                                                 1250));
    EXPECT_EQ(r.form->tables().selectedAlias(), "FIRMY");
    EXPECT_TRUE(r.form->tables().isUsed(u"XSTRU")) << "the field list stays in the caller's set";
}

TEST(ExportDialog, ChosenFieldsAreSavedRecalledAndStartFromAllAgain)
{
    ExportRun r;
    bool ran = false;
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        // Unmark all, mark PLATCE and NAZEV, save the selection as "jména".
        onModal(QStringLiteral("Výběr položek pro export"), [&](QWidget* vyber) {
            child<QAbstractButton>(vyber, "cmdOdznacit")->click();
            auto* grid = child<QTableView>(vyber, "Maingridlist1");
            grid->setFocus();
            // Return marks the current row. PLATCE is marked before NAZEV on purpose: the files
            // below still have NAZEV first, so the table's field order counts and not the order of
            // marking.
            for (int row : {3, 0}) {
                grid->setCurrentIndex(grid->model()->index(row, 1));
                QTest::keyClick(grid, Qt::Key_Return);
            }
            // Each nested window gets its handler just before the click that opens it, because
            // that click does not return until the window is closed.
            onModal(QStringLiteral("Uložení nastavení položek pro export"), [](QWidget* uloz) {
                auto* box = child<MainTextBox>(uloz, "txtNazev");
                box->setFocus();
                typeText(box, QStringLiteral("jména"));
                child<QAbstractButton>(uloz, "Mainbtnok1")->click();
            });
            child<QAbstractButton>(vyber, "cmdUlozit")->click();
            // Escape closes the selection without dropping the marks; a.txt is written with the
            // two fields marked here.
            QTest::keyClick(vyber, Qt::Key_Escape);
        });
        child<QAbstractButton>(dialog, "Mainbutton1")->click();
        r.saves.script(r.file("a.txt"));
        exportAs(dialog, 3, 1);

        // A second selection starts from every field marked; recalling marks only the saved ones.
        onModal(QStringLiteral("Výběr položek pro export"), [&](QWidget* vyber) {
            // The marks are read from the field list in the caller's table set. All four are back,
            // although two were marked when the window was last closed.
            EXPECT_EQ(core::exportfile::markedFields(r.form->tables()).size(), 4);
            onModal(QStringLiteral("Uložená nastavení"), [](QWidget* list) {
                // The pick list over the saved names, as the framework shows any table.
                EXPECT_NE(qobject_cast<MainFormListBox*>(list), nullptr);
                EXPECT_EQ(list->objectName(), "XEXPORT");
                auto* grid = child<QTableView>(list, "Maingridlist1");
                // The saved selection takes two records in EXPORT.DBF, one for each marked field,
                // yet its name is offered once.
                ASSERT_EQ(grid->model()->rowCount(), 1);
                EXPECT_EQ(grid->model()->index(0, 0).data().toString().trimmed(), "JMÉNA");
                child<QAbstractButton>(list, "Mainbtnok1")->click();
            });
            child<QAbstractButton>(vyber, "cmdVybrat")->click();
            QTest::keyClick(vyber, Qt::Key_Escape);
        });
        child<QAbstractButton>(dialog, "Mainbutton1")->click();
        r.saves.script(r.file("b.txt"));
        exportAs(dialog, 3, 1);

        // Nothing marked: a message and no file.
        onModal(QStringLiteral("Výběr položek pro export"), [&](QWidget* vyber) {
            child<QAbstractButton>(vyber, "cmdOdznacit")->click();
            QTest::keyClick(vyber, Qt::Key_Escape);
        });
        child<QAbstractButton>(dialog, "Mainbutton1")->click();
        // The path is scripted although no file is expected, so that the missing c.txt comes from
        // the refusal and not from a cancelled save dialog.
        r.saves.script(r.file("c.txt"));
        exportAs(dialog, 3, 1);
        ran = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecExport(*r.form);
    ASSERT_TRUE(ran);
    // No filter is set here, so all three records appear, with the two chosen fields. Both files
    // are compared with the same bytes: b.txt matches if recalling restored exactly the marks that
    // a.txt was written with.
    const QByteArray want = dbf::encode(QStringLiteral("\"Žluťoučký kůň\"\tT\r\n\"Řepka a syn\"\tF\r\n\"Ostrava\"\tF\r\n"), 1250);
    EXPECT_EQ(r.bytes("a.txt"), want);
    EXPECT_EQ(r.bytes("b.txt"), want);
    EXPECT_FALSE(QFile::exists(r.file("c.txt")));
    ASSERT_FALSE(r.errors.boxes.calls().isEmpty());
    EXPECT_EQ(r.errors.boxes.calls().back().title, "NEJSOU EXPORTOVANÉ ÚDAJE");
    // A selection is kept as one record per marked field, under the table's alias and the name in
    // capitals. Fields left unmarked have no record.
    EXPECT_EQ(veld::test::dbfRecords(r.file("EXPORT.DBF")),
              "cp1250 0x30\n"
              "soubor C(10);nazev C(30);pol C(15);znak L\n"
              "FIRMY|JMÉNA|NAZEV|True\n"
              "FIRMY|JMÉNA|PLATCE|True\n");
}

TEST(ExportDialog, WithoutTheSelectionsTableSavingRecallingAndDeletingAreOff)
{
    ExportRun r;
    // Has to happen before the selection window opens, as the buttons are checked there.
    QFile::remove(r.file("EXPORT.DBF"));
    bool ran = false;
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        onModal(QStringLiteral("Výběr položek pro export"), [&](QWidget* vyber) {
            for (const char* b : {"cmdUlozit", "cmdVybrat", "cmdZrusit"})
                EXPECT_FALSE(child<QAbstractButton>(vyber, b)->isEnabled()) << b;
            EXPECT_TRUE(child<QAbstractButton>(vyber, "cmdOdznacit")->isEnabled());
            // Set in the inner handler, so it proves that both windows opened.
            ran = true;
            QTest::keyClick(vyber, Qt::Key_Escape);
        });
        child<QAbstractButton>(dialog, "Mainbutton1")->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecExport(*r.form);
    EXPECT_TRUE(ran);
}

TEST(ExportDialog, LeavingTheTableBoxTakesTheChosenTableWithAllItsFields)
{
    ExportRun r;
    auto other = dbf::Table::create(r.file("OBCE.DBF"), {dbf::FieldDef::character("OBEC", 10), dbf::FieldDef::numeric("PSC", 5)});
    other->append({{0, dbf::Value("Brno")}, {1, dbf::Value(60200)}});
    // Lets go of the new table before the caller's set opens the same file.
    other.reset();
    r.form->tables().use(r.file("OBCE.DBF"), QStringLiteral("OBCE"));
    // Opening OBCE leaves it selected; going back to FIRMY makes the later choice of OBCE in the
    // box a real change.
    r.form->tables().select(u"FIRMY");
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        auto* combo = child<MainComboBox>(dialog, "cmbFile");
        EXPECT_EQ(combo->count(), 2) << "the open tables but the field list";
        // Unmarks every field of FIRMY. If this state carried over to OBCE, the export would be
        // refused for having nothing marked.
        onModal(QStringLiteral("Výběr položek pro export"), [&](QWidget* vyber) {
            child<QAbstractButton>(vyber, "cmdOdznacit")->click();
            QTest::keyClick(vyber, Qt::Key_Escape);
        });
        child<QAbstractButton>(dialog, "Mainbutton1")->click();
        combo->setCurrentIndex(combo->findText("OBCE"));
        // Changing the index alone is not what the test is about: the table is taken when the box
        // loses the focus. sendEvent delivers at once and does not take ownership, so an event on
        // the stack will do.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(combo, &left);
        r.saves.script(r.file("obce.txt"));
        exportAs(dialog, 3, 1);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecExport(*r.form);
    EXPECT_EQ(r.bytes("obce.txt"), QByteArray("\"Brno\"\t60200\r\n"));
}

TEST(ExportDialog, MoreRecordsThanASheetHoldsAreWrittenAsATextFileAndSaidSo)
{
    ExportRun r;
    {
        dbf::Table& t = r.form->tables().cursor(u"FIRMY").table();
        // Each append raises the count, which ends the loop. The count is read before the append,
        // so a record added to a table of 3 gets 3 in CASTKA.
        while (t.recordCount() < 16385)
            t.append({{1, dbf::Value(int(t.recordCount()))}});
    }
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        r.saves.script(r.file("velka.xls"));
        exportAs(dialog, 1, 1);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecExport(*r.form);
    EXPECT_FALSE(QFile::exists(r.file("velka.xls")));
    const QByteArray text = r.bytes("velka.txt");
    // One line end per record and no heading line, so this count shows that nothing was cut off at
    // the sheet's limit.
    EXPECT_EQ(text.count('\n'), 16385);
    ASSERT_EQ(r.errors.boxes.calls().size(), 1);
    EXPECT_TRUE(r.errors.boxes.calls()[0].text.contains(r.file("velka.txt")));
}

TEST(ExportDialog, AFileThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    ExportRun r;
    bool stayed = false;
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        for (int type : {1, 2, 3}) {
            // The test makes no folder "chybi", so creating the file fails for each of the three
            // types.
            r.saves.script(r.file("chybi/x.out"));
            exportAs(dialog, type, 1);
        }
        // Read after the three failures and before Escape, so it tells whether any of them closed
        // the dialog.
        stayed = dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecExport(*r.form);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(r.errors.boxes.calls().size(), 3);
    for (const auto& call : r.errors.boxes.calls()) {
        EXPECT_EQ(call.text, "Soubor nelze vytvořit...");
        EXPECT_EQ(call.title, r.file("chybi/x.out"));
    }
}

TEST(ExportDialog, TheFieldListPrintsThroughTheUserPrintLayouts)
{
    ExportRun r;
    bool listed = false;
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        onModal(QStringLiteral("Výběr položek pro export"), [&](QWidget* vyber) {
            // The third window deep. The test checks that the layouts open from the field list and
            // that printing is disabled there; nothing is printed.
            onModal(QStringLiteral("Tiskové sestavy"), [&](QWidget* print) {
                listed = true;
                auto* p = static_cast<QWidget*>(print);
                EXPECT_FALSE(rowButton(p, "Mainbtnprint_modal1", "cmdPrint")->isEnabled());
                QTest::keyClick(print, Qt::Key_Escape);
            });
            rowButton(vyber, "Mainbtnprint1", "cmdPrint")->click();
            QTest::keyClick(vyber, Qt::Key_Escape);
        });
        child<QAbstractButton>(dialog, "Mainbutton1")->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecExport(*r.form);
    EXPECT_TRUE(listed);
}


// "Ne" to overwriting a saved selection keeps it as it was and closes the
// saving dialog, as "Ano" does.
TEST(ExportDialog, NoToOverwritingASavedSelectionKeepsItAndClosesTheDialog)
{
    ExportRun r;
    bool ran = false, closedAfterNo = false;
    onModal(QStringLiteral("Export souboru"), [&](QWidget* dialog) {
        onModal(QStringLiteral("Výběr položek pro export"), [&](QWidget* vyber) {
            userClick(child<QAbstractButton>(vyber, "cmdOdznacit"));
            auto* grid = child<QTableView>(vyber, "Maingridlist1");
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 1));
            QTest::keyClick(grid, Qt::Key_Return);
            // The first round saves the name, the second saves the same name again and answers
            // "Ne". The handler may capture the loop variable by reference, because it runs within
            // the click of the same round.
            for (const bool again : {false, true}) {
                onModal(QStringLiteral("Uložení nastavení položek pro export"), [&](QWidget* uloz) {
                    auto* box = child<MainTextBox>(uloz, "txtNazev");
                    box->setFocus();
                    typeText(box, QStringLiteral("jména"));
                    if (again)
                        r.errors.boxes.script({AnswerNo});
                    userClick(child<QAbstractButton>(uloz, "Mainbtnok1"));
                    // Must be read before the release below, or it would not show what the answer
                    // itself did.
                    if (again)
                        closedAfterNo = static_cast<MainForm*>(uloz)->isReleased();
                    // Closes a dialog that is still open, so that a wrong result ends in a failed
                    // expectation and not in a window waiting forever.
                    if (!static_cast<MainForm*>(uloz)->isReleased())
                        static_cast<MainForm*>(uloz)->release();
                });
                // PLATCE is marked as well before the second save. Had the selection been
                // overwritten, the table would hold a second record for it; the expected single
                // NAZEV record proves it was kept.
                if (again) {
                    grid->setFocus();
                    grid->setCurrentIndex(grid->model()->index(3, 1));
                    QTest::keyClick(grid, Qt::Key_Return);
                }
                userClick(child<QAbstractButton>(vyber, "cmdUlozit"));
            }
            QTest::keyClick(vyber, Qt::Key_Escape);
        });
        userClick(child<QAbstractButton>(dialog, "Mainbutton1"));
        ran = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RecExport(*r.form);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(closedAfterNo);
    ASSERT_FALSE(r.errors.boxes.calls().isEmpty());
    EXPECT_EQ(r.errors.boxes.calls().back().title, "NÁZEV JIŽ EXISTUJE");
    EXPECT_EQ(veld::test::dbfRecords(r.file("EXPORT.DBF")),
              "cp1250 0x30\n"
              "soubor C(10);nazev C(30);pol C(15);znak L\n"
              "FIRMY|JMÉNA|NAZEV|True\n");
}

}  // namespace
}  // namespace veld::ui::test
