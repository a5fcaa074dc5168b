#include "core/tooltip.h"

#include <gtest/gtest.h>

using veld::core::toolTipText;

namespace {

TEST(ToolTip, ShortMemoKeepsItsTextWithoutCarriageReturns)
{
    EXPECT_EQ(toolTipText(QString()), QString());
    EXPECT_EQ(toolTipText(QStringLiteral("Řádek 1\r\nŘádek 2")), QStringLiteral("Řádek 1\nŘádek 2"));
}

TEST(ToolTip, LimitCountsCarriageReturnsBeforeTheyAreRemoved)
{
    // 123 characters stay whole, 124 are cut to 120 and "...".
    const QString exact = QString(121, u'a') + QStringLiteral("\r\n");
    EXPECT_EQ(toolTipText(exact), QString(121, u'a') + u'\n');

    const QString over = QString(60, u'ž') + QStringLiteral("\r\n") + QString(62, u'b');
    ASSERT_EQ(over.size(), 124);
    EXPECT_EQ(toolTipText(over), QString(60, u'ž') + u'\n' + QString(58, u'b') + QStringLiteral("..."));
}

TEST(ToolTip, CutAfterACarriageReturnLeavesFewerCharacters)
{
    // The cut takes 120 characters with five CRs among them; 115 remain before "...".
    QString memo;
    for (int i = 0; i < 5; ++i)
        memo += QString(20, u'c') + u'\r';
    memo += QString(45, u'd');
    ASSERT_EQ(memo.size(), 150);
    const QString tip = toolTipText(memo);
    EXPECT_EQ(tip.size(), 115 + 3);
    EXPECT_TRUE(tip.endsWith(QStringLiteral("ddddd...")));
    EXPECT_FALSE(tip.contains(u'\r'));
}

}  // namespace
