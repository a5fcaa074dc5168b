#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

using namespace veld::core;

namespace {

class Profile : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ORVESTA.INI"));

    void put(const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray contents() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

const QByteArray sample =
    "; settings\r\n"
    "orphan=1\r\n"
    "[WindowPositions]\r\n"
    "DAN=120,45,800,600\r\n"
    "  danpu  =  10,20,30,40  \r\n"
    "quoted=\"  spaced  \"\r\n"
    "single='x'\r\n"
    "half=\"abc\r\n"
    "empty=\r\n"
    "big=10000,10000,10000,10000\r\n"
    ";comment=1\r\n"
    "N\xE1zev=Da\xF2 z p\xF8\xEDjmu\r\n"
    "\r\n"
    "[ Defaults ]\r\n"
    "ShowIntroForm=1\r\n"
    "[windowpositions]\r\n"
    "DAN=1,1,1,1\r\n"
    "Only2=x\r\n";

}  // namespace

TEST_F(Profile, ReadsValues)
{
    put(sample);
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* defaultValue;
        int maxLength;
        QString expected;
    };
    const Case cases[] = {
        {u"WindowPositions", u"DAN", u"def", 255, QStringLiteral("120,45,800,600")},
        {u"windowpositions", u"dan", u"def", 255, QStringLiteral("120,45,800,600")},
        {u" WINDOWPOSITIONS ", u" DANPU ", u"def", 255, QStringLiteral("10,20,30,40")},
        {u"WindowPositions", u"quoted", u"def", 255, QStringLiteral("  spaced  ")},
        {u"WindowPositions", u"single", u"def", 255, QStringLiteral("x")},
        {u"WindowPositions", u"half", u"def", 255, QStringLiteral("\"abc")},
        {u"WindowPositions", u"empty", u"def", 255, QString()},
        {u"WindowPositions", u"NÁZEV", u"def", 255, QStringLiteral("Daň z příjmu")},
        {u"WindowPositions", u"missing", u"def", 255, QStringLiteral("def")},
        {u"WindowPositions", u"missing", u"def   ", 255, QStringLiteral("def")},
        {u"WindowPositions", u"missing", u"default", 4, QStringLiteral("def")},
        {u"WindowPositions", u";comment", u"def", 255, QStringLiteral("def")},
        {u"WindowPositions", u"orphan", u"def", 255, QStringLiteral("def")},
        {u"WindowPositions", u"Only2", u"def", 255, QStringLiteral("def")},  // first section of a name wins
        {u"Missing", u"DAN", u"def", 255, QStringLiteral("def")},
        {u"Defaults", u"ShowIntroForm", u"0", 255, QStringLiteral("1")},
        {u"WindowPositions", u"DAN", u"def", 5, QStringLiteral("120,")},
        {u"WindowPositions", u"big", u"def", 20, QStringLiteral("10000,10000,10000,1")},
        {u"WindowPositions", u"DAN", u"def", 1, QString()},
        {u"WindowPositions", u"DAN", u"def", 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString() + " " + std::to_string(c.maxLength));
        EXPECT_EQ(getPrivateProfileString(QString::fromUtf16(c.section), QString::fromUtf16(c.key),
                                          QString::fromUtf16(c.defaultValue), c.maxLength, path),
                  c.expected);
    }
}

