#include "dbf/codepage.h"
#include "dbf/error.h"

#include <QFile>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <variant>

using namespace veld::dbf;

namespace {

// Expected bytes written as runs of ASCII text and single byte values.
QByteArray bytes(std::initializer_list<std::variant<const char*, int>> parts)
{
    QByteArray out;
    for (const auto& p : parts) {
        if (std::holds_alternative<int>(p))
            out.append(char(std::get<int>(p)));
        else
            out.append(std::get<const char*>(p));
    }
    return out;
}

const QString sentence = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
const QString sentenceUpper = QStringLiteral("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY");

struct SentenceCase {
    int codePage;
    QByteArray lower;
    QByteArray upper;
};

const SentenceCase sentenceCases[] = {
    {1250,
     bytes({"P", 0xF8, 0xED, "li", 0x9A, " ", 0x9E, "lu", 0x9D, "ou", 0xE8, "k", 0xFD, " k", 0xF9, 0xF2, " ",
            0xFA, "p", 0xEC, "l ", 0xEF, 0xE1, "belsk", 0xE9, " ", 0xF3, "dy"}),
     bytes({"P", 0xD8, 0xCD, "LI", 0x8A, " ", 0x8E, "LU", 0x8D, "OU", 0xC8, "K", 0xDD, " K", 0xD9, 0xD2, " ",
            0xDA, "P", 0xCC, "L ", 0xCF, 0xC1, "BELSK", 0xC9, " ", 0xD3, "DY"})},
    {852,
     bytes({"P", 0xFD, 0xA1, "li", 0xE7, " ", 0xA7, "lu", 0x9C, "ou", 0x9F, "k", 0xEC, " k", 0x85, 0xE5, " ",
            0xA3, "p", 0xD8, "l ", 0xD4, 0xA0, "belsk", 0x82, " ", 0xA2, "dy"}),
     bytes({"P", 0xFC, 0xD6, "LI", 0xE6, " ", 0xA6, "LU", 0x9B, "OU", 0xAC, "K", 0xED, " K", 0xDE, 0xD5, " ",
            0xE9, "P", 0xB7, "L ", 0xD2, 0xB5, "BELSK", 0x90, " ", 0xE0, "DY"})},
    {895,
     bytes({"P", 0xA9, 0xA1, "li", 0xA8, " ", 0x91, "lu", 0x9F, "ou", 0x87, "k", 0x98, " k", 0x96, 0xA4, " ",
            0xA3, "p", 0x88, "l ", 0x83, 0xA0, "belsk", 0x82, " ", 0xA2, "dy"}),
     bytes({"P", 0x9E, 0x8B, "LI", 0x9B, " ", 0x92, "LU", 0x86, "OU", 0x80, "K", 0x9D, " K", 0xA6, 0xA5, " ",
            0x97, "P", 0x89, "L ", 0x85, 0x8F, "BELSK", 0x90, " ", 0x95, "DY"})},
};

const int allPages[] = {437, 850, 852, 895, 1250, 1251, 1252};

}  // namespace

TEST(CodePage, CzechSentenceEncodesToExactBytes)
{
    for (const auto& c : sentenceCases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(encode(sentence, c.codePage), c.lower);
        EXPECT_EQ(encode(sentenceUpper, c.codePage), c.upper);
        EXPECT_TRUE(canEncode(sentence, c.codePage));
        EXPECT_TRUE(canEncode(sentenceUpper, c.codePage));
    }
}

TEST(CodePage, CzechSentenceDecodesBack)
{
    for (const auto& c : sentenceCases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(decode(c.lower, c.codePage), sentence);
        EXPECT_EQ(decode(c.upper, c.codePage), sentenceUpper);
    }
}

