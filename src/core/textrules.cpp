#include "core/textrules.h"

#include <string>

namespace veld::core {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The digits of a date part between its blanks; -1 when it is not 1..maxDigits digits.
int datePart(QStringView part, qsizetype minDigits, qsizetype maxDigits, qsizetype* digits = nullptr)
{
    part = part.trimmed();
    if (part.size() < minDigits || part.size() > maxDigits)
        return -1;
    int v = 0;
    for (QChar c : part) {
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (digits)
        *digits = part.size();
    return v;
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

int expandTwoDigitYear(int yy, int latestYear)
{
    if (latestYear <= 0)
        return yy >= 54 ? 1900 + yy : 2000 + yy;
    return latestYear - ((latestYear % 100 - yy) % 100 + 100) % 100;
}

QDate parseShortDate(QStringView text, int latestYear)
{
    qsizetype p1 = text.indexOf(u'.');
    qsizetype p2 = p1 < 0 ? -1 : text.indexOf(u'.', p1 + 1);
    if (p2 < 0 || text.indexOf(u'.', p2 + 1) >= 0)
        return QDate();
    qsizetype yearDigits = 0;
    int day = datePart(text.left(p1), 1, 2);
    int month = datePart(text.mid(p1 + 1, p2 - p1 - 1), 1, 2);
    int year = datePart(text.mid(p2 + 1), 2, 4, &yearDigits);
    if (day < 0 || month < 0 || year < 0 || yearDigits == 3)
        return QDate();
    if (yearDigits == 2)
        year = expandTwoDigitYear(year, latestYear);
    return QDate(year, month, day);  // invalid when the day does not exist
}

QString formatShortDate(QDate date)
{
    if (!date.isValid())
        return QStringLiteral("  .  .  ");
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.' + twoDigits((date.year() % 100 + 100) % 100);
}

QString formatLongDate(QDate date)
{
    if (!date.isValid())
        return QStringLiteral("  .  .    ");
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.'
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatNumber(const dbf::Decimal& value, int decimals, bool thousandsBlank)
{
    QString text = QString::fromStdString(value.toString(decimals, ','));
    if (!thousandsBlank)
        return text;
    qsizetype start = text.startsWith(u'-') ? 1 : 0;
    qsizetype end = text.indexOf(u',');
    if (end < 0)
        end = text.size();
    for (qsizetype at = end - 3; at > start; at -= 3)
        text.insert(at, u' ');
    return text;
}

std::optional<dbf::Decimal> parseNumber(QStringView text)
{
    text = text.trimmed();
    std::string plain;
    plain.reserve(size_t(text.size()));
    bool separatorSeen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c.isSpace()) {
            // a thousands blank stands between digits of the whole part
            qsizetype next = i + 1;
            while (next < text.size() && text[next].isSpace())
                ++next;
            if (separatorSeen || i == 0 || !isDigit(text[i - 1]) || next == text.size() || !isDigit(text[next]))
                return std::nullopt;
            i = next - 1;
            continue;
        }
        if (c == u',' || c == u'.') {
            if (separatorSeen)
                return std::nullopt;
            separatorSeen = true;
            plain += '.';
            continue;
        }
        if (!isDigit(c) && !((c == u'-' || c == u'+') && i == 0))
            return std::nullopt;
        plain += char(c.unicode());
    }
    return dbf::Decimal::parse(plain);
}

}  // namespace veld::core
