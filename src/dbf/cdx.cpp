#include "cdx.h"

#include "codepage.h"
#include "dbfformat.h"
#include "error.h"
#include "pathcase.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace veld::dbf {

namespace {

// A compound index is made of 512-byte pages; a header takes two (the
// second holds the expression texts).
constexpr int PageSize = 512;
constexpr int HeaderSize = 2 * PageSize;
constexpr int MaxKeyLength = 240;
constexpr int MaxDepth = 32;
constexpr int LeafKeysStart = 24;
constexpr int InteriorKeysStart = 12;

constexpr unsigned char OptionUnique = 0x01;
constexpr unsigned char OptionCandidate = 0x04;
constexpr unsigned char OptionCompact = 0x20;
constexpr unsigned char OptionCompound = 0x40;

constexpr unsigned NodeRoot = 0x01;
constexpr unsigned NodeLeaf = 0x02;

using format::be32;
using format::le16;
using format::le32;

quint64 shiftedDown(quint64 v, int bits) { return bits >= 64 ? 0 : v >> bits; }

// Text up to the first NUL, without trailing blanks.
QByteArray cString(const char* p, int length)
{
    int n = 0;
    while (n < length && p[n] != '\0')
        ++n;
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return QByteArray(p, n);
}

struct Header {
    qint64 root = 0;
    int keyLength = 0;
    unsigned char options = 0;
    bool descending = false;
    QByteArray key;
    QByteArray filter;
};

class CdxReader {
public:
    explicit CdxReader(const QString& path) : m_path(path), m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw Error(ErrorKind::Io, QStringLiteral("%1: indexový soubor nelze otevřít (%2)")
                                           .arg(path, m_file.errorString()));
        m_size = m_file.size();
    }

    [[noreturn]] void damaged(const QString& what) const
    {
        throw Error(ErrorKind::Damaged, QStringLiteral("%1: poškozený indexový soubor (%2)").arg(m_path, what));
    }

    QByteArray page(qint64 offset, int length)
    {
        if (offset < 0 || offset % PageSize != 0 || offset + length > m_size)
            damaged(QStringLiteral("neplatný odkaz na stránku %1").arg(offset));
        QByteArray data;
        if (!m_file.seek(offset) || (data = m_file.read(length)).size() != length)
            throw Error(ErrorKind::Io, QStringLiteral("%1: chyba čtení (%2)").arg(m_path, m_file.errorString()));
        return data;
    }

    Header header(qint64 offset, bool directory)
    {
        const QByteArray h = page(offset, HeaderSize);
        const char* p = h.constData();
        Header r;
        r.root = le32(p);
        r.keyLength = le16(p + 12);
        r.options = quint8(p[14]);
        if (r.keyLength < 1 || r.keyLength > MaxKeyLength)
            damaged(QStringLiteral("délka klíče %1").arg(r.keyLength));
        if (!(r.options & OptionCompact) || (directory && !(r.options & OptionCompound)))
            damaged(QStringLiteral("není to složený index"));
        const quint16 order = le16(p + 502);
        if (order > 1)
            damaged(QStringLiteral("neznámý směr řazení %1").arg(order));
        r.descending = order == 1;
        r.filter = expression(p, le16(p + 504), le16(p + 506));
        r.key = expression(p, le16(p + 508), le16(p + 510));
        if (!directory && r.key.isEmpty())
            damaged(QStringLiteral("značka bez klíčového výrazu"));
        page(r.root, PageSize);  // the root must at least lie in the file
        return r;
    }

    // The directory's keys (tag names) with what each points to (its header).
    void collect(qint64 offset, int keyLength, int depth, std::vector<std::pair<QByteArray, qint64>>& out)
    {
        if (depth > MaxDepth)
            damaged(QStringLiteral("strom značek je příliš hluboký"));
        if (m_seen.contains(offset))
            damaged(QStringLiteral("strom značek se zacyklil"));
        m_seen.insert(offset);
        const QByteArray node = page(offset, PageSize);
        const char* p = node.constData();
        const unsigned attributes = le16(p);
        const int count = le16(p + 2);
        if (attributes > (NodeRoot | NodeLeaf))
            damaged(QStringLiteral("neznámý druh stránky %1").arg(attributes));
        if (attributes & NodeLeaf)
            leaf(p, count, keyLength, out);
        else
            interior(p, count, keyLength, depth, out);
    }

private:
    QByteArray expression(const char* header, int position, int length)
    {
        if (position + length > PageSize)
            damaged(QStringLiteral("výraz mimo hlavičku"));
        return cString(header + PageSize + position, length);
    }

