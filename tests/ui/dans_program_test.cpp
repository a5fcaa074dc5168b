// The withholding settlement in the running program on the demo firm: opened
// from the "Formuláře" menu, led to page 2a by its page buttons as the user
// goes, a decision typed into June and left with Tab, and the record on disk
// holding the row and the total the form worked out.
#include "program_support.h"

#include "dbf/table.h"
#include "ui/framework/mainpageframe.h"

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

veld::dbf::Decimal storedNumber(const DemoProgram& demo, const char* field)
{
    return veld::dbf::Table::open(demo.data() + "/17DANS.DBF")->value(1, QString::fromLatin1(field)).number();
}

TEST(DansProgram, TheDemoSettlementOpenedFromTheMenuTypedIntoAndStored)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    User user;
    runDemo(demo, [&](MainApplication&) {
        ASSERT_TRUE(chooseMenu(QStringLiteral("Formuláře"), QStringLiteral("Vyúčtování daní z příjmů vybíraných srážkou")));
        auto* form = qobject_cast<TaxForm*>(openForm(QStringLiteral("dans")));
        ASSERT_NE(form, nullptr);
        for (int page = 0; page < 2; ++page) {
            auto* next = form->pageFrame()->page(form->pageFrame()->activePage())->findChild<QPushButton*>("btnDalsi");
            ASSERT_NE(next, nullptr);
            userClick(next);
        }
        ASSERT_EQ(form->pageFrame()->page(form->pageFrame()->activePage())->caption(), "Strana 2a");
        // the payroll's June as the demo record has it
        EXPECT_EQ(storedNumber(demo, "VZ61"), veld::dbf::Decimal(1350));
        clickInto(form, "VZ68");
        auto* june = qobject_cast<QLineEdit*>(form->control(QStringLiteral("VZ68")));
        ASSERT_NE(june, nullptr);
        june->selectAll();
        QTest::keyClicks(june, QStringLiteral("350"));
        userKey(Qt::Key_Tab);
        EXPECT_FALSE(june->hasFocus());
        EXPECT_EQ(storedNumber(demo, "VZ68"), veld::dbf::Decimal(350));
        EXPECT_EQ(storedNumber(demo, "VZ69a"), veld::dbf::Decimal(1000));  // 1 350 - 350
        EXPECT_EQ(storedNumber(demo, "VZ138"), veld::dbf::Decimal(350));
        EXPECT_EQ(qobject_cast<QLineEdit*>(form->control(QStringLiteral("VZ69a")))->text().trimmed(), "1 000");
        escIn(form);
        EXPECT_EQ(openForm(QStringLiteral("dans")), nullptr);
    });
    EXPECT_EQ(demo.errorLog(), QString());
    for (const auto& c : user.boxes.calls())
        ADD_FAILURE() << "a message box: " << c.title.toStdString() << ": " << c.text.toStdString();
}

QString storedText(const DemoProgram& demo, const char* table, const char* field)
{
    return veld::dbf::Table::open(demo.data() + "/" + table + ".DBF")->value(1, QString::fromLatin1(field)).text().trimmed();
}

// The demo record still holds the street and town an earlier version joined
// into the municipality: opening puts the town there; a town the user
// corrects then stays through the entries of page 1a and a new opening.
TEST(DansProgram, TheMunicipalityIsTheTownAndTheUsersCorrectionStays)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    veld::dbf::Table::open(demo.data() + "/17DANS.DBF")
        ->setValue(1, u"VZ4f", veld::dbf::Value(QString::fromUtf8("Palackého 1254/18 Kolín")));
    User user;
    runDemo(demo, [&](MainApplication&) {
        ASSERT_TRUE(chooseMenu(QStringLiteral("Formuláře"), QStringLiteral("Vyúčtování daní z příjmů vybíraných srážkou")));
        auto* form = qobject_cast<TaxForm*>(openForm(QStringLiteral("dans")));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(storedText(demo, "17DANS", "VZ4f"), QString::fromUtf8("Kolín"));
        EXPECT_EQ(storedText(demo, "17DANS", "ULICE"), QString::fromUtf8("Palackého"));
        userClick(form->pageFrame()->page(0)->findChild<QPushButton*>("btnDalsi"));
        ASSERT_EQ(form->pageFrame()->page(form->pageFrame()->activePage())->caption(), "Strana 1b");
        clickInto(form, "VZ4f");
        auto* town = qobject_cast<QLineEdit*>(form->control(QStringLiteral("VZ4f")));
        ASSERT_NE(town, nullptr);
        town->selectAll();
        QTest::keyClicks(town, QStringLiteral("Velim"));
        userKey(Qt::Key_Tab);
        userClick(form->pageFrame()->page(1)->findChild<QPushButton*>("btnPredchozi"));
        ASSERT_EQ(form->pageFrame()->page(form->pageFrame()->activePage())->caption(), "Strana 1a");
        EXPECT_EQ(storedText(demo, "17DANS", "VZ4f"), QStringLiteral("Velim"));
        escIn(form);
        ASSERT_TRUE(chooseMenu(QStringLiteral("Formuláře"), QStringLiteral("Vyúčtování daní z příjmů vybíraných srážkou")));
        form = qobject_cast<TaxForm*>(openForm(QStringLiteral("dans")));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(storedText(demo, "17DANS", "VZ4f"), QStringLiteral("Velim"));
        escIn(form);
    });
    EXPECT_EQ(demo.errorLog(), QString());
}

}  // namespace
