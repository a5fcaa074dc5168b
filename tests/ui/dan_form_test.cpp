// The personal return through its widgets: opening, the lock, tool tips,
// page entry and field leave.
#include "taxform_support.h"

#include "../support/child_process.h"

#include "core/dpfdp5/dpfdp5.h"
#include "core/report/instructions.h"
#include "core/schema/veld2017.h"
#include "dbf/container.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/forms/dan/dan.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace veld::ui::test {
namespace {

struct DanForm : TaxFormTest {
    void SetUp() override
    {
        prepare("POUCENI", {{"d47_2", "Řádek 46", "Dary."}, {"d5", "Řádek 05", "Daňový poradce."}});
        auto sys = Table::create(data + "/SYS.DBF",
                                 {FieldDef::character("DICO", 14), FieldDef::numeric("ICO", 8),
                                  FieldDef::character("MESTO", 40), FieldDef::character("ULICE", 40),
                                  FieldDef::numeric("PSC", 5), FieldDef::character("TELEFON", 20),
                                  FieldDef::character("FAX", 20), FieldDef::character("EMAIL", 40)});
        sys->append({{0, Value("CZ7001011234")}, {1, Value(12345678)}, {2, Value("Jihlava")},
                     {3, Value("Dlouhá 12")}, {4, Value(5801)}, {5, Value("567 123 456")},
                     {6, Value("")}, {7, Value("truhlar@example.cz")}});
        auto buc = Table::create(data + "/BUC.DBF",
                                 {FieldDef::numeric("PORADI", 2), FieldDef::character("UCET", 23),
                                  FieldDef::character("BANKA", 30), FieldDef::character("MESTO", 30)});
        buc->append({{0, Value(1)}, {1, Value("9999-1234567890/0800")}, {2, Value("ČS")}, {3, Value("Jihlava")}});
        buc->append({{0, Value(2)}, {1, Value("1000-1234567890/0100")}, {2, Value("KB")}, {3, Value("Brno")}});
    }
    TaxForm* open() { return TaxFormTest::open(forms::newDanForm()); }
};

TEST_F(DanForm, OpeningPreparesOneYearRecordInEachTable)
{
    open();
    expectOneYearRecordEach({"17D_PRIL1", "17D_PRIL2", "17D_PRIL5", "17DAN"});
    EXPECT_EQ(form->tables().selectedAlias().toLower(), "_dan");
    form->release();
    flushDeletes();
    open();
    expectOneYearRecordEach({"17D_PRIL1", "17D_PRIL2", "17D_PRIL5", "17DAN"});
}

// Opening counts as entering page 1a: the firm's data shows at once.
TEST_F(DanForm, OpeningEntersTheFirstPage)
{
    open();
    EXPECT_EQ(stored("17DAN", "D1").text().trimmed(), "CZ7001011234");
    EXPECT_EQ(stored("17DAN", "D15").text(), " 5801");
    EXPECT_EQ(stored("17DAN", "D3a").text().trimmed(), QString::fromUtf8("řádné"));
    EXPECT_EQ(box("d1")->text().trimmed(), "CZ7001011234");
    EXPECT_EQ(form->pageTable(), "_dan");
}

// The firm's e-mail longer than the 20 characters of line 17b is never filed
// cut short: the box stays empty, the user is told, and the filing file
// carries no part of it.
TEST_F(DanForm, AFirmEmailTooLongForLine17bIsSaidAndNotFiledCut)
{
    Table::open(data + "/SYS.DBF")->setValue(1, u"EMAIL", Value("novak@truhlarstvi-novak.cz"));
    open();
    EXPECT_EQ(stored("17DAN", "D17b").text().trimmed(), "");
    QStringList said;
    for (const auto& c : quiet.boxes.calls())
        if (c.title == QString::fromUtf8("Údaje firmy"))
            said << c.text;
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], QString::fromUtf8("Údaj firmy „novak@truhlarstvi-novak.cz“ je pro pole „17 Fax / e-mail“ "
                                         "příliš dlouhý (pole pojme 20 znaků), a proto do něj nebyl přenesen. "
                                         "Zkraťte jej v údajích firmy, nebo pole vyplňte sami."));
    const QString path = app.dir.filePath("DANFO.xml");
    core::dpfdp5::writeFile(form->tables(), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_TRUE(written.contains(" email=\"\"")) << written.toStdString();
    EXPECT_FALSE(written.contains("truhlarstvi"));
}

