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

// The form whose instruction button opens the viewer; its own set of open
// tables holds _DAN and the instruction table under POUCENI.
class CallerForm : public MainFormModal {
public:
    explicit CallerForm(const QString& name)
    {
        makeTaxForm();
        setName(name);
        setCaption(name);
        resize(300, 200);
    }
};

struct ViewerBase : ::testing::Test {
    TestApp app;
    MainWindow main;
    QString path;
    QPointer<CallerForm> form;
    QPointer<Pouceni> viewer;

    void SetUp() override
    {
        path = makeInstructions(app.dir.path());
        form = openForm<CallerForm>(QStringLiteral("DAN"));
        ASSERT_NE(form, nullptr);
    }
    dbf::TableSet& set() { return form->tables(); }
    void openTables()
    {
        set().use(path, QStringLiteral("_DAN"));  // stands for the form's own table
        rep::openInstructions(set(), path);
        set().select(u"_DAN");
    }
    void TearDown() override
    {
        if (viewer)
            viewer->release();
        if (form)
            form->release();
        flushDeletes();
    }
    Pouceni* openViewer()
    {
        viewer = pouceni(*form);
        EXPECT_NE(viewer, nullptr);
        return viewer;
    }
    QString shown(const char* box) const { return viewer->findChild<QLineEdit*>(QLatin1String(box))->text(); }
    QString memo() const { return viewer->findChild<QPlainTextEdit*>(QStringLiteral("edtDmemo"))->toPlainText(); }
    void click(const char* button) { viewer->findChild<QPushButton*>(QLatin1String(button))->click(); }
    QString stored(int recno, const char* field) { return storedIn(path, recno, field); }
    static QString storedIn(const QString& file, int recno, const char* field)
    {
        dbf::OpenOptions readOnly;
        readOnly.mode = dbf::OpenMode::ReadOnly;
        auto t = dbf::Table::open(file, readOnly);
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
    ASSERT_TRUE(rep::findInstruction(set(), QStringLiteral("_dan.d4")));
    openViewer();
    EXPECT_EQ(viewer->name(), QStringLiteral("POUCENI"));
    EXPECT_EQ(viewer->caption(), QStringLiteral("Poučení "));
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d47_2"));
    EXPECT_EQ(shown("txtPolozka"), QStringLiteral("Řádek 47"));
    EXPECT_EQ(memo(), QStringLiteral("Daňová ztráta."));
    EXPECT_TRUE(viewer->findChild<QLineEdit*>(QStringLiteral("txtD_POL"))->isReadOnly());
    EXPECT_EQ(viewer->oldAlias(), QStringLiteral("_DAN"));
    EXPECT_EQ(set().selectedAlias(), QStringLiteral("POUCENI"));
    EXPECT_FALSE(viewer->isReadOnly());
}

TEST_F(Viewer, NextAndPreviousStopAtTheEnds)
{
    set().cursor(u"POUCENI").top();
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
    EXPECT_FALSE(set().cursor(u"POUCENI").eof());
    click("btnPredchozi");
    click("btnPredchozi");
    click("btnPredchozi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d10"));
    EXPECT_EQ(memo(), QStringLiteral("Státní\npříslušnost"));
}

