/*
 * Turns a field's value into the text a box shows and typed text back into a value, both steered
 * by one FieldShape. The shape is derived from a field definition or, without one, from the type
 * of a value. showValue and takeValue are counterparts: the blanks between thousands that one puts
 * in, the other takes out before parsing. When takeValue gives nothing, refusalOf words the
 * message, and sameValue tells whether two values count as equal for the box.
 */
#include "fieldtext.h"

#include "core/textrules.h"
#include "dbf/error.h"
#include "dbf/field.h"

namespace veld::ui {

using dbf::Decimal;
using dbf::Value;
using dbf::ValueType;

namespace {

QString dateMask(const FieldShape& shape)
{
    return shape.fullYears ? QStringLiteral("99.99.9999") : QStringLiteral("99.99.99");
}

QString dateTimeMask(const FieldShape& shape) { return dateMask(shape) + QStringLiteral(" 99:99"); }

QString shownDate(QDate date, const FieldShape& shape)
{
    return shape.fullYears ? core::formatLongDate(date) : core::formatShortDate(date);
}

// Leading blanks belong to the value and stay, which is why trimmed() would not do here.
QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// The width counts each character of the written number, sign and separator included: -12.50 needs
// 6. A width of 0 or less sets no limit; forValue leaves it at 0, so its -1 decimals never reach
// toString here.
bool fitsWidth(const Decimal& v, const FieldShape& shape)
{
    if (shape.width <= 0)
        return true;
    const std::string s = v.toString(std::max(shape.decimals, 0));
    return int(s.size()) <= shape.width;
}

// "  -1234567" -> "-1 234 567".
QString groupedThousands(const QString& shown)
{
    QString t = shown.trimmed();
    if (t.contains(u'*'))
        return t;  // does not fit: shown as the field shows it
    qsizetype end = t.indexOf(u',');
    if (end < 0)
        end = t.size();
    // The sign is left out of the grouping, so no blank lands right behind it: "-123456" gets one
    // at index 4 and the loop stops at 1, giving "-123 456". Going from right to left keeps the
    // places still to come valid.
    const qsizetype start = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    for (qsizetype i = end - 3; i > start; i -= 3)
        t.insert(i, u' ');
    return t;
}

}  // namespace

FieldShape FieldShape::forField(const dbf::FieldDef& field)
{
    FieldShape s;
    switch (field.type) {
    case 'N': case 'F': case 'I': case 'Y': case 'B':
        s.type = Type::Number;
        // I, Y and B fields hold binary numbers whose width in bytes says nothing about their
        // digits, so 20 characters is the limit for them.
        s.width = field.type == 'N' || field.type == 'F' ? field.width : 20;
        s.decimals = field.type == 'Y' ? 4 : field.decimals;
        s.thousands = (field.type == 'N' || field.type == 'F') && field.decimals == 0 && field.width >= 7 &&
                      field.width <= 10;
        break;
    case 'D':
        s.type = Type::Date;
        break;
    case 'T':
        s.type = Type::DateTime;
        break;
    case 'L':
        s.type = Type::Logical;
        break;
    default:
        s.type = Type::Text;
        // A memo field's own width is that of its reference into the memo file, not of the text,
        // so it is left at 0.
        s.width = field.type == 'M' ? 0 : field.width;
        break;
    }
    return s;
}

// Text and empty values keep the defaults, a text shape without width.
FieldShape FieldShape::forValue(const Value& value)
{
    FieldShape s;
    switch (value.type()) {
    case ValueType::Number:
        s.type = Type::Number;
        s.decimals = -1;
        break;
    case ValueType::Date:
        s.type = Type::Date;
        break;
    case ValueType::DateTime:
        s.type = Type::DateTime;
        break;
    case ValueType::Logical:
        s.type = Type::Logical;
        break;
    default:
        break;
    }
    return s;
}

// The fixed date masks win over the shape's own mask, because takeValue cuts the date from the
// time by the length of dateMask.
InputMask FieldShape::editMask() const
{
    if (type == Type::Date)
        return InputMask(dateMask(*this), InputMask::Kind::Date);
    if (type == Type::DateTime)
        return InputMask(dateTimeMask(*this), InputMask::Kind::Date);
    if (mask.isEmpty())
        return {};
    return InputMask(mask, type == Type::Number ? InputMask::Kind::Number : InputMask::Kind::Text);
}

// A value whose type differs from the shape's is not an error: a default of the shape's type is
// shown instead, .F. for a logical and an empty text for a text.
QString showValue(const Value& value, const FieldShape& shape)
{
    switch (shape.type) {
    case FieldShape::Type::Date:
        return shownDate(value.type() == ValueType::Date ? value.date() : QDate(), shape);
    case FieldShape::Type::DateTime: {
        const QDateTime t = value.type() == ValueType::DateTime ? value.dateTime() : QDateTime();
        if (!t.isValid())
            return InputMask(dateTimeMask(shape)).blankText();
        return shownDate(t.date(), shape) + u' ' + t.time().toString(QStringLiteral("HH:mm"));
    }
    case FieldShape::Type::Number: {
        const Decimal n = value.type() == ValueType::Number ? value.number() : Decimal();
        const QString shown = shape.mask.isEmpty() ? core::formatNumber(n, shape.decimals, false)
                                                   : InputMask(shape.mask, InputMask::Kind::Number).formatNumber(n);
        return shape.thousands ? groupedThousands(shown) : shown;
    }
    case FieldShape::Type::Logical:
        return value.type() == ValueType::Logical && value.logical() ? QStringLiteral(".T.")
                                                                     : QStringLiteral(".F.");
    case FieldShape::Type::Text:
        break;
    }
    const QString text = value.type() == ValueType::Text ? value.text() : QString();
    if (!shape.mask.isEmpty())
        return InputMask(shape.mask).formatText(text);
    return rightTrimmed(text);
}

std::optional<Value> takeValue(const QString& text, const FieldShape& shape)
{
    switch (shape.type) {
    case FieldShape::Type::Date: {
        // Blanks and dots alone are an emptied box, which gives the null date instead of a
        // refusal. The second trim is needed for the blanks that stood between the dots.
        if (text.trimmed().remove(u'.').trimmed().isEmpty())
            return Value(QDate());
        const QDate d = core::parseShortDate(text, shape.latestYear);
        if (!d.isValid())
            return std::nullopt;
        return Value(d);
    }
    case FieldShape::Type::DateTime: {
        // In "15.03.17 08:30" the date is the first 8 characters and the time starts at index 9,
        // behind the blank. With four-digit years the cut moves to 10.
        const qsizetype dateLength = dateMask(shape).size();
        const QString datePart = text.left(dateLength);
        const QString timePart = text.mid(dateLength + 1).trimmed();
        if (datePart.trimmed().remove(u'.').trimmed().isEmpty() &&
            QString(timePart).remove(u':').trimmed().isEmpty())
            return Value(QDateTime());
        const QDate d = core::parseShortDate(datePart, shape.latestYear);
        // H takes one or two digits, so " 8:30" is read once it is trimmed. A date whose time was
        // left blank means midnight, set below because fromString cannot read a bare colon.
        QTime t = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (QString(timePart).remove(u':').trimmed().isEmpty())
            t = QTime(0, 0);
        if (!d.isValid() || !t.isValid())
            return std::nullopt;
        return Value(QDateTime(d, t));
    }
    case FieldShape::Type::Number: {
        std::optional<Decimal> n;
        if (!shape.mask.isEmpty()) {
            n = InputMask(shape.mask, InputMask::Kind::Number).parseNumber(text);
        } else if (text.trimmed().isEmpty()) {
            // An emptied box without a mask stands for zero, not for a refusal.
            n = Decimal(0);
        } else {
            try {
                // The blanks set by groupedThousands go first, so "24 840" is read as 24840.
                n = core::parseNumber(shape.thousands ? QString(text).remove(u' ') : text);
            } catch (const dbf::Error&) {
                return std::nullopt;
            }
        }
        if (!n)
            return std::nullopt;
        // Rounding comes before the width check because it can lengthen the number: 99.96 with one
        // decimal becomes 100.0, which no longer fits a width of 4. Decimals of -1 leave the
        // number as it was typed.
        if (shape.decimals >= 0)
            n = n->rounded(shape.decimals).withScale(shape.decimals);
        if (!fitsWidth(*n, shape))
            return std::nullopt;
        return Value(*n);
    }
    case FieldShape::Type::Logical: {
        // Dropping the dots lets the .T. and .F. of showValue be read back. An emptied box counts
        // as false.
        const QString t = text.trimmed().remove(u'.').toUpper();
        if (t.isEmpty())
            return Value(false);
        if (t == u"T" || t == u"Y" || t == u"A")
            return Value(true);
        if (t == u"F" || t == u"N")
            return Value(false);
        return std::nullopt;
    }
    case FieldShape::Type::Text:
        break;
    }
    // Text goes back as it stands, trailing blanks included; sameValue is what disregards those.
    return Value(text);
}

QString refusalOf(const QString& text, const FieldShape& shape)
{
    const QString typed = text.trimmed();
    // The sample date passes through shownDate, so it has the form this box takes: 15.03.17, or
    // 15.03.2017 with full years.
    if (shape.type == FieldShape::Type::Date)
        return QStringLiteral("Neplatné datum „%1“. Zadejte den, měsíc a rok, např. %2.")
            .arg(typed, shownDate(QDate(2017, 3, 15), shape));
    if (shape.type == FieldShape::Type::DateTime)
        return QStringLiteral("Neplatné datum a čas „%1“. Zadejte den, měsíc, rok a čas, např. %2 08:30.")
            .arg(typed, shownDate(QDate(2017, 3, 15), shape));
    return QStringLiteral("Neplatný vstup");
}

// Only blanks at the end are disregarded: "AB  " equals "AB", but " AB" does not. Values of two
// different types are left to Value's own comparison.
bool sameValue(const Value& a, const Value& b)
{
    if (a.type() == ValueType::Text && b.type() == ValueType::Text)
        return rightTrimmed(a.text()) == rightTrimmed(b.text());
    if (a.type() == ValueType::Number && b.type() == ValueType::Number)
        return a.number() == b.number();
    return a == b;
}

}  // namespace veld::ui
