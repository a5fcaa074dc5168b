// The field tables of attachments no. 1 and no. 2: every bound field exists in
// the attachment's table, every page has boxes and its first field, and each
// page's leave actions are the ones the line rules answer to.
#include "core/dpril1/form.h"
#include "core/dpril2/form.h"
#include "core/schema/layouts.h"

#include <QSet>
#include <algorithm>
#include <tuple>
#include <gtest/gtest.h>

using namespace veld::core;
using taxform::BoxKind;
using taxform::FormBox;
using taxform::FormPage;

namespace {

namespace dpril1 {
// Wraps the form's boxes in a plain function so that the table of attachments can hold a pointer
// to it. The full veld::core:: path is needed because this local dpril1 hides the namespace of the
// same name.
const std::vector<FormBox>& boxes() { return veld::core::dpril1::form().boxes; }
const std::vector<FormPage>& pages() { return veld::core::dpril1::form().pages; }
}  // namespace dpril1
namespace dpril2 {
const std::vector<FormBox>& boxes() { return veld::core::dpril2::form().boxes; }
const std::vector<FormPage>& pages() { return veld::core::dpril2::form().pages; }
}  // namespace dpril2

// What the tests expect of one attachment, so that the same loops can check both. The boxes and
// pages are fetched through functions when a test needs them.
struct Attachment {
    const char* table;
    const std::vector<FormBox>& (*boxes)();
    const std::vector<FormPage>& (*pages)();
    size_t pageCount;
    // A step named by a box but absent from this list fails the test, so a new leave action has to
    // be added here as well.
    QStringList actions;  // every leave action the table may name
};

std::vector<Attachment> attachments()
{
    return {
        {"17D_PRIL1", dpril1::boxes, dpril1::pages, 6, {"d104", "d113", "b_prijem", "b_vydej"}},
        {"17D_PRIL2", dpril2::boxes, dpril2::pages, 2,
         {"d207", "d210", "d213", "d_3_4:1", "d_3_4:2", "d_3_4:3", "d_3_4:4"}},
    };
}

// Ties the boxes to the database layout: a misspelt binding shows up here and not when the page is
// opened. The binding has to be a bare field name, without a table in front of it.
TEST(DprilFieldTable, EveryBoundFieldExistsInItsTable)
{
    for (const Attachment& a : attachments()) {
        const schema::TableLayout& layout = schema::tableLayout(QString::fromLatin1(a.table));
        for (const FormBox& b : a.boxes()) {
            // Headings are just text on the page and have no field to look up.
            if (b.kind == BoxKind::Heading)
                continue;
            EXPECT_FALSE(b.binding.contains(QLatin1Char('.'))) << b.binding.toStdString();
            EXPECT_GE(layout.fieldIndex(b.binding), 0) << a.table << " " << b.binding.toStdString();
        }
    }
}

TEST(DprilFieldTable, PagesFirstFieldsAndActions)
{
    for (const Attachment& a : attachments()) {
        ASSERT_EQ(a.pages().size(), a.pageCount) << a.table;
        // Pages are numbered from 1, so the vector has one more element than there are pages and
        // element 0 is not checked.
        std::vector<int> perPage(a.pageCount + 1, 0);
        QSet<QString> bindings;
        for (const FormBox& b : a.boxes()) {
            // Has to stop the test, not merely report, because the page number is used as an index
            // right after it. A negative page is caught too, as it turns into a huge size_t.
            ASSERT_LE(size_t(b.page), a.pageCount) << a.table;
            // Counted before headings are skipped, so a heading is enough to make a page count as
            // having boxes.
            ++perPage[size_t(b.page)];
            if (b.kind == BoxKind::Heading)
                continue;
            // Compared in lower case, because the tables mix spellings such as d101 and B2_2; two
            // bindings that differ only in case would be the same field.
            EXPECT_FALSE(bindings.contains(b.binding.toLower())) << "twice: " << b.binding.toStdString();
            bindings.insert(b.binding.toLower());
            for (const QString& action : b.leave)
                EXPECT_TRUE(a.actions.contains(action)) << b.binding.toStdString() << " " << action.toStdString();
        }
        for (size_t p = 1; p <= a.pageCount; ++p)
            EXPECT_GT(perPage[p], 0) << a.table << " page " << p;
        for (const FormPage& p : a.pages()) {
            EXPECT_EQ(p.table, QString::fromLatin1(a.table).endsWith('1') ? "_d_pril1" : "_d_pril2");
            // The first field is looked up in lower case too, so its spelling may differ from that
            // of the box.
            EXPECT_TRUE(bindings.contains(p.firstField.toLower())) << p.firstField.toStdString();
        }
    }
}

// The boxes whose leave runs a line, worked out from the attachments' pages.
TEST(DprilFieldTable, LeaveActionsOfTheLineBoxes)
{
    // All thirteen boxes with a leave action are listed here, matching the total given for this
    // attachment below.
    const std::vector<std::pair<QString, QString>> expected1 = {
        {"d101", "d104"}, {"d102", "d104"}, {"d107", "d113"}, {"d108", "d113"}, {"d109", "d113"},
        {"d110", "d113"}, {"d112", "d113"}, {"B2_2", "b_prijem"}, {"B3_2", "b_prijem"}, {"B4_2", "b_prijem"},
        {"B2_3", "b_vydej"}, {"B3_3", "b_vydej"}, {"B4_3", "b_vydej"},
    };
    // Names twelve of the sixteen boxes. For the § 10 rows it lists the first and the last, and
    // the remaining four boxes are covered by the total alone. D207 itself leads to d210, which is
    // how the result of the first step reaches the second.
    const std::vector<std::pair<QString, QString>> expected2 = {
        {"D205", "d207"}, {"D201a", "d207"}, {"D206", "d207"}, {"D207", "d210"}, {"D208", "d210"},
        {"D209", "d210"}, {"D_3_21", "d_3_4:1"}, {"D_3_31", "d_3_4:1"}, {"D_3_24", "d_3_4:4"},
        {"D_3_34", "d_3_4:4"}, {"D211", "d213"}, {"D212", "d213"},
    };
    // The total catches an action on a box that is not listed, while the inner loop catches a
    // listed box with a missing or different action.
    for (const auto& [boxes, expected, total] :
         {std::tuple{&dpril1::boxes, expected1, size_t(13)}, std::tuple{&dpril2::boxes, expected2, size_t(16)}}) {
        size_t withLeave = 0;
        for (const FormBox& b : boxes())
            withLeave += b.leave.isEmpty() ? 0 : 1;
        EXPECT_EQ(withLeave, total);
        for (const auto& [binding, action] : expected) {
            const QString wanted = binding;  // clang 14 cannot capture a structured binding
            const auto it = std::find_if(boxes().begin(), boxes().end(),
                                         [&](const FormBox& b) { return b.binding == wanted; });
            // Stops the test when the box is missing, since the next check reads through the
            // iterator.
            ASSERT_NE(it, boxes().end()) << binding.toStdString();
            // Compares the whole list, so a second action on the same box fails as well.
            EXPECT_EQ(it->leave, QStringList{action}) << binding.toStdString();
        }
    }
}

TEST(DprilFieldTable, MasksAndLengths)
{
    // Looks a box up by its exact spelling, upper and lower case included, and returns a copy so
    // that a single member can be checked on the spot.
    auto find = [](const std::vector<FormBox>& boxes, const char* binding) {
        return *std::find_if(boxes.begin(), boxes.end(), [&](const FormBox& b) { return b.binding == binding; });
    };
    EXPECT_EQ(find(dpril1::boxes(), "d101").mask, "9999999999");
    EXPECT_EQ(find(dpril1::boxes(), "c_nace3").mask, "999999");
    EXPECT_EQ(find(dpril1::boxes(), "b2").maxLength, 40);
    EXPECT_EQ(find(dpril1::boxes(), "H14").mask, "999");
    EXPECT_EQ(find(dpril1::boxes(), "G24").mask, "99");
    EXPECT_EQ(find(dpril1::boxes(), "I1").mask, QString(14, QLatin1Char('X')));
    EXPECT_EQ(find(dpril1::boxes(), "ju").kind, BoxKind::Check);
    EXPECT_EQ(find(dpril2::boxes(), "D_3_51").mask, "!");
    EXPECT_EQ(find(dpril2::boxes(), "ROZHKATU").maxLength, 20);
    EXPECT_EQ(find(dpril2::boxes(), "PROCLIM").kind, BoxKind::Check);
}

}  // namespace
