#include "ui/framework/inputmask.h"

#include <gtest/gtest.h>

using veld::dbf::Decimal;
using veld::ui::InputMask;

namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }

struct AcceptCase {
    const char* mask;
    int pos;
    char16_t ch;
    std::optional<char16_t> stored;
};

TEST(InputMask, WhatEachPositionAccepts)
{
    const AcceptCase cases[] = {
        {"999.999", 0, u'7', u'7'},
        {"999.999", 0, u'a', std::nullopt},
        {"999.999", 0, u'-', std::nullopt},  // text mask: digits only
        {"999.999", 3, u'7', std::nullopt},  // the literal
        {"##", 1, u' ', u' '},
        {"##", 1, u'-', u'-'},
        {"AA", 0, u'č', u'č'},
        {"AA", 0, u'1', std::nullopt},
        {"NN", 0, u'1', u'1'},
        {"NN", 0, u'-', std::nullopt},
        {"XXXXXXXXXX", 9, u'%', u'%'},
        {"!!!", 2, u'ř', u'Ř'},
        {"!!!", 0, u'a', u'A'},
        {"Y", 0, u'n', u'N'},
        {"Y", 0, u'x', std::nullopt},
        {"L", 0, u't', u'T'},
    };
    for (const auto& c : cases) {
        InputMask m(QString::fromLatin1(c.mask));
        const auto got = m.accept(c.pos, QChar(c.ch));
        SCOPED_TRACE(std::string(c.mask) + " pos " + std::to_string(c.pos));
        ASSERT_EQ(got.has_value(), c.stored.has_value());
        if (got) {
            EXPECT_EQ(got->unicode(), *c.stored);
        }
    }
}

TEST(InputMask, NumberMaskTakesASignOnlyLeftOfThePoint)
{
    InputMask m(QStringLiteral("999.99"), InputMask::Kind::Number);
    EXPECT_TRUE(m.accept(0, u'-'));
    EXPECT_FALSE(m.accept(4, u'-'));
    EXPECT_FALSE(m.isEditable(3));
    EXPECT_EQ(m.integerPositions(), 3);
    EXPECT_EQ(m.decimals(), 2);
}

TEST(InputMask, TypingSkipsLiteralsAndStopsAtTheEnd)
{
    InputMask m(QStringLiteral("999.999"));
    QString text = m.blankText();
    EXPECT_EQ(text, QStringLiteral("   .   "));
    int cursor = 0;
    for (QChar c : QStringLiteral("123")) {
        auto e = m.type(text, cursor, c);
        ASSERT_TRUE(e.accepted);
        text = e.text;
        cursor = e.cursor;
    }
    EXPECT_EQ(text, QStringLiteral("123.   "));
    EXPECT_EQ(cursor, 4);  // stepped over the separator
    auto refused = m.type(text, cursor, u'x');
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.text, text);
    for (QChar c : QStringLiteral("456"))
        text = m.type(text, m.nextEditable(int(text.indexOf(u' '))), c).text;
    EXPECT_EQ(text, QStringLiteral("123.456"));
    EXPECT_FALSE(m.type(text, 7, u'1').accepted);
}

// In a date mask a typed separator ends the part being typed; right after
// the same separator it is taken as typed over it. A text mask refuses it.
TEST(InputMask, SeparatorsTypedIntoADate)
{
    const InputMask date(QStringLiteral("99.99.9999"), InputMask::Kind::Date);
    const std::pair<const char*, const char*> cases[] = {
        {"15.03.2017", "15.03.2017"},
        {"15032017", "15.03.2017"},
        {"1.2.17", "1 .2 .17  "},
        {"01.01.15", "01.01.15  "},
    };
    for (const auto& [typed, shown] : cases) {
        QString text = date.blankText();
        int cursor = 0;
        for (const QChar c : QString::fromLatin1(typed)) {
            const auto e = date.type(text, cursor, c);
            text = e.text;
            cursor = e.cursor;
        }
        EXPECT_EQ(text, QString::fromLatin1(shown)) << typed;
    }
    // Over a date each part is typed anew.
    const std::pair<const char*, const char*> over[] = {
        {"310217", "31.02.17  "},
        {"16", "16.03.2017"},
        {"1.4.", "1 .4 .2017"},
    };
    for (const auto& [typed, shown] : over) {
        QString text = QStringLiteral("15.03.2017");
        int cursor = 0;
        for (const QChar c : QString::fromLatin1(typed)) {
            const auto e = date.type(text, cursor, c);
            text = e.text;
            cursor = e.cursor;
        }
        EXPECT_EQ(text, QString::fromLatin1(shown)) << typed;
    }
    EXPECT_FALSE(date.type(QStringLiteral("15.03.2017"), 10, u'.').accepted);
    EXPECT_FALSE(InputMask(QStringLiteral("99.99.9999")).type(QStringLiteral("1 .  .    "), 1, u'.').accepted);
}