TEST_F(Profile, MissingFileGivesDefault)
{
    EXPECT_EQ(getPrivateProfileString(u"S"_qs, u"k"_qs, u"dflt"_qs, 255, path), u"dflt"_qs);
    EXPECT_EQ(getPrivateProfileInt(u"S"_qs, u"k"_qs, 7, path), 7);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Profile, ReadsWholeNumbers)
{
    put("[S]\r\na=12\r\nb=-5\r\nc=12px\r\nd=abc\r\ne=\r\nf= +7 \r\ng=99999999999\r\nh=-99999999999\r\n");
    const std::pair<const char16_t*, int> cases[] = {
        {u"a", 12}, {u"b", -5}, {u"c", 12}, {u"d", 0}, {u"e", 42},
        {u"f", 7}, {u"g", INT_MAX}, {u"h", INT_MIN}, {u"missing", 42},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(getPrivateProfileInt(u"S"_qs, QString::fromUtf16(key), 42, path), expected)
            << QString::fromUtf16(key).toStdString();
}

TEST_F(Profile, WritesChangeOnlyTheirLine)
{
    struct Case {
        const char* name;
        QByteArray before;  // "<missing>": no file
        const char16_t* section;
        const char16_t* key;
        QString value;
        QByteArray after;
    };
    const QByteArray twoSections = "; c\r\n[S]\r\na=1\r\n  B = 2 \r\n\r\n[T]\r\nx=y\r\n";
    const Case cases[] = {
        {"new file", "<missing>", u"WindowPositions", u"DAN", u"1,2,3,4"_qs,
         "[WindowPositions]\r\nDAN=1,2,3,4\r\n"},
        {"empty file", "", u"S", u"k", u"v"_qs, "[S]\r\nk=v\r\n"},
        {"replace keeps key spelling", twoSections, u"s", u"b", u"3"_qs,
         "; c\r\n[S]\r\na=1\r\nB=3\r\n\r\n[T]\r\nx=y\r\n"},
        {"new key after last non-blank line", twoSections, u"S", u"c", u"4"_qs,
         "; c\r\n[S]\r\na=1\r\n  B = 2 \r\nc=4\r\n\r\n[T]\r\nx=y\r\n"},
        {"new key after a trailing comment", "[S]\r\na=1\r\n; note\r\n\r\n\r\n[T]\r\n", u"S", u"c", u"4"_qs,
         "[S]\r\na=1\r\n; note\r\nc=4\r\n\r\n\r\n[T]\r\n"},
        {"new key in the last section", "[S]\r\na=1\r\n\r\n", u"S", u"b", u"2"_qs, "[S]\r\na=1\r\nb=2\r\n\r\n"},
        {"new section at the end", twoSections, u"U", u"k", u"v"_qs, twoSections + "[U]\r\nk=v\r\n"},
        {"LF file keeps LF", "[S]\na=1\n", u"S", u"b", u"2"_qs, "[S]\na=1\nb=2\n"},
        {"LF file new section", "[S]\na=1\n", u"T", u"b", u"2"_qs, "[S]\na=1\n[T]\nb=2\n"},
        {"no final line ending", "[S]\r\na=1", u"S", u"b", u"2"_qs, "[S]\r\na=1\r\nb=2\r\n"},
        {"first of two sections", "[S]\r\na=1\r\n[s]\r\na=2\r\n", u"S", u"a", u"3"_qs, "[S]\r\na=3\r\n[s]\r\na=2\r\n"},
        {"empty value", "[S]\r\n", u"S", u"a", u""_qs, "[S]\r\na=\r\n"},
        {"blanks kept as given", "[S]\r\n", u"S", u"a", u"  v  "_qs, "[S]\r\na=  v  \r\n"},
        {"Czech text in 1250", "[S]\r\n", u"S", u"Název", u"Daň"_qs, "[S]\r\nN\xE1zev=Da\xF2\r\n"},
        {"foreign bytes of other lines kept", "[S]\r\nq=\x81\x98\xFF\r\n", u"S", u"a", u"1"_qs,
         "[S]\r\nq=\x81\x98\xFF\r\na=1\r\n"},
        {"null value deletes", "[S]\r\na=1\r\nb=2\r\n", u"S", u"A", QString(), "[S]\r\nb=2\r\n"},
        {"deleting a missing key", "[S]\r\nb=2", u"S", u"a", QString(), "[S]\r\nb=2"},
        {"deleting in a missing file", "<missing>", u"S", u"a", QString(), "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.before != "<missing>")
            put(c.before);
        EXPECT_TRUE(writePrivateProfileString(QString::fromUtf16(c.section), QString::fromUtf16(c.key), c.value, path));
        EXPECT_EQ(contents(), c.after);
        if (!c.value.isNull()) {
            EXPECT_EQ(getPrivateProfileString(QString::fromUtf16(c.section), QString::fromUtf16(c.key), u"?"_qs,
                                              255, path),
                      c.value.trimmed());
        }
    }
}

TEST_F(Profile, RefusesWhatWouldBreakTheFile)
{
    const QByteArray before = "[S]\r\na=1\r\n";
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> cases[] = {
        {u"S", u"a=b", u"1"}, {u"S", u"", u"1"},    {u"S", u"  ", u"1"},  {u"S", u"[x", u"1"},
        {u"S", u";x", u"1"},  {u"S", u"a\nb", u"1"}, {u"S", u"a", u"x\ny"}, {u"S", u"a", u"x\r"},
        {u"S]", u"a", u"1"},  {u"", u"a", u"1"},    {u"S\nT", u"a", u"1"},
    };
    put(before);
    for (const auto& [section, key, value] : cases) {
        EXPECT_FALSE(writePrivateProfileString(QString::fromUtf16(section), QString::fromUtf16(key),
                                               QString::fromUtf16(value), path))
            << QString::fromUtf16(key).toStdString();
        EXPECT_EQ(contents(), before);
    }
}

TEST_F(Profile, DeletesKeysAndSections)
{
    put("[S]\r\na=1\r\n; about S\r\n\r\n[T]\r\nb=2\r\n");
    EXPECT_TRUE(deleteProfileKey(u"s"_qs, u"A"_qs, path));
    EXPECT_EQ(contents(), QByteArray("[S]\r\n; about S\r\n\r\n[T]\r\nb=2\r\n"));
    EXPECT_TRUE(deleteProfileSection(u"S"_qs, path));
    EXPECT_EQ(contents(), QByteArray("[T]\r\nb=2\r\n"));
    EXPECT_TRUE(deleteProfileSection(u"missing"_qs, path));
    EXPECT_EQ(contents(), QByteArray("[T]\r\nb=2\r\n"));
}

TEST_F(Profile, WriteLeavesNoTemporaryFile)
{
    put("[S]\r\na=1\r\n");
    ASSERT_TRUE(writePrivateProfileString(u"S"_qs, u"a"_qs, u"2"_qs, path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"ORVESTA.INI"_qs});
}

TEST_F(Profile, UnwritablePlacesFail)
{
    EXPECT_FALSE(writePrivateProfileString(u"S"_qs, u"a"_qs, u"2"_qs, dir.filePath(u"no/such/x.ini"_qs)));
    EXPECT_FALSE(writePrivateProfileString(u"S"_qs, u"a"_qs, u"2"_qs, dir.path()));  // a folder, not a file
    EXPECT_EQ(getPrivateProfileString(u"S"_qs, u"a"_qs, u"d"_qs, 255, dir.path()), u"d"_qs);
}

TEST_F(Profile, UnwritableFolderKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    put("[S]\r\na=1\r\n");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(writePrivateProfileString(u"S"_qs, u"a"_qs, u"2"_qs, path));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contents(), QByteArray("[S]\r\na=1\r\n"));
}

TEST(WindowPosition, ParsesTheStoredValue)
{
    const std::pair<const char16_t*, std::optional<WindowPosition>> cases[] = {
        {u"120,45,800,600", WindowPosition{120, 45, 800, 600}},
        {u"10000,10000,10000,1", WindowPosition{10000, 10000, 10000, 1}},
        {u" -5, -10,300,200", WindowPosition{-5, -10, 300, 200}},
        {u"a,b,c,d", WindowPosition{0, 0, 0, 0}},
        {u"12px,3.7,4 ,5x", WindowPosition{12, 3, 4, 5}},
        {u"1,,3,4", WindowPosition{1, 0, 3, 4}},
        {u"1,2,3,4,5", WindowPosition{1, 2, 3, 4}},
        {u"- 5,+6,0,0", WindowPosition{0, 0, 0, 0}},
        {u"1,2,3", std::nullopt},
        {u"2", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseWindowPosition(text), expected) << QString::fromUtf16(text).toStdString();
}

TEST(WindowPosition, FormatsWholeNumbersNotBelowZero)
{
    EXPECT_EQ(formatWindowPosition({120, 45, 800, 600}), u"120,45,800,600"_qs);
    EXPECT_EQ(formatWindowPosition({-3, -1, 800, 600}), u"0,0,800,600"_qs);
    EXPECT_EQ(formatWindowPosition({0, 0, 0, 0}), u"0,0,0,0"_qs);
}

TEST_F(Profile, WindowPositionsInTheSettingsFile)
{
    put("[WindowPositions]\r\n"
        "DAN=10000,10000,10000,10000\r\n"
        "soc=\r\n"
        "dansil=5,6\r\n"
        "danpu=-20,-30,400,300\r\n");
    EXPECT_EQ(readWindowPosition(path, u"dan"_qs), (WindowPosition{10000, 10000, 10000, 1}));
    EXPECT_EQ(readWindowPosition(path, u"DANPU"_qs), (WindowPosition{-20, -30, 400, 300}));
    EXPECT_EQ(readWindowPosition(path, u"soc"_qs), std::nullopt);
    EXPECT_EQ(readWindowPosition(path, u"dansil"_qs), std::nullopt);
    EXPECT_EQ(readWindowPosition(path, u"dans"_qs), std::nullopt);
    EXPECT_EQ(readWindowPosition(dir.filePath(u"none.ini"_qs), u"DAN"_qs), std::nullopt);

    ASSERT_TRUE(writeWindowPosition(path, u"danpu"_qs, {-20, 15, 640, 480}));
    EXPECT_EQ(readWindowPosition(path, u"danpu"_qs), (WindowPosition{0, 15, 640, 480}));
    EXPECT_EQ(contents(), QByteArray("[WindowPositions]\r\n"
                                     "DAN=10000,10000,10000,10000\r\n"
                                     "soc=\r\n"
                                     "dansil=5,6\r\n"
                                     "danpu=0,15,640,480\r\n"));
}

TEST_F(Profile, WindowPositionCreatesTheFile)
{
    ASSERT_TRUE(writeWindowPosition(path, u"DAN"_qs, {120, 45, 800, 600}));
    EXPECT_EQ(contents(), QByteArray("[WindowPositions]\r\nDAN=120,45,800,600\r\n"));
    EXPECT_EQ(readWindowPosition(path, u"DAN"_qs), (WindowPosition{120, 45, 800, 600}));
}

TEST(WindowPosition, SettingsFilePath)
{
    EXPECT_EQ(orvestaIniPath(u"/data/firm"_qs), u"/data/firm/ORVESTA.INI"_qs);
    EXPECT_EQ(orvestaIniPath(QString()), QDir::current().filePath(u"ORVESTA.INI"_qs));
}