// A corrective return re-entered on page 1a stays corrective.
TEST_F(DanForm, PageOneAKeepsTheChosenReturnType)
{
    open();
    auto* type = qobject_cast<MainOptionGroup*>(form->control("d3a"));
    ASSERT_NE(type, nullptr);
    type->button(1)->click();  // "opravné"
    EXPECT_EQ(stored("17DAN", "D3a").text().trimmed(), QString::fromUtf8("opravné"));
    form->enterPage(1);
    form->enterPage(0);
    EXPECT_EQ(stored("17DAN", "D3a").text().trimmed(), QString::fromUtf8("opravné"));
    EXPECT_EQ(type->value(), 2);
}

// A spouse for three months: 3 x 24 840 / 12 = 6 210, kept on the next entry.
TEST_F(DanForm, TheSpouseCreditKeepsTypedMonths)
{
    open();
    form->enterPage(5);  // Strana 3a
    type("t_1_02", QString::fromUtf8("Nováková"));
    type("d42a_1", "3");
    EXPECT_EQ(stored("17DAN", "D42a_2").number(), Decimal(6210));
    form->enterPage(4);
    form->enterPage(5);
    EXPECT_EQ(stored("17DAN", "D42a_1").number(), Decimal(3));
    EXPECT_EQ(stored("17DAN", "D42a_2").number(), Decimal(6210));
    // 64 + 65a: 24 840 + 6 210
    EXPECT_EQ(stored("17DAN", "D70_sl").number(), Decimal(31050));
}

// A base of 10 000 and 24 000 of pension savings: line 55 is 0, not -14 000.
TEST_F(DanForm, LineFiftyFiveStopsAtNothing)
{
    open();
    form->enterPage(3);  // Strana 2b
    type("d39", "10000");
    form->enterPage(4);  // Strana 2c
    type("d49_2", "24000");
    EXPECT_EQ(stored("17DAN", "D53_1").number(), Decimal(24000));
    EXPECT_TRUE(stored("17DAN", "D53_2").number().isZero());
    EXPECT_TRUE(stored("17DAN", "D55_2").number().isZero());
}

TEST_F(DanForm, LeavingBoxesRunsTheirLines)
{
    open();
    form->enterPage(2);  // Strana 2a, attachment no. 2's record
    EXPECT_EQ(form->pageTable(), "_d_pril2");
    type("_d_pril2.d201", "300000");
    type("_d_pril2.d202", "102000");
    EXPECT_EQ(stored("17D_PRIL2", "D204").number(), Decimal(402000));
    EXPECT_EQ(box("_d_pril2.d204")->text().trimmed(), "402 000");
    form->enterPage(3);  // Strana 2b copies line 34
    EXPECT_EQ(stored("17DAN", "D31").number(), Decimal(402000));
    EXPECT_TRUE(stored("17DAN", "D37").number().isZero());  // no sums on entry
    form->enterPage(4);
    quiet.boxes.clear();  // the side tables this fixture lacks were reported on opening
    type("d39", "100000");
    type("d47_2", "999");
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].title, "HODNOTA DARU");
    EXPECT_EQ(quiet.boxes.calls()[0].text, QString::fromUtf8("Hodnota darů musí činit alespoň 1 000 Kč nebo přesáhnout "
                                                             "2 % základu daně a nesmí být větší než 15 % základu daně !"));
    EXPECT_EQ(stored("17DAN", "D53_2").number(), Decimal(99001));
    EXPECT_EQ(stored("17DAN", "D54_2").number(), Decimal(99000));
    EXPECT_EQ(stored("17DAN", "D55_2").number(), Decimal(14850));
}

TEST_F(DanForm, MonthRuleAndCredits)
{
    open();
    form->enterPage(5);  // Strana 3a
    EXPECT_EQ(stored("17DAN", "D40_2").number(), Decimal(24840));
    type("d46_1", "6");
    EXPECT_EQ(stored("17DAN", "D46_2").number(), Decimal(2010));
    EXPECT_EQ(stored("17DAN", "D70_sl").number(), Decimal(26850));  // line 70 follows the amount at once
    type("d46_2", "2010");
    EXPECT_EQ(stored("17DAN", "D70_sl").number(), Decimal(26850));
}