// Where typing goes on: after the last character typed.
TEST(InputMask, EndOfWhatWasTyped)
{
    const InputMask date(QStringLiteral("99.99.9999"), InputMask::Kind::Date);
    EXPECT_EQ(date.typedEnd(QStringLiteral("  .  .    ")), 0);
    EXPECT_EQ(date.typedEnd(QStringLiteral("1 .  .    ")), 1);
    EXPECT_EQ(date.typedEnd(QStringLiteral("15.03.    ")), 6);
    EXPECT_EQ(date.typedEnd(QStringLiteral("15.03.2017")), 10);
    EXPECT_EQ(InputMask(QStringLiteral("!!-999")).typedEnd(QStringLiteral("AB-   ")), 3);
}

TEST(InputMask, BackspaceAndDeleteShiftWithinTheirRun)
{
    InputMask m(QStringLiteral("999.999"));
    auto b = m.backspace(QStringLiteral("123.456"), 4);  // cursor after the dot
    EXPECT_EQ(b.text, QStringLiteral("12 .456"));
    EXPECT_EQ(b.cursor, 2);
    auto d = m.del(QStringLiteral("123.456"), 4);
    EXPECT_EQ(d.text, QStringLiteral("123.56 "));
    EXPECT_EQ(d.cursor, 4);
    auto d0 = m.del(QStringLiteral("123.456"), 0);
    EXPECT_EQ(d0.text, QStringLiteral("23 .456"));
    EXPECT_EQ(m.clear(QStringLiteral("123.456"), 2, 6), QStringLiteral("12 .  6"));
    EXPECT_FALSE(m.backspace(QStringLiteral("123.456"), 0).accepted);
}

TEST(InputMask, CapitalsAndTextFormatting)
{
    InputMask m(QStringLiteral("!!-999"));
    EXPECT_EQ(m.formatText(QStringLiteral("ab-12")), QStringLiteral("AB-12 "));
    EXPECT_EQ(m.formatText(QStringLiteral("abx123")), QStringLiteral("AB-123"));
    EXPECT_EQ(m.formatText(QString()), QStringLiteral("  -   "));
}

struct NumberCase {
    const char* mask;
    const char* value;
    const char* shown;
};

TEST(InputMask, NumbersShownWithTheDecimalComma)
{
    const NumberCase cases[] = {
        {"999.999", "12.5", " 12,500"},
        {"999.999", "0", "  0,000"},
        {"999.999", "-1.0005", " -1,001"},  // half away from zero
        {"999.999", "-0.0001", "  0,000"},  // no minus on a shown zero
        {"999.999", "999.999", "999,999"},
        {"999.999", "1000", "***,***"},
        {"999.999", "-100", "***,***"},     // no room for the sign
        {"99", "7", " 7"},
        {"99", "7.5", " 8"},
        {"9999999999", "0", "         0"},
        {"9,999,999", "1234567", "1 234 567"},
        {"9,999,999", "4567", "    4 567"},
        {"999.99", "-12.345", "-12,35"},
    };
    for (const auto& c : cases) {
        InputMask m(QString::fromLatin1(c.mask), InputMask::Kind::Number);
        EXPECT_EQ(m.formatNumber(dec(c.value)), QString::fromLatin1(c.shown))
            << c.mask << " " << c.value;
    }
}

TEST(InputMask, NumbersTakenBack)
{
    InputMask m(QStringLiteral("9,999.99"), InputMask::Kind::Number);
    struct {
        const char* shown;
        std::optional<const char*> value;
    } cases[] = {
        {"1 234,50", "1234.50"},
        {"   12,5 ", "12.50"},
        {"12      ", "12.00"},
        {"-1 2 ,  ", "-12.00"},  // digits typed apart close up
        {"        ", "0.00"},
        {"12.25", "12.25"},      // a point typed instead of the comma
        {"1,2,3", std::nullopt},
        {"1-2", std::nullopt},
        {"****,**", std::nullopt},
        {"1,234", std::nullopt},  // more decimals than the mask has
    };
    for (const auto& c : cases) {
        const auto got = m.parseNumber(QString::fromLatin1(c.shown));
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.shown;
        if (got) {
            EXPECT_EQ(*got, dec(*c.value)) << c.shown;
            EXPECT_EQ(got->scale(), 2);
        }
    }
}

TEST(InputMask, NumberEntryJumpsToTheDecimalsOnTheCommaKey)
{
    InputMask m(QStringLiteral("999.99"), InputMask::Kind::Number);
    QString text = m.blankText();
    int cursor = 0;
    for (QChar c : QStringLiteral("4,5")) {
        auto e = m.type(text, cursor, c);
        ASSERT_TRUE(e.accepted) << c.toLatin1();
        text = e.text;
        cursor = e.cursor;
    }
    EXPECT_EQ(text, QStringLiteral("4  ,5 "));
    EXPECT_EQ(*m.parseNumber(text), dec("4.50"));
    EXPECT_EQ(m.formatNumber(*m.parseNumber(text)), QStringLiteral("  4,50"));
    InputMask noPoint(QStringLiteral("99"), InputMask::Kind::Number);
    EXPECT_FALSE(noPoint.type(QStringLiteral("  "), 0, u',').accepted);
}

}  // namespace
