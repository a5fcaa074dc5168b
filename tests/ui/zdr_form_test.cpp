// The health-insurance overview through its widgets: the identity from the
// firm's table, the lines on leaving and on entering the pages, the months
// that keep the focus, the boxes that follow their check box, the kind of
// advance, the disabled fourth page, the lock and "PDF formulář".
#include "taxform_support.h"

#include "../core/journal_fixture.h"

#include "core/recordaccess.h"
#include "core/zdr/xdp.h"
#include "dbf/table.h"
#include "ui/forms/zdr/zdr.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
#include "ui/notice.h"
#include "ui/utility.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>

namespace veld::ui::test {
namespace {

struct ZdrForm : TaxFormTest {
    RecordingShellOpener shell;
    ServiceOverride<ShellOpener> useShell{shell};
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};

    void SetUp() override
    {
        prepare("POUCZDR", {{"ZDR1", "Řádek 1", "Příjmy ze samostatné činnosti."}});
        auto sys = Table::create(data + "/SYS.DBF",
                                 {FieldDef::character("NAZEV1", 40), FieldDef::character("ULICE", 30),
                                  FieldDef::character("MESTO", 30), FieldDef::numeric("PSC", 5),
                                  FieldDef::character("TELEFON", 20), FieldDef::character("EMAIL", 40)});
        sys->append({{0, Value("Novák Truhlářství")}, {1, Value("Dlouhá 12")},
                     {2, Value("Jihlava")}, {3, Value(58601)}, {4, Value("567 123 456")},
                     {5, Value("truhlar@example.cz")}});
        // Income 500.40 + 100 - 100 (code 77) -> 501 rounded up; expenses 120.60 -> 121.
        using fixture::day;
        using fixture::num;
        fixture::writeTable(data, "JVYKAZ", {FieldDef::numeric("VYKAZ", 3)}, {{1}, {91}});
        fixture::writeTable(data, "JKODY", {FieldDef::numeric("KOD", 3), FieldDef::numeric("VYKAZ", 3)},
                            {{10, 1}, {60, 91}, {77, 1}});
        fixture::writeTable(data, "DENIK",
                            {FieldDef::date("DATUM"), FieldDef::character("TYP", 3), FieldDef::numeric("KOD", 3),
                             FieldDef::numeric("ZAPP", 12, 2), FieldDef::numeric("ODPV", 12, 2)},
                            {{day(2017, 3, 5), "H  ", 10, num("500.40"), 0},
                             {day(2017, 4, 1), "B01", 60, 0, num("120.60")},
                             {day(2017, 5, 1), "H  ", 77, 100, 0},
                             {day(2016, 12, 31), "H  ", 10, 9000, 0}});
    }
    TaxForm* open() { return TaxFormTest::open(forms::newZdrForm()); }
    Decimal amount(const char* field) { return stored("17DANZDR", field).number(); }
    MainCheckBox* check(const char* binding) { return qobject_cast<MainCheckBox*>(form->control(binding)); }
    QString package() { return app.dir.filePath("reportd17/vzp.xdp"); }
};

TEST_F(ZdrForm, OpeningFillsPageOneFromTheFirm)
{
    open();
    EXPECT_EQ(form->caption(), QString::fromUtf8("Zdravotní pojištění podnikatele"));
    expectOneYearRecordEach({"17DANZDR"});
    EXPECT_EQ(stored("17DANZDR", "TYP"), Value(1));
    EXPECT_EQ(stored("17DANZDR", "D1").text().trimmed(), QString::fromUtf8("Novák Truhlářství"));
    EXPECT_EQ(stored("17DANZDR", "D3").text(), "58601");
    EXPECT_EQ(stored("17DANZDR", "EMAIL").text().trimmed(), "truhlar@example.cz");
    EXPECT_EQ(stored("17DANZDR", "D36"), Value(QDate::currentDate()));
    EXPECT_NE(form->findChild<QPushButton*>("btnPdfForm"), nullptr);
    EXPECT_NE(form->findChild<QLabel*>("Image1"), nullptr);
    EXPECT_EQ(form->findChild<QPushButton*>("btnXML"), nullptr);
    // the surname is typed in capitals and replaced on the next entry
    MainTextBox* surname = box("D1");
    surname->selectAll();
    QTest::keyClicks(surname, "dvorak");
    surname->commit();
    EXPECT_EQ(stored("17DANZDR", "D1").text().trimmed(), "DVORAK");
    form->enterPage(1);
    form->enterPage(0);
    EXPECT_TRUE(stored("17DANZDR", "D1").text().startsWith("Novák"));
}

TEST_F(ZdrForm, TheFourthPageCannotBeChosen)
{
    open();
    MainPageFrame* frame = form->pageFrame();
    ASSERT_EQ(frame->pageCount(), 4);
    EXPECT_EQ(frame->page(3)->caption(), "Strana 2c");
    EXPECT_FALSE(frame->isPageEnabled(3));
    form->enterPage(2);
    form->enterPage(3);
    EXPECT_EQ(frame->activePage(), 2);
    EXPECT_FALSE(frame->page(2)->findChild<MainButton*>("btnDalsi")->isEnabled());
    EXPECT_FALSE(frame->page(0)->findChild<MainButton*>("btnPredchozi")->isEnabled());
    EXPECT_TRUE(frame->page(1)->findChild<MainButton*>("btnDalsi")->isEnabled());
}

TEST_F(ZdrForm, EnteringPageTwoTakesTheJournal)
{
    open();
    form->enterPage(1);
    EXPECT_EQ(amount("ZDR1"), Decimal(501));
    EXPECT_EQ(amount("ZDR2"), Decimal(121));
    EXPECT_EQ(amount("ZDR12a"), Decimal(380));
    EXPECT_EQ(amount("ZDR12"), Decimal(190));
    EXPECT_EQ(box("ZDR12")->text().trimmed(), "190");  // shown at once
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
}

TEST_F(ZdrForm, BaseAndPremiumFollowTheLinesLeft)
{
    open();
    form->enterPage(1);
    type("ZDR1", "300000");
    type("ZDR2", "200000");
    EXPECT_EQ(amount("ZDR12a"), Decimal(100000));
    EXPECT_EQ(amount("ZDR12"), Decimal(50000));
    type("ZDR4", "12");
    type("ZDR5", "12");
    type("ZDR6", "12");
    EXPECT_EQ(amount("ZDR9"), Decimal(169392));
    EXPECT_EQ(amount("ZDR12"), Decimal(169392));
    type("ZDR12a", "101");  // an odd line 12: half of it rounds away from zero, then up to line 9
    EXPECT_EQ(amount("ZDR12"), Decimal(169392));
    type("ZDR6", "0");
    type("ZDR12a", "101");
    EXPECT_EQ(amount("ZDR12"), Decimal(51));
    type("ZDR12a", "100000");
    form->enterPage(2);
    EXPECT_EQ(amount("ZDR16"), Decimal(6750));
    EXPECT_EQ(amount("ZDR43"), Decimal(-6750));
    type("ZDR41", "7000");
    EXPECT_EQ(amount("ZDR43"), Decimal(250));
    EXPECT_EQ(amount("ZDR51"), Decimal(563));  // 0.135 x 0.5 x 100000 / 12 rounded up
    EXPECT_EQ(amount("ZDR51a"), Decimal(0));
}

TEST_F(ZdrForm, PickingAKindOfAdvanceRecomputesTheAdvance)
{
    open();
    form->enterPage(1);
    type("ZDR4", "12");
    type("ZDR12a", "200000");
    form->enterPage(2);
    EXPECT_EQ(amount("ZDR51"), Decimal(1125));
    auto* kinds = qobject_cast<MainOptionGroup*>(form->control("MINZAKLAD"));
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->buttonCount(), 3);
    for (const auto& [k, line51, line51a] : {std::tuple{0, 2024, 2024}, std::tuple{1, 1125, 1125}, std::tuple{2, 0, 0}}) {
        kinds->button(k)->click();
        EXPECT_EQ(amount("MINZAKLAD"), Decimal(k + 1));
        EXPECT_EQ(amount("ZDR51"), Decimal(line51)) << k;
        EXPECT_EQ(amount("ZDR51a"), Decimal(line51a)) << k;
        EXPECT_EQ(box("ZDR51a")->text().trimmed().remove(' '), QString::number(line51a));
    }
}

