#include "core/profile.h"

#include "dbf/codepage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <vector>

namespace veld::core {
namespace {

constexpr int iniCodePage = 1250;
const QString windowPositionsSection = QStringLiteral("WindowPositions");

// A line as it lies in the file: its bytes and its own line ending, so that
// lines we do not change are written back byte for byte.
struct Line {
    QByteArray raw;
    QByteArray eol;
};

enum class Kind { Section, Key, Other };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;   // section or key, trimmed
    QString value;  // key value, trimmed
};

Parsed parseLine(const QByteArray& raw)
{
    const QString text = dbf::decode(raw, iniCodePage).trimmed();
    Parsed p;
    if (text.startsWith(u'[')) {
        qsizetype close = text.indexOf(u']');
        p.kind = Kind::Section;
        p.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
    } else if (!text.startsWith(u';')) {
        qsizetype eq = text.indexOf(u'=');
        if (eq > 0) {
            p.kind = Kind::Key;
            p.name = text.left(eq).trimmed();
            p.value = text.mid(eq + 1).trimmed();
        }
    }
    return p;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct IniFile {
    std::vector<Line> lines;
    QByteArray newline = "\r\n";  // for the lines we add

    // Index of the first header of the section, or -1.
    qsizetype findSection(const QString& section) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            Parsed p = parseLine(lines[i].raw);
            if (p.kind == Kind::Section && sameName(p.name, section))
                return qsizetype(i);
        }
        return -1;
    }

    // One past the section's last line: the next header or the end.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < qsizetype(lines.size()) && parseLine(lines[i].raw).kind != Kind::Section)
            ++i;
        return i;
    }

    // Index of the key's line in the section, or -1; its parsed form in *found.
    qsizetype findKey(qsizetype header, const QString& key, Parsed* found = nullptr) const
    {
        qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            Parsed p = parseLine(lines[i].raw);
            if (p.kind == Kind::Key && sameName(p.name, key)) {
                if (found)
                    *found = std::move(p);
                return i;
            }
        }
        return -1;
    }

    void insert(qsizetype at, const QString& text)
    {
        if (at > 0 && lines[at - 1].eol.isEmpty())
            lines[at - 1].eol = newline;  // the last line had no ending
        lines.insert(lines.begin() + at, Line{dbf::encode(text, iniCodePage), newline});
    }
};

enum class LoadResult { Loaded, Missing, Failed };

LoadResult load(const QString& path, IniFile& ini)
{
    QFile file(path);
    if (!file.exists())
        return LoadResult::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Failed;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Failed;
    bool endingSeen = false;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype nl = data.indexOf('\n', start);
        if (nl < 0) {
            ini.lines.push_back(Line{data.mid(start), {}});
            break;
        }
        qsizetype end = nl > start && data[nl - 1] == '\r' ? nl - 1 : nl;
        Line line{data.mid(start, end - start), data.mid(end, nl + 1 - end)};
        if (!endingSeen) {
            ini.newline = line.eol;
            endingSeen = true;
        }
        ini.lines.push_back(std::move(line));
        start = nl + 1;
    }
    return LoadResult::Loaded;
}

bool save(const QString& path, const IniFile& ini)
{
    QByteArray data;
    for (const Line& line : ini.lines)
        data.append(line.raw).append(line.eol);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

bool validSection(const QString& section)
{
    return !section.isEmpty() && !section.contains(u']') && !hasLineBreak(section);
}

bool validKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';')
        && !hasLineBreak(key);
}

QString stripQuotes(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Leading blanks, an optional sign, then digits; saturates at the int range.
int leadingNumber(QStringView text, bool allowPlus)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || (allowPlus && text[i] == u'+'))) {
        negative = text[i] == u'-';
        ++i;
    }
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min<long long>(v * 10 + (text[i].unicode() - u'0'), 1LL + INT_MAX);
    if (negative)
        v = -v;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int maxLength, const QString& iniPath)
{
    if (maxLength <= 0)
        return QString();
    QString result = defaultValue;
    while (result.endsWith(u' '))
        result.chop(1);
    IniFile ini;
    if (load(iniPath, ini) == LoadResult::Loaded) {
        qsizetype header = ini.findSection(section.trimmed());
        Parsed entry;
        if (header >= 0 && ini.findKey(header, key.trimmed(), &entry) >= 0)
            result = stripQuotes(entry.value);
    }
    return result.left(maxLength - 1);
}

int getPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& iniPath)
{
    QString value = getPrivateProfileString(section, key, QString(), INT_MAX, iniPath);
    return value.isEmpty() ? defaultValue : leadingNumber(value, true);
}

bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& iniPath)
{
    if (value.isNull())
        return deleteProfileKey(section, key, iniPath);
    const QString sec = section.trimmed(), k = key.trimmed();
    if (!validSection(sec) || !validKey(k) || hasLineBreak(value))
        return false;
    IniFile ini;
    if (load(iniPath, ini) == LoadResult::Failed)
        return false;
    qsizetype header = ini.findSection(sec);
    if (header < 0) {
        qsizetype end = qsizetype(ini.lines.size());
        ini.insert(end, QLatin1Char('[') + sec + QLatin1Char(']'));
        ini.insert(end + 1, k + QLatin1Char('=') + value);
        return save(iniPath, ini);
    }
    Parsed entry;
    qsizetype at = ini.findKey(header, k, &entry);
    if (at >= 0) {
        // the key keeps its spelling in the file
        ini.lines[at].raw = dbf::encode(entry.name + QLatin1Char('=') + value, iniCodePage);
        return save(iniPath, ini);
    }
    qsizetype last = ini.sectionEnd(header) - 1;
    while (last > header && dbf::decode(ini.lines[last].raw, iniCodePage).trimmed().isEmpty())
        --last;
    ini.insert(last + 1, k + QLatin1Char('=') + value);
    return save(iniPath, ini);
}

bool deleteProfileKey(const QString& section, const QString& key, const QString& iniPath)
{
    IniFile ini;
    switch (load(iniPath, ini)) {
    case LoadResult::Missing: return true;
    case LoadResult::Failed: return false;
    case LoadResult::Loaded: break;
    }
    qsizetype header = ini.findSection(section.trimmed());
    qsizetype at = header < 0 ? -1 : ini.findKey(header, key.trimmed());
    if (at < 0)
        return true;
    ini.lines.erase(ini.lines.begin() + at);
    return save(iniPath, ini);
}

bool deleteProfileSection(const QString& section, const QString& iniPath)
{
    IniFile ini;
    switch (load(iniPath, ini)) {
    case LoadResult::Missing: return true;
    case LoadResult::Failed: return false;
    case LoadResult::Loaded: break;
    }
    qsizetype header = ini.findSection(section.trimmed());
    if (header < 0)
        return true;
    ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + ini.sectionEnd(header));
    return save(iniPath, ini);
}

QString orvestaIniPath(const QString& iniFolder)
{
    const QString name = QStringLiteral("ORVESTA.INI");
    return iniFolder.isEmpty() ? QDir::current().filePath(name) : QDir(iniFolder).filePath(name);
}

std::optional<WindowPosition> parseWindowPosition(QStringView value)
{
    qsizetype c1 = value.indexOf(u',');
    qsizetype c2 = c1 < 0 ? -1 : value.indexOf(u',', c1 + 1);
    qsizetype c3 = c2 < 0 ? -1 : value.indexOf(u',', c2 + 1);
    if (c3 < 0)
        return std::nullopt;
    return WindowPosition{leadingNumber(value.left(c1), false), leadingNumber(value.mid(c1 + 1, c2 - c1 - 1), false),
                          leadingNumber(value.mid(c2 + 1, c3 - c2 - 1), false), leadingNumber(value.mid(c3 + 1), false)};
}

QString formatWindowPosition(const WindowPosition& p)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(std::max(p.top, 0))
        .arg(std::max(p.left, 0))
        .arg(std::max(p.width, 0))
        .arg(std::max(p.height, 0));
}

std::optional<WindowPosition> readWindowPosition(const QString& iniPath, const QString& key)
{
    QString value = getPrivateProfileString(windowPositionsSection, key, QString(), windowPositionReadLength, iniPath);
    return parseWindowPosition(value);
}

bool writeWindowPosition(const QString& iniPath, const QString& key, const WindowPosition& position)
{
    return writePrivateProfileString(windowPositionsSection, key, formatWindowPosition(position), iniPath);
}

}  // namespace veld::core
