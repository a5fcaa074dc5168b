#include "dbf/collation.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

using namespace veld::dbf;

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

struct OrderCase {
    const char* a;
    const char* b;
    int expected;  // sign of compare(a, b)
};

}  // namespace

TEST(Collation, CzechOrder)
{
    const OrderCase cases[] = {
        {"h", "ch", -1},     {"hz", "ch", -1},     {"ch", "i", -1},     {"c", "č", -1},
        {"cz", "č", -1},     {"č", "d", -1},       {"r", "ř", -1},      {"rz", "ř", -1},
        {"s", "š", -1},      {"z", "ž", -1},       {"chata", "ikona", -1}, {"hrad", "chata", -1},
        {"a", "á", -1},      {"á", "b", -1},       {"a", "A", -1},      {"A", "b", -1},
        {"Novák", "NOVÁK", -1}, {"Novak", "Novák", -1}, {"abc", "abc", 0}, {"ab", "abc", -1},
        {"", "a", -1},       {"a b", "ab", -1},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(compareText(a, b, Collation::Czech)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(compareText(b, a, Collation::Czech)), -c.expected) << c.b << " vs " << c.a;
        // The sort key orders exactly as the comparison does.
        const int keyOrder = sign(sortKey(a, Collation::Czech).compare(sortKey(b, Collation::Czech)));
        EXPECT_EQ(keyOrder, c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Collation, MachineOrderIsCodePointOrder)
{
    const OrderCase cases[] = {
        {"B", "a", -1}, {"z", "č", -1}, {"ch", "h", -1}, {"Č", "č", -1}, {"ab", "abc", -1}, {"", "", 0},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(compareText(a, b, Collation::Machine)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(sortKey(a, Collation::Machine).compare(sortKey(b, Collation::Machine))), c.expected);
    }
    // U+FFFD lies below any character beyond the BMP in code point order, though
    // its UTF-16 unit is above the surrogates.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    EXPECT_LT(compareText(QStringLiteral("\uFFFD"), astral, Collation::Machine), 0);
    EXPECT_LT(sortKey(QStringLiteral("\uFFFD"), Collation::Machine).compare(sortKey(astral, Collation::Machine)), 0);
}

TEST(Collation, SortingWordsTheCzechWay)
{
    QStringList words = {QStringLiteral("ikona"), QStringLiteral("chata"), QStringLiteral("hrad"),
                         QStringLiteral("čaj"), QStringLiteral("cukr"), QStringLiteral("dům"),
                         QStringLiteral("řeka"), QStringLiteral("ruka"), QStringLiteral("Adam")};
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return compareText(a, b, Collation::Czech) < 0; });
    EXPECT_EQ(words.join(u' '), QStringLiteral("Adam cukr čaj dům hrad chata ikona ruka řeka"));
}

TEST(Collation, EqualityIsThePrefixRule)
{
    struct Case {
        const char* left;
        const char* right;
        bool notExact;
        bool exact;
    };
    const Case cases[] = {
        {"ABCD", "AB", true, false}, {"AB", "ABCD", false, false}, {"ABC", "", true, false},
        {"", "", true, true},        {"AB ", "AB", true, true},     {"AB", "AB ", false, true},
        {"AB", "AB", true, true},    {"ab", "AB", false, false},    {"", "A", false, false},
        {"čaj", "ča", true, false},  {"AB  ", "AB ", true, true},   {" AB", "AB", false, false},
        {"  ", "", true, true},      {"", "   ", false, true},      {"abc", "ab ", false, false},
    };
    for (const auto& c : cases) {
        const QString l = QString::fromUtf8(c.left), r = QString::fromUtf8(c.right);
        EXPECT_EQ(textEquals(l, r, false), c.notExact) << '"' << c.left << "\" = \"" << c.right << '"';
        EXPECT_EQ(textEquals(l, r, true), c.exact) << '"' << c.left << "\" = \"" << c.right << "\" exact";
    }
}

TEST(Collation, OrderingFollowsTheEqualityRule)
{
    const CompareSettings loose{false, Collation::Czech};
    const CompareSettings exact{true, Collation::Czech};
    EXPECT_EQ(orderTexts(u"ABCD", u"AB", loose), 0);
    EXPECT_GT(orderTexts(u"ABCD", u"AB", exact), 0);
    EXPECT_LT(orderTexts(u"AB", u"ABCD", loose), 0);
    EXPECT_EQ(orderTexts(u"AB  ", u"AB", exact), 0);
    EXPECT_EQ(orderTexts(u"xyz", u"", loose), 0);
    EXPECT_LT(orderTexts(u"hrad", u"chata", loose), 0);
    EXPECT_GT(orderTexts(u"hrad", u"chata", CompareSettings{false, Collation::Machine}), 0);
}

