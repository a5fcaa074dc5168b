#include "value.h"

#include "error.h"

namespace veld::dbf {

namespace {
[[noreturn]] void mismatch(const char* wanted)
{
    throw Error(ErrorKind::TypeMismatch, QStringLiteral("Hodnota není typu %1.").arg(QLatin1String(wanted)));
}
}  // namespace

const QString& Value::text() const
{
    if (auto p = std::get_if<QString>(&m_v))
        return *p;
    mismatch("text");
}

const Decimal& Value::number() const
{
    if (auto p = std::get_if<Decimal>(&m_v))
        return *p;
    mismatch("číslo");
}

QDate Value::date() const
{
    if (auto p = std::get_if<QDate>(&m_v))
        return *p;
    mismatch("datum");
}

bool Value::logical() const
{
    if (auto p = std::get_if<bool>(&m_v))
        return *p;
    mismatch("logická hodnota");
}

QDateTime Value::dateTime() const
{
    if (auto p = std::get_if<QDateTime>(&m_v))
        return *p;
    mismatch("datum a čas");
}

const QByteArray& Value::bytes() const
{
    if (auto p = std::get_if<QByteArray>(&m_v))
        return *p;
    mismatch("binární data");
}

bool Value::isEmpty() const
{
    switch (type()) {
    case ValueType::Null: return true;
    case ValueType::Text: return text().trimmed().isEmpty();
    case ValueType::Number: return number().isZero();
    case ValueType::Date: return !date().isValid();
    case ValueType::Logical: return !logical();
    case ValueType::DateTime: return !dateTime().isValid();
    case ValueType::Binary: return bytes().isEmpty();
    }
    return true;
}

bool operator==(const Value& a, const Value& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case ValueType::Null: return true;
    case ValueType::Text: return a.text() == b.text();
    case ValueType::Number: return a.number() == b.number();
    case ValueType::Date: return a.date() == b.date();
    case ValueType::Logical: return a.logical() == b.logical();
    case ValueType::DateTime: return a.dateTime() == b.dateTime();
    case ValueType::Binary: return a.bytes() == b.bytes();
    }
    return false;
}

QString Value::toDisplayString() const
{
    switch (type()) {
    case ValueType::Null: return {};
    case ValueType::Text: return text();
    case ValueType::Number: return QString::fromStdString(number().toString());
    case ValueType::Date: return date().isValid() ? date().toString(Qt::ISODate) : QString();
    case ValueType::Logical: return logical() ? QStringLiteral("T") : QStringLiteral("F");
    case ValueType::DateTime:
        return dateTime().isValid() ? dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    case ValueType::Binary: return QString::fromLatin1(bytes().toHex());
    }
    return {};
}

}  // namespace veld::dbf