TEST(CodePage, SingleBytesOfEachPage)
{
    struct Case {
        int codePage;
        unsigned char byte;
        char16_t ch;
    };
    const Case cases[] = {
        {437, 0x80, u'Ç'},  {437, 0xE1, u'ß'},  {437, 0xB0, u'░'},  {437, 0xFF, u'\u00A0'},
        {850, 0xD5, u'ı'},  {850, 0x9B, u'ø'},  {852, 0x9D, u'Ł'},  {852, 0x8B, u'ő'},
        {895, 0xAD, u'§'},  {895, 0xAC, u'¼'},  {895, 0xAE, u'«'},  {895, 0xAF, u'»'},
        {895, 0xB0, u'░'},  {895, 0xC5, u'┼'},  {895, 0xE0, u'α'},  {895, 0xE1, u'ß'},
        {895, 0xFD, u'²'},  {1250, 0x80, u'€'}, {1250, 0xA3, u'Ł'}, {1250, 0xF5, u'ő'},
        {1251, 0xC0, u'А'}, {1251, 0xFF, u'я'}, {1251, 0xA8, u'Ё'}, {1251, 0xE9, u'й'}, {1252, 0x80, u'€'},
        {1252, 0xE9, u'é'}, {1252, 0x9F, u'Ÿ'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " byte " << int(c.byte));
        QByteArray b(1, char(c.byte));
        EXPECT_EQ(decode(b, c.codePage), QString(QChar(c.ch)));
        EXPECT_EQ(encode(QString(QChar(c.ch)), c.codePage), b);
    }
}

TEST(CodePage, EveryDefinedByteRoundTrips)
{
    for (int cp : allPages) {
        SCOPED_TRACE(cp);
        for (int b = 0; b < 256; ++b) {
            QByteArray one(1, char(b));
            QString text = decode(one, cp);
            ASSERT_EQ(text.size(), 1);
            if (text[0] == QChar(0xFFFD))
                continue;
            EXPECT_EQ(encode(text, cp), one) << "byte " << b;
        }
    }
}

TEST(CodePage, AsciiAndControlsAreThemselves)
{
    QByteArray low;
    for (int b = 0; b < 0x80; ++b)
        low.append(char(b));
    for (int cp : allPages) {
        SCOPED_TRACE(cp);
        QString text = decode(low, cp);
        for (int b = 0; b < 0x80; ++b)
            EXPECT_EQ(text[b].unicode(), b);
        EXPECT_EQ(encode(text, cp), low);
        EXPECT_TRUE(canEncode(text, cp));
    }
}

