#include "memo.h"

#include "dbfformat.h"
#include "error.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <chrono>

namespace veld::dbf {

using namespace format;

namespace {

// The memo header lock is held only while a value is appended, so waiting a
// little for it is better than refusing the user's change.
constexpr auto MemoLockWait = std::chrono::seconds(5);

bool lockWithWait(SharedFile& f)
{
    const auto until = std::chrono::steady_clock::now() + MemoLockWait;
    while (!f.tryLock(0)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QThread::msleep(2);
    }
    return true;
}

}  // namespace

QString MemoFile::expectedPath(const QString& tablePath, Kind kind)
{
    QFileInfo fi(tablePath);
    QString ext = fi.suffix();
    QString memoExt;
    if (ext.isEmpty() || ext.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
        memoExt = kind == Kind::Fpt ? QStringLiteral("fpt") : QStringLiteral("dbt");
    else if (ext.compare(QLatin1String("dbc"), Qt::CaseInsensitive) == 0)
        memoExt = QStringLiteral("dct");
    else
        memoExt = ext.left(ext.size() - 1).toLower() + QLatin1Char('t');  // .scx -> .sct
    if (!ext.isEmpty() && ext == ext.toUpper())
        memoExt = memoExt.toUpper();
    const QString folder = tablePath.left(tablePath.size() - fi.fileName().size());
    return folder + fi.completeBaseName() + QLatin1Char('.') + memoExt;
}

QString MemoFile::locate(const QString& tablePath, Kind kind)
{
    const QString wanted = expectedPath(tablePath, kind);
    QFileInfo wi(wanted);
    if (wi.exists())
        return wanted;
    const QString name = wi.fileName();
    QDir dir = wi.dir();
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

std::unique_ptr<MemoFile> MemoFile::open(const QString& path, Kind kind, SharedFile::Access access, bool exclusive)
{
    std::unique_ptr<MemoFile> m(new MemoFile());
    m->m_path = path;
    m->m_kind = kind;
    m->m_file = SharedFile::open(path, access, exclusive);
    char h[MemoHeaderSize];
    if (m->m_file->readAt(0, h, MemoHeaderSize) < MemoHeaderSize)
        m->damaged(QStringLiteral("soubor je kratší než jeho hlavička"));
    switch (kind) {
    case Kind::Fpt:
        m->m_blockSize = be16(h + FptOffBlockSize);
        if (m->m_blockSize == 0)
            m->damaged(QStringLiteral("velikost bloku je 0"));
        break;
    case Kind::Dbt3:
        m->m_blockSize = DbtBlockSize;
        break;
    case Kind::Dbt4:
        m->m_blockSize = le16(h + Dbt4OffBlockSize);
        if (m->m_blockSize == 0)
            m->m_blockSize = DbtBlockSize;
        break;
    }
    return m;
}

std::unique_ptr<MemoFile> MemoFile::create(const QString& path, Kind kind)
{
    std::unique_ptr<MemoFile> m(new MemoFile());
    m->m_path = path;
    m->m_kind = kind;
    m->m_blockSize = kind == Kind::Fpt ? FptBlockSize : DbtBlockSize;
    m->m_file = SharedFile::create(path);
    m->writeHeader(MemoHeaderSize / m->m_blockSize);
    return m;
}

MemoFile::~MemoFile() = default;

void MemoFile::damaged(const QString& what) const
{
    throw Error(ErrorKind::Damaged, QStringLiteral("Soubor %1 je poškozen: %2.").arg(m_path, what));
}

void MemoFile::writeHeader(quint32 next)
{
    QByteArray h(MemoHeaderSize, '\0');
    switch (m_kind) {
    case Kind::Fpt:
        putBe32(h.data(), next);
        putBe16(h.data() + FptOffBlockSize, quint16(m_blockSize));
        break;
    case Kind::Dbt3:
        putLe32(h.data(), next);
        h[16] = 0x03;
        break;
    case Kind::Dbt4:
        putLe32(h.data(), next);
        putLe16(h.data() + Dbt4OffBlockSize, quint16(m_blockSize));
        break;
    }
    m_file->writeAt(0, h);
}

quint32 MemoFile::nextFree() const
{
    char b[4];
    if (m_file->readAt(0, b, 4) < 4)
        damaged(QStringLiteral("soubor je kratší než jeho hlavička"));
    quint32 next = m_kind == Kind::Fpt ? be32(b) : le32(b);
    // A header that points into itself or short of the data would overwrite values.
    const quint32 first = quint32((MemoHeaderSize + m_blockSize - 1) / m_blockSize);
    const quint32 bySize = quint32((m_file->size() + m_blockSize - 1) / m_blockSize);
    return std::max({next, first, bySize});
}

QByteArray MemoFile::read(quint32 block, quint32* type) const
{
    const qint64 size = m_file->size();
    const qint64 offset = qint64(block) * m_blockSize;
    if (offset < MemoHeaderSize)
        damaged(QStringLiteral("blok %1 leží v hlavičce souboru").arg(block));
    if (offset >= size)
        damaged(QStringLiteral("blok %1 leží za koncem souboru").arg(block));
    if (type)
        *type = FptText;
    char head[8];
    const qint64 got = m_file->readAt(offset, head, 8);
    if (m_kind == Kind::Fpt || (m_kind == Kind::Dbt4 && got == 8 && quint8(head[0]) == 0xFF &&
                                quint8(head[1]) == 0xFF && head[2] == 0x08 && head[3] == 0x00)) {
        if (got < 8)
            damaged(QStringLiteral("blok %1 leží za koncem souboru").arg(block));
        qint64 length;
        if (m_kind == Kind::Fpt) {
            if (type)
                *type = be32(head);
            length = be32(head + 4);
        } else {
            length = qint64(le32(head + 4)) - 8;
            if (length < 0)
                damaged(QStringLiteral("blok %1 udává zápornou délku").arg(block));
        }
        if (offset + 8 + length > size)
            damaged(QStringLiteral("hodnota v bloku %1 (%2 B) přesahuje konec souboru").arg(block).arg(length));
        return m_file->readAt(offset + 8, length);
    }
    // dBase III: the value runs to the first 0x1A (or the end of the file).
    QByteArray out;
    qint64 at = offset;
    char chunk[DbtBlockSize];
    while (at < size) {
        const qint64 n = m_file->readAt(at, chunk, DbtBlockSize);
        if (n <= 0)
            break;
        if (const void* end = std::memchr(chunk, FileEnd, size_t(n))) {
            out.append(chunk, static_cast<const char*>(end) - chunk);
            return out;
        }
        out.append(chunk, n);
        at += n;
    }
    return out;
}

quint32 MemoFile::write(const QByteArray& data, quint32 type)
{
    QByteArray blockData;
    switch (m_kind) {
    case Kind::Fpt:
        blockData.resize(FptBlockHeader);
        putBe32(blockData.data(), type);
        putBe32(blockData.data() + 4, quint32(data.size()));
        blockData += data;
        break;
    case Kind::Dbt3:
        blockData = data;
        blockData += QByteArray(2, FileEnd);
        break;
    case Kind::Dbt4:
        blockData.resize(8);
        blockData[0] = char(0xFF);
        blockData[1] = char(0xFF);
        blockData[2] = 0x08;
        blockData[3] = 0x00;
        putLe32(blockData.data() + 4, quint32(data.size() + 8));
        blockData += data;
        break;
    }
    const qint64 blocks = (blockData.size() + m_blockSize - 1) / m_blockSize;
    blockData.append(QByteArray(blocks * m_blockSize - blockData.size(), '\0'));

    const bool takeLock = !m_file->exclusive();
    if (takeLock && !lockWithWait(*m_file))
        throw Error(ErrorKind::RecordInUse,
                    QStringLiteral("Soubor %1 právě zapisuje jiný uživatel, zkuste to znovu.").arg(m_path));
    try {
        const quint32 first = nextFree();
        if (qint64(first) + blocks > qint64(0xFFFFFFFFu))
            throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Soubor %1 je plný.").arg(m_path));
        m_file->writeAt(qint64(first) * m_blockSize, blockData);
        char next[4];
        if (m_kind == Kind::Fpt)
            putBe32(next, quint32(first + blocks));
        else
            putLe32(next, quint32(first + blocks));
        m_file->writeAt(0, next, 4);
        if (takeLock)
            m_file->unlock(0);
        return first;
    } catch (...) {
        if (takeLock)
            m_file->unlock(0);
        throw;
    }
}

void MemoFile::clear()
{
    m_file->truncate(MemoHeaderSize);
    writeHeader(MemoHeaderSize / m_blockSize);
}

}  // namespace veld::dbf
