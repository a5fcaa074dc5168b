/*
 * Formats stored values as text, escapes text to windows-1250 bytes and puts a finished file in
 * place. The value functions return plain text; attributeBytes and textBytes share one escaping
 * loop and differ only in the quote and the greater-than sign. writeFileWhole takes the assembled
 * bytes, writes a locked copy beside the target, reads it back, has xmlFault parse it and renames
 * it last. removeStaleCopies relies on the copy's name and lock to tell an abandoned copy from one
 * in use.
 */
#include "core/filing/filingvalues.h"

#include "core/textrules.h"
#include "dbf/codepage.h"
#include "dbf/error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veld::core::filing {

using dbf::Decimal;
using dbf::Value;
using dbf::ValueType;

namespace {

// A null or empty value counts as zero, so a blank field does not stop a filing; a filled value of
// another type throws TypeMismatch with the value in the message.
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
    // The number 28002 and the text "280 02" both give "28002".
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
    // The test is on the rounded number, so 0.4 gives an empty text and not "0".
    return numberOf(v).rounded(0).isZero() ? QString() : integerValue(v);
}

namespace {

enum class Place { Attribute, Text };

// Walks whole code points, so a character outside the basic plane becomes one reference and not
// two halves. In the switch, continue means the character has been dealt with, while break sends
// it on to the encoding below.
QByteArray escapedBytes(QStringView value, Place place)
{
    QByteArray out;
    out.reserve(value.size());
    for (char32_t c : value.toUcs4()) {
        if (isDropped(c))
            continue;
        switch (c) {
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'>':
            if (place == Place::Text) {
                out += "&gt;";
                continue;
            }
            break;
        case U'"':
            if (place == Place::Attribute) {
                out += "&quot;";
                continue;
            }
            break;
        default: break;
        }
        // ASCII is copied as it is, then the code page is tried, and the rest become decimal
        // references: U+03A9 has no place in windows-1250 and goes out as &#937;.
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

}  // namespace

QByteArray attributeBytes(QStringView value) { return escapedBytes(value, Place::Attribute); }

QByteArray textBytes(QStringView value) { return escapedBytes(value, Place::Text); }

QByteArray markupBytes(QStringView text)
{
    return dbf::encode(text, 1250);
}

QByteArray envelopeStart(const char* softwareVersion, const char* root, const char* layoutVersion)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>";
    out += LineEnd;
    // This line goes through markupBytes since its Č has to become a windows-1250 byte; the
    // arguments are appended unescaped.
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

namespace {

constexpr QLatin1StringView CopyMark(".veld-");
// temporaryCopyName and isTemporaryCopyOf share this length; if they differed, abandoned copies
// would no longer be recognised and would stay.
constexpr int CopyLetters = 6;

// The element (and, within a value, the attribute) at `offset` of the
// markup, read from its start: quotes hide what stands between them.
QString placeAt(QStringView text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    const auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'-' || c == u'.';
    };
    const auto nameFrom = [&](qsizetype from) {
        qsizetype end = from;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        return end;
    };
    enum class In { Text, Tag, Value } in = In::Text;
    QChar quote;
    QString element, attribute;
    for (qsizetype i = 0; i < offset; ++i) {
        const QChar c = text[i];
        switch (in) {
        case In::Text:
            // Only a less-than sign followed by a letter or underscore opens a tag, so the
            // declaration and closing tags leave the last opened element as the answer.
            if (c == u'<' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == u'_')) {
                const qsizetype end = nameFrom(i + 1);
                element = text.mid(i + 1, end - i - 1).toString();
                attribute.clear();
                in = In::Tag;
                i = end - 1;
            }
            break;
        case In::Tag:
            if (c == u'"' || c == u'\'') {
                quote = c;
                in = In::Value;
            } else if (c == u'>') {
                in = In::Text;
            } else if (c.isLetter() || c == u'_') {
                const qsizetype end = nameFrom(i);
                attribute = text.mid(i, end - i).toString();
                i = end - 1;
            }
            break;
        case In::Value:
            if (c == quote)
                in = In::Tag;
            break;
        }
    }
    // An offset inside the quotes of b in <a b="1"> gives "a b"; elsewhere in the tag or after it,
    // "a" alone.
    return in == In::Value ? element + u' ' + attribute : element;
}

void removeStaleCopies(const QString& path)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString name = info.fileName();
    for (const QString& entry : dir.entryList({name + CopyMark + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporaryCopyOf(name, entry))
            continue;
        const QByteArray full = QFile::encodeName(dir.filePath(entry));
        const int fd = ::open(full.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer holds its copy locked until the rename; a copy nobody
        // holds was left by a writer that did not finish.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(full.constData());
        ::close(fd);
    }
}

}  // namespace

QString temporaryCopyName(const QString& fileName)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = fileName + CopyMark;
    // sizeof counts the closing zero of the array, so 63 less 1 leaves 62 characters, and bounded
    // gives 0 to 61.
    for (int i = 0; i < CopyLetters; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

bool isTemporaryCopyOf(const QString& fileName, const QString& candidate)
{
    // For a.xml the prefix is 5 + 6 = 11 characters, so a candidate must have exactly 17, the last
    // six being letters or digits.
    const qsizetype prefix = fileName.size() + CopyMark.size();
    if (candidate.size() != prefix + CopyLetters || !candidate.startsWith(fileName + CopyMark))
        return false;
    for (qsizetype i = prefix; i < candidate.size(); ++i) {
        const char16_t c = candidate[i].unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

QString xmlFault(const QByteArray& bytes)
{
    // The declaration says windows-1250, which the reader need not know:
    // it reads the text decoded here.
    const QString text = dbf::decode(bytes, 1250);
    QXmlStreamReader reader(text);
    // atEnd also becomes true at the first error, so the loop stops there and the reader's offset
    // and line still point at it.
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return {};
    const QString place = placeAt(text, reader.characterOffset());
    return QStringLiteral("údaj %1, řádek %2: %3")
        .arg(place.isEmpty() ? QStringLiteral("?") : place)
        .arg(reader.lineNumber())
        .arg(reader.errorString());
}

void writeFileWhole(const QString& path, const QByteArray& bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze přepsat.").arg(shown));
    removeStaleCopies(path);
    const QString copy = info.absoluteDir().filePath(temporaryCopyName(info.fileName()));
    const QByteArray copyName = QFile::encodeName(copy);
    // O_EXCL makes the call fail when the name is already taken, so no existing file is written
    // into; the umask narrows the mode 0666.
    const int fd = ::open(copyName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw dbf::Error(dbf::ErrorKind::Io,
                         QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    ::flock(fd, LOCK_EX);
    // Does not return: it removes the copy, closes it and throws. The message is built before the
    // call, so why() reads errno before unlink or close can change it.
    const auto giveUp = [&](dbf::ErrorKind kind, const QString& message) {
        ::unlink(copyName.constData());
        ::close(fd);
        throw dbf::Error(kind, message);
    };
    const auto why = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    for (qsizetype done = 0; done < bytes.size();) {
        // write may take fewer bytes than asked, so done moves on by what was written; an
        // interrupted call is repeated.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            giveUp(dbf::ErrorKind::Io, QStringLiteral("Zápis do souboru %1 selhal: %2").arg(shown, why()));
        done += n;
    }
    // The data is flushed before the rename, so the final name is not given to contents still
    // waiting to be written.
    if (::fsync(fd) != 0)
        giveUp(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze dokončit: %2").arg(shown, why()));
    // What the office gets is what is on the disk: read the copy back.
    QByteArray back;
    {
        QFile reread(copy);
        if (!reread.open(QIODevice::ReadOnly))
            giveUp(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze dokončit: %2").arg(shown, reread.errorString()));
        back = reread.readAll();
    }
    if (back != bytes)
        giveUp(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze dokončit: zapsaná data se liší.").arg(shown));
    const QString fault = xmlFault(back);
    if (!fault.isEmpty())
        giveUp(dbf::ErrorKind::Validation,
               QStringLiteral("Soubor %1 by nebyl platný soubor XML, %2").arg(shown, fault));
    // Both names lie in the same folder, so rename replaces the target in one step and a reader
    // finds the old file or the new one. The lock lasts until the close below, which keeps another
    // writer's cleanup off the copy up to here.
    if (::rename(copyName.constData(), QFile::encodeName(path).constData()) != 0)
        giveUp(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze dokončit: %2").arg(shown, why()));
    ::close(fd);
}

}  // namespace veld::core::filing
