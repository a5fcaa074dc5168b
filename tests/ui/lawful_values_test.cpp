// Values as the law gives them, typed into the forms as a user types them:
// the program runs on a data folder, each form opens through its "Formuláře"
// entry, boxes are clicked, typed into key by key and left with Tab, options
// are clicked through the window system, and the records and the filing file
// are read back from disk.
#include "dan_typing_support.h"

#include "../core/journal_fixture.h"

#include "ui/filing/savexml.h"
#include "ui/forms/danzam/danzam.h"
#include "ui/forms/dpril2/dpril2.h"
#include "ui/forms/soc/soc.h"
#include "ui/framework/mainchoice.h"

#include <QFile>
#include <QPushButton>
#include <QWindow>

namespace veld::ui::test {
namespace {

using dbf::Decimal;
using dbf::FieldDef;
using dbf::Value;

const QString SocEntry = QStringLiteral("Sociální pojištění podnikatele");
const QString Pril2Entry = QStringLiteral("Daň z příjmu fyzických osob - příloha č.2");
const QString DanzamEntry = QStringLiteral("Přehled o počtu zaměstnanců");

enum SocPage { P1a, P1b, P1cMain, P1cBoth, P2a, P2b, P2c };

struct LawfulValues : TypedDan {
    shell::ScopedForm registeredPril2{QStringLiteral("dpril2"), [] { return forms::newDpril2Form(); }};
    shell::ScopedForm registeredSoc{QStringLiteral("soc"), [] { return forms::newSocForm(); }};
    shell::ScopedForm registeredDanzam{QStringLiteral("danzam"), [] { return forms::newDanzamForm(); }};
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs{dialogs};

