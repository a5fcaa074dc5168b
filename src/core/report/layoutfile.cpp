#include "layoutfile.h"

#include "dbf/error.h"
#include "dbf/expr.h"
#include "dbf/pathcase.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <utility>

namespace veld::core::report {

using dbf::Error;
using dbf::ErrorKind;

struct SourceSection {
    QStringList lines;  // the header line first; a line keeps its '\r' when it had one
    int firstLine = 0;
    QHash<QString, QString> canonical;  // key -> the value as the writer would spell it
};

struct LayoutSource {
    QStringList preamble;
    bool bom = false;
    bool crlf = false;
    bool finalNewline = true;
    std::shared_ptr<const SourceSection> layout;
    std::shared_ptr<const SourceSection> detail;
};

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// ---- spelling of values -------------------------------------------------

QString escaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c != u'\r')
            out += c;
    }
    return out;
}

QString unescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' ? QChar(u'\n') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString fontText(const Font& font)
{
    QString text = font.family + QStringLiteral(", ") + tenthsText(font.size);
    if (font.bold)
        text += QStringLiteral(", bold");
    return text;
}

QString formatText(const Format& format)
{
    switch (format.kind) {
    case FormatKind::Text:
        return QStringLiteral("text");
    case FormatKind::Date:
        return QStringLiteral("date");
    case FormatKind::Check:
        return QStringLiteral("check");
    case FormatKind::Number:
        break;
    }
    QString text = QStringLiteral("number ") + QString::number(format.decimals);
    if (format.thousands)
        text += QStringLiteral(" thousands");
    if (format.blankZero)
        text += QStringLiteral(" blankzero");
    return text;
}

QString rectText(const Rect& r)
{
    return tenthsText(r.x) + u' ' + tenthsText(r.y) + u' ' + tenthsText(r.w) + u' ' + tenthsText(r.h);
}

const char* kindText(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text:
        return "text";
    case ItemKind::Field:
        return "field";
    case ItemKind::Line:
        return "line";
    case ItemKind::Box:
        return "box";
    }
    return "text";
}

const char* alignText(Align align)
{
    switch (align) {
    case Align::Left:
        return "left";
    case Align::Center:
        return "center";
    case Align::Right:
        return "right";
    }
    return "left";
}

Pairs layoutPairs(const Layout& layout)
{
    return {{"format", "1"},
            {"table", layout.table},
            {"page", layout.orientation == Orientation::Portrait ? "A4 portrait" : "A4 landscape"},
            {"font", fontText(layout.font)}};
}

Pairs detailPairs(const Detail& detail)
{
    return {{"top", tenthsText(detail.top)}, {"height", tenthsText(detail.height)}, {"bottom", tenthsText(detail.bottom)}};
}

Pairs itemPairs(const Item& item)
{
    Pairs pairs{{"kind", kindText(item.kind)}};
    if (item.band == Band::Detail)
        pairs.emplace_back("band", "detail");
    else if (item.band == Band::Summary)
        pairs.emplace_back("band", "summary");
    pairs.emplace_back("rect", rectText(item.rect));
    if (item.kind == ItemKind::Text)
        pairs.emplace_back("text", escaped(item.text));
    if (item.kind == ItemKind::Field) {
        pairs.emplace_back("expr", escaped(item.expression));
        pairs.emplace_back("format", formatText(item.format));
    }
    if (item.hasText()) {
        if (item.font)
            pairs.emplace_back("font", fontText(*item.font));
        if (item.align != Align::Left)
            pairs.emplace_back("align", alignText(item.align));
    } else {
        pairs.emplace_back("pen", tenthsText(item.pen));
    }
    return pairs;
}

// ---- reading -------------------------------------------------------------

struct RawSection {
    QString name;
    int firstLine = 0;
    QStringList lines;
    std::vector<std::pair<QString, QString>> values;  // key (lower case), value
    std::vector<int> valueLines;
};

class Reader {
public:
    explicit Reader(QString name) : m_name(std::move(name)) {}