TEST_F(DanForm, TheLockSwitchesEveryKindAndIsKept)
{
    open();
    QCheckBox* lock = form->lockBox();
    lock->click();
    EXPECT_EQ(stored("17DAN", "BLOKZ"), Value(true));
    auto* text = box("d6");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_FALSE(form->control("d5")->isEnabled());
    // the office list is read-only: shown as usual, but no key chooses another office
    auto* office = qobject_cast<MainComboBox*>(form->control("d1a"));
    ASSERT_NE(office, nullptr);
    EXPECT_TRUE(office->isEnabled());
    EXPECT_TRUE(office->isReadOnly());
    const int chosen = office->currentIndex();
    office->setFocus();
    QTest::keyClick(office, Qt::Key_Down);
    QTest::keyClick(office, Qt::Key_End);
    EXPECT_EQ(office->currentIndex(), chosen);
    EXPECT_TRUE(stored("17DAN", "D1a").text().trimmed().isEmpty());
    auto* option = qobject_cast<MainOptionGroup*>(form->control("d3a"));
    EXPECT_FALSE(option->button(0)->isEnabled());
    EXPECT_TRUE(form->findChild<QPushButton*>("btnPrint")->isEnabled());
    EXPECT_TRUE(lock->isEnabled());
    form->enterPage(5);
    EXPECT_TRUE(stored("17DAN", "D40_2").number().isZero());  // no fill while locked
    form->release();
    flushDeletes();

    open();
    EXPECT_TRUE(form->lockBox()->isChecked());
    EXPECT_TRUE(box("d6")->isReadOnly());
    form->lockBox()->click();
    EXPECT_FALSE(box("d6")->isReadOnly());
    EXPECT_TRUE(form->control("d5")->isEnabled());
    EXPECT_FALSE(qobject_cast<MainComboBox*>(form->control("d1a"))->isReadOnly());
    EXPECT_TRUE(stored("17DAN", "D40_2").number().isZero());  // unlocking recomputes nothing
}

// Two instances on one folder, both on page 2a: A sets line 31, B (another
// process) line 32 and stores line 34 = 130 000; A then passes line 32
// without typing. Line 34 follows the record as it is on disk, not A's old
// view of it.
TEST_F(DanForm, ADerivedLineFollowsWhatAnotherInstanceStored)
{
    open();
    form->enterPage(2);
    type("_d_pril2.d201", "100000");
    ASSERT_EQ(stored("17D_PRIL2", "D204").number(), Decimal(100000));
    const QString path = data + "/17D_PRIL2.DBF";
    const pid_t other = veld::test::spawn([path] {
        auto t = Table::open(path);
        t->setValues(1, {{t->fieldIndex(u"D202"), Value(30000)}, {t->fieldIndex(u"D204"), Value(130000)}});
        return 0;
    });
    ASSERT_EQ(veld::test::finish(other), 0);
    box("_d_pril2.d202")->commit();  // left without typing
    EXPECT_EQ(stored("17D_PRIL2", "D202").number(), Decimal(30000));
    EXPECT_EQ(stored("17D_PRIL2", "D204").number(), Decimal(130000));
    // and the page shows what is stored
    EXPECT_EQ(box("_d_pril2.d202")->text().trimmed(), "30 000");
    EXPECT_EQ(box("_d_pril2.d204")->text().trimmed(), "130 000");
}

// The form tables come through the data folder's container: a file the
// container does not list is no form table, and the form does not open.
TEST_F(DanForm, ATableTheContainerDoesNotListIsNotOpened)
{
    dbf::Container::open(data + "/VELD2017.DBC")->removeTable(u"17D_PRIL5");
    ASSERT_TRUE(QFile::exists(data + "/17D_PRIL5.DBF"));
    form = forms::newDanForm();
    EXPECT_FALSE(form->startUp());
    QStringList reported;
    for (const auto& call : quiet.boxes.calls())
        reported << call.text;
    EXPECT_EQ(reported.filter("17D_PRIL5").size(), 1) << reported.join("\n").toStdString();
}

TEST_F(DanForm, PageTwoAFollowsTheAttachmentsLock)
{
    {
        open();
        form->release();
        flushDeletes();
        auto t = Table::open(data + "/17D_PRIL2.DBF");
        t->setValue(1, u"BLOKZ", Value(true));
    }
    open();
    form->enterPage(2);
    type("_d_pril2.d201", "1000");
    EXPECT_EQ(stored("17D_PRIL2", "D201").number(), Decimal(1000));  // the return is unlocked: stored
    EXPECT_TRUE(stored("17D_PRIL2", "D204").number().isZero());      // the attachment is: not computed
}