TEST_F(ZdrForm, MoreThanTwelveMonthsKeepTheFocus)
{
    open();
    form->enterPage(1);
    QApplication::processEvents();
    expectFocusKept(box("ZDR6"), box("ZDR1"), {{"13", true}, {"-1", true}, {"12", false}});
    EXPECT_EQ(amount("ZDR9"), Decimal(169392));  // line 9 only for the value taken
}

TEST_F(ZdrForm, BoxesFollowTheCheckBoxTheyDependOn)
{
    open();
    EXPECT_TRUE(check("D18")->isEnabled());
    EXPECT_FALSE(box("D19")->isEnabled());
    check("D18")->click();
    EXPECT_TRUE(box("D19")->isEnabled());
    type("D19", "1234567890");
    check("D16")->click();  // by voucher: the transfer cannot be chosen, its account stays
    EXPECT_FALSE(check("D18")->isEnabled());
    EXPECT_EQ(stored("17DANZDR", "D19").text().trimmed(), "1234567890");
    EXPECT_FALSE(check("D24_5")->isEnabled());
    check("D23")->click();
    EXPECT_TRUE(check("D24_5")->isEnabled());
    EXPECT_FALSE(box("D8")->isEnabled());
    EXPECT_FALSE(box("D9")->isEnabled());
    form->enterPage(2);
    EXPECT_FALSE(box("D15")->isEnabled());
    check("D14")->click();
    EXPECT_TRUE(box("D15")->isEnabled());
}