    [[noreturn]] void fail(int line, const QString& what) const
    {
        throw Error(ErrorKind::Damaged, QStringLiteral("Sestava %1, řádek %2: %3").arg(m_name).arg(line).arg(what));
    }

    Layout read(const QByteArray& bytes);

private:
    std::vector<RawSection> split(const QStringList& lines, QStringList& preamble);
    QHash<QString, QString> values(const RawSection& section, const QStringList& allowed) const;
    int lineOf(const RawSection& section, const QString& key) const;
    Font font(const RawSection& s, const QString& text) const;
    int tenths(const RawSection& s, const QString& key, const QString& text) const;
    Rect rect(const RawSection& s, const QString& text) const;
    Format format(const RawSection& s, const QString& text) const;
    void readHeader(const RawSection& s, Layout& layout) const;
    Detail readDetail(const RawSection& s) const;
    Item readItem(const RawSection& s) const;

    QString m_name;
};

std::vector<RawSection> Reader::split(const QStringList& lines, QStringList& preamble)
{
    std::vector<RawSection> sections;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                fail(i + 1, QStringLiteral("neúplný název oddílu."));
            RawSection s;
            s.name = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            s.firstLine = i + 1;
            s.lines.append(lines[i]);
            sections.push_back(std::move(s));
            continue;
        }
        if (sections.empty()) {
            if (!trimmed.isEmpty() && !trimmed.startsWith(u'#') && !trimmed.startsWith(u';'))
                fail(i + 1, QStringLiteral("text před prvním oddílem."));
            preamble.append(lines[i]);
            continue;
        }
        RawSection& s = sections.back();
        s.lines.append(lines[i]);
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';'))
            continue;
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq <= 0)
            fail(i + 1, QStringLiteral("chybí \"klíč = hodnota\"."));
        const QString key = trimmed.left(eq).trimmed().toLower();
        for (const auto& kv : s.values)
            if (kv.first == key)
                fail(i + 1, QStringLiteral("klíč \"%1\" je v oddílu podruhé.").arg(key));
        s.values.emplace_back(key, trimmed.mid(eq + 1).trimmed());
        s.valueLines.push_back(i + 1);
    }
    return sections;
}

QHash<QString, QString> Reader::values(const RawSection& s, const QStringList& allowed) const
{
    QHash<QString, QString> map;
    for (size_t i = 0; i < s.values.size(); ++i) {
        if (!allowed.contains(s.values[i].first))
            fail(s.valueLines[i], QStringLiteral("neznámý klíč \"%1\".").arg(s.values[i].first));
        map.insert(s.values[i].first, s.values[i].second);
    }
    return map;
}

int Reader::lineOf(const RawSection& s, const QString& key) const
{
    for (size_t i = 0; i < s.values.size(); ++i)
        if (s.values[i].first == key)
            return s.valueLines[i];
    return s.firstLine;
}

int Reader::tenths(const RawSection& s, const QString& key, const QString& text) const
{
    const auto value = parseTenths(text);
    if (!value)
        fail(lineOf(s, key), QStringLiteral("\"%1\" není délka v milimetrech.").arg(text));
    return *value;
}

Font Reader::font(const RawSection& s, const QString& text) const
{
    const QStringList parts = text.split(u',');
    Font f;
    f.family = parts.value(0).trimmed();
    const auto size = parseTenths(parts.value(1));
    const QString style = parts.value(2).trimmed().toLower();
    if (f.family.isEmpty() || !size || *size <= 0 || parts.size() > 3 || !(style.isEmpty() || style == u"bold"))
        fail(lineOf(s, QStringLiteral("font")), QStringLiteral("písmo \"%1\" není ve tvaru \"rodina, velikost[, bold]\".").arg(text));
    f.size = *size;
    f.bold = style == u"bold";
    return f;
}

Rect Reader::rect(const RawSection& s, const QString& text) const
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        fail(lineOf(s, QStringLiteral("rect")), QStringLiteral("\"rect\" potřebuje čtyři délky: x y šířka výška."));
    const QString key = QStringLiteral("rect");
    return {tenths(s, key, parts[0]), tenths(s, key, parts[1]), tenths(s, key, parts[2]), tenths(s, key, parts[3])};
}

