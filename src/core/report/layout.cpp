#include "layout.h"

#include "core/textrules.h"

namespace veld::core::report {

namespace {

QString dateText(QDate date, bool fourDigitYears)
{
    if (!date.isValid())
        return QString();
    return fourDigitYears ? formatLongDate(date) : formatShortDate(date);
}

QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

QString plainText(const dbf::Value& value, bool fourDigitYears)
{
    switch (value.type()) {
    case dbf::ValueType::Text:
        return trimmedRight(value.text());
    case dbf::ValueType::Number:
        return formatNumber(value.number(), -1, false);
    case dbf::ValueType::Date:
        return dateText(value.date(), fourDigitYears);
    case dbf::ValueType::DateTime:
        return dateText(value.dateTime().date(), fourDigitYears);
    case dbf::ValueType::Logical:
        return value.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case dbf::ValueType::Null:
    case dbf::ValueType::Binary:
        break;
    }
    return QString();
}

}  // namespace

QString formatValue(const dbf::Value& value, const Format& format, bool fourDigitYears)
{
    if (value.isNull())
        return QString();
    switch (format.kind) {
    case FormatKind::Check:
        return value.isEmpty() ? QString() : QStringLiteral("x");
    case FormatKind::Number:
        if (value.type() != dbf::ValueType::Number)
            break;
        if (format.blankZero && value.number().isZero())
            return QString();
        return formatNumber(value.number(), format.decimals, format.thousands);
    case FormatKind::Date:
    case FormatKind::Text:
        break;
    }
    return plainText(value, fourDigitYears);
}

QString tenthsText(int tenths)
{
    const int whole = std::abs(tenths) / 10;
    const int part = std::abs(tenths) % 10;
    QString text = tenths < 0 ? QStringLiteral("-") : QString();
    text += QString::number(whole);
    if (part)
        text += u'.' + QString::number(part);
    return text;
}

std::optional<int> parseTenths(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView part = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() || whole.size() > 6 || part.size() > 1 || (point >= 0 && part.isEmpty()))
        return std::nullopt;
    for (QChar c : whole)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    if (!part.isEmpty() && (!part[0].isDigit() || part[0].unicode() > '9'))
        return std::nullopt;
    int value = whole.toInt() * 10 + (part.isEmpty() ? 0 : part[0].digitValue());
    return negative ? -value : value;
}

}  // namespace veld::core::report
