// The legal-person return as a user works in it: the program runs on a data
// folder, the return opens through its "Formuláře" entry, boxes are clicked,
// typed into and left with Tab, and the two year's records are read back from
// their files. Line 10 from the account turnovers only after a start by the
// accounting application; page 5b of the second table under the return's lock.
#include "dan_typing_support.h"

#include "../core/journal_fixture.h"

#include "core/report/instructions.h"
#include "ui/errorhandler.h"
#include "ui/forms/danpu/danpu.h"
#include "dbf/tableset.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
#include "ui/pouceni/pouceni.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <tuple>


using namespace veld;
using namespace veld::ui;
using namespace veld::ui::test;
using dbf::Decimal;
using dbf::FieldDef;
using dbf::Value;

namespace {

const QString Entry = QStringLiteral("Daň z příjmu právnických osob");
const QString Window = QStringLiteral("danpu");

struct DanpuProgram : TypedDan {
    shell::ScopedForm registeredDanpu{QStringLiteral("danpu"), [] { return forms::newDanpuForm(); }};

    DanpuProgram()
    {
        using fixture::day;
        using fixture::num;
        fixture::writeTable(data, "SYS",
                            {FieldDef::character("DICO", 15), FieldDef::numeric("ICO", 12),
                             FieldDef::character("MESTO", 30), FieldDef::character("ULICE", 30),
                             FieldDef::numeric("PSC", 5), FieldDef::character("TELEFON", 20)},
                            {{"CZ25896341", 25896341, "Kolín", "Palackého 12", 28002, "321 000 111"}});
        fixture::writeTable(data, "BUC", {FieldDef::character("UCET", 23)}, {{"2000145/0800"}, {"1000123/0100"}});
        // Revenue 1 000 - 100, cost 300 - 50, and turnovers that do not count.
        fixture::writeTable(data, "UCTY", {FieldDef::numeric("UCET", 6), FieldDef::numeric("DRUH", 1)},
                            {{602, 6}, {501, 7}, {595, 7}});
        fixture::writeTable(data, "OBRATY",
                            {FieldDef::date("DATUM"), FieldDef::numeric("UCET", 6), FieldDef::numeric("MD", 14, 2),
                             FieldDef::numeric("DAL", 14, 2)},
                            {{day(2017, 3, 31), 602, 100, 1000},
                             {day(2017, 6, 30), 501, 300, 50},
                             {day(2017, 6, 30), 595, 7000, 0},
                             {day(2016, 12, 31), 602, 0, 5000}});
        const QString reports = program.make(QStringLiteral("reportd17"));
        auto pouc = dbf::Table::create(reports + "/POUCPU.DBF", core::report::instructionFields());
        for (const auto& [key, text] : {std::pair{"pu", "Finanční úřad."}, std::pair{"pu03g", "Samostatné přílohy."},
                                        std::pair{"_danpuk.pullc8c", "Opravné položky podle § 8c."}})
            pouc->append({{0, Value(key)}, {1, Value(key)}, {2, Value(QString::fromUtf8(text))}});
    }

