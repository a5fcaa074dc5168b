/*
 * Pins how typed text becomes dates and decimals and how these are shown again, mostly through
 * tables of inputs and expected results. Text that is no date gives an invalid QDate and text that
 * is no number gives an empty optional, so neither throws; only a number with too many digits
 * raises an error. Two-digit years go through one century rule, which the date parser shares and
 * which an optional latest year shifts. The formatting tests also read dates back, tying both
 * directions together.
 */
#include "core/textrules.h"
#include "dbf/error.h"

#include <gtest/gtest.h>

using namespace veld::core;
using veld::dbf::Decimal;

TEST(TextRules, CenturyOfTwoDigitYears)
{
    // Without a latest year the window runs from 1954 to 2053, so 53 and 54 sit on either side of
    // the turn.
    const std::pair<int, int> cases[] = {{0, 2000}, {17, 2017}, {53, 2053}, {54, 1954}, {99, 1999}};
    for (const auto& [yy, year] : cases)
        EXPECT_EQ(expandTwoDigitYear(yy), year) << yy;
}

// A date of birth in a 2017 return lies no later than 2017.
TEST(TextRules, CenturyOfTwoDigitBirthYears)
{
    // The latest year moves the turn: 17 is still 2017, but 18 would be 2018, past the limit, and
    // so becomes 1918. 53 gives 1953 here and 2053 without the limit.
    const std::pair<int, int> cases[] = {{0, 2000}, {17, 2017}, {18, 1918}, {50, 1950}, {53, 1953}, {99, 1999}};
    for (const auto& [yy, year] : cases)
        EXPECT_EQ(expandTwoDigitYear(yy, 2017), year) << yy;
    EXPECT_EQ(parseShortDate(u"12.04.50", 2017), QDate(1950, 4, 12));
    EXPECT_EQ(parseShortDate(u"12.04.1950", 2017), QDate(1950, 4, 12));
    EXPECT_EQ(parseShortDate(u"01.01.16", 2017), QDate(2016, 1, 1));
    EXPECT_EQ(parseShortDate(u"01.01.2050", 2017), QDate(2050, 1, 1)) << "four digits are taken as typed";
}

TEST(TextRules, ParsesShortAndLongDates)
{
    // Day and month take one or two digits and may have blanks around them; the year takes exactly
    // two or four. A mask left blank counts as no date.
    const std::pair<const char16_t*, QDate> cases[] = {
        {u"31.12.17", QDate(2017, 12, 31)},
        {u"01.01.00", QDate(2000, 1, 1)},
        {u"15.06.53", QDate(2053, 6, 15)},
        {u"15.06.54", QDate(1954, 6, 15)},
        {u"28.02.99", QDate(1999, 2, 28)},
        {u"29.02.2016", QDate(2016, 2, 29)},
        {u"01.04.1953", QDate(1953, 4, 1)},
        {u"1.2.17", QDate(2017, 2, 1)},
        {u" 1. 2.17 ", QDate(2017, 2, 1)},
        {u"29.02.17", QDate()},    // no such day
        {u"31.04.2017", QDate()},  // no such day
        {u"00.01.17", QDate()},
        {u"01.13.17", QDate()},
        {u"  .  .  ", QDate()},
        {u"  .  .    ", QDate()},
        {u"", QDate()},
        {u"01.02.017", QDate()},  // three-digit year
        {u"01.02.7", QDate()},
        {u"01.02.20171", QDate()},
        {u"01/02/17", QDate()},
        {u"01.02", QDate()},
        {u"01.02.17.", QDate()},
        {u"a1.02.17", QDate()},
        {u"001.02.17", QDate()},
    };
    for (const auto& [text, expected] : cases) {
        QDate got = parseShortDate(text);
        EXPECT_EQ(got.isValid(), expected.isValid()) << QString::fromUtf16(text).toStdString();
        if (expected.isValid()) {
            EXPECT_EQ(got, expected) << QString::fromUtf16(text).toStdString();
        }
    }
}

TEST(TextRules, FormatsDates)
{
    EXPECT_EQ(formatShortDate(QDate(2017, 3, 5)), u"05.03.17"_qs);
    EXPECT_EQ(formatShortDate(QDate(1999, 12, 31)), u"31.12.99"_qs);
    EXPECT_EQ(formatShortDate(QDate(2000, 1, 1)), u"01.01.00"_qs);
    // A null date keeps the dots and the full width, 8 or 10 characters, and the parser reads both
    // blank forms back as invalid.
    EXPECT_EQ(formatShortDate(QDate()), u"  .  .  "_qs);
    EXPECT_EQ(formatLongDate(QDate(2017, 3, 5)), u"05.03.2017"_qs);
    EXPECT_EQ(formatLongDate(QDate(1954, 11, 30)), u"30.11.1954"_qs);
    EXPECT_EQ(formatLongDate(QDate()), u"  .  .    "_qs);
    // what is shown reads back as the same day within the century window
    for (QDate d : {QDate(1954, 1, 1), QDate(1999, 12, 31), QDate(2000, 2, 29), QDate(2053, 12, 31)}) {
        // The first and last days of the window are the edge cases. One day earlier, 31.12.1953
        // would show as 31.12.53 and come back as 2053.
        EXPECT_EQ(parseShortDate(formatShortDate(d)), d);
        EXPECT_EQ(parseShortDate(formatLongDate(d)), d);
    }
}

