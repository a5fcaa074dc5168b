// The field table of the personal return: every row reads, every action names
// something that runs, every page has its boxes.
#include "core/dan/form.h"
#include "core/dan/lines.h"
#include "core/schema/layouts.h"
#include "taxform_support.h"

#include "dbf/error.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace veld::core::dan;
using namespace veld::core::taxform;
using veld::core::MemoryRecord;
using veld::core::test::runCall;

const std::vector<FormBox>& danBoxes() { return form().boxes; }
const std::vector<FormPage>& danPages() { return form().pages; }
namespace schema = veld::core::schema;

namespace {

TEST(DanFieldTable, EveryBoundFieldExistsInItsTable)
{
    for (const FormBox& b : danBoxes()) {
        if (b.kind == BoxKind::Heading)
            continue;
        // The prefix of the binding picks the table, and the part after the last dot is the field
        // looked up in it. Headings are skipped because they need no field.
        const QString table = b.binding.startsWith(QLatin1String("_d_pril2."))
                                  ? QStringLiteral("17D_PRIL2") : QStringLiteral("17DAN");
        EXPECT_GE(schema::tableLayout(table).fieldIndex(b.binding.section(QLatin1Char('.'), -1)), 0)
            << b.binding.toStdString();
    }
}

TEST(DanFieldTable, ActionsAreKnown)
{
    EXPECT_TRUE(form().unknownCalls().isEmpty()) << form().unknownCalls().join("\n").toStdString();
    for (const FormBox& b : danBoxes())
        if (!b.enter.isEmpty()) {
            // Each action gets a fresh, empty record, so it has to cope with missing values and
            // cannot lean on what an earlier action wrote.
            MemoryRecord r;
            EXPECT_NO_THROW(runCall(form(), b.enter, r)) << b.enter.toStdString();
        }
}

TEST(DanFieldTable, PagesAndFirstFields)
{
    ASSERT_EQ(danPages().size(), 10u);
    // Eleven counters let the pages 1 to 10 serve as indexes directly; slot 0 is left out of the
    // check below. The assertion in the loop keeps a larger page number from writing past the end.
    std::vector<int> perPage(11, 0);
    QSet<QString> bindings;
    for (const FormBox& b : danBoxes()) {
        ASSERT_LE(b.page, 10);
        ++perPage[size_t(b.page)];
        if (!b.binding.isEmpty()) {
            EXPECT_FALSE(bindings.contains(b.binding)) << "twice: " << b.binding.toStdString();
            bindings.insert(b.binding);
        }
    }
    for (int p = 1; p <= 10; ++p)
        EXPECT_GT(perPage[size_t(p)], 0) << p;
    for (const FormPage& p : danPages())
        if (!p.firstField.isEmpty()) {
            // The first field has to be bound by some box, though this does not check that the box
            // is on the same page.
            EXPECT_TRUE(bindings.contains(p.firstField)) << p.firstField.toStdString();
        }
    // ten pages of boxes: the children's table alone has 4 x 9 boxes
    EXPECT_EQ(std::count_if(danBoxes().begin(), danBoxes().end(),
                            [](const FormBox& b) { return b.page == 7 && b.binding.startsWith("t_1_"); }),
              4 * 9 + 6);
}

TEST(DanFieldTable, EveryRegionalTaxOfficeCanBeChosen)
{
    const auto box = std::find_if(danBoxes().begin(), danBoxes().end(),
                                  [](const FormBox& b) { return b.binding == QLatin1String("d1a"); });
    ASSERT_NE(box, danBoxes().end());
    QStringList codes;
    // A choice is the code, a space and the name, so "464 ZLÍNSKÝ KRAJ" gives 464.
    for (const QString& choice : box->choices)
        codes << choice.section(QLatin1Char(' '), 0, 0);
    QStringList all;
    for (int code = 451; code <= 464; ++code)
        all << QString::number(code);
    // Comparing whole lists also catches a wrong order, a duplicate or an extra code, not just a
    // missing one of the 14.
    EXPECT_EQ(codes, all);
    EXPECT_EQ(box->choices.last(), QString::fromUtf8("464 ZLÍNSKÝ KRAJ"));
}

TEST(DanFieldTable, LeaveActionsRunThroughOneEntry)
{
    MemoryRecord r{{"D39", veld::dbf::Value(10000)}, {"D47_2", veld::dbf::Value(150)}, {"D46_1", veld::dbf::Value(6)}};
    // The first call has to return exactly one entry. The second returns none and writes into the
    // record instead: 6 in D46_1 gives 2010 in D46_2, which is 6 x 335.
    EXPECT_EQ(runCall(form(), "d53:d47_2", r, "d47_2").size(), 1u);
    EXPECT_TRUE(runCall(form(), "month", r, "d46_1").empty());
    EXPECT_EQ(amount(r, "D46_2").toInt64(), 2010);
}

TEST(DanFieldTable, BadRowsNameTheirLine)
{
    try {
        parseFormBoxes("page\tkind\tbinding\tcaption\n1\ttext\td1\tx\n2\tnope\td2\t\n");
        FAIL();
    } catch (const veld::dbf::Error& e) {
        EXPECT_TRUE(e.message().contains("řádek 3")) << e.message().toStdString();
    }
}

}  // namespace