TEST_F(DanForm, MissingSideTablesAreReportedOnceEachAndTheFormOpens)
{
    open();
    int reported = 0;
    for (const auto& call : quiet.boxes.calls())
        reported += call.title == "CHYBA" ? 1 : 0;
    EXPECT_EQ(reported, 11);  // JVYKAZ, JKODY, DENIK, HIMT, HIMD, ZAVAZT, ZAVAZD, ZAVAZU, POHLEDT, POHLEDD, POHLEDU
    EXPECT_TRUE(form->isVisible());
}

TEST_F(DanForm, AnOrderTheCompanionTableCannotGiveIsReportedAndTheFormOpens)
{
    QFile::remove(data + "/BUC.DBF");
    Table::create(data + "/BUC.DBF", {FieldDef::numeric("PORADI", 2), FieldDef::character("BANKA", 30)});
    open();
    QStringList reported;
    for (const auto& call : quiet.boxes.calls())
        if (call.title == "CHYBA")
            reported << call.text;
    EXPECT_EQ(reported.size(), 12);  // the eleven missing tables, and BUC's order UCET
    EXPECT_EQ(reported.filter("UCET").size(), 1) << reported.join("\n").toStdString();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(DanForm, ToolTipsFromTheInstructionTable)
{
    open();
    EXPECT_EQ(form->control("d47_2")->toolTip(), "Dary.");
    EXPECT_EQ(form->control("d5")->toolTip(), QString::fromUtf8("Daňový poradce."));
    EXPECT_TRUE(form->lockBox()->toolTip().isEmpty());
    EXPECT_TRUE(form->control("d6")->toolTip().isEmpty());
}

TEST_F(DanForm, RefundFromTheLastAccount)
{
    open();
    form->enterPage(7);  // Strana 3c
    type("d66", "1500");
    EXPECT_EQ(stored("17DAN", "D72").number(), Decimal(-1500));
    form->enterPage(9);
    EXPECT_EQ(stored("17DAN", "CASTKA").number(), Decimal(1500));
    EXPECT_EQ(stored("17DAN", "BANKA_3").text().trimmed(), "9999-1234567890/0800");
    EXPECT_EQ(stored("17DAN", "BANKA_1").text().trimmed(), QString::fromUtf8("ČS"));  // "ČS Jihlava" is 10 of 8
    EXPECT_EQ(stored("17DAN", "DEN_1").date(), QDate::currentDate());
}

// The grid column of a widget on its page.
int gridColumn(QWidget* w)
{
    auto* grid = qobject_cast<QGridLayout*>(w->parentWidget()->layout());
    int row = 0, column = -1, rows = 0, columns = 0;
    if (grid)
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
    return column;
}

TEST_F(DanForm, TotalsAndColumnHeadsStandOverTheirColumns)
{
    open();
    form->enterPage(6);  // Strana 3b
    for (int c = 3; c <= 8; ++c) {
        const QByteArray total = QByteArray("t_1_") + QByteArray::number(c) + "5";
        EXPECT_EQ(gridColumn(form->control(total)), gridColumn(form->control(QByteArray("t_1_") + QByteArray::number(c) + "1")))
            << total.constData();
    }
    QStringList heads;
    for (QLabel* label : form->pageFrame()->page(6)->findChildren<QLabel*>())
        if (gridColumn(label) == gridColumn(form->control("t_1_35")))
            heads << label->text();
    EXPECT_TRUE(heads.contains("bez ZTP/P")) << heads.join("|").toStdString();
    EXPECT_TRUE(heads.contains(QString::fromUtf8("na jedno dítě")));
    // Strana 2c: an interest amount goes into line 47's amount box, under line 46's
    EXPECT_EQ(gridColumn(form->control("d48_2")), gridColumn(form->control("d47_2")));
    EXPECT_LT(gridColumn(form->control("d48_1")), gridColumn(form->control("d48_2")));
}

TEST_F(DanForm, NavigationButtonsAtTheEnds)
{
    open();
    MainPageFrame* frame = form->pageFrame();
    ASSERT_EQ(frame->pageCount(), 10);
    EXPECT_EQ(frame->page(0)->caption(), "Strana 1a");
    EXPECT_EQ(frame->page(9)->caption(), "Strana 4b");
    EXPECT_FALSE(frame->page(0)->findChild<QPushButton*>("btnPredchozi")->isEnabled());
    EXPECT_FALSE(frame->page(9)->findChild<QPushButton*>("btnDalsi")->isEnabled());
    frame->page(0)->findChild<QPushButton*>("btnDalsi")->click();
    EXPECT_EQ(frame->activePage(), 1);
}

TEST_F(DanForm, ToolbarButtonsLookAsTheFormGivesThem)
{
    open();
    struct Look {
        const char* name;
        const char* caption;
        bool picture;
        const char* tip;
        const char* status;
    };
    const char* xml = "Vytvoření souboru XML pro e-podání MFČR, respl. pro odeslání přes datovou schránku...";
    const Look looks[] = {
        {"Mainbtnclose_modal1", "", true, "Uzavření formuláře", "Uzavření formuláře"},
        {"btnPrint", "", true, "Tisk daňových formulářů", "Tisk daňových formulářů"},
        {"btnKalkulacka", "", true, "", ""},
        {"btnPouceni", "", true, "", ""},
        {"Mainbutton1", "EPO", false, "Spuštění stránek daňového portálu...", "Spuštění stránek daňového portálu..."},
        {"btnXML", "      XML", false, xml, xml},
    };
    for (const Look& l : looks) {
        auto* b = form->findChild<QPushButton*>(l.name);
        ASSERT_NE(b, nullptr) << l.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(l.caption)) << l.name;
        EXPECT_EQ(!b->icon().isNull(), l.picture) << l.name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(l.tip)) << l.name;
        EXPECT_EQ(b->statusTip(), QString::fromUtf8(l.status)) << l.name;
    }
    auto* image = form->findChild<QLabel*>("imgXML");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->pixmap().isNull());
}

