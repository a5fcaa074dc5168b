#include "core/report/layoutfile.h"

#include "dbf/error.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QString testLayoutPath() { return QStringLiteral(VELD_SOURCE_DIR "/reportd17/R_TEST.vlr"); }

const char* const handWritten =
    "\xEF\xBB\xBF; written by hand\r\n"
    "[layout]\r\n"
    "Format=1\r\n"
    "table =  X_SILDAN\r\n"
    "page = a4   LANDSCAPE\r\n"
    "[Detail]\r\n"
    "top = 60.0\r\n"
    "height = 8\r\n"
    "bottom = 270\r\n"
    "\r\n"
    "[item]\r\n"
    "# the row number\r\n"
    "kind = field\r\n"
    "band = detail\r\n"
    "rect = 10 0.5  12 7\r\n"
    "expr = dradek\r\n"
    "format = number 0\r\n"
    "align = right\r\n"
    "\r\n"
    "[item]\r\n"
    "kind = text\r\n"
    "rect = 10 20 100 8\r\n"
    "text = Příloha č. \\\\ 1\\nřádek dva\r\n"
    "font = DejaVu Sans, 8.5, bold";

QStringList linesOf(const QByteArray& bytes) { return QString::fromUtf8(bytes).split(u'\n'); }

TEST(LayoutFile, ReadsEveryKey)
{
    const Layout l = parseLayout(handWritten, QStringLiteral("R_HAND"));
    EXPECT_EQ(l.table, QStringLiteral("X_SILDAN"));
    EXPECT_EQ(l.orientation, Orientation::Landscape);
    EXPECT_EQ(l.pageWidth(), 2970);
    ASSERT_TRUE(l.detail.has_value());
    EXPECT_EQ(*l.detail, (Detail{600, 80, 2700}));
    EXPECT_EQ(l.detail->rowsPerPage(), 26);
    ASSERT_EQ(l.items.size(), 2u);

    const Item& row = l.items[0];
    EXPECT_EQ(row.kind, ItemKind::Field);
    EXPECT_EQ(row.band, Band::Detail);
    EXPECT_EQ(row.rect, (Rect{100, 5, 120, 70}));
    EXPECT_EQ(row.expression, QStringLiteral("dradek"));
    EXPECT_EQ(row.format, (Format{FormatKind::Number, 0, false, false}));
    EXPECT_EQ(row.align, Align::Right);
    EXPECT_FALSE(row.font.has_value());
    EXPECT_EQ(row.line, 11);

    const Item& caption = l.items[1];
    EXPECT_EQ(caption.kind, ItemKind::Text);
    EXPECT_EQ(caption.text, QStringLiteral("Příloha č. \\ 1\nřádek dva"));
    ASSERT_TRUE(caption.font.has_value());
    EXPECT_EQ(*caption.font, (Font{QStringLiteral("DejaVu Sans"), 85, true}));
    EXPECT_EQ(l.fontOf(row), (Font{QStringLiteral("DejaVu Sans"), 90, false}));
}

TEST(LayoutFile, UnchangedLayoutsKeepTheirBytes)
{
    EXPECT_EQ(writeLayout(parseLayout(handWritten, QStringLiteral("R_HAND"))), QByteArray(handWritten));
    const QByteArray shipped = fileBytes(testLayoutPath());
    EXPECT_EQ(writeLayout(readLayout(testLayoutPath())), shipped);
}

TEST(LayoutFile, MovingAnItemRewritesOnlyItsRect)
{
    Layout l = parseLayout(handWritten, QStringLiteral("R_HAND"));
    l.items[1].rect.x += 25;
    l.items[1].rect.h -= 10;
    QStringList before = linesOf(handWritten);
    QStringList after = linesOf(writeLayout(l));
    ASSERT_EQ(before.size(), after.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i].startsWith(u"rect = 10 20"))
            EXPECT_EQ(after[i], QStringLiteral("rect = 12.5 20 100 7\r"));
        else
            EXPECT_EQ(after[i], before[i]) << i;
    }
}