    void interior(const char* p, int count, int keyLength, int depth,
                  std::vector<std::pair<QByteArray, qint64>>& out)
    {
        const int entry = keyLength + 8;
        if (InteriorKeysStart + count * entry > PageSize)
            damaged(QStringLiteral("příliš mnoho klíčů ve stránce"));
        for (int i = 0; i < count; ++i) {
            const char* e = p + InteriorKeysStart + i * entry;
            collect(be32(e + keyLength + 4), keyLength, depth + 1, out);
        }
    }

    // Leaf keys are compressed: a packed entry per key gives its record number,
    // how many leading bytes it shares with the key before it and how many
    // trailing blanks were dropped; the remaining bytes lie packed from the
    // page's end downwards.
    void leaf(const char* p, int count, int keyLength, std::vector<std::pair<QByteArray, qint64>>& out)
    {
        const quint64 recMask = le32(p + 14);
        const quint64 dupMask = quint8(p[18]);
        const quint64 trailMask = quint8(p[19]);
        const int recBits = quint8(p[20]);
        const int dupBits = quint8(p[21]);
        const int trailBits = quint8(p[22]);
        const int entryBytes = quint8(p[23]);
        if (count == 0)
            return;
        if (entryBytes < 1 || entryBytes > 8 || recBits + dupBits + trailBits > entryBytes * 8)
            damaged(QStringLiteral("neplatné uspořádání klíčů ve stránce"));
        const int dataFloor = LeafKeysStart + count * entryBytes;
        if (dataFloor > PageSize)
            damaged(QStringLiteral("příliš mnoho klíčů ve stránce"));
        int pos = PageSize;
        for (int i = 0; i < count; ++i) {
            quint64 v = 0;
            for (int b = entryBytes - 1; b >= 0; --b)
                v = (v << 8) | quint8(p[LeafKeysStart + i * entryBytes + b]);
            const qint64 recno = qint64(v & recMask);
            const int dup = int(shiftedDown(v, recBits) & dupMask);
            const int trail = int(shiftedDown(v, recBits + dupBits) & trailMask);
            if (dup + trail > keyLength || dup > m_previous.size())
                damaged(QStringLiteral("neplatný komprimovaný klíč"));
            const int fresh = keyLength - dup - trail;
            pos -= fresh;
            if (pos < dataFloor)
                damaged(QStringLiteral("klíče přesahují stránku"));
            m_previous = m_previous.left(dup) + QByteArray(p + pos, fresh) + QByteArray(trail, ' ');
            out.emplace_back(m_previous, recno);
        }
    }

    QString m_path;
    QFile m_file;
    qint64 m_size = 0;
    QSet<qint64> m_seen;
    QByteArray m_previous;
};

}  // namespace

std::vector<CdxTag> readCdxTags(const QString& path, int codePage)
{
    CdxReader reader(path);
    const Header directory = reader.header(0, true);
    std::vector<std::pair<QByteArray, qint64>> entries;
    reader.collect(directory.root, directory.keyLength, 0, entries);

    std::vector<CdxTag> tags;
    tags.reserve(entries.size());
    for (const auto& [rawName, offset] : entries) {
        const QByteArray name = cString(rawName.constData(), int(rawName.size()));
        if (name.isEmpty())
            reader.damaged(QStringLiteral("značka bez jména"));
        const Header h = reader.header(offset, false);
        CdxTag tag;
        tag.name = QString::fromLatin1(name);
        tag.keyExpression = decode(h.key, codePage);
        tag.forExpression = decode(h.filter, codePage);
        tag.keyLength = h.keyLength;
        tag.unique = h.options & OptionUnique;
        tag.candidate = h.options & OptionCandidate;
        tag.descending = h.descending;
        tags.push_back(std::move(tag));
    }
    return tags;
}

QString structuralCdxPath(const QString& tablePath)
{
    const QString cdx = siblingNoCase(tablePath, QStringLiteral(".CDX"));
    return QFileInfo::exists(cdx) ? cdx : QString();
}

}  // namespace veld::dbf