TEST(Collation, PrefixSeekFindsTheRunOfMatchingKeys)
{
    const QStringList words = {
        QStringLiteral("NOVÁK     "), QStringLiteral("Novák     "), QStringLiteral("nováček   "),
        QStringLiteral("NOVOTNÝ   "), QStringLiteral("NOV       "), QStringLiteral("nov       "),
        QStringLiteral("NOVA      "), QStringLiteral("cukr      "), QStringLiteral("čaj       "),
        QStringLiteral("chata     "), QStringLiteral("hrad      "), QStringLiteral("hz        "),
        QStringLiteral("cz        "), QStringLiteral("ca        "), QStringLiteral("c         "),
        QStringLiteral("Adam      "), QStringLiteral("ADAM      "), QStringLiteral("ikona     "),
        QStringLiteral("ch        "), QStringLiteral("Ch        "), QStringLiteral("NOVÝ      "),
    };
    const QStringList prefixes = {QStringLiteral("NOV"),  QStringLiteral("nov"), QStringLiteral("Nová"),
                                  QStringLiteral("c"),    QStringLiteral("č"),   QStringLiteral("ch"),
                                  QStringLiteral("h"),    QStringLiteral("ADAM"), QStringLiteral("NOV "),
                                  QStringLiteral(""),     QStringLiteral("x"),   QStringLiteral("NOVÝ")};
    for (Collation coll : {Collation::Czech, Collation::Machine}) {
        std::vector<std::pair<QByteArray, QString>> index;
        for (const QString& w : words)
            index.emplace_back(sortKey(w, coll), w);
        std::sort(index.begin(), index.end());
        for (const QString& p : prefixes) {
            const QByteArray seek = prefixSortKey(p, coll);
            auto first = std::lower_bound(index.begin(), index.end(), seek,
                                          [](const auto& e, const QByteArray& k) { return e.first < k; });
            // Matches: one run starting at the lower bound.
            auto it = first;
            while (it != index.end() && textStartsWith(it->second, p, coll))
                ++it;
            for (auto rest = it; rest != index.end(); ++rest)
                EXPECT_FALSE(textStartsWith(rest->second, p, coll)) << rest->second.toStdString() << " / " << p.toStdString();
            for (auto before = index.begin(); before != first; ++before)
                EXPECT_FALSE(textStartsWith(before->second, p, coll)) << before->second.toStdString() << " / " << p.toStdString();
            if (coll == Collation::Czech && p == u"NOV") {
                EXPECT_EQ(it - first, 8);  // every case and accent variant, NOVOTNÝ too
            }
            if (coll == Collation::Czech && p == u"c") {
                EXPECT_EQ(it - first, 4);  // c, ca, cukr, cz; not ch, chata, čaj
            }
            if (coll == Collation::Machine && p == u"NOV") {
                EXPECT_EQ(it - first, 5);  // NOV, NOVA, NOVOTNÝ, NOVÝ, NOVÁK
            }
        }
    }
}

TEST(Collation, StartsWithUnderCzechRules)
{
    struct Case {
        const char* text;
        const char* prefix;
        bool czech;
        bool machine;
    };
    const Case cases[] = {
        {"Novák", "nov", true, false}, {"NOVÁK", "Nova", true, false}, {"Novák", "Nov", true, true},
        {"chata", "c", false, true},   {"chata", "ch", true, true},    {"cukr", "c", true, true},
        {"čaj", "c", false, false},    {"čaj", "Č", true, false},      {"abc", "", true, true},
        {"ab", "abc", false, false},   {"a b", "ab", false, false},    {"hrad", "h", true, true},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf8(c.text), p = QString::fromUtf8(c.prefix);
        EXPECT_EQ(textStartsWith(t, p, Collation::Czech), c.czech) << c.text << " / " << c.prefix;
        EXPECT_EQ(textStartsWith(t, p, Collation::Machine), c.machine) << c.text << " / " << c.prefix;
    }
}

TEST(Collation, LongTextsGetWholeKeys)
{
    const QString a = QString(500, u'ž') + u'a';
    const QString b = QString(500, u'ž') + u'b';
    EXPECT_LT(sortKey(a, Collation::Czech), sortKey(b, Collation::Czech));
    EXPECT_LT(compareText(a, b, Collation::Czech), 0);
}