    void onPage(int page, const std::function<void(TaxForm*)>& steps, const QStringList& arguments = {})
    {
        run(
            [&] {
                TaxForm* form = open(Entry, Window);
                ASSERT_NE(form, nullptr);
                showPage(form, page);
                steps(form);
            },
            arguments);
    }
    int records(const char* table) const
    {
        return int(dbf::Table::open(data + "/" + table + ".DBF")->recordCount());
    }
    Decimal amount(const char* field) const { return stored("17DANPU", field).number(); }
    Decimal second(const char* field) const { return stored("17DANPUK", field).number(); }
    QString text(const char* field) const { return stored("17DANPU", field).text().trimmed(); }
    static MainOptionGroup* options(TaxForm* form, const char* binding)
    {
        return qobject_cast<MainOptionGroup*>(form->control(QString::fromLatin1(binding)));
    }
    // A click on the button's circle, as the user chooses it.
    static void choose(MainOptionGroup* group, int button)
    {
        QWidget* b = group->button(button);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    }
    static QStringList captions(MainOptionGroup* group)
    {
        QStringList all;
        for (int i = 0; i < group->buttonCount(); ++i)
            all << group->button(i)->text();
        return all;
    }
};

TEST(DanpuForm, OpensThroughTheMenuOnBothYearRecordsAndFillsPageOne)
{
    DanpuProgram p;
    p.onPage(0, [&](TaxForm* form) {
        EXPECT_EQ(form->caption(), Entry);
        EXPECT_EQ(form->pageFrame()->pageCount(), 19);
        for (const char* t : {"17DANPU", "17DANPUK"}) {
            EXPECT_EQ(p.records(t), 1) << t;
            EXPECT_EQ(p.stored(t, "ROK"), Value(2017)) << t;
        }
        EXPECT_EQ(p.text("PU01"), "CZ25896341");
        EXPECT_EQ(p.amount("PU05"), Decimal(25896341));
        EXPECT_EQ(p.stored("17DANPU", "PU03E"), Value(QDate(2017, 1, 1)));
        EXPECT_EQ(p.stored("17DANPU", "PU03F"), Value(QDate(2017, 12, 31)));
        // the return type, in the printed form's order
        MainOptionGroup* type = DanpuProgram::options(form, "pu02");
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(DanpuProgram::captions(type),
                  (QStringList{QString::fromUtf8("řádné"), QString::fromUtf8("dodatečné"), QString::fromUtf8("opravné")}));
        EXPECT_EQ(p.text("PU02"), QString::fromUtf8("řádné"));
        EXPECT_EQ(type->value(), 1);
        DanpuProgram::choose(type, 1);
        TypedDan::click(TypedDan::box(form, "pu"));
        EXPECT_EQ(p.text("PU02"), QString::fromUtf8("dodatečné"));
        // a box of the second table on page 1 stores there
        DanpuProgram::enter(form, "_danpuk.pu03g", "3");
        EXPECT_EQ(p.second("PU03G"), Decimal(3));
    });
    EXPECT_EQ(p.user.boxes.calls().size(), 0u);
}

// A fill writes "Ano"; the buttons are captioned "ano" and "ne".
TEST(DanpuForm, YesNoAnswersShowTheFilledAnswerWhateverItsCase)
{
    DanpuProgram p;
    p.onPage(1, [&](TaxForm* form) {
        EXPECT_EQ(p.text("PU08"), "Ano");
        EXPECT_EQ(p.text("PU12"), "Ne");
        EXPECT_EQ(p.text("PU07"), "1000123/0100") << "the account that sorts first";
        EXPECT_EQ(p.text("PU06A"), QString::fromUtf8("Kolín"));
        EXPECT_EQ(p.text("PU06B"), "28002");
        for (const char* b : {"pu08", "pu10", "pu11"}) {
            MainOptionGroup* g = DanpuProgram::options(form, b);
            ASSERT_NE(g, nullptr) << b;
            EXPECT_EQ(g->value(), 1) << b << " shows no answer";
        }
        MainOptionGroup* adviser = DanpuProgram::options(form, "pu08");
        DanpuProgram::choose(adviser, 1);
        TypedDan::click(TypedDan::box(form, "pu06d"));
        EXPECT_EQ(p.text("PU08"), "ne");
        TypedDan::showPage(form, 2);
        TypedDan::showPage(form, 1);
        EXPECT_EQ(adviser->value(), 2) << "the answer chosen stays";
        EXPECT_EQ(DanpuProgram::options(form, "pu10")->value(), 1);
    });
}

// Section II from page 2a to page 8a, each line as its inputs are left or its
// page is entered.
TEST(DanpuForm, SectionTwoFollowsTheBoxesLeftAndThePagesEntered)
{
    DanpuProgram p;
    p.onPage(2, [&](TaxForm* form) {  // Strana 2a
        DanpuProgram::enter(form, "pull10b", "100000");
        EXPECT_EQ(p.amount("PULL10B"), Decimal(100000)) << "typed without the accounting application";
        DanpuProgram::enter(form, "pull30", "20000");
        DanpuProgram::enter(form, "pull40", "5000");
        EXPECT_EQ(p.amount("PULL70"), Decimal(25000));
        TypedDan::showPage(form, 3);  // Strana 2b
        DanpuProgram::enter(form, "pull109", "4000");
        EXPECT_EQ(p.amount("PULL170"), Decimal(4000));
        EXPECT_EQ(p.amount("PULL200"), Decimal(121000)) << "line 200 follows its inputs at once";

        TypedDan::showPage(form, 14);  // Strana 7a: 100 000 + 25 000 - 4 000
        EXPECT_EQ(p.amount("PULL200"), Decimal(121000));
        DanpuProgram::enter(form, "pull201", "1000");
        EXPECT_EQ(p.amount("PULL220"), Decimal(120000));
        DanpuProgram::enter(form, "_danpuk.pull242", "500");
        EXPECT_EQ(p.second("PULL242"), Decimal(500));
        EXPECT_EQ(p.amount("PULL250"), Decimal(119500));

        TypedDan::showPage(form, 15);  // Strana 7b: down to thousands, 19 %
        EXPECT_EQ(p.amount("PULL280"), Decimal(19));
        EXPECT_EQ(p.amount("PULL270"), Decimal(119000));
        EXPECT_EQ(p.amount("PULL290"), Decimal(22610));
        DanpuProgram::enter(form, "pull300", "610");
        EXPECT_EQ(p.amount("PULL310"), Decimal(22000));
        DanpuProgram::enter(form, "pull320", "0");
        EXPECT_EQ(p.amount("PULL330"), Decimal(22000));

        TypedDan::showPage(form, 16);  // Strana 7c: 345 x 5 % rounded up
        DanpuProgram::enter(form, "pull331", "345");
        DanpuProgram::enter(form, "pull332", "5");
        EXPECT_EQ(p.amount("PULL333"), Decimal(18));
        // the longest chain: line 335 gives lines 340 and 360
        DanpuProgram::enter(form, "pull335", "200");
        EXPECT_EQ(p.amount("PULL340"), Decimal(22200));
        EXPECT_EQ(p.amount("PULL360"), Decimal(22000));

        TypedDan::showPage(form, 17);  // Strana 8a
        DanpuProgram::enter(form, "pulll1", "1000");
        EXPECT_EQ(p.amount("PULLL2"), Decimal(23200));
        DanpuProgram::enter(form, "puv1", "25000");
        EXPECT_EQ(p.amount("PUV4"), Decimal(2800));

        TypedDan::showPage(form, 18);  // Strana 8b
        EXPECT_EQ(p.stored("17DANPU", "DEN_1"), Value(QDate::currentDate()));
    });
    EXPECT_EQ(p.user.boxes.calls().size(), 0u);
}

// A loss carried forward above the base leaves lines 250 and 270 at nothing;
// gifts above 10 % of line 250 are said as they are left.
TEST(DanpuForm, DeductionsReachAtMostTheBaseAndGiftsAboveTheLimitAreSaid)
{
    DanpuProgram p;
    p.onPage(14, [&](TaxForm* form) {  // Strana 7a
        DanpuProgram::enter(form, "pull220", "100000");
        DanpuProgram::enter(form, "pull230", "150000");
        EXPECT_EQ(p.amount("PULL250"), Decimal(0));
        TypedDan::showPage(form, 15);  // Strana 7b
        EXPECT_EQ(p.amount("PULL270"), Decimal(0));
        EXPECT_EQ(p.amount("PULL290"), Decimal(0));

        TypedDan::showPage(form, 14);
        DanpuProgram::enter(form, "pull230", "0");
        DanpuProgram::enter(form, "pull220", "1000000");
        EXPECT_EQ(p.amount("PULL250"), Decimal(1000000));
        TypedDan::showPage(form, 15);
        p.user.boxes.clear();
        DanpuProgram::enter(form, "pull260", "150000");
        ASSERT_EQ(p.user.boxes.calls().size(), 1u);
        EXPECT_EQ(p.user.boxes.calls()[0].title, QString::fromUtf8("HODNOTA DARU"));
        EXPECT_EQ(p.user.boxes.calls()[0].text, QString::fromUtf8("Hodnota darů musí činit alespoň 2 000 Kč a nesmí být "
                                                                  "větší než 10 % základu daně na ř. 250 !"));
        EXPECT_EQ(p.amount("PULL270"), Decimal(850000));
        p.user.boxes.clear();
        DanpuProgram::enter(form, "pull260", "100000");
        EXPECT_EQ(p.user.boxes.calls().size(), 0u);
        EXPECT_EQ(p.amount("PULL270"), Decimal(900000));
    });
}

// Page 5b shows and stores the second table's record; its totals obey the
// lock of the return, which the second table's own BLOKZ never holds.
TEST(DanpuForm, PageFiveBStoresTheSecondTableUnderTheReturnsLock)
{
    DanpuProgram p;
    p.onPage(9, [&](TaxForm* form) {  // Strana 5b
        EXPECT_EQ(form->pageTable(), "_danpuk");
        DanpuProgram::enter(form, "pulld14", "700");
        DanpuProgram::enter(form, "pulld24", "300");
        EXPECT_EQ(p.second("PULLD14"), Decimal(700));
        EXPECT_EQ(p.second("PULLD94"), Decimal(1000));

        QTest::mouseClick(form->lockBox(), Qt::LeftButton);
        ASSERT_TRUE(form->lockBox()->isChecked());
        EXPECT_EQ(p.stored("17DANPU", "BLOKZ"), Value(true));
        EXPECT_EQ(p.stored("17DANPUK", "BLOKZ"), Value(false));
        EXPECT_TRUE(TypedDan::box(form, "pulld14")->isReadOnly());
        p.storeElsewhere("17DANPUK", "PULLD14", Value(9000));  // another instance
        TypedDan::showPage(form, 8);
        TypedDan::showPage(form, 9);
        TypedDan::click(TypedDan::box(form, "pulld14"));
        TypedDan::tab();
        EXPECT_EQ(p.second("PULLD94"), Decimal(1000)) << "recomputed while the return is locked";

        QTest::mouseClick(form->lockBox(), Qt::LeftButton);
        DanpuProgram::enter(form, "pulld14", "9000");
        EXPECT_EQ(p.second("PULLD94"), Decimal(9300));
    });
}

// F2 pastes from the table selected: on page 5b that is the second table, on
// page 1a the return's, which has no field of a box bound to the second table.
TEST(DanpuForm, F2InABoxOfTheSecondTablePastesOnlyWhereItsTableIsSelected)
{
    DanpuProgram p;
    p.onPage(0, [&](TaxForm* form) {
        // the last record of the second table: another year's
        {
            auto second = dbf::Table::open(p.data + "/17DANPUK.DBF");
            second->append({{second->fieldIndex(u"ROK"), Value(2016)},
                            {second->fieldIndex(u"PU03G"), Value(4)},
                            {second->fieldIndex(u"PULLD12"), Value(250)}});
        }
        MainTextBox* separate = TypedDan::box(form, "_danpuk.pu03g");
        TypedDan::click(separate);
        TypedDan::typeKeys(QStringLiteral("1"));
        QTest::keyClick(separate, Qt::Key_F2);
        EXPECT_EQ(separate->text().trimmed(), "1") << "page 1a pastes from 17DANPU, which has no PU03G";
        TypedDan::tab();
        EXPECT_EQ(p.second("PU03G"), Decimal(1));

        TypedDan::showPage(form, 9);  // Strana 5b, whose table is the second
        MainTextBox* loss = TypedDan::box(form, "pulld12");
        TypedDan::click(loss);
        QTest::keyClick(loss, Qt::Key_F2);
        TypedDan::tab();
        EXPECT_EQ(p.second("PULLD12"), Decimal(250));
    });
}

// A box keyed otherwise than by its binding takes its tip from its key.
TEST(DanpuForm, ToolTipsComeFromTheBoxesInstructionKeys)
{
    DanpuProgram p;
    p.onPage(0, [&](TaxForm* form) {
        EXPECT_EQ(TypedDan::box(form, "pu")->toolTip(), QString::fromUtf8("Finanční úřad."));
        EXPECT_EQ(TypedDan::box(form, "_danpuk.pu03g")->toolTip(), QString::fromUtf8("Samostatné přílohy."));
        TypedDan::showPage(form, 6);
        EXPECT_EQ(TypedDan::box(form, "_danpuk.pullc8c")->toolTip(), QString::fromUtf8("Opravné položky podle § 8c."));
        EXPECT_TRUE(DanpuProgram::options(form, "pu02")->toolTip().isEmpty());
    });
}

// The instruction button finds a box's entry by the same key as its tool tip.
TEST(DanpuForm, InstructionButtonOpensTheEntryOfTheBoxsInstructionKey)
{
    DanpuProgram p;
    p.onPage(0, [&](TaxForm* form) {
        // The entry the viewer shows; the viewer is closed again with Esc.
        const auto shownKey = [&] {
            const int n = MainForm::formNumber(QStringLiteral("POUCENI"));
            auto* viewer = n > 0 ? qobject_cast<Pouceni*>(MainForm::openForms()[size_t(n - 1)]) : nullptr;
            EXPECT_NE(viewer, nullptr);
            if (!viewer)
                return QString();
            const QString key = viewer->findChild<QLineEdit*>(QStringLiteral("txtD_POL"))->text().trimmed();
            QTest::keyClick(viewer->focusWidget() ? viewer->focusWidget() : viewer, Qt::Key_Escape);
            QCoreApplication::processEvents();
            return key;
        };
        for (const auto& [page, binding, key] :
             {std::tuple{0, "_danpuk.pu03g", "pu03g"}, std::tuple{6, "_danpuk.pullc8c", "_danpuk.pullc8c"},
              std::tuple{0, "pu", "pu"}}) {
            SCOPED_TRACE(binding);
            TypedDan::showPage(form, page);
            TypedDan::click(TypedDan::box(form, binding));
            // the click on the button leaves the box
            TypedDan::click(form->findChild<QPushButton*>(QStringLiteral("btnPouceni")));
            EXPECT_EQ(shownKey(), QString::fromLatin1(key));
        }
    });
}

// A long column head wraps over its column instead of widening it, so the
// boxes of table F and its totals keep to the page, unscrolled.
TEST(DanpuForm, LongColumnHeadsWrapWithinTheirColumns)
{
    DanpuProgram p;
    p.onPage(10, [&](TaxForm* form) {
        QWidget* page = form->pageFrame()->page(10);
        for (const auto& [head, count] :
             {std::pair{"Zdaň.období nebo období, za které je podáváno daň.přizn., v němž vznikl nárok na odpočet", 2},
              std::pair{"Celková výše nároku na odpočet na podporu výzkumu a vývoje", 1}}) {
            SCOPED_TRACE(head);
            int shown = 0;
            for (auto* label : page->findChildren<QLabel*>())
                if (label->text() == QString::fromUtf8(head)) {
                    ++shown;
                    EXPECT_TRUE(label->wordWrap());
                }
            EXPECT_EQ(shown, count);
        }
        // Table F and the items of tables H and G stand within the window;
        // the row heading "Řádek" leaves the column heads beside it alone.
        for (int shown : {10, 11}) {
            SCOPED_TRACE(shown);
            TypedDan::showPage(form, shown);
            QWidget* on = form->pageFrame()->page(shown);
            auto* scroll = on->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the page is wider than the window";
        }
        QList<QLabel*> rowHeads, itemHeads;
        for (auto* label : form->pageFrame()->page(11)->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8("Řádek"))
                rowHeads << label;
            if (label->text() == QString::fromUtf8("Název položky"))
                itemHeads << label;
        }
        ASSERT_EQ(rowHeads.size(), 2);
        ASSERT_EQ(itemHeads.size(), 2);
        for (int k = 0; k < 2; ++k)
            EXPECT_LE(rowHeads[k]->x() + rowHeads[k]->sizeHint().width(), itemHeads[k]->x()) << "the heads overlap";
    });
}

