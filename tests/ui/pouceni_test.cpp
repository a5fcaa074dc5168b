#include "../support/child_process.h"
#include "framework_support.h"

#include "core/report/instructions.h"
#include "dbf/tableset.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"
#include "ui/pouceni/pouceni.h"

#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace veld::ui::test {
namespace {

namespace rep = veld::core::report;
using dbf::Value;
using veld::test::Child;

// The test instruction table, generated in reportd17 of the program folder.
QString makeInstructions(const QString& programFolder)
{
    QDir(programFolder).mkpath(QStringLiteral("reportd17"));
    const QString path = programFolder + QStringLiteral("/reportd17/POUCTEST.DBF");
    auto t = dbf::Table::create(path, rep::instructionFields());
    const std::vector<std::tuple<const char*, const char*, const char*>> entries = {
        {"_dan.d31", "Řádek 31", "Úhrn příjmů."},
        {"_dan.d10", "Řádek 10", "Státní\r\npříslušnost"},
        {"_dan.d47_2", "Řádek 47", "Daňová ztráta."},
    };
    for (const auto& [key, caption, memo] : entries)
        t->append({{0, Value(key)}, {1, Value(caption)}, {2, Value(memo)}});
    return path;
}

struct ViewerBase : ::testing::Test {
    TestApp app;
    MainWindow main;
    dbf::TableSet set;
    QString path;
    QPointer<Pouceni> viewer;

    void SetUp() override { path = makeInstructions(app.dir.path()); }
    void openTables()
    {
        set.use(path, QStringLiteral("_DAN"));  // stands for the form's own table
        rep::openInstructions(set, path);
        set.select(u"_DAN");
    }
    void TearDown() override
    {
        if (viewer)
            viewer->release();
        flushDeletes();
    }
    Pouceni* openViewer()
    {
        viewer = pouceni(set);
        EXPECT_NE(viewer, nullptr);
        return viewer;
    }
    QString shown(const char* box) const { return viewer->findChild<QLineEdit*>(QLatin1String(box))->text(); }
    QString memo() const { return viewer->findChild<QPlainTextEdit*>(QStringLiteral("edtDmemo"))->toPlainText(); }
    void click(const char* button) { viewer->findChild<QPushButton*>(QLatin1String(button))->click(); }
    QString stored(int recno, const char* field)
    {
        dbf::OpenOptions readOnly;
        readOnly.mode = dbf::OpenMode::ReadOnly;
        auto t = dbf::Table::open(path, readOnly);
        return t->value(quint32(recno), QString::fromLatin1(field)).text().trimmed();
    }
};

struct Viewer : ViewerBase {
    void SetUp() override
    {
        ViewerBase::SetUp();
        openTables();
    }
};

TEST_F(Viewer, ShowsTheEntryFoundByPrefixAndSelectsPouceni)
{
    ASSERT_TRUE(rep::findInstruction(set, QStringLiteral("_dan.d4")));
    openViewer();
    EXPECT_EQ(viewer->name(), QStringLiteral("POUCENI"));
    EXPECT_EQ(viewer->caption(), QStringLiteral("Poučení "));
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d47_2"));
    EXPECT_EQ(shown("txtPolozka"), QStringLiteral("Řádek 47"));
    EXPECT_EQ(memo(), QStringLiteral("Daňová ztráta."));
    EXPECT_TRUE(viewer->findChild<QLineEdit*>(QStringLiteral("txtD_POL"))->isReadOnly());
    EXPECT_EQ(viewer->oldAlias(), QStringLiteral("_DAN"));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("POUCENI"));
    EXPECT_FALSE(viewer->isReadOnly());
}

TEST_F(Viewer, NextAndPreviousStopAtTheEnds)
{
    set.cursor(u"POUCENI").top();
    openViewer();
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d10"));
    click("btnPredchozi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d10"));
    click("btnDalsi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d31"));
    click("btnDalsi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d47_2"));
    click("btnDalsi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d47_2"));
    EXPECT_FALSE(set.cursor(u"POUCENI").eof());
    click("btnPredchozi");
    click("btnPredchozi");
    click("btnPredchozi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d10"));
    EXPECT_EQ(memo(), QStringLiteral("Státní\npříslušnost"));
}