TEST_F(ZdrForm, ALockedRecordComputesNothingButWritesThePackage)
{
    open();
    form->enterPage(1);
    type("ZDR1", "300000");
    const Decimal line12 = amount("ZDR12a");
    form->lockBox()->click();
    EXPECT_EQ(stored("17DANZDR", "BLOKZ"), Value(true));
    type("ZDR2", "100000");
    EXPECT_EQ(amount("ZDR12a"), line12);
    form->enterPage(2);
    EXPECT_TRUE(amount("ZDR16").isZero());
    EXPECT_FALSE(form->control("MINZAKLAD")->findChildren<QRadioButton*>().first()->isEnabled());
    form->enterPage(0);
    EXPECT_FALSE(check("D16")->isEnabled());
    form->findChild<QPushButton*>("btnPdfForm")->click();
    EXPECT_TRUE(QFile::exists(package()));
    ASSERT_FALSE(notices.events().isEmpty());
    EXPECT_EQ(notices.events().last().text,
              QString::fromUtf8("Soubor byl vytvořen a nyní se otevírá v Adobe Readeru, čekejte..."));
    EXPECT_GE(notices.bells(), 1);
}

TEST_F(ZdrForm, PdfFormWritesThePackageAndHandsItToTheReaderOnce)
{
    open();
    form->enterPage(1);
    type("ZDR1", "300000");
    auto* button = form->findChild<QPushButton*>("btnPdfForm");
    ASSERT_NE(button, nullptr);
    button->click();
    QFile file(package());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    core::TableSetRecord record(form->tables(), form->mainAlias());
    EXPECT_EQ(file.readAll(), core::zdr::packageBytes(record));
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(shell.opened()[0], QUrl::fromLocalFile(QFileInfo(package()).canonicalFilePath()));
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
    // the picture beside the button does the same, and a second package replaces the first
    type("ZDR1", "400000");
    auto* picture = form->findChild<QLabel*>("Image1");
    ASSERT_NE(picture, nullptr);
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(shell.opened().size(), 2);
    QFile again(package());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("<Radek1>    400000</Radek1>"));
}

TEST_F(ZdrForm, PdfFormGoesToTheDataFolderWhenReportd17CannotTakeIt)
{
    open();
    QDir().mkpath(package());  // a folder where the file should go
    forms::writeZdrPackage(*form);
    const QString fallback = data + "/vzp.xdp";
    EXPECT_TRUE(QFileInfo(fallback).isFile());
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_TRUE(quiet.boxes.calls()[0].text.contains(QDir::toNativeSeparators(fallback)));
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(shell.opened()[0], QUrl::fromLocalFile(QFileInfo(fallback).canonicalFilePath()));
}

TEST_F(ZdrForm, NothingIsHandedOnWhenThePackageCannotBeWritten)
{
    open();
    QDir().mkpath(package());
    QDir().mkpath(data + "/vzp.xdp");
    EXPECT_TRUE(forms::writeZdrPackage(*form).isEmpty());
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].text, QString::fromUtf8("Soubor nelze vytvořit..."));
    EXPECT_EQ(quiet.boxes.calls()[0].title, QDir::toNativeSeparators(package()));
    EXPECT_TRUE(shell.opened().isEmpty());
}