Format Reader::format(const RawSection& s, const QString& text) const
{
    const QStringList parts = text.toLower().split(u' ', Qt::SkipEmptyParts);
    Format f;
    const QString kind = parts.value(0);
    if (kind == u"text" && parts.size() == 1)
        return f;
    if (kind == u"date" && parts.size() == 1) {
        f.kind = FormatKind::Date;
        return f;
    }
    if (kind == u"check" && parts.size() == 1) {
        f.kind = FormatKind::Check;
        return f;
    }
    bool ok = false;
    if (kind == u"number" && parts.size() >= 2) {
        f.kind = FormatKind::Number;
        f.decimals = parts[1].toInt(&ok);
        ok = ok && f.decimals >= 0 && f.decimals <= 9;
        for (qsizetype i = 2; ok && i < parts.size(); ++i) {
            if (parts[i] == u"thousands" && !f.thousands)
                f.thousands = true;
            else if (parts[i] == u"blankzero" && !f.blankZero)
                f.blankZero = true;
            else
                ok = false;
        }
    }
    if (!ok)
        fail(lineOf(s, QStringLiteral("format")), QStringLiteral("neznámý formát \"%1\".").arg(text));
    return f;
}

void Reader::readHeader(const RawSection& s, Layout& layout) const
{
    const auto v = values(s, {"format", "table", "page", "font"});
    if (v.value("format") != u"1")
        fail(lineOf(s, "format"), QStringLiteral("neznámá verze formátu \"%1\".").arg(v.value("format")));
    layout.table = v.value("table");
    if (layout.table.isEmpty())
        fail(s.firstLine, QStringLiteral("chybí \"table\", alias tištěné tabulky."));
    const QString page = v.value("page", "A4 portrait").toLower().simplified();
    if (page == u"a4 landscape")
        layout.orientation = Orientation::Landscape;
    else if (page != u"a4 portrait")
        fail(lineOf(s, "page"), QStringLiteral("stránka \"%1\" není \"A4 portrait\" ani \"A4 landscape\".").arg(page));
    if (v.contains("font"))
        layout.font = font(s, v.value("font"));
}

Detail Reader::readDetail(const RawSection& s) const
{
    const auto v = values(s, {"top", "height", "bottom"});
    for (const char* key : {"top", "height", "bottom"})
        if (!v.contains(key))
            fail(s.firstLine, QStringLiteral("oddíl [detail] potřebuje \"%1\".").arg(QLatin1String(key)));
    Detail d{tenths(s, "top", v.value("top")), tenths(s, "height", v.value("height")),
             tenths(s, "bottom", v.value("bottom"))};
    if (d.height <= 0 || d.rowsPerPage() < 1)
        fail(s.firstLine, QStringLiteral("do pásu řádků se nevejde ani jeden řádek."));
    return d;
}