TEST_F(Viewer, EditsAreWrittenWhenTheBoxIsLeft)
{
    ASSERT_TRUE(rep::findInstruction(set, QStringLiteral("_dan.d10")));
    openViewer();
    auto* memoBox = viewer->findChild<MainEditBox*>(QStringLiteral("edtDmemo"));
    memoBox->setPlainText(QStringLiteral("Státní příslušnost\nk poslednímu dni roku"));
    memoBox->commit();
    auto* caption = viewer->findChild<MainTextBox*>(QStringLiteral("txtPolozka"));
    caption->setText(QStringLiteral("Řádek 10 opraven"));
    caption->commit();
    EXPECT_EQ(stored(2, "DMEMO"), QStringLiteral("Státní příslušnost\r\nk poslednímu dni roku"));
    EXPECT_EQ(stored(2, "POLOZKA"), QStringLiteral("Řádek 10 opraven"));
    EXPECT_FALSE(set.cursor(u"POUCENI").table().isRecordLocked(2));
    // The key cannot be changed, and the next entry is untouched.
    EXPECT_EQ(stored(2, "DPOL"), QStringLiteral("_dan.d10"));
    EXPECT_EQ(stored(1, "POLOZKA"), QStringLiteral("Řádek 31"));
}

TEST_F(ViewerBase, RecordOfAnotherUserIsNotWritten)
{
    // The other program opens the table before this one does, in a process of its own.
    const QString file = path;
    Child other([file] {
        dbf::Table* t = dbf::Table::open(file).release();  // held open while the child lives
        return QByteArray(t->lockRecord(1) ? "locked" : "refused");
    });
    ASSERT_EQ(other.report(), QByteArray("locked"));
    openTables();
    ASSERT_TRUE(rep::findInstruction(set, QStringLiteral("_dan.d31")));
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    openViewer();
    auto* caption = viewer->findChild<MainTextBox*>(QStringLiteral("txtPolozka"));
    caption->setText(QStringLiteral("Jinak"));
    caption->commit();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, QStringLiteral("POUŽÍVANÝ ZÁZNAM"));
    EXPECT_EQ(stored(1, "POLOZKA"), QStringLiteral("Řádek 31"));
}

TEST_F(Viewer, TableThatCannotBeWrittenLeavesTheViewerReadOnly)
{
    set.close(u"POUCENI");
    dbf::OpenOptions readOnly;
    readOnly.mode = dbf::OpenMode::ReadOnly;
    set.use(path, QStringLiteral("POUCENI"), readOnly);
    set.setOrder(u"POUCENI", u"DPOL");
    set.cursor(u"POUCENI").top();
    set.select(u"_DAN");
    openViewer();
    EXPECT_TRUE(viewer->isReadOnly());
    auto* note = viewer->findChild<QLabel*>(QStringLiteral("lblReadOnly"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("Složka reportd17 je jen pro čtení, poučení nelze opravit."));
    auto* caption = viewer->findChild<MainTextBox*>(QStringLiteral("txtPolozka"));
    EXPECT_TRUE(caption->isReadOnly());
    caption->setText(QStringLiteral("Jinak"));
    caption->commit();
    EXPECT_EQ(stored(2, "POLOZKA"), QStringLiteral("Řádek 10"));
}

TEST_F(Viewer, SecondButtonReusesTheViewerAndClosingSelectsTheOldAlias)
{
    set.cursor(u"POUCENI").top();
    openViewer();
    // Another form's instruction table, positioned by its own button.
    dbf::TableSet other;
    rep::openInstructions(other, path);
    ASSERT_TRUE(rep::findInstruction(other, QStringLiteral("_dan.d47")));
    // Meanwhile the first form's table moved on.
    ASSERT_TRUE(rep::findInstruction(set, QStringLiteral("_dan.d31")));
    auto* place = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(place, nullptr);  // a modeless window of the work area
    place->showMinimized();
    ASSERT_TRUE(place->isMinimized());
    Pouceni* again = pouceni(other);
    EXPECT_EQ(again, viewer.data());
    EXPECT_EQ(MainForm::formNumber(QStringLiteral("POUCENI")), 1);
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d31"));  // still the first form's table
    EXPECT_FALSE(place->isMinimized());
    EXPECT_EQ(main.area->activeSubWindow(), place);

    set.select(u"_DAN");
    viewer->activate();
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("POUCENI"));
    viewer->release();
    flushDeletes();
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("_DAN"));
}

}  // namespace
}  // namespace veld::ui::test