TEST(CodePage, UndefinedBytesDecodeToReplacement)
{
    struct Case {
        int codePage;
        std::initializer_list<int> bytes;
    };
    const Case cases[] = {
        {1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
        {1251, {0x98}},
        {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    };
    for (const auto& c : cases) {
        int undefinedCount = 0;
        for (int b = 0x80; b < 0x100; ++b)
            undefinedCount += decode(QByteArray(1, char(b)), c.codePage) == QString(QChar(0xFFFD));
        EXPECT_EQ(undefinedCount, int(c.bytes.size())) << c.codePage;
        for (int b : c.bytes)
            EXPECT_EQ(decode(QByteArray(1, char(b)), c.codePage), QString(QChar(0xFFFD))) << c.codePage << " " << b;
    }
    // the DOS pages define every byte
    for (int cp : {437, 850, 852, 895})
        for (int b = 0x80; b < 0x100; ++b)
            EXPECT_NE(decode(QByteArray(1, char(b)), cp), QString(QChar(0xFFFD))) << cp << " " << b;
    EXPECT_EQ(encode(QString(QChar(0xFFFD)), 1250), QByteArray("?"));
}

TEST(CodePage, MissingCharactersFallBack)
{
    struct Case {
        int codePage;
        QString text;
        QByteArray expected;
    };
    const Case cases[] = {
        {895, QStringLiteral("Łódź"), bytes({"L", 0xA2, "dz"})},  // ó held, Ł and ź not
        {437, QStringLiteral("łęk"), QByteArray("lek")},
        {852, QStringLiteral("€"), QByteArray("?")},
        {852, QStringLiteral("Øre"), QByteArray("Ore")},
        {437, QStringLiteral("Příliš"), bytes({"Pr", 0xA1, "lis"})},  // í is 0xA1 in 437
        {1252, QStringLiteral("Řeř"), QByteArray("Rer")},
        {850, QStringLiteral("ě"), QByteArray("e")},
        {1250, QStringLiteral("Ω"), QByteArray("?")},
        {1252, QStringLiteral("й"), QByteArray("?")},  // decomposes to и, which 1252 lacks
        {1251, QStringLiteral("Zä"), QByteArray("Za")},
        {895, QStringLiteral("ő"), QByteArray("o")},
        {1250, QStringLiteral("a\U0001F600b"), QByteArray("a?b")},  // one '?' for a pair
        {1250, QString(QChar(0xD800)), QByteArray("?")},            // lone surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << c.text.toStdString());
        EXPECT_EQ(encode(c.text, c.codePage), c.expected);
        EXPECT_FALSE(canEncode(c.text, c.codePage));
    }
}

TEST(CodePage, CanEncodeTellsWhatThePageHolds)
{
    EXPECT_TRUE(canEncode(u"", 852));
    EXPECT_TRUE(canEncode(u"ABC xyz 0-9", 437));
    EXPECT_TRUE(canEncode(u"Łódź", 852));
    EXPECT_FALSE(canEncode(u"Łódź", 895));
    EXPECT_TRUE(canEncode(u"€", 1252));
    EXPECT_FALSE(canEncode(u"€", 850));
}

TEST(CodePage, UnsupportedPagesAreRefused)
{
    EXPECT_FALSE(isSupportedCodePage(866));
    EXPECT_FALSE(isSupportedCodePage(0));
    for (int cp : allPages)
        EXPECT_TRUE(isSupportedCodePage(cp));
    try {
        decode(QByteArray("a"), 866);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Unsupported);
        EXPECT_TRUE(e.message().contains(QLatin1String("866")));
    }
    EXPECT_THROW(encode(u"a", 1257), Error);
    EXPECT_THROW(canEncode(u"a", 65001), Error);
}

TEST(CodePage, HeaderByteNamesCodePage)
{
    const std::pair<unsigned char, std::optional<int>> cases[] = {
        {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x64, 852},  {0x68, 895},
        {0xC8, 1250}, {0xC9, 1251}, {0x57, 1252}, {0x58, 1252}, {0x1F, 852},
        {0x87, 852},  {0x26, 866},  {0x65, 866},  {0xCC, 1257}, {0x00, std::nullopt},
        {0x05, std::nullopt}, {0xFF, std::nullopt},
    };
    for (const auto& [mark, cp] : cases)
        EXPECT_EQ(codePageFromHeaderByte(mark), cp) << int(mark);
}

TEST(CodePage, CodePageGivesHeaderByte)
{
    const std::pair<int, unsigned char> cases[] = {
        {852, 0x64}, {895, 0x68}, {1250, 0xC8}, {1251, 0xC9}, {1252, 0x03},
        {437, 0x01}, {850, 0x02}, {866, 0x00},  {0, 0x00},
    };
    for (const auto& [cp, mark] : cases)
        EXPECT_EQ(headerByteForCodePage(cp), mark) << cp;
    for (int cp : allPages)
        EXPECT_EQ(codePageFromHeaderByte(headerByteForCodePage(cp)), cp);
}

TEST(CodePage, FixtureTableNamesItsPage)
{
    QFile f(QStringLiteral(VELD_FIXTURES "/dbf/cp1251.dbf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray header = f.read(32);
    ASSERT_EQ(header.size(), 32);
    EXPECT_EQ(codePageFromHeaderByte(static_cast<unsigned char>(header[29])), 1251);
}