Item Reader::readItem(const RawSection& s) const
{
    const auto v = values(s, {"kind", "band", "rect", "text", "expr", "format", "font", "align", "pen"});
    Item item;
    item.line = s.firstLine;
    const QString kind = v.value("kind").toLower();
    if (kind == u"text")
        item.kind = ItemKind::Text;
    else if (kind == u"field")
        item.kind = ItemKind::Field;
    else if (kind == u"line")
        item.kind = ItemKind::Line;
    else if (kind == u"box")
        item.kind = ItemKind::Box;
    else
        fail(lineOf(s, "kind"), QStringLiteral("neznámý druh položky \"%1\".").arg(kind));

    const auto only = [&](const char* key, bool allowed) {
        if (v.contains(key) && !allowed)
            fail(lineOf(s, key), QStringLiteral("položka druhu \"%1\" nemá \"%2\".").arg(kind, QLatin1String(key)));
    };
    only("text", item.kind == ItemKind::Text);
    only("expr", item.kind == ItemKind::Field);
    only("format", item.kind == ItemKind::Field);
    only("font", item.hasText());
    only("align", item.hasText());
    only("pen", !item.hasText());

    const QString band = v.value("band", "page").toLower();
    if (band == u"detail")
        item.band = Band::Detail;
    else if (band == u"summary")
        item.band = Band::Summary;
    else if (band != u"page")
        fail(lineOf(s, "band"), QStringLiteral("pás \"%1\" není \"page\", \"detail\" ani \"summary\".").arg(band));
    if (!v.contains("rect"))
        fail(s.firstLine, QStringLiteral("položka potřebuje \"rect\"."));
    item.rect = rect(s, v.value("rect"));
    item.text = unescaped(v.value("text"));
    item.expression = unescaped(v.value("expr"));
    if (item.kind == ItemKind::Field) {
        if (item.expression.trimmed().isEmpty())
            fail(s.firstLine, QStringLiteral("pole potřebuje výraz \"expr\"."));
        try {
            dbf::Expr::parse(item.expression);
        } catch (const Error& e) {
            throw Error(e.kind(), QStringLiteral("Sestava %1, řádek %2: %3").arg(m_name).arg(lineOf(s, "expr")).arg(e.message()));
        }
        if (v.contains("format"))
            item.format = format(s, v.value("format"));
    }
    if (v.contains("font"))
        item.font = font(s, v.value("font"));
    const QString align = v.value("align", "left").toLower();
    if (align == u"center")
        item.align = Align::Center;
    else if (align == u"right")
        item.align = Align::Right;
    else if (align != u"left")
        fail(lineOf(s, "align"), QStringLiteral("zarovnání \"%1\" není left, center ani right.").arg(align));
    if (v.contains("pen"))
        item.pen = tenths(s, "pen", v.value("pen"));
    return item;
}

std::shared_ptr<const SourceSection> sourceOf(const RawSection& raw, const Pairs& pairs)
{
    auto s = std::make_shared<SourceSection>();
    s->lines = raw.lines;
    s->firstLine = raw.firstLine;
    for (const auto& [key, value] : pairs)
        s->canonical.insert(key, value);
    return s;
}

Layout Reader::read(const QByteArray& input)
{
    QByteArray bytes = input;
    auto source = std::make_shared<LayoutSource>();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        source->bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        fail(1, QStringLiteral("soubor není v kódování UTF-8."));
    QStringList lines = text.split(u'\n');
    source->finalNewline = text.isEmpty() || text.endsWith(u'\n');
    if (source->finalNewline)
        lines.removeLast();
    source->crlf = !lines.isEmpty() && lines.first().endsWith(u'\r');

    std::vector<RawSection> sections = split(lines, source->preamble);
    Layout layout;
    layout.name = m_name;
    size_t next = 0;
    if (sections.empty() || sections[0].name != u"layout")
        fail(sections.empty() ? 1 : sections[0].firstLine, QStringLiteral("soubor musí začínat oddílem [layout]."));
    readHeader(sections[next], layout);
    source->layout = sourceOf(sections[next], layoutPairs(layout));
    ++next;
    if (next < sections.size() && sections[next].name == u"detail") {
        layout.detail = readDetail(sections[next]);
        source->detail = sourceOf(sections[next], detailPairs(*layout.detail));
        ++next;
    }
    for (; next < sections.size(); ++next) {
        const RawSection& s = sections[next];
        if (s.name != u"item")
            fail(s.firstLine, QStringLiteral("oddíl [%1] zde nemůže být; za [layout] a [detail] následují jen [item].").arg(s.name));
        Item item = readItem(s);
        if (item.band != Band::Page && !layout.detail)
            fail(s.firstLine, QStringLiteral("položka pásu řádků bez oddílu [detail]."));
        item.source = sourceOf(s, itemPairs(item));
        layout.items.push_back(std::move(item));
    }
    layout.source = std::move(source);
    return layout;
}

// ---- writing -------------------------------------------------------------

class Writer {
public:
    explicit Writer(bool crlf) : m_crlf(crlf) {}