TEST_F(ZdrForm, NoProgramForThePackageIsSaid)
{
    open();
    shell.programInstalled(false);
    forms::writeZdrPackage(*form);
    EXPECT_TRUE(shell.opened().isEmpty());
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_EQ(quiet.boxes.calls()[0].text, noProgramText(package()));
    shell.programInstalled(true);
    shell.answer(false);
    quiet.boxes.clear();
    forms::writeZdrPackage(*form);
    ASSERT_EQ(quiet.boxes.calls().size(), 1);
    EXPECT_TRUE(quiet.boxes.calls()[0].text.startsWith("Soubor nelze otevřít"));
}

}  // namespace
}  // namespace veld::ui::test

namespace veld::ui::test {
namespace {

// A modal window that a leave wrongly let through (the print dialog) is
// closed after a while and counted, so a failing check fails instead of
// waiting.
struct ModalWatch {
    QTimer timer;
    int closed = 0;
    ModalWatch()
    {
        timer.setInterval(1500);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            while (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
                ++closed;
            }
        });
        timer.start();
    }
};

TEST_F(ZdrForm, AMonthCountRefusedOnTabIsRefusedHoweverTheBoxIsLeft)
{
    open();
    form->enterPage(1);
    QApplication::processEvents();
    MainPageFrame* frame = form->pageFrame();
    ASSERT_EQ(frame->page(2)->caption(), "Strana 2b");
    const auto tab = [frame] { userClick(frame->tabBar(), frame->tabBar()->tabRect(2).center()); };
    const auto pageButton = [frame] { userClick(frame->page(1)->findChild<MainButton*>("btnDalsi")); };
    const auto toolbar = [this](const char* name) {
        return [this, name] { userClick(form->findChild<QPushButton*>(QString::fromLatin1(name))); };
    };
    const auto esc = [this] { QTest::keyClick(form->window()->windowHandle(), Qt::Key_Escape); };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"tab Strana 2b", tab},
        {"btnDalsi", pageButton},
        {"btnPrint", toolbar("btnPrint")},
        {"Mainbtnclose_modal1", toolbar("Mainbtnclose_modal1")},
        {"btnPdfForm", toolbar("btnPdfForm")},
        {"Esc", esc},
    };
    for (const char* field : {"ZDR4", "ZDR5"}) {
        MainTextBox* months = box(field);
        ASSERT_NE(months, nullptr);
        for (const auto& [way, leave] : ways) {
            SCOPED_TRACE(std::string(field) + " left by " + way);
            userClick(months);
            ASSERT_TRUE(months->hasFocus());
            months->selectAll();
            QTest::keyClicks(months, "14");
            const int bells = notices.bells();
            ModalWatch modals;
            leave();
            flushDeletes();
            EXPECT_EQ(modals.closed, 0) << "a dialog opened";
            ASSERT_TRUE(form) << "the form closed";
            EXPECT_FALSE(QFile::exists(package()));  // "PDF formulář" wrote nothing
            EXPECT_TRUE(shell.opened().isEmpty());
            EXPECT_EQ(amount(field), Decimal(0));  // never stored
            EXPECT_TRUE(months->hasFocus());
            EXPECT_EQ(frame->activePage(), 1);
            EXPECT_EQ(months->text().trimmed(), "14");  // still there to be put right
            EXPECT_GT(notices.bells(), bells);
            ASSERT_FALSE(notices.events().isEmpty());
            EXPECT_EQ(notices.events().back().text, QString::fromUtf8("Neplatný vstup. Zadejte 0 až 12"));
        }
        // put right, the tab click takes it and changes the page
        months->selectAll();
        QTest::keyClicks(months, "12");
        tab();
        EXPECT_EQ(amount(field), Decimal(12));
        EXPECT_EQ(frame->activePage(), 2);
        userClick(frame->tabBar(), frame->tabBar()->tabRect(1).center());
        ASSERT_EQ(frame->activePage(), 1);
    }
    EXPECT_TRUE(quiet.boxes.calls().isEmpty());
}

}  // namespace
}  // namespace veld::ui::test