TEST_F(Viewer, EditsAreWrittenWhenTheBoxIsLeft)
{
    ASSERT_TRUE(rep::findInstruction(set(), QStringLiteral("_dan.d10")));
    openViewer();
    auto* memoBox = viewer->findChild<MainEditBox*>(QStringLiteral("edtDmemo"));
    memoBox->setPlainText(QStringLiteral("Státní příslušnost\nk poslednímu dni roku"));
    memoBox->commit();
    auto* caption = viewer->findChild<MainTextBox*>(QStringLiteral("txtPolozka"));
    caption->setText(QStringLiteral("Řádek 10 opraven"));
    caption->commit();
    EXPECT_EQ(stored(2, "DMEMO"), QStringLiteral("Státní příslušnost\r\nk poslednímu dni roku"));
    EXPECT_EQ(stored(2, "POLOZKA"), QStringLiteral("Řádek 10 opraven"));
    EXPECT_FALSE(set().cursor(u"POUCENI").table().isRecordLocked(2));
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
    ASSERT_TRUE(rep::findInstruction(set(), QStringLiteral("_dan.d31")));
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
    set().close(u"POUCENI");
    dbf::OpenOptions readOnly;
    readOnly.mode = dbf::OpenMode::ReadOnly;
    set().use(path, QStringLiteral("POUCENI"), readOnly);
    set().setOrder(u"POUCENI", u"DPOL");
    set().cursor(u"POUCENI").top();
    set().select(u"_DAN");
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

TEST_F(Viewer, SecondButtonReusesTheViewerForTheCallingFormsEntry)
{
    set().cursor(u"POUCENI").top();
    openViewer();
    EXPECT_EQ(viewer->caller(), form.data());
    // Another form, its own instruction table positioned by its own button.
    const QString otherPath = app.dir.path() + QStringLiteral("/reportd17/POUCD1.DBF");
    {
        auto t = dbf::Table::create(otherPath, rep::instructionFields());
        t->append({{0, Value("_d_pril1.d101")}, {1, Value("Řádek 101")}, {2, Value("Příjmy podle § 7.")}});
        t->append({{0, Value("_d_pril1.d102")}, {1, Value("Řádek 102")}, {2, Value("Výdaje.")}});
    }
    QPointer<CallerForm> other = openForm<CallerForm>(QStringLiteral("DPRIL1"));
    ASSERT_NE(other, nullptr);
    other->tables().use(path, QStringLiteral("_D_PRIL1"));
    rep::openInstructions(other->tables(), otherPath);
    other->tables().select(u"_D_PRIL1");
    ASSERT_TRUE(rep::findInstruction(other->tables(), QStringLiteral("_d_pril1.d102")));
    // Meanwhile the first form's table moved on.
    ASSERT_TRUE(rep::findInstruction(set(), QStringLiteral("_dan.d31")));
    auto* place = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(place, nullptr);  // a modeless window of the work area
    place->showMinimized();
    ASSERT_TRUE(place->isMinimized());

    Pouceni* again = pouceni(*other);
    EXPECT_EQ(again, viewer.data());
    EXPECT_EQ(MainForm::formNumber(QStringLiteral("POUCENI")), MainForm::formNumber(QStringLiteral("pouceni")));
    EXPECT_EQ(viewer->caller(), other.data());
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_d_pril1.d102"));  // the calling form's entry
    EXPECT_EQ(memo(), QStringLiteral("Výdaje."));
    EXPECT_FALSE(place->isMinimized());
    EXPECT_EQ(main.area->activeSubWindow(), place);
    // The first form has its own table selected again, the second works with the viewer.
    EXPECT_EQ(set().selectedAlias(), QStringLiteral("_DAN"));
    EXPECT_EQ(other->tables().selectedAlias(), QStringLiteral("POUCENI"));
    EXPECT_EQ(viewer->oldAlias(), QStringLiteral("_D_PRIL1"));

    // An edit goes into the calling form's table.
    auto* caption = viewer->findChild<MainTextBox*>(QStringLiteral("txtPolozka"));
    caption->setText(QStringLiteral("Řádek 102 opraven"));
    caption->commit();
    EXPECT_EQ(storedIn(otherPath, 2, "POLOZKA"), QStringLiteral("Řádek 102 opraven"));
    EXPECT_EQ(stored(1, "POLOZKA"), QStringLiteral("Řádek 31"));

    other->tables().select(u"_D_PRIL1");
    viewer->activate();
    EXPECT_EQ(other->tables().selectedAlias(), QStringLiteral("POUCENI"));
    viewer->release();
    flushDeletes();
    EXPECT_EQ(other->tables().selectedAlias(), QStringLiteral("_D_PRIL1"));
    other->release();
    flushDeletes();
}

TEST_F(Viewer, OutlivesTheFormOnACopyOfItsInstructionTable)
{
    ASSERT_TRUE(rep::findInstruction(set(), QStringLiteral("_dan.d31")));
    openViewer();
    form->release();
    flushDeletes();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->caller(), nullptr);
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d31"));
    click("btnDalsi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d47_2"));
    auto* caption = viewer->findChild<MainTextBox*>(QStringLiteral("txtPolozka"));
    caption->setText(QStringLiteral("Řádek 47 opraven"));
    caption->commit();
    EXPECT_EQ(stored(3, "POLOZKA"), QStringLiteral("Řádek 47 opraven"));
    viewer->release();
    flushDeletes();
    EXPECT_EQ(app.app->formInstanceCount(), 0);
}

TEST_F(Viewer, AFormDeletedWithoutReleaseStillLetsGoOfTheViewer)
{
    ASSERT_TRUE(rep::findInstruction(set(), QStringLiteral("_dan.d10")));
    openViewer();
    ASSERT_EQ(app.app->formInstanceCount(), 2);
    // The form's host goes (as when the work area is torn down), not the form's own closing.
    delete form->parentWidget();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(app.app->formInstanceCount(), 1);
    ASSERT_EQ(app.app->windowMenu().bars().size(), 1u);
    EXPECT_EQ(app.app->windowMenu().bars()[0].prompt, QStringLiteral("Poučení "));
    click("btnPredchozi");
    EXPECT_EQ(shown("txtD_POL"), QStringLiteral("_dan.d10"));
}

}  // namespace
}  // namespace veld::ui::test
