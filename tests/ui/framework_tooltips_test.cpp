#include "ui/framework/tooltips.h"

#include <gtest/gtest.h>

using veld::ui::instructionTip;

TEST(FrameworkToolTips, InstructionTipCutAndWithoutCarriageReturns)
{
    struct {
        QString memo;
        QString tip;
    } cases[] = {
        {QString(123, u'a'), QString(123, u'a')},
        {QString(124, u'b'), QString(120, u'b') + "..."},
        // The carriage returns count for the length, then go.
        {QString(60, u'c') + "\r\n" + QString(62, u'd'), QString(60, u'c') + "\n" + QString(58, u'd') + "..."},
        {"Řádek 1\r\nŘádek 2", "Řádek 1\nŘádek 2"},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(instructionTip(c.memo), c.tip) << c.memo.toStdString();
}
