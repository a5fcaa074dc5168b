// Lines that follow their inputs, as a user meets them on the legal-person
// return: a line changed on page 2a shows in the tax of page 8a reached by a
// click on its tab; page 7a's lines agree with each other; a rate typed on
// page 7b stays when the page is entered again, and the tax follows it; a
// value that would make a total overflow its field is refused, nothing stored.
#include "dan_typing_support.h"
#include "program_support.h"

#include "../core/journal_fixture.h"

#include "core/report/instructions.h"
#include "ui/errorhandler.h"
#include "ui/forms/danpu/danpu.h"
#include "ui/framework/mainpageframe.h"

#include <QFile>

#include <cstdio>

using namespace veld;
using namespace veld::ui;
using namespace veld::ui::test;
using dbf::Decimal;

namespace {

const QString Entry = QStringLiteral("Daň z příjmu právnických osob");

// Page indexes (0-based) of the return's tabs.
constexpr int Page2a = 2, Page3a = 4, Page7a = 14, Page7b = 15, Page7c = 16, Page8a = 17;

struct Danpu : TypedDan {
    // The name here must match the one onForm passes to open. As a member of the derived struct it
    // is destroyed before the TypedDan base.
    shell::ScopedForm registeredDanpu{QStringLiteral("danpu"), [] { return forms::newDanpuForm(); }};

    // Runs once the TypedDan base is built, whose data and program folders it fills before a form
    // is opened: one record each in SYS and BUC, and under reportd17 an instruction table with the
    // right fields and no records.
    Danpu()
    {
        using dbf::FieldDef;
        fixture::writeTable(data, "SYS",
                            {FieldDef::character("DICO", 15), FieldDef::numeric("ICO", 12),
                             FieldDef::character("MESTO", 30), FieldDef::character("ULICE", 30),
                             FieldDef::numeric("PSC", 5), FieldDef::character("TELEFON", 20)},
                            {{"CZ25896341", 25896341, "Kolín", "Palackého 12", 28002, "321 000 111"}});
        fixture::writeTable(data, "BUC", {FieldDef::character("UCET", 23)}, {{"1000123/0100"}});
        dbf::Table::create(program.make(QStringLiteral("reportd17")) + "/POUCPU.DBF", core::report::instructionFields());
    }

