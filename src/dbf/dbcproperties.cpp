#include "dbcproperties.h"

#include "codepage.h"
#include "error.h"

#include <QtEndian>
#include <algorithm>

namespace veld::dbf {

namespace {
constexpr int RecordHead = 7;  // length, kind, id

bool isNumberType(char t) { return t == 'N' || t == 'F' || t == 'I' || t == 'B' || t == 'Y'; }
bool isTextType(char t) { return t == 'C' || t == 'M' || t == 'V'; }

QString quoted(const QString& text)
{
    if (!text.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char('"')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return QLatin1Char('[') + text + QLatin1Char(']');
}
}  // namespace

DbcProperties DbcProperties::decode(const QByteArray& memo, const QString& where)
{
    DbcProperties result;
    qsizetype pos = 0;
    const qsizetype size = memo.size();
    while (pos < size) {
        // Owner programs pad some memos with zero bytes after the last record.
        if (size - pos < RecordHead) {
            const QByteArray rest = memo.mid(pos);
            if (rest.count('\0') == rest.size())
                break;
            throw Error(ErrorKind::Damaged,
                        QStringLiteral("%1: vlastnosti objektu databáze jsou poškozené (neúplný záznam na pozici %2).")
                            .arg(where)
                            .arg(pos));
        }
        const quint32 length = qFromLittleEndian<quint32>(memo.constData() + pos);
        if (length == 0 && memo.mid(pos).count('\0') == size - pos)
            break;
        if (length < RecordHead || length > quint32(size - pos))
            throw Error(ErrorKind::Damaged,
                        QStringLiteral("%1: vlastnosti objektu databáze jsou poškozené (délka %2 na pozici %3).")
                            .arg(where)
                            .arg(length)
                            .arg(pos));
        DbcProperty p;
        p.kind = qFromLittleEndian<quint16>(memo.constData() + pos + 4);
        p.id = static_cast<quint8>(memo[pos + 6]);
        p.value = memo.mid(pos + RecordHead, qsizetype(length) - RecordHead);
        result.m_props.push_back(std::move(p));
        pos += length;
    }
    return result;
}

QByteArray DbcProperties::encode() const
{
    QByteArray out;
    for (const DbcProperty& p : m_props) {
        char head[RecordHead];
        qToLittleEndian<quint32>(quint32(RecordHead + p.value.size()), head);
        qToLittleEndian<quint16>(p.kind, head + 4);
        head[6] = static_cast<char>(p.id);
        out.append(head, RecordHead);
        out.append(p.value);
    }
    return out;
}

const DbcProperty* DbcProperties::find(quint8 id) const
{
    auto it = std::find_if(m_props.begin(), m_props.end(), [id](const DbcProperty& p) { return p.id == id; });
    return it == m_props.end() ? nullptr : &*it;
}

std::optional<QByteArray> DbcProperties::bytes(quint8 id) const
{
    if (const DbcProperty* p = find(id))
        return p->value;
    return std::nullopt;
}

std::optional<QString> DbcProperties::text(quint8 id, int codePage) const
{
    const DbcProperty* p = find(id);
    if (!p)
        return std::nullopt;
    QByteArray v = p->value;
    const qsizetype nul = v.indexOf('\0');
    if (nul >= 0)
        v.truncate(nul);
    return veld::dbf::decode(v, codePage);
}

void DbcProperties::set(quint8 id, const QByteArray& value)
{
    for (DbcProperty& p : m_props) {
        if (p.id == id) {
            p.value = value;
            return;
        }
    }
    m_props.push_back({id, 1, value});
}

void DbcProperties::setText(quint8 id, const QString& text, int codePage)
{
    QByteArray v = veld::dbf::encode(text, codePage);
    v.append('\0');
    set(id, v);
}

void DbcProperties::remove(quint8 id)
{
    std::erase_if(m_props, [id](const DbcProperty& p) { return p.id == id; });
}

QString defaultExpressionFor(const Value& value, const FieldDef& field)
{
    const auto mismatch = [&] {
        return Error(ErrorKind::TypeMismatch,
                     QStringLiteral("Výchozí hodnota pole %1 neodpovídá typu pole (%2).")
                         .arg(field.name, QString(QLatin1Char(field.type))));
    };
    switch (value.type()) {
    case ValueType::Null: return {};
    case ValueType::Number:
        if (!isNumberType(field.type))
            throw mismatch();
        return QString::fromStdString(value.number().normalized().toString());
    case ValueType::Text:
        if (!isTextType(field.type))
            throw mismatch();
        return quoted(value.text());
    case ValueType::Logical:
        if (field.type != 'L')
            throw mismatch();
        return value.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case ValueType::Date:
        if (field.type != 'D')
            throw mismatch();
        return value.date().isValid() ? QStringLiteral("{^%1}").arg(value.date().toString(QStringLiteral("yyyy-MM-dd")))
                                      : QStringLiteral("{}");
    case ValueType::DateTime:
        if (field.type != 'T')
            throw mismatch();
        return value.dateTime().isValid()
                   ? QStringLiteral("{^%1}").arg(value.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : QStringLiteral("{}");
    case ValueType::Binary: throw mismatch();
    }
    return {};
}

Value defaultValueFromExpression(const QString& expression, const FieldDef& field)
{
    const QString e = expression.trimmed();
    if (e.isEmpty())
        return {};
    if (isNumberType(field.type)) {
        if (auto d = Decimal::parse(e.toStdString()))
            return *d;
        return {};
    }
    if (isTextType(field.type)) {
        if (e.size() < 2)
            return {};
        const QChar open = e.front();
        const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
        if ((open == QLatin1Char('\'') || open == QLatin1Char('"') || open == QLatin1Char('[')) && e.back() == close &&
            !e.mid(1, e.size() - 2).contains(close))
            return e.mid(1, e.size() - 2);
        return {};
    }
    if (field.type == 'L') {
        const QString u = e.toUpper();
        if (u == QLatin1String(".T.") || u == QLatin1String(".Y."))
            return true;
        if (u == QLatin1String(".F.") || u == QLatin1String(".N."))
            return false;
        return {};
    }
    if ((field.type == 'D' || field.type == 'T') && e.startsWith(QLatin1Char('{')) && e.endsWith(QLatin1Char('}'))) {
        QString inner = e.mid(1, e.size() - 2).trimmed();
        if (inner.isEmpty())
            return field.type == 'D' ? Value(QDate()) : Value(QDateTime());
        if (!inner.startsWith(QLatin1Char('^')))
            return {};  // depends on the date settings of the program that wrote it
        inner = inner.mid(1).trimmed().replace(QLatin1Char('/'), QLatin1Char('-'));
        if (field.type == 'D') {
            const QDate d = QDate::fromString(inner, QStringLiteral("yyyy-M-d"));
            return d.isValid() ? Value(d) : Value();
        }
        for (const QString& format : {QStringLiteral("yyyy-M-d H:m:s"), QStringLiteral("yyyy-M-d H:m")}) {
            const QDateTime t = QDateTime::fromString(inner, format);
            if (t.isValid())
                return t;
        }
    }
    return {};
}

}  // namespace veld::dbf
