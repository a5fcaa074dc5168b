#include "core/filing/filingvalues.h"

#include "core/textrules.h"
#include "dbf/codepage.h"
#include "dbf/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace veld::core::filing {

using dbf::Decimal;
using dbf::Value;
using dbf::ValueType;

namespace {

Decimal numberOf(const Value& v)
{
    if (v.type() == ValueType::Number)
        return v.number();
    if (v.isNull() || v.isEmpty())
        return Decimal();
    throw dbf::Error(dbf::ErrorKind::TypeMismatch,
                     QStringLiteral("Hodnota „%1“ není číslo.").arg(v.toDisplayString()));
}

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Control characters, and the two that XML admits in no form at all, not even
// as a character reference.
bool isDropped(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF; }

}  // namespace

QString integerValue(const Value& v)
{
    return QString::fromStdString(numberOf(v).rounded(0).toString(0));
}

QString postcodeValue(const Value& v)
{
    if (v.type() == ValueType::Number)
        return integerValue(v);
    return textValue(v).remove(QLatin1Char(' '));
}

QString decimalValue(const Value& v)
{
    return QString::fromStdString(numberOf(v).toString(2, ','));
}

QString textValue(const Value& v)
{
    return v.type() == ValueType::Text ? trimBlanks(v.text()) : QString();
}

QString flagValue(const Value& v)
{
    return v.type() == ValueType::Logical && v.logical() ? QStringLiteral("A") : QStringLiteral("N");
}

QString dateValue(const Value& v)
{
    if (v.type() != ValueType::Date || !v.date().isValid())
        return {};
    return formatLongDate(v.date());
}

QString countValue(const Value& v)
{
    return numberOf(v).rounded(0).isZero() ? QString() : integerValue(v);
}

QByteArray attributeBytes(QStringView value)
{
    QByteArray out;
    out.reserve(value.size());
    for (char32_t c : value.toUcs4()) {
        if (isDropped(c))
            continue;
        switch (c) {
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'"': out += "&quot;"; continue;
        default: break;
        }
        const QString ch = QString::fromUcs4(&c, 1);
        if (c < 0x80)
            out += char(c);
        else if (dbf::canEncode(ch, 1250))
            out += dbf::encode(ch, 1250);
        else
            out += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return out;
}

QByteArray markupBytes(QStringView text)
{
    return dbf::encode(text, 1250);
}

QByteArray envelopeStart(const char* softwareVersion, const char* root, const char* layoutVersion)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>";
    out += LineEnd;
    out += markupBytes(u"<Pisemnost nazevSW=\"EPO MF ČR\" verzeSW=\"");
    out += softwareVersion;
    out += "\">";
    out += LineEnd;
    out += QByteArray("<") + root + " verzePis=\"" + layoutVersion + "\">";
    out += LineEnd;
    return out;
}

QByteArray envelopeEnd(const char* root)
{
    return QByteArray("</") + root + "></Pisemnost>";
}

void writeFileWhole(const QString& path, const QByteArray& bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze přepsat.").arg(shown));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw dbf::Error(dbf::ErrorKind::Io,
                         QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(shown, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Zápis do souboru %1 selhal: %2").arg(shown, why));
    }
    if (!file.commit())
        throw dbf::Error(dbf::ErrorKind::Io,
                         QStringLiteral("Soubor %1 nelze dokončit: %2").arg(shown, file.errorString()));
}

}  // namespace veld::core::filing
