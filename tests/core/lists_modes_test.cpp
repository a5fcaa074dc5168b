// The modes of the multi-purpose list: the firm rule of the price column and
// the order of the columns it moves to the front.
#include "core/lists/listmodes.h"
#include "core/lists/vatcheckhook.h"

#include <gtest/gtest.h>

using namespace veld::core::lists;

TEST(ListModes, KepaIsTheNameWithNothingBehindIt)
{
    const std::pair<const char*, bool> cases[] = {
        {"KEPA", true},           {"KEPA      ", true},    {"KEPA                          ", true},
        {"KEPA s.r.o.", false},   {"KEPAX", false},        {"kepa", false},
        {" KEPA", false},         {"", false},             {"Novák truhlářství", false},
    };
    for (const auto& [firma, kepa] : cases) {
        EXPECT_EQ(isKepa(QString::fromUtf8(firma)), kepa) << firma;
        EXPECT_EQ(priceColumn(isKepa(QString::fromUtf8(firma))), kepa ? 5 : 7) << firma;
    }
}

TEST(ListModes, PrijemVydejMovesEightColumnsToTheFront)
{
    const ListMode& m = listMode(QStringLiteral("PRIJEM_VYDEJ"));
    EXPECT_EQ(columnOrder(m, 14, false), (std::vector<int>{11, 2, 3, 4, 9, 10, 7, 13, 1, 5, 6, 8, 12, 14}));
    EXPECT_EQ(columnOrder(m, 14, true), (std::vector<int>{11, 2, 3, 4, 9, 10, 5, 13, 1, 6, 7, 8, 12, 14}));
    EXPECT_EQ(columnLook(m, 7, false).header, QStringLiteral("Cena"));
    EXPECT_TRUE(columnLook(m, 7, false).editable);
    EXPECT_FALSE(columnLook(m, 5, false).editable);
    EXPECT_EQ(columnLook(m, 5, true).header, QStringLiteral("Cena"));
    EXPECT_TRUE(columnLook(m, 5, true).editable);
    EXPECT_FALSE(columnLook(m, 7, true).editable);
    // Any other mode keeps the field order.
    EXPECT_EQ(columnOrder(listMode(QStringLiteral("VALMORAD")), 4, false), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ListModes, OnlyTheExactNameChoosesAMode)
{
    EXPECT_FALSE(isPlainList(listMode(QStringLiteral("PLATCEDIC"))));
    for (const char* name : {"platcedic", "PLATCEDIC ", "", "PLATCE"})
        EXPECT_TRUE(isPlainList(listMode(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(listModes().size(), 18u);
}

TEST(ListModes, TheVatCheckRunsWhatTheServicesInstalled)
{
    EXPECT_EQ(DICOK(QStringLiteral("CZ1"), false), QStringLiteral("N"));
    QString seen;
    bool quiet = true;
    setDicOkCheck([&](const QString& vat, bool noDisplay) {
        seen = vat;
        quiet = noDisplay;
        return QStringLiteral("A");
    });
    EXPECT_EQ(DICOK(QStringLiteral("CZ25596641"), false), QStringLiteral("A"));
    EXPECT_EQ(seen, QStringLiteral("CZ25596641"));
    EXPECT_FALSE(quiet);
    setDicOkCheck({});
    EXPECT_EQ(DICOK(QStringLiteral("CZ1"), false), QStringLiteral("N"));
}