TEST(LayoutFile, KeysComeAndGoWithTheirValues)
{
    Layout l = parseLayout(handWritten, QStringLiteral("R_HAND"));
    l.items[0].align = Align::Left;          // the default: its line goes
    l.items[0].font = Font{QStringLiteral("DejaVu Sans Mono"), 100, false};  // added after the last key
    l.items[1].font.reset();                 // the layout's font again
    const QByteArray expected =
        "\xEF\xBB\xBF; written by hand\r\n"
        "[layout]\r\n"
        "Format=1\r\n"
        "table =  X_SILDAN\r\n"
        "page = a4   LANDSCAPE\r\n"
        "[Detail]\r\n"
        "top = 60.0\r\n"
        "height = 8\r\n"
        "bottom = 270\r\n"
        "\r\n"
        "[item]\r\n"
        "# the row number\r\n"
        "kind = field\r\n"
        "band = detail\r\n"
        "rect = 10 0.5  12 7\r\n"
        "expr = dradek\r\n"
        "format = number 0\r\n"
        "font = DejaVu Sans Mono, 10\r\n"
        "\r\n"
        "[item]\r\n"
        "kind = text\r\n"
        "rect = 10 20 100 8\r\n"
        "text = Příloha č. \\\\ 1\\nřádek dva";
    EXPECT_EQ(writeLayout(l), expected);
}

TEST(LayoutFile, AddedItemsGoToTheEndAndDeletedOnesVanish)
{
    Layout l = parseLayout(handWritten, QStringLiteral("R_HAND"));
    l.items.erase(l.items.begin());
    Item box;
    box.kind = ItemKind::Box;
    box.rect = {0, 0, 2970, 2100};
    box.pen = 5;
    l.items.push_back(box);
    const QByteArray expected =
        "\xEF\xBB\xBF; written by hand\r\n"
        "[layout]\r\n"
        "Format=1\r\n"
        "table =  X_SILDAN\r\n"
        "page = a4   LANDSCAPE\r\n"
        "[Detail]\r\n"
        "top = 60.0\r\n"
        "height = 8\r\n"
        "bottom = 270\r\n"
        "\r\n"
        "[item]\r\n"
        "kind = text\r\n"
        "rect = 10 20 100 8\r\n"
        "text = Příloha č. \\\\ 1\\nřádek dva\r\n"
        "font = DejaVu Sans, 8.5, bold\r\n"
        "\r\n"
        "[item]\r\n"
        "kind = box\r\n"
        "rect = 0 0 297 210\r\n"
        "pen = 0.5";
    EXPECT_EQ(writeLayout(l), expected);
}

TEST(LayoutFile, NewLayoutIsWrittenInItsPlainForm)
{
    Layout l;
    l.table = QStringLiteral("_DAN");
    Item field;
    field.kind = ItemKind::Field;
    field.rect = {105, 200, 400, 60};
    field.expression = QStringLiteral("d31");
    field.format = {FormatKind::Number, 2, true, true};
    field.align = Align::Right;
    l.items.push_back(field);
    Item line;
    line.kind = ItemKind::Line;
    line.rect = {0, 300, 2100, 0};
    l.items.push_back(line);
    const QByteArray expected =
        "[layout]\n"
        "format = 1\n"
        "table = _DAN\n"
        "page = A4 portrait\n"
        "font = DejaVu Sans, 9\n"
        "\n"
        "[item]\n"
        "kind = field\n"
        "rect = 10.5 20 40 6\n"
        "expr = d31\n"
        "format = number 2 thousands blankzero\n"
        "align = right\n"
        "\n"
        "[item]\n"
        "kind = line\n"
        "rect = 0 30 210 0\n"
        "pen = 0.3\n";
    const QByteArray written = writeLayout(l);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(writeLayout(parseLayout(written, QStringLiteral("R_NEW"))), expected);
}

TEST(LayoutFile, SaveWritesAndComparesWithTheNewFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R_HAND.vlr"));
    Layout l = parseLayout(handWritten, QStringLiteral("R_HAND"));
    l.items[1].rect.y = 300;
    Layout saved = saveLayout(l, path);
    const QByteArray once = fileBytes(path);
    EXPECT_TRUE(once.contains("rect = 10 30 100 8\r\n"));
    saved.items[1].rect.y = 200;
    saveLayout(saved, path);
    EXPECT_EQ(fileBytes(path), QByteArray(handWritten));
    EXPECT_EQ(layoutPath(dir.path(), QStringLiteral("r_hand")), path);
    EXPECT_EQ(layoutPath(dir.path(), QStringLiteral("R_NONE")), QString());
}

struct BadLayout {
    const char* text;
    veld::dbf::ErrorKind kind;
    const char* message;
};

class LayoutFileErrors : public ::testing::TestWithParam<BadLayout> {};