TEST(DanpuForm, LineTenComesFromTheTurnoversOnlyAfterAStartByTheAccountingApplication)
{
    {
        DanpuProgram p;
        p.onPage(0, [&](TaxForm* form) {
            EXPECT_FALSE(form->tables().isUsed(QStringLiteral("OBRATY")));
            EXPECT_FALSE(form->tables().isUsed(QStringLiteral("UCTY")));
            EXPECT_TRUE(form->tables().isUsed(QStringLiteral("BUC")));
            TypedDan::showPage(form, 2);
            DanpuProgram::enter(form, "pull10b", "5");
            TypedDan::showPage(form, 3);
            TypedDan::showPage(form, 2);
            EXPECT_EQ(p.amount("PULL10B"), Decimal(5));
        });
    }
    DanpuProgram p;
    p.onPage(
        0,
        [&](TaxForm* form) {
            EXPECT_TRUE(form->tables().isUsed(QStringLiteral("OBRATY")));
            EXPECT_TRUE(form->tables().isUsed(QStringLiteral("UCTY")));
            TypedDan::showPage(form, 2);
            DanpuProgram::enter(form, "pull10b", "5");
            TypedDan::showPage(form, 3);
            TypedDan::showPage(form, 2);  // (1 000 - 100) - (300 - 50)
            EXPECT_EQ(p.amount("PULL10B"), Decimal(650));
        },
        {QStringLiteral("ROVAK")});
    EXPECT_EQ(p.user.boxes.calls().size(), 0u);
}

}  // namespace

