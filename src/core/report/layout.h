#pragma once
// A report layout: one A4 page of positioned items (static texts, lines,
// boxes and fields bound to an expression), with an optional detail band
// whose items repeat for each row of the printed table. The file format is
// layoutfile.h; reportd17/LAYOUTS.md describes it for people who edit it.
//
// Lengths are whole tenths of a millimetre and font sizes whole tenths of a
// point, so a layout that is read and written back is the layout that was read.

#include "dbf/value.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace veld::core::report {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Font {
    QString family = QStringLiteral("DejaVu Sans");
    int size = 90;  // tenths of a point
    bool bold = false;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class ItemKind { Text, Field, Line, Box };
enum class Band { Page, Detail, Summary };  // Summary: once, below the last row
enum class Align { Left, Center, Right };
enum class Orientation { Portrait, Landscape };

enum class FormatKind {
    Text,    // the value as text
    Number,  // decimal comma, fixed decimals, blanks between thousands when asked
    Date,    // dd.mm.yy, or dd.mm.yyyy while four-digit years are on
    Check,   // "x" when the value is not empty (true, not zero, not blank)
};

struct Format {
    FormatKind kind = FormatKind::Text;
    int decimals = 0;
    bool thousands = false;
    bool blankZero = false;  // a zero prints nothing
    friend bool operator==(const Format&, const Format&) = default;
};

// Where a part of the layout came from in its file; the writer keeps the
// lines of an unchanged part as they were.
struct SourceSection;

struct Item {
    ItemKind kind = ItemKind::Text;
    Band band = Band::Page;
    Rect rect;                  // a line runs from (x, y) to (x + w, y + h)
    QString text;               // Text
    QString expression;         // Field: over the printed table and the open aliases
    Format format;              // Field
    std::optional<Font> font;   // Text, Field; none: the layout's font
    Align align = Align::Left;  // Text, Field
    int pen = 3;                // Line, Box: tenths of a millimetre

    int line = 0;  // first line in the file, 0 for a new item
    std::shared_ptr<const SourceSection> source;

    bool hasText() const { return kind == ItemKind::Text || kind == ItemKind::Field; }
};

struct Detail {
    int top = 0;     // of the first row
    int height = 0;  // of one row
    int bottom = 0;  // rows end here; the next row goes to a new page
    int rowsPerPage() const { return height > 0 ? (bottom - top) / height : 0; }
    friend bool operator==(const Detail&, const Detail&) = default;
};

struct LayoutSource;

struct Layout {
    QString name;   // file name without folder and extension, for messages
    QString table;  // the alias the layout prints, e.g. "_DAN"
    Orientation orientation = Orientation::Portrait;
    Font font;
    std::optional<Detail> detail;
    std::vector<Item> items;

    std::shared_ptr<const LayoutSource> source;

    int pageWidth() const { return orientation == Orientation::Portrait ? 2100 : 2970; }
    int pageHeight() const { return orientation == Orientation::Portrait ? 2970 : 2100; }
    const Font& fontOf(const Item& item) const { return item.font ? *item.font : font; }
};

// The printed text of a field's value.
QString formatValue(const dbf::Value& value, const Format& format, bool fourDigitYears);

// Millimetres from tenths: 125 gives "12.5", 120 gives "12", -5 gives "-0.5".
QString tenthsText(int tenths);
// "12.5" gives 125; at most one decimal; nothing for anything else.
std::optional<int> parseTenths(QStringView text);

}  // namespace veld::core::report