TEST_P(LayoutFileErrors, NameTheFileAndTheLine)
{
    try {
        parseLayout(GetParam().text, QStringLiteral("R_BAD"));
        FAIL() << "no error";
    } catch (const veld::dbf::Error& e) {
        EXPECT_EQ(e.kind(), GetParam().kind);
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().message))) << e.message().toStdString();
    }
}

#define HEAD "[layout]\nformat = 1\ntable = _DAN\n"
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutFileErrors,
    ::testing::Values(
        BadLayout{"", veld::dbf::ErrorKind::Damaged, "Sestava R_BAD, řádek 1: soubor musí začínat oddílem [layout]."},
        BadLayout{"kind = text\n", veld::dbf::ErrorKind::Damaged, "Sestava R_BAD, řádek 1: text před prvním oddílem."},
        BadLayout{"[layout]\nformat = 2\ntable = _DAN\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 2: neznámá verze formátu \"2\"."},
        BadLayout{"[layout]\nformat = 1\n", veld::dbf::ErrorKind::Damaged, "Sestava R_BAD, řádek 1: chybí \"table\""},
        BadLayout{HEAD "[item]\nkind = text\nrect = 1 2 3 4\ncolour = red\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 7: neznámý klíč \"colour\"."},
        BadLayout{HEAD "[item]\nkind = text\nrect = 1 2 3 4\nRECT = 1 2 3 4\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 7: klíč \"rect\" je v oddílu podruhé."},
        BadLayout{HEAD "[item]\nkind = text\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 4: položka potřebuje \"rect\"."},
        BadLayout{HEAD "[item]\nkind = text\nrect = 1 2 3,5 4\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 6: \"3,5\" není délka v milimetrech."},
        BadLayout{HEAD "[item]\nkind = field\nrect = 1 2 3 4\nexpr = d31\nformat = number two\n",
                  veld::dbf::ErrorKind::Damaged, "Sestava R_BAD, řádek 8: neznámý formát \"number two\"."},
        BadLayout{HEAD "[item]\nkind = field\nrect = 1 2 3 4\nexpr = d31 +\n", veld::dbf::ErrorKind::Syntax,
                  "Sestava R_BAD, řádek 7: "},
        BadLayout{HEAD "[item]\nkind = line\nrect = 1 2 3 4\nfont = DejaVu Sans, 9\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 7: položka druhu \"line\" nemá \"font\"."},
        BadLayout{HEAD "[item]\nkind = text\nrect = 1 2 3 4\nfont = DejaVu Sans\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 7: písmo \"DejaVu Sans\" není ve tvaru"},
        BadLayout{HEAD "[item]\nkind = text\nband = detail\nrect = 1 2 3 4\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 4: položka pásu řádků bez oddílu [detail]."},
        BadLayout{HEAD "[detail]\ntop = 10\nheight = 0\nbottom = 20\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 4: do pásu řádků se nevejde ani jeden řádek."},
        BadLayout{HEAD "[item]\nkind = text\nrect = 1 2 3 4\n[detail]\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 7: oddíl [detail] zde nemůže být"},
        BadLayout{"[layout]\nformat = 1\ntable = _DAN\ntext = \xC5\n", veld::dbf::ErrorKind::Damaged,
                  "Sestava R_BAD, řádek 1: soubor není v kódování UTF-8."}));
#undef HEAD

TEST(LayoutFile, MissingFileIsNamed)
{
    try {
        readLayout(QStringLiteral("/nonexistent/R_DAN1.vlr"));
        FAIL();
    } catch (const veld::dbf::Error& e) {
        EXPECT_EQ(e.kind(), veld::dbf::ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/R_DAN1.vlr")));
    }
}

TEST(LayoutLengths, TenthsOfAMillimetre)
{
    const std::vector<std::pair<const char*, std::optional<int>>> cases = {
        {"0", 0}, {"12", 120}, {"12.5", 125}, {" 7.0 ", 70}, {"-0.5", -5},
        {"12.", std::nullopt}, {"1.25", std::nullopt}, {"", std::nullopt}, {"a", std::nullopt}, {".5", std::nullopt},
    };
    for (const auto& [text, tenths] : cases)
        EXPECT_EQ(parseTenths(QString::fromLatin1(text)), tenths) << text;
    EXPECT_EQ(tenthsText(125), QStringLiteral("12.5"));
    EXPECT_EQ(tenthsText(120), QStringLiteral("12"));
    EXPECT_EQ(tenthsText(-5), QStringLiteral("-0.5"));
}

}  // namespace
}  // namespace veld::core::report
