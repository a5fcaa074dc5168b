#pragma once
// One value type for the whole program: what a field, a memory variable or an
// expression holds.

#include "decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <variant>

namespace veld::dbf {

enum class ValueType { Null, Text, Number, Date, Logical, DateTime, Binary };

class Value {
public:
    Value() = default;  // null
    Value(const QString& s) : m_v(s) {}                // NOLINT
    Value(const char* s) : m_v(QString::fromUtf8(s)) {} // NOLINT
    Value(const Decimal& d) : m_v(d) {}                // NOLINT
    Value(long long n) : m_v(Decimal(n)) {}            // NOLINT
    Value(int n) : m_v(Decimal(n)) {}                  // NOLINT
    Value(QDate d) : m_v(d) {}                         // NOLINT: an invalid QDate is the empty date
    Value(bool b) : m_v(b) {}                          // NOLINT
    Value(const QDateTime& t) : m_v(t) {}              // NOLINT: invalid = empty
    static Value binary(const QByteArray& b) { Value v; v.m_v = b; return v; }

    ValueType type() const { return static_cast<ValueType>(m_v.index()); }
    bool isNull() const { return type() == ValueType::Null; }

    // Accessors throw Error(TypeMismatch) on the wrong type.
    const QString& text() const;
    const Decimal& number() const;
    QDate date() const;
    bool logical() const;
    QDateTime dateTime() const;
    const QByteArray& bytes() const;

    // xBase EMPTY(): blanks, zero, empty date, false, null.
    bool isEmpty() const;

    // Same type and equal content (text compared exactly).
    friend bool operator==(const Value& a, const Value& b);

    // For messages and dumps: text as is, numbers plain with '.', dates yyyy-mm-dd,
    // logical T/F, empty date "", null "".
    QString toDisplayString() const;

private:
    std::variant<std::monostate, QString, Decimal, QDate, bool, QDateTime, QByteArray> m_v;
};

}  // namespace veld::dbf