TEST(TextRules, FormatsNumbersWithDecimalComma)
{
    struct Case {
        Decimal value;
        int decimals;
        bool blanks;
        const char16_t* expected;
    };
    // fromUnits takes the digits and the number of decimal places, so 12345 with 1 is 1234.5.
    // Rounding comes before grouping: 999.95 at no places becomes 1000 and only then gets its
    // blank, "1 000".
    const Case cases[] = {
        {Decimal::fromUnits(12345, 1), 2, true, u"1 234,50"},
        {Decimal::fromUnits(12345, 1), 2, false, u"1234,50"},
        {Decimal::fromUnits(-12345, 1), 2, true, u"-1 234,50"},
        {Decimal(1234567), 0, true, u"1 234 567"},
        {Decimal(123456), 0, true, u"123 456"},
        {Decimal(-123456), 0, true, u"-123 456"},
        {Decimal(999), 2, true, u"999,00"},
        {Decimal(0), 2, true, u"0,00"},
        {Decimal::fromUnits(125, 3), 2, true, u"0,13"},         // half away from zero
        {Decimal::fromUnits(-125, 3), 2, true, u"-0,13"},
        {Decimal::fromUnits(-4, 3), 2, true, u"0,00"},          // no "-0,00"
        {Decimal::fromUnits(1234565, 3), 2, true, u"1 234,57"},
        {Decimal::fromUnits(1234567, 3), -1, true, u"1 234,567"},  // own places
        {Decimal::fromUnits(99995, 2), 0, true, u"1 000"},
        {Decimal(1000000000), 2, true, u"1 000 000 000,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.decimals, c.blanks), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.expected).toStdString();
}

TEST(TextRules, ParsesTypedNumbers)
{
    // Blanks are accepted at the ends and between digits before the separator, but not beside the
    // separator, after the sign or among the decimals. Comma and dot both serve as the decimal
    // separator, once per number, so a dot can't group thousands.
    const std::pair<const char16_t*, std::optional<Decimal>> cases[] = {
        {u"1 234,50", Decimal::fromUnits(123450, 2)},
        {u"1 234.50", Decimal::fromUnits(123450, 2)},
        {u"1234,5", Decimal::fromUnits(12345, 1)},
        {u"-1 234 567", Decimal(-1234567)},
        {u"+7", Decimal(7)},
        {u"  42  ", Decimal(42)},
        {u",5", Decimal::fromUnits(5, 1)},
        {u"5,", Decimal(5)},
        {u"0,00", Decimal::fromUnits(0, 2)},
        {u"1\u00A0234", Decimal(1234)},  // no-break blank between thousands
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u",", std::nullopt},
        {u"-", std::nullopt},
        {u"1,234.5", std::nullopt},  // two separators
        {u"1.234.567", std::nullopt},
        {u"1 ,5", std::nullopt},
        {u"1, 5", std::nullopt},
        {u"1,2 5", std::nullopt},
        {u"- 5", std::nullopt},
        {u"5-", std::nullopt},
        {u"1e3", std::nullopt},
        {u"12a", std::nullopt},
        {u"Kč 5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto got = parseNumber(text);
        EXPECT_EQ(got.has_value(), expected.has_value()) << QString::fromUtf16(text).toStdString();
        // A failed EXPECT doesn't stop the test, so this guard keeps an empty optional from being
        // dereferenced.
        if (got && expected) {
            EXPECT_EQ(*got, *expected) << QString::fromUtf16(text).toStdString();
            // The typed places must survive: "0,00" has to come back with scale 2, not merely as
            // zero.
            EXPECT_EQ(got->scale(), expected->scale()) << QString::fromUtf16(text).toStdString();
        }
    }
}

TEST(TextRules, TooManyDigitsAreAnError)
{
    // These 42 digits are well formed, so an empty result would wrongly say "not a number"; the
    // error kind tells the caller that the value is too large.
    try {
        parseNumber(u"123 456 789 012 345 678 901 234 567 890 123 456 789 000");
        FAIL() << "no error";
    } catch (const veld::dbf::Error& e) {
        EXPECT_EQ(e.kind(), veld::dbf::ErrorKind::ValueTooLarge);
    }
}