TEST_F(DanForm, WithoutADeskCalculatorTheButtonSaysSo)
{
    open();
    QTemporaryDir nothing;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", nothing.path().toLocal8Bit());
    quiet.boxes.clear();
    form->findChild<QPushButton*>("btnKalkulacka")->click();
    qputenv("PATH", path);
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].title, QString::fromUtf8("KALKULAČKA"));
}

TEST_F(DanForm, OpensShowingItsPageUnscrolledWhereTheWorkAreaAllows)
{
    main.window.resize(1900, 1900);
    open();
    QCoreApplication::processEvents();
    for (const int p : {0, 3}) {
        form->pageFrame()->setActivePage(p);
        QCoreApplication::processEvents();
        auto* scroll = form->pageFrame()->page(p)->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "page " << p;
        EXPECT_GE(scroll->viewport()->width(), scroll->widget()->sizeHint().width()) << "page " << p;
    }
}

}  // namespace
}  // namespace veld::ui::test

namespace veld::ui::test {
namespace {

// A warning that is up while the user lets go of the mouse button over the
// button he pressed: that release reaches no button, as under a modal box.
struct ReleasedWhileWarned : MessageBoxes {
    QWidget* over = nullptr;
    QStringList texts;
    int ask(BoxKind, const QString& text, const QString&) override
    {
        texts << text;
        if (over) {
            QWidget* top = over->window();
            QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, over->mapTo(top, over->rect().center()));
            QCoreApplication::processEvents();
        }
        return AnswerYes;
    }
};

TEST_F(DanForm, OneClickOnTheInstructionButtonWhileTheBoxLeftWarnsOpensTheViewer)
{
    open();
    form->enterPage(4);
    QApplication::processEvents();
    MainTextBox* line = box("d51_2");
    ASSERT_NE(line, nullptr);
    userClick(line);
    ASSERT_TRUE(line->hasFocus());
    line->selectAll();
    QTest::keyClicks(line, "20000");
    auto* help = form->findChild<QPushButton*>("btnPouceni");
    ASSERT_NE(help, nullptr);
    ReleasedWhileWarned boxes;
    boxes.over = help;
    ServiceOverride<MessageBoxes> answered{boxes};
    QWidget* top = help->window();
    const QPoint at = help->mapTo(top, help->rect().center());
    QTest::mouseMove(top->windowHandle(), at);
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QString::fromUtf8("nesmí být větší než 10 000 Kč"))) << boxes.texts[0].toStdString();
    EXPECT_EQ(stored("17DAN", "D51_2"), Value(20000));  // the warning is advisory
    const int viewer = MainForm::formNumber(QStringLiteral("POUCENI"));
    EXPECT_GT(viewer, 0);  // opened by the one click
    if (viewer > 0)
        MainForm::openForms()[size_t(viewer - 1)]->release();
    flushDeletes();
}

}  // namespace
}  // namespace veld::ui::test