    // A click as the window system delivers it.
    static void windowClick(QWidget* w, QPoint at)
    {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
        QCoreApplication::processEvents();
    }
    static void choose(TaxForm* form, const char* binding, int button)
    {
        auto* group = qobject_cast<MainOptionGroup*>(form->control(QString::fromLatin1(binding)));
        ASSERT_NE(group, nullptr) << binding;
        QWidget* b = group->button(button);
        windowClick(b, QPoint(6, b->height() / 2));
    }
    Decimal amount(const char* table, const char* field) const { return stored(table, field).number(); }
    bool sawBoxContaining(const QString& part) const
    {
        for (const auto& c : user.boxes.calls())
            if (c.text.contains(part))
                return true;
        return false;
    }
};

// Line 35 of the return (income from abroad) and line 201a of attachment
// no. 2 (rent of immovable things) are two values, filed each as its own.
TEST(LawfulValues, LineThirtyFiveAndLine201aKeepTheirOwnValues)
{
    LawfulValues p;
    p.run([&] {
        TaxForm* dan = p.open();
        ASSERT_NE(dan, nullptr);
        TypedDan::showPage(dan, 2);  // Strana 2a
        LawfulValues::enter(dan, "_d_pril2.d35zahr", "120000");
        EXPECT_EQ(p.amount("17D_PRIL2", "D35ZAHR"), Decimal(120000));
        EXPECT_TRUE(p.amount("17D_PRIL2", "D201A").isZero()) << "rent follows foreign income";

        TaxForm* pril2 = p.open(Pril2Entry, QStringLiteral("DPRIL2"));
        ASSERT_NE(pril2, nullptr);
        TypedDan::showPage(pril2, 0);  // Strana 1a
        LawfulValues::enter(pril2, "D201a", "80000");
        EXPECT_EQ(p.amount("17D_PRIL2", "D201A"), Decimal(80000));
        EXPECT_EQ(p.amount("17D_PRIL2", "D35ZAHR"), Decimal(120000)) << "foreign income follows rent";
        p.close(pril2);

        activate(dan->window());
        const QString path = p.program.path() + "/DANFO.xml";
        p.dialogs.script(path);
        QPushButton* xml = dan->findChild<QPushButton*>("btnXML");
        ASSERT_NE(xml, nullptr);
        LawfulValues::windowClick(xml, xml->rect().center());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        EXPECT_TRUE(written.contains("kc_prij6zahr=\"120000\""));
        EXPECT_TRUE(written.contains("kc_par9_nem=\"80000\""));
    });
}

// The minimum advance of 2018 follows the activity of 2018: main in 2017,
// secondary in 2018 with a profit of 20 000 (10 000 / 12 = 834 a month) gives
// the secondary minimum 2 998 and 2 998 x 29.2 % = 876 rounded up.
TEST(LawfulValues, TheAdvancesOf2018FollowTheActivityOf2018)
{
    LawfulValues p;
    p.run([&] {
        TaxForm* soc = p.open(SocEntry, QStringLiteral("SOC"));
        ASSERT_NE(soc, nullptr);
        TypedDan::showPage(soc, P1cMain);
        LawfulValues::enter(soc, "O3", "20000");
        LawfulValues::enter(soc, "O4C", "12");
        TypedDan::showPage(soc, P2b);  // main activity in 2018 by default
        EXPECT_EQ(p.amount("17DANSOC", "O12"), Decimal(7495));
        EXPECT_EQ(p.amount("17DANSOC", "O13"), Decimal(2189));
        LawfulValues::choose(soc, "TYPBUD", 1);  // vedlejší činnost
        EXPECT_EQ(p.amount("17DANSOC", "TYPBUD"), Decimal(2));
        EXPECT_EQ(p.amount("17DANSOC", "O12"), Decimal(2998));
        EXPECT_EQ(p.amount("17DANSOC", "O13"), Decimal(876));
        EXPECT_EQ(p.amount("17DANSOC", "POJNP"), Decimal(115));
        LawfulValues::choose(soc, "TYPBUD", 0);  // hlavní činnost again
        EXPECT_EQ(p.amount("17DANSOC", "O12"), Decimal(7495));
        EXPECT_EQ(p.amount("17DANSOC", "O13"), Decimal(2189));
    });
}

// Advances paid and a number of employees are never below zero: the typed
// value is refused as the box's range refuses it and the lines that follow stay.
TEST(LawfulValues, NegativeAdvancesAndEmployeesAreRefused)
{
    LawfulValues p;
    p.run([&] {
        TaxForm* soc = p.open(SocEntry, QStringLiteral("SOC"));
        ASSERT_NE(soc, nullptr);
        TypedDan::showPage(soc, P2a);
        LawfulValues::enter(soc, "O10", "5000");
        EXPECT_EQ(p.amount("17DANSOC", "O11A"), Decimal(-5000));
        int bells = p.user.notices.bells();
        LawfulValues::enter(soc, "O10", "-5000");
        EXPECT_EQ(p.user.notices.bells(), bells + 1) << "refused with the bell and a notice";
        EXPECT_TRUE(TypedDan::box(soc, "O10")->hasFocus()) << "the focus stays";
        EXPECT_EQ(p.amount("17DANSOC", "O10"), Decimal(5000));
        EXPECT_EQ(p.amount("17DANSOC", "O11A"), Decimal(-5000));
        p.close(soc);

        TaxForm* danzam = p.open(DanzamEntry, QStringLiteral("DANZAM"));
        ASSERT_NE(danzam, nullptr);
        TypedDan::showPage(danzam, 0);
        bells = p.user.notices.bells();
        LawfulValues::enter(danzam, "r1b", "-3");
        EXPECT_EQ(p.user.notices.bells(), bells + 1);
        EXPECT_TRUE(p.amount("17DANZAM", "R1B").isZero());
        LawfulValues::enter(danzam, "r1b", "3");
        EXPECT_EQ(p.amount("17DANZAM", "R1B"), Decimal(3));
    });
}

// A journal entry whose date reads "2017XX06" is damage: entering the page
// that sums the journal says so (the file, the record, the field) and the
// income and expenses stay as they were.
TEST(LawfulValues, ADamagedJournalDateIsReportedAndTheSumsStay)
{
    LawfulValues p;
    fixture::writeTable(p.data, "JVYKAZ", {FieldDef::numeric("VYKAZ", 3)}, {{1}, {91}});
    fixture::writeTable(p.data, "JKODY", {FieldDef::numeric("KOD", 3), FieldDef::numeric("VYKAZ", 3)},
                        {{10, 1}, {60, 91}});
    fixture::writeTable(p.data, "DENIK",
                        {FieldDef::date("DATUM"), FieldDef::character("TYP", 3), FieldDef::numeric("KOD", 3),
                         FieldDef::numeric("ZAPP", 12, 2), FieldDef::numeric("ODPV", 12, 2)},
                        {{fixture::day(2017, 3, 5), "H  ", 10, 300000, 0},
                         {fixture::day(2017, 4, 6), "H  ", 10, 50000, 0},
                         {fixture::day(2017, 4, 1), "B01", 60, 0, 100000}});
    {
        QFile denik(p.data + "/DENIK.DBF");
        ASSERT_TRUE(denik.open(QIODevice::ReadWrite));
        QByteArray bytes = denik.readAll();
        const qsizetype at = bytes.indexOf("20170406");
        ASSERT_GT(at, 0);
        bytes.replace(at, 8, "2017XX06");
        denik.seek(0);
        denik.write(bytes);
    }
    p.run([&] {
        TaxForm* soc = p.open(SocEntry, QStringLiteral("SOC"));
        ASSERT_NE(soc, nullptr);
        p.storeElsewhere("17DANSOC", "O1", Value(1234));  // the year's record was made on opening
        p.storeElsewhere("17DANSOC", "O2", Value(567));
        p.user.boxes.clear();
        TypedDan::showPage(soc, P1cMain);
        EXPECT_TRUE(p.sawBoxContaining(QStringLiteral("záznam 2, pole DATUM")));
        EXPECT_TRUE(p.sawBoxContaining(QStringLiteral("DENIK.DBF")));
        EXPECT_EQ(p.amount("17DANSOC", "O1"), Decimal(1234));
        EXPECT_EQ(p.amount("17DANSOC", "O2"), Decimal(567));
    });
}

}  // namespace
}  // namespace veld::ui::test