    void raw(const QString& line) { m_lines.append(m_crlf && line.endsWith(u'\r') ? line.chopped(1) : line); }
    void section(const char* name, const Pairs& pairs, const std::shared_ptr<const SourceSection>& source);
    // A file of CRLF lines stays one; lines of mixed ends take the first line's.
    QString text(bool finalNewline) const
    {
        const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString t = m_lines.join(eol);
        if (finalNewline)
            t += eol;
        return t;
    }

private:
    void line(const QString& text) { m_lines.append(text); }

    bool m_crlf;
    QStringList m_lines;
};

void Writer::section(const char* name, const Pairs& pairs, const std::shared_ptr<const SourceSection>& source)
{
    if (!source) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            line(QString());
        line(QStringLiteral("[%1]").arg(QLatin1String(name)));
        for (const auto& [key, value] : pairs)
            line(key + QStringLiteral(" = ") + value);
        return;
    }
    QHash<QString, QString> current;
    for (const auto& [key, value] : pairs)
        current.insert(key, value);
    // The lines of the section up to its last key line, then what follows it.
    qsizetype lastKey = 0;
    for (qsizetype i = 1; i < source->lines.size(); ++i) {
        const QString t = source->lines[i].trimmed();
        if (!t.isEmpty() && !t.startsWith(u'#') && !t.startsWith(u';'))
            lastKey = i;
    }
    QSet<QString> written;
    for (qsizetype i = 0; i < source->lines.size(); ++i) {
        const QString& rawLine = source->lines[i];
        const QString t = rawLine.trimmed();
        const qsizetype eq = t.indexOf(u'=');
        if (i == 0 || t.isEmpty() || t.startsWith(u'#') || t.startsWith(u';') || eq <= 0) {
            raw(rawLine);
        } else {
            const QString key = t.left(eq).trimmed().toLower();
            written.insert(key);
            if (current.contains(key)) {
                if (source->canonical.value(key) == current.value(key))
                    raw(rawLine);
                else
                    line(key + QStringLiteral(" = ") + current.value(key));
            }
        }
        // A key the section left to its default stays out while it keeps that value.
        if (i == lastKey)
            for (const auto& [key, value] : pairs)
                if (!written.contains(key) && source->canonical.value(key) != value)
                    line(key + QStringLiteral(" = ") + value);
    }
}

}  // namespace

Layout parseLayout(const QByteArray& bytes, const QString& name)
{
    return Reader(name).read(bytes);
}

Layout readLayout(const QString& path)
{
    QFile file(path);
    const QString name = QFileInfo(path).completeBaseName();
    if (!file.exists())
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("Soubor sestavy %1 neexistuje.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::Io, QStringLiteral("Soubor sestavy %1 nelze číst: %2").arg(path, file.errorString()));
    return parseLayout(file.readAll(), name);
}

QByteArray writeLayout(const Layout& layout)
{
    const LayoutSource* source = layout.source.get();
    Writer w(source && source->crlf);
    if (source)
        for (const QString& l : source->preamble)
            w.raw(l);
    w.section("layout", layoutPairs(layout), source ? source->layout : nullptr);
    if (layout.detail)
        w.section("detail", detailPairs(*layout.detail), source ? source->detail : nullptr);
    for (const Item& item : layout.items)
        w.section("item", itemPairs(item), item.source);

    QByteArray bytes = w.text(!source || source->finalNewline).toUtf8();
    if (source && source->bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

Layout saveLayout(const Layout& layout, const QString& path)
{
    const QByteArray bytes = writeLayout(layout);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(ErrorKind::Io, QStringLiteral("Sestavu %1 nelze uložit: %2").arg(path, file.errorString()));
    Layout saved = parseLayout(bytes, layout.name.isEmpty() ? QFileInfo(path).completeBaseName() : layout.name);
    return saved;
}

QString layoutPath(const QString& folder, const QString& name)
{
    return dbf::findFileNoCase(folder, name + QLatin1String(LayoutSuffix));
}

}  // namespace veld::core::report