    // The ASSERT leaves only the inner lambda: when the form does not open, steps is skipped, yet
    // the test goes on after onForm. Checks placed there must hold up, or fail plainly, without
    // the steps having run.
    void onForm(const std::function<void(TaxForm*)>& steps)
    {
        run([&] {
            TaxForm* form = open(Entry, QStringLiteral("danpu"));
            ASSERT_NE(form, nullptr);
            steps(form);
        });
    }
    // Reads the table, while shown reads the box. The tests check the two apart, since a line can
    // be right on the screen and stale in the record, or the other way round.
    Decimal amount(const char* field) const { return stored("17DANPU", field).number(); }
};

TEST(TaxFormLines, ALineChangedOnPage2aShowsInTheTaxOfPage8aReachedByItsTab)
{
    Danpu p;
    p.onForm([&](TaxForm* form) {
        Danpu::clickTab(form, Page2a);
        Danpu::typeInto(form, "pull10b", "1000000");
        Danpu::typeInto(form, "pull40", "85000");
        // once through the pages that compute the tax: the rate 19 % stands
        Danpu::clickTab(form, Page7a);
        Danpu::clickTab(form, Page7b);
        Danpu::clickTab(form, Page8a);
        // 1 085 000 x 19 % = 206 150
        EXPECT_EQ(p.amount("PULLL2"), Decimal(206150));

        // This time the click goes from page 2a straight to page 8a. Pages 7a and 7b are not
        // entered, so the tax is right only if the lines between are computed without a visit to
        // their pages. The base grows by 100 000 and the tax by 19 000.
        Danpu::clickTab(form, Page2a);
        Danpu::typeInto(form, "pull40", "185000");
        Danpu::clickTab(form, Page8a);
        // 1 185 000 x 19 % = 225 150, through lines 70, 200 to 360
        EXPECT_EQ(Danpu::shown(form, "pulll2"), "225 150");
        EXPECT_EQ(p.amount("PULLL2"), Decimal(225150));
        EXPECT_EQ(p.amount("PUV4"), Decimal(-225150)) << "section V follows line 340";

        Danpu::clickTab(form, Page7a);
        EXPECT_EQ(p.amount("PULL200"), Decimal(1185000));
        EXPECT_EQ(Danpu::shown(form, "pull220"), "1 185 000") << "line 220 beside line 200 agrees with it";
        EXPECT_EQ(p.amount("PULL250"), Decimal(1185000));
    });
    // A message box said along the way fails the test even when the amounts are right, and its
    // text shows what went wrong.
    for (const auto& c : p.user.boxes.calls())
        ADD_FAILURE() << "said: " << c.title.toStdString() << ": " << c.text.toStdString();
}

TEST(TaxFormLines, ARateTypedOnPage7bStaysAndTheTaxFollowsIt)
{
    Danpu p;
    p.onForm([&](TaxForm* form) {
        Danpu::clickTab(form, Page2a);
        Danpu::typeInto(form, "pull10b", "1185000");
        Danpu::clickTab(form, Page7b);
        // The record has no rate before page 7b is entered; entering it fills in 19, and 1 185 000
        // x 19 % = 225 150.
        EXPECT_EQ(p.amount("PULL280"), Decimal(19)) << "a line without a rate gets 19";
        EXPECT_EQ(p.amount("PULL310"), Decimal(225150));
        Danpu::typeInto(form, "pull280", "15");
        // 1 185 000 x 15 % = 177 750
        EXPECT_EQ(p.amount("PULL290"), Decimal(177750));
        EXPECT_EQ(p.amount("PULL310"), Decimal(177750)) << "line 310 follows the rate at once";
        // Leaving for page 7c and coming back runs the entry of page 7b a second time. The default
        // of 19 may fill only a line without a rate; were it set on each entry, the 15 would be
        // lost and the tax would go back to 225 150.
        Danpu::clickTab(form, Page7c);
        Danpu::clickTab(form, Page7b);
        EXPECT_EQ(Danpu::shown(form, "pull280"), "15") << "entering the page again keeps the rate typed";
        EXPECT_EQ(p.amount("PULL280"), Decimal(15));
        EXPECT_EQ(p.amount("PULL310"), Decimal(177750));
        EXPECT_EQ(p.amount("PULL340"), Decimal(177750));
    });
}

TEST(TaxFormLines, AValueThatWouldOverflowItsTotalIsRefusedAndNothingStored)
{
    Danpu p;
    const QString log = p.program.path() + QStringLiteral("/error.txt");
    // Set before the form opens, so that the refusal further down is written to a file of this
    // test's own folder, which is read back at the end.
    setErrorLogPath(log);
    p.onForm([&](TaxForm* form) {
        Danpu::clickTab(form, Page3a);
        Danpu::typeInto(form, "pulla1b", "13245");
        EXPECT_EQ(p.amount("PULLA13B"), Decimal(13245));
        // The value has ten digits and is itself no larger than the limit the message names; it is
        // the total that does not fit: 13 245 + 9 999 999 999 = 10 000 013 244.
        Danpu::typeInto(form, "pulla2b", "9999999999");
        EXPECT_EQ(p.amount("PULLA2B"), Decimal(0)) << "the refused value is not stored";
        EXPECT_EQ(p.amount("PULLA13B"), Decimal(13245)) << "the total stays beside its rows";
        MainTextBox* row2 = Danpu::box(form, "pulla2b");
        ASSERT_NE(row2, nullptr);
        EXPECT_TRUE(row2->hasFocus()) << "the box keeps the focus";
        // A value that fits is taken, and the total follows it.
        row2->selectAll();
        // The keys go to no named box, so this relies on the focus having stayed in row 2. With
        // the refused text selected, 1000 replaces it, and 13 245 + 1 000 = 14 245.
        Danpu::typeKeys(QStringLiteral("1000"));
        Danpu::tab();
        EXPECT_EQ(p.amount("PULLA2B"), Decimal(1000));
        EXPECT_EQ(p.amount("PULLA13B"), Decimal(14245));
    });
    // Done ahead of the ASSERTs below: a failing one returns from the test, and the log path would
    // stay pointed into this test's folder.
    setErrorLogPath(QString());
    for (const auto& c : p.user.boxes.calls())
        std::printf("said: %s: %s\n", qPrintable(c.title), qPrintable(c.text));
    // Exactly one box: the refusal was said once, and the 1000 typed after it was taken without a
    // word. The size must be asserted before front is used.
    ASSERT_EQ(p.user.boxes.calls().size(), 1);
    const auto& said = p.user.boxes.calls().front();
    EXPECT_EQ(said.title, QStringLiteral("PŘÍLIŠ VELKÁ HODNOTA"));
    EXPECT_EQ(said.text, QStringLiteral("Hodnotu 9 999 999 999 nelze přijmout: vypočtený řádek 13 (PULLA13B) by s ní "
                                        "byl 10 000 013 244, do pole se vejde nejvýše 9 999 999 999. Nic nebylo uloženo."));
    EXPECT_FALSE(said.text.contains(QStringLiteral("Metoda"))) << "the method and the line go to the log alone";
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray entry = f.readAll();
    EXPECT_TRUE(entry.contains("PULLA13B")) << entry.constData();
    EXPECT_TRUE(entry.contains("txtpulla2b.Valid")) << entry.constData();
}

}  // namespace