namespace {

// The accounting program's turnovers missing from the data folder: said once
// (the form's one box per failing table), the return opens, entering page 2a
// goes to the error log and line 10 stays.
TEST(DanpuForm, MissingTurnoversAreReportedAndLineTenStays)
{
    DanpuProgram p;
    ASSERT_TRUE(QFile::remove(p.data + "/OBRATY.DBF"));
    p.onPage(
        2,
        [&](TaxForm* form) {
            EXPECT_FALSE(form->tables().isUsed(QStringLiteral("OBRATY")));
            ASSERT_EQ(p.user.boxes.calls().size(), 1u);
            EXPECT_EQ(p.user.boxes.calls()[0].title, QStringLiteral("CHYBA"));
            EXPECT_TRUE(p.user.boxes.calls()[0].text.contains(QStringLiteral("OBRATY")));
            DanpuProgram::enter(form, "pull10b", "5");
            TypedDan::showPage(form, 3);
            TypedDan::showPage(form, 2);
            EXPECT_EQ(p.amount("PULL10B"), Decimal(5));
            EXPECT_EQ(p.user.boxes.calls().size(), 1u);
            QFile log(errorLogPath());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << errorLogPath().toStdString();
            EXPECT_TRUE(log.readAll().contains("Page3.Activate")) << "entering page 2a logged nothing";
        },
        {QStringLiteral("ROVAK")});
}

// Page 5b carries both pairs of page buttons, the first one's next disabled
// for good; the pages after it carry the second pair alone.
TEST(DanpuForm, PageFiveBLeadsOnByItsSecondPairOfButtons)
{
    DanpuProgram p;
    p.onPage(9, [&](TaxForm* form) {
        MainPageFrame* frame = form->pageFrame();
        const auto button = [&](int page, const char* name) {
            return frame->page(page)->findChild<QPushButton*>(QString::fromLatin1(name));
        };
        ASSERT_NE(button(9, "btnDalsi"), nullptr);
        EXPECT_FALSE(button(9, "btnDalsi")->isEnabled());
        for (const char* b : {"btnPredchozi", "Mainbutton1", "Mainbutton2"}) {
            ASSERT_NE(button(9, b), nullptr) << b;
            EXPECT_TRUE(button(9, b)->isEnabled()) << b;
        }
        EXPECT_EQ(button(10, "btnDalsi"), nullptr);
        EXPECT_EQ(button(10, "btnPredchozi"), nullptr);
        EXPECT_FALSE(button(18, "Mainbutton1")->isEnabled());
        EXPECT_EQ(button(8, "Mainbutton1"), nullptr);

        QTest::mouseClick(button(9, "Mainbutton1"), Qt::LeftButton);
        EXPECT_EQ(frame->activePage(), 10);
        QTest::mouseClick(button(10, "Mainbutton2"), Qt::LeftButton);
        EXPECT_EQ(frame->activePage(), 9);
        QTest::mouseClick(button(9, "Mainbutton2"), Qt::LeftButton);
        EXPECT_EQ(frame->activePage(), 8);
        QTest::mouseClick(button(8, "btnDalsi"), Qt::LeftButton);
        QTest::mouseClick(button(9, "btnPredchozi"), Qt::LeftButton);
        EXPECT_EQ(frame->activePage(), 8);
    });
}

}  // namespace
