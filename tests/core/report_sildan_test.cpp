#include "core/report/sildan.h"

#include "core/schema/layouts.h"

#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

using Rows = std::vector<AttachmentRow>;

// Slots of further sheets from a picture: one character per slot, 'x' filled.
std::vector<bool> picture(const std::string& text)
{
    std::vector<bool> filled;
    for (char c : text)
        if (c != ' ')
            filled.push_back(c == 'x');
    return filled;
}

Rows fillers(int from, int to)
{
    Rows rows;
    for (int n = from; n <= to; ++n)
        rows.push_back({n, -1});
    return rows;
}

Rows operator+(Rows a, const Rows& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SildanNumbering, OneSheetOnlyGivesEmptyNumberedRows)
{
    EXPECT_EQ(numberAttachment(PageRun::Attachment1, {}), fillers(1, 11));
    EXPECT_EQ(numberAttachment(PageRun::Attachment2, {}), fillers(12, 24));
}

TEST(SildanNumbering, EmptySlotOnTheSecondSheetAndThreeFullSheets)
{
    // Sheets 2 to 5: slot a of sheet 2 empty, everything else filled.
    const std::vector<bool> filled = picture("-xx xxx xxx xxx");
    Rows page1;
    for (int n = 1; n <= 11; ++n)
        page1.push_back({n, n});  // slot 0 is empty, so vehicle n stands in slot n
    EXPECT_EQ(numberAttachment(PageRun::Attachment1, filled), page1);
    // The vehicle in position 12 (slot 11) is the last of page 1 and the first of page 2.
    EXPECT_EQ(numberAttachment(PageRun::Attachment2, filled), (Rows{{12, 11}} + fillers(13, 24)));
}

TEST(SildanNumbering, TenFullSheetsGoPastTwentyFour)
{
    const std::vector<bool> filled(27, true);  // nine further sheets
    Rows page2;
    for (int n = 12; n <= 27; ++n)
        page2.push_back({n, n - 1});
    EXPECT_EQ(numberAttachment(PageRun::Attachment2, filled), page2);
    Rows page1;
    for (int n = 1; n <= 11; ++n)
        page1.push_back({n, n - 1});
    EXPECT_EQ(numberAttachment(PageRun::Attachment1, filled), page1);
}

TEST(SildanNumbering, PageOneCountsFilledVehiclesPageTwoCountsSlots)
{
    // Gaps do not use numbers on page 1; on page 2 they do.
    const std::vector<bool> filled = picture("x-x --- --x xxx xx- x--");
    Rows page1 = {{1, 0}, {2, 2}, {3, 8}, {4, 9}, {5, 10}, {6, 11}, {7, 12}, {8, 13}, {9, 15}};
    EXPECT_EQ(numberAttachment(PageRun::Attachment1, filled), page1 + fillers(10, 11));
    EXPECT_EQ(numberAttachment(PageRun::Attachment2, filled),
              (Rows{{12, 11}, {13, 12}, {14, 13}, {16, 15}} + fillers(19, 24)));
}

TEST(SildanNumbering, EightEmptySheetsFromPositionTwelveLeavePageTwoEmpty)
{
    std::vector<bool> filled(24, false);
    for (int i = 0; i < 11; ++i)
        filled[size_t(i)] = true;
    EXPECT_EQ(numberAttachment(PageRun::Attachment2, filled), Rows());
    EXPECT_EQ(numberAttachment(PageRun::Attachment2, std::vector<bool>(30, false)), Rows());
    // Seven such sheets still leave position 22 to 24 for filler rows.
    EXPECT_EQ(numberAttachment(PageRun::Attachment2, std::vector<bool>(21, false)), fillers(22, 24));
}

TEST(SildanWorkTable, FieldsAndTheSheetColumnsTheyComeFrom)
{
    const dbf::FieldList& fields = sildanWorkFields();
    ASSERT_EQ(fields.size(), 26u);
    EXPECT_EQ(fields[0].name, QStringLiteral("DRADEK"));
    EXPECT_EQ(fields[0].type, 'N');
    EXPECT_EQ(fields[0].width, 3);
    EXPECT_EQ(fields[1].name, QStringLiteral("D15"));
    EXPECT_EQ(fields[1].width, 9);
    EXPECT_EQ(fields[7].name, QStringLiteral("D19"));
    EXPECT_EQ(fields[7].decimals, 1);
    EXPECT_EQ(fields[25].name, QStringLiteral("D28_31"));

    const std::vector<std::tuple<int, int, const char*>> columns = {
        {1, 0, "d15a"},  {2, 1, "d15ab"}, {4, 2, "d16ca"}, {10, 0, "d21az"}, {11, 1, "d22b1"},
        {12, 2, "d21c1"}, {16, 0, "d21a5"}, {24, 1, "d28b_30"}, {25, 2, "d28c_31"}, {18, 2, "d23c"},
    };
    for (const auto& [field, slot, column] : columns)
        EXPECT_EQ(sheetColumn(field, slot), QString::fromLatin1(column));

    // Every column exists in the sheet table with the work field's type.
    const schema::TableLayout& sheet = schema::tableLayout(u"17SILDAN");
    for (int f = 1; f < 26; ++f) {
        for (int slot = 0; slot < 3; ++slot) {
            const int i = sheet.fieldIndex(sheetColumn(f, slot));
            ASSERT_GE(i, 0) << sheetColumn(f, slot).toStdString();
            EXPECT_EQ(sheet.fields[size_t(i)].type, fields[size_t(f)].type);
            EXPECT_EQ(sheet.fields[size_t(i)].decimals, fields[size_t(f)].decimals);
        }
    }
}

}  // namespace
}  // namespace veld::core::report
