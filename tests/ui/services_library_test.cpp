// Library procedures with a screen: the screen picture, the boxes of the
// procedures and the barcode import's list of lines left out.

#include "framework_support.h"

#include "dbf/tableset.h"
#include "ui/services/library.h"
#include "ui/services/uiprompts.h"

#include <QClipboard>
#include <QTableWidget>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

TEST(LibraryScreen, CaptureScreenPutsAPictureOnTheClipboard)
{
    // The clipboard is emptied first, so the check below can pass only on a picture that the
    // capture itself put there.
    QGuiApplication::clipboard()->clear();
    CaptureScreen();
    EXPECT_FALSE(QGuiApplication::clipboard()->pixmap().isNull());
}

TEST(LibraryScreen, TheProceduresBoxesAreTheProgramsBoxes)
{
    QuietErrors errors;
    TableSet set;
    veld::core::LibraryContext context = libraryContext(set);
    veld::core::NotYet(context.prompts);
    veld::core::NOMINAL_MIN(context.prompts, *veld::dbf::Decimal::parse("1.20"));
    // Both procedures report through the recorded boxes, so their calls are read back in call
    // order. The size is asserted because the lines below index into the list.
    ASSERT_EQ(errors.boxes.calls().size(), 2);
    EXPECT_EQ(errors.boxes.calls()[0].text, QStringLiteral("Under Construction"));
    EXPECT_EQ(errors.boxes.calls()[1].title, QStringLiteral("KONTROLA NEJNIŽŠÍ NOMINÁLNÍ HODNOTY"));
    EXPECT_EQ(errors.boxes.calls()[1].kind, BoxKind::OK);
}

// The item table knows only K1 while the text file names NEZNAMY and JINY, so both of its lines
// are left out and must be listed.
TEST(LibraryScreen, UnmatchedLinesAreListedUntilEsc)
{
    TestApp app;
    QuietErrors errors;
    auto items = Table::create(app.dir.filePath(QStringLiteral("skladt.dbf")), {FieldDef::character(QStringLiteral("cislo"), 15)});
    items->append({{0, veld::dbf::Value(QStringLiteral("K1"))}});
    // The test lets go of its own handle before the table set opens the same file.
    items.reset();
    Table::create(app.dir.filePath(QStringLiteral("vydejt.dbf")), {FieldDef::numeric(QStringLiteral("id"), 3)});
    Table::create(app.dir.filePath(QStringLiteral("vydejd.dbf")), {FieldDef::numeric(QStringLiteral("id"), 3)});
    touch(app.dir.filePath(QStringLiteral("data.txt")), "NEZNAMY,2,Nic\r\nJINY,1\r\n");
    TableSet set;
    for (const char* t : {"skladt", "vydejt", "vydejd"})
        set.use(app.dir.filePath(QString::fromLatin1(t) + QStringLiteral(".dbf")), QString::fromLatin1(t).toUpper());
    set.defineOrder(u"SKLADT", veld::dbf::OrderDefinition{QStringLiteral("CISLOSK"), QStringLiteral("cislo"), QString()});
    bool shown = false;
    // The list is modal and runs inside the import call, so its checks and the key that ends it
    // must be queued beforehand. The flag shows afterwards that the handler really ran.
    onNextModal([&](QWidget* list) {
        shown = true;
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Neimportované záznamy F5 - hledat,F6 - další  Esc - konec"));
        auto* grid = list->findChild<QTableWidget*>(QStringLiteral("grdError"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Množství"));
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("NEZNAMY"));
        // The file's quantity 2 is shown with three decimals and a decimal comma.
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("2,000"));
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Nic"));
        list->close();  // no close box: it stays
        EXPECT_TRUE(list->isVisible());
        // Since close() is refused, the handler has to end the list by the key its title names, or
        // the import would stay waiting in it.
        QTest::keyClick(list, Qt::Key_Escape);
    });
    OFFCarKod(set, QStringLiteral("V"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("VYDEJD"));
}

}  // namespace
