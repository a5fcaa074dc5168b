#include "table.h"

#include "changelog.h"
#include "codepage.h"
#include "dbfformat.h"
#include "error.h"
#include "maintenance.h"
#include "memo.h"
#include "packswitch.h"
#include "sharedfile.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <thread>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <unistd.h>

namespace veld::dbf {

using namespace format;

namespace {

// Sequential scans read this much at a time; a jump reads the one record.
constexpr qint64 ReadAheadBytes = 128 * 1024;
constexpr qint64 WholeTableBytes = 4 * 1024 * 1024;
constexpr qint64 HeaderSlot = 0;
constexpr int MaxRecordLength = 65500;

bool isMemoType(char type, bool vfp)
{
    return type == 'M' || type == 'G' || type == 'P' || type == 'W' || (!vfp && type == 'B');
}

QString typeName(ValueType t)
{
    switch (t) {
    case ValueType::Null: return QStringLiteral("prázdnou hodnotu");
    case ValueType::Text: return QStringLiteral("text");
    case ValueType::Number: return QStringLiteral("číslo");
    case ValueType::Date: return QStringLiteral("datum");
    case ValueType::Logical: return QStringLiteral("logickou hodnotu");
    case ValueType::DateTime: return QStringLiteral("datum a čas");
    case ValueType::Binary: return QStringLiteral("binární data");
    }
    return {};
}

bool allOf(const char* p, int n, std::initializer_list<char> chars)
{
    for (int i = 0; i < n; ++i)
        if (std::find(chars.begin(), chars.end(), p[i]) == chars.end())
            return false;
    return true;
}

QString hex2(unsigned v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

// Stored bytes as a message shows them: printable ASCII as it is, the rest in hex.
QString shownBytes(const char* p, int n)
{
    QString s;
    for (int i = 0; i < n; ++i) {
        const auto c = quint8(p[i]);
        s += c >= 0x20 && c < 0x7F ? QString(QLatin1Char(char(c))) : QStringLiteral("\\x") + hex2(c);
    }
    return s.trimmed();
}

// Header date: year - 1900, month, day.
void putToday(char* p)
{
    const QDate today = QDate::currentDate();
    p[0] = char(std::clamp(today.year() - 1900, 0, 255));
    p[1] = char(today.month());
    p[2] = char(today.day());
}

bool writableOnDisk(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Numbers as the writers store them ([blanks][-]digits[.digits][blanks], at
// most 18 digits) without the general parser: scans of large tables spend
// most of their time here.
inline bool quickNumber(const char* p, int n, qint64& units, int& scale)
{
    const char* e = p + n;
    // Numbers sit right-aligned behind blanks: pass them eight at a time.
    while (e - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        word ^= 0x2020202020202020ull;
        if (word != 0) {
            if constexpr (std::endian::native == std::endian::little)
                p += std::countr_zero(word) / 8;
            break;
        }
        p += 8;
    }
    while (p < e && *p == ' ')
        ++p;
    const bool negative = p < e && *p == '-';
    if (negative)
        ++p;
    const char* start = p;
    quint64 v = 0;  // wraps harmlessly past 18 digits, which are refused below
    while (p < e && unsigned(*p - '0') < 10)
        v = v * 10 + (*p++ - '0');
    const qint64 whole = p - start;
    qint64 places = 0;
    if (p < e && *p == '.') {
        const char* fraction = ++p;
        while (p < e && unsigned(*p - '0') < 10)
            v = v * 10 + (*p++ - '0');
        places = p - fraction;
    }
    if (whole + places == 0 || whole + places > 18)
        return false;
    while (p < e && *p == ' ')
        ++p;
    if (p != e)
        return false;
    units = negative ? -qint64(v) : qint64(v);
    scale = int(places);
    return true;
}

// Lets fromUnits build its result straight inside an optional: copying a
// freshly returned Decimal costs a scan more than parsing the number.
struct InPlaceDecimal {
    qint64 units;
    int scale;
    operator Decimal() const { return Decimal::fromUnits(units, scale); }  // NOLINT
};

struct PendingMemo {
    int field;         // index into the visible fields
    QByteArray data;   // empty: no block
    quint32 type;
};

}  // namespace

struct Table::Impl {
    ChangeLog changes;  // writes through this table in this process, for the orders over it
    QString path;
    OpenMode mode = OpenMode::Shared;
    std::shared_ptr<SharedFile> file;
    std::unique_ptr<MemoFile> memo;
    unsigned char version = VisualFoxPro;
    unsigned char tableFlags = 0;
    int codePage = 1250;
    int headerLength = 0;
    int recordLength = 1;
    QString backlink;
    FieldList fields;
    std::vector<QString> storedNames;
    std::vector<int> descriptor;  // the header descriptor of each visible field
    int nullFlagsOffset = -1;
    int nullFlagsWidth = 0;
    quint32 recordCount = 0;
    mutable bool damaged = false;  // set by the first read that finds damage
    bool dateTouched = false;

    quint32 cacheFirst = 0;  // first record in the read-ahead window, 0 none
    quint32 cacheCount = 0;
    QByteArray cache;
    std::set<quint32> heldRecords;
    bool heldHeader = false;

    bool vfp() const { return format::isVisualFoxPro(version); }
    QString name() const { return QFileInfo(path).completeBaseName(); }
    qint64 recordOffset(quint32 recno) const { return headerLength + qint64(recno - 1) * recordLength; }

    [[noreturn]] void fail(const QString& what) const
    {
        throw Error(ErrorKind::Damaged, QStringLiteral("Soubor %1 je poškozen: %2.").arg(path, what));
    }
    [[noreturn]] void failAndMark(const QString& what)
    {
        damaged = true;
        fail(what);
    }
    // Bytes that are no value of the field's type: never read as empty.
    [[noreturn]] void badValue(const FieldDef& f, const char* rec, const QString& what) const;
    quint32 recnoOf(const char* rec) const;  // 0 for a record outside the read window

    void openFile(const OpenOptions& options);
    void parseHeader(const OpenOptions& options);
    void parseFields(const QByteArray& desc);
    void openMemo();

    quint32 diskRecordCount();
    // Takes whole records beyond the count into it; the caller holds the
    // header lock, so none is an append under way. Tells the reporter.
    void takeRecordsBeyond();
    qint64 beyondAtOpen = 0;
    void checkRecno(quint32 recno);
    const char* record(quint32 recno);
    void loadWindow(quint32 recno);
    void dropCache() { cacheFirst = cacheCount = 0; }
    void updateCache(quint32 recno, const char* data);
    QByteArray readRecordFromDisk(quint32 recno);

    bool bit(const char* rec, int b) const
    {
        return b >= 0 && nullFlagsOffset >= 0 && (quint8(rec[nullFlagsOffset + b / 8]) >> (b % 8)) & 1;
    }
    void setBit(char* rec, int b, bool on) const
    {
        if (b < 0 || nullFlagsOffset < 0)
            return;
        char& byte = rec[nullFlagsOffset + b / 8];
        byte = on ? char(byte | (1 << (b % 8))) : char(byte & ~(1 << (b % 8)));
    }

    Value decode(const FieldDef& f, const char* rec);
    std::optional<Decimal> number(const FieldDef& f, const char* rec) const;
    [[gnu::noinline]] std::optional<Decimal> otherNumber(const FieldDef& f, const char* rec) const;
    quint32 memoBlock(const FieldDef& f, const char* rec) const;
    void putMemoBlock(const FieldDef& f, char* rec, quint32 block) const;
    void encodeEmpty(const FieldDef& f, char* rec) const;
    void encode(int index, const Value& v, char* rec, std::vector<PendingMemo>& memos) const;
    void writeMemos(std::vector<PendingMemo>& memos, char* rec);
    [[noreturn]] void tooLarge(const FieldDef& f, const Value& v) const;
    [[noreturn]] void mismatch(const FieldDef& f, const Value& v) const;

    void checkWritable() const;
    bool takeLock(qint64 slot, bool recordLock, quint32 recno);
    void touchDate();
    void noteWrite(quint32 recno, quint64 fields);
};

// ---------------------------------------------------------------- opening

void Table::Impl::openFile(const OpenOptions& options)
{
    mode = options.mode;
    if (mode != OpenMode::ReadOnly && QFileInfo::exists(path) && !writableOnDisk(path)) {
        if (mode == OpenMode::Exclusive)
            throw Error(ErrorKind::ReadOnly,
                        QStringLiteral("Tabulku %1 nelze otevřít výlučně, soubor je jen pro čtení.").arg(path));
        mode = OpenMode::ReadOnly;
    }
    file = SharedFile::open(path, mode == OpenMode::ReadOnly ? SharedFile::Access::ReadOnly
                                                             : SharedFile::Access::ReadWrite,
                            mode == OpenMode::Exclusive);
}

void Table::Impl::parseHeader(const OpenOptions& options)
{
    // Another instance may append meanwhile, writing its record before the
    // count. A count read before the size has all its records within that
    // size; one read after it leaves at most one record beyond. Each bound is
    // checked against the count that cannot break it by such an append.
    char h[HeaderSize];
    if (file->readAt(0, h, HeaderSize) < HeaderSize)
        fail(QStringLiteral("soubor je kratší než hlavička tabulky"));
    const qint64 size = file->size();
    version = quint8(h[OffVersion]);
    if (!isKnownVersion(version))
        throw Error(ErrorKind::Unsupported,
                    QStringLiteral("Soubor %1 není tabulka známého typu (první bajt 0x%2).").arg(path, hex2(version)));
    const quint32 countBefore = le32(h + OffRecordCount);
    headerLength = le16(h + OffHeaderLength);
    recordLength = le16(h + OffRecordLength);
    tableFlags = quint8(h[OffTableFlags]);
    if (headerLength < HeaderSize + 1)
        fail(QStringLiteral("délka hlavičky %1 B je menší než nejmenší možná").arg(headerLength));
    if (headerLength > size)
        fail(QStringLiteral("délka hlavičky %1 B přesahuje konec souboru (%2 B)").arg(headerLength).arg(size));
    if (recordLength < 2)
        fail(QStringLiteral("délka záznamu %1 B je příliš malá").arg(recordLength));
    parseFields(file->readAt(HeaderSize, headerLength - HeaderSize));

    const qint64 present = (size - headerLength) / recordLength;
    if (qint64(countBefore) > present)
        fail(QStringLiteral("hlavička udává počet záznamů %1, soubor jich obsahuje jen %2").arg(countBefore).arg(present));
    // One whole record beyond the count is an append under way in another
    // instance, or one stopped before it wrote the count; the opening takes a
    // stopped one into the count (see Table::open). More is damage.
    recordCount = diskRecordCount();
    if (qint64(recordCount) + 1 < present)
        fail(QStringLiteral("hlavička udává počet záznamů %1, soubor jich obsahuje %2").arg(recordCount).arg(present));
    beyondAtOpen = present - qint64(recordCount);

    const unsigned char mark = quint8(h[OffCodePage]);
    std::optional<int> page = options.codePage;
    if (!page && mark != 0) {
        page = codePageFromHeaderByte(mark);
        if (!page)
            throw Error(ErrorKind::Unsupported,
                        QStringLiteral("Tabulka %1 udává neznámou znakovou sadu (0x%2).").arg(path, hex2(mark)));
    }
    if (!page && options.askCodePage)
        page = options.askCodePage(path);
    if (!page)
        throw Error(ErrorKind::NoCodePage, QStringLiteral("Tabulka %1 neudává znakovou sadu.").arg(path));
    if (!isSupportedCodePage(*page))
        throw Error(ErrorKind::Unsupported, QStringLiteral("Znakovou sadu %1 tabulky %2 neumíme.").arg(*page).arg(path));
    codePage = *page;
}

void Table::Impl::parseFields(const QByteArray& desc)
{
    int pos = 0;
    int running = 1;
    int physical = 0;
    bool ended = false;
    while (pos < desc.size()) {
        const char* d = desc.constData() + pos;
        if (*d == DescriptorEnd) {
            ended = true;
            break;
        }
        const int number = physical + 1;
        if (pos + DescriptorSize > desc.size())
            fail(QStringLiteral("popis pole č. %1 přesahuje hlavičku").arg(number));
        if (physical == MaxFields + 1)
            fail(QStringLiteral("tabulka má víc než %1 polí").arg(MaxFields));
        const QString fname = QString::fromLatin1(d, qsizetype(qstrnlen(d, NameSize))).trimmed();
        if (fname.isEmpty())
            fail(QStringLiteral("pole č. %1 nemá jméno").arg(number));
        const char type = d[DescType];
        int width = quint8(d[DescWidth]);
        int decimals = quint8(d[DescDecimals]);
        const unsigned char flags = vfp() ? quint8(d[DescFlags]) : 0;
        const QString printable = (type >= 0x20 && type < 0x7F) ? QString(QLatin1Char(type)) : QStringLiteral("0x") + hex2(quint8(type));
        if (type == 'C' && !vfp() && decimals > 0) {
            // Clipper keeps long character fields' high byte in the decimals.
            width += decimals * 256;
            decimals = 0;
        }
        if (width == 0)
            fail(QStringLiteral("pole %1 má délku 0").arg(fname));
        auto badWidth = [&] {
            fail(QStringLiteral("pole %1 typu %2 má neplatnou délku %3").arg(fname, printable).arg(width));
        };
        if (std::strchr("TYIVQ0", type) && type != 0 && !vfp())
            throw Error(ErrorKind::Unsupported,
                        QStringLiteral("Soubor %1: pole %2 má neznámý typ %3.").arg(path, fname, printable));
        switch (type) {
        case 'C':
        case 'V':
        case 'Q':
        case NullFlagsType:
            break;
        case 'N':
        case 'F':
            if (width > 32)
                badWidth();
            if (decimals > Decimal::MaxScale || (decimals > 0 && decimals >= width))
                fail(QStringLiteral("pole %1 má %2 desetinných míst při délce %3").arg(fname).arg(decimals).arg(width));
            break;
        case 'L':
            if (width != 1)
                badWidth();
            break;
        case 'D':
        case 'T':
        case 'Y':
            if (width != 8)
                badWidth();
            break;
        case 'I':
            if (width != 4)
                badWidth();
            break;
        case 'M':
        case 'G':
        case 'P':
        case 'W':
            if (width != 4 && width != 10)
                badWidth();
            break;
        case 'B':
            if (vfp() ? width != 8 : (width != 4 && width != 10))
                badWidth();
            break;
        default:
            throw Error(ErrorKind::Unsupported,
                        QStringLiteral("Soubor %1: pole %2 má neznámý typ %3.").arg(path, fname, printable));
        }
        if (running + width > recordLength)
            fail(QStringLiteral("pole %1 přesahuje délku záznamu %2 B").arg(fname).arg(recordLength));
        if (type == NullFlagsType) {
            nullFlagsOffset = running;
            nullFlagsWidth = width;
        } else {
            FieldDef f;
            f.name = fname;
            f.type = type;
            f.width = width;
            f.decimals = (type == 'N' || type == 'F' || type == 'B') ? decimals : (type == 'Y' ? 4 : 0);
            f.nullable = flags & FlagNullable;
            f.binary = flags & FlagBinary;
            f.autoIncrement = (flags & FlagAutoIncrement) == FlagAutoIncrement && type == 'I';
            f.offset = running;
            fields.push_back(f);
            storedNames.push_back(fname);
            descriptor.push_back(physical);
        }
        running += width;
        ++physical;
        pos += DescriptorSize;
    }
    if (!ended)
        fail(QStringLiteral("popis polí v hlavičce nekončí znakem 0x0D"));
    if (fields.empty())
        fail(QStringLiteral("tabulka nemá žádné pole"));
    if (vfp()) {
        const int linkStart = pos + 1;
        const int linkEnd = std::min<int>(desc.size(), linkStart + BacklinkSize);
        QByteArray link = desc.mid(linkStart, std::max(0, linkEnd - linkStart));
        link.truncate(qsizetype(qstrnlen(link.constData(), size_t(link.size()))));
        backlink = QString::fromLatin1(link);  // decoded again once the code page is known
    }
    // Variable-length fields take their bit first, then nullable ones, in field order.
    int bits = 0;
    for (FieldDef& f : fields) {
        if (f.type == 'V' || f.type == 'Q')
            f.varLengthBit = bits++;
        if (f.nullable)
            f.nullBit = bits++;
    }
    if (bits > 0 && (nullFlagsOffset < 0 || nullFlagsWidth * 8 < bits))
        fail(QStringLiteral("pole _NullFlags chybí nebo je krátké"));
}

void Table::Impl::openMemo()
{
    bool any = false;
    for (const FieldDef& f : fields)
        any = any || isMemoType(f.type, vfp());
    if (!any)
        return;
    MemoFile::Kind kind;
    QString memoPath;
    switch (version) {
    case DBase3Memo: kind = MemoFile::Kind::Dbt3; break;
    case DBase4Memo: kind = MemoFile::Kind::Dbt4; break;
    case DBase3:
    case DBase4:
        // A table marked as memo-less with memo fields: take what lies beside it.
        kind = MemoFile::locate(path, MemoFile::Kind::Fpt).isEmpty() ? MemoFile::Kind::Dbt3 : MemoFile::Kind::Fpt;
        break;
    default: kind = MemoFile::Kind::Fpt; break;
    }
    memoPath = MemoFile::locate(path, kind);
    if (memoPath.isEmpty())
        fail(QStringLiteral("chybí k němu soubor memo %1").arg(MemoFile::expectedPath(path, kind)));
    memo = MemoFile::open(memoPath, kind,
                          mode == OpenMode::ReadOnly ? SharedFile::Access::ReadOnly : SharedFile::Access::ReadWrite,
                          mode == OpenMode::Exclusive);
}

// ---------------------------------------------------------------- reading

quint32 Table::Impl::diskRecordCount()
{
    char b[4];
    if (file->readAt(OffRecordCount, b, 4) < 4)
        failAndMark(QStringLiteral("soubor je kratší než hlavička tabulky"));
    return le32(b);
}

void Table::Impl::takeRecordsBeyond()
{
    if (const std::optional<CountRepair> r = takeRecordsIntoCount(*file)) {
        recordCount = r->after;
        beyondAtOpen = 0;
        changes.breakChain();
        reportCountRepair(path, *r);
    }
}

void Table::Impl::checkRecno(quint32 recno)
{
    if (recno >= 1 && recno <= recordCount)
        return;
    if (recno > recordCount) {
        recordCount = diskRecordCount();  // another process may have appended
        changes.checkDisk(file->fd());
    }
    if (recno < 1 || recno > recordCount)
        throw Error(ErrorKind::RecordOutOfRange, QStringLiteral("Tabulka %1 nemá záznam číslo %2.").arg(name()).arg(recno));
}

void Table::Impl::loadWindow(quint32 recno)
{
    const quint32 perWindow = quint32(std::max<qint64>(1, ReadAheadBytes / recordLength));
    quint32 first = recno;
    quint32 count = 1;
    if (cacheCount > 0 && recno == cacheFirst + cacheCount) {
        count = perWindow;
    } else if (cacheCount > 0 && recno + 1 == cacheFirst) {
        count = std::min(perWindow, recno);
        first = recno - count + 1;
    } else if (cacheCount > 0 && qint64(recordCount) * recordLength <= WholeTableBytes) {
        // Reads through an order jump about; at the second jump a small table is read whole.
        first = 1;
        count = recordCount;
    }
    count = std::min(count, recordCount - first + 1);
    const qint64 bytes = qint64(count) * recordLength;
    if (cache.size() < bytes)
        cache.resize(bytes);
    const qint64 got = file->readAt(recordOffset(first), cache.data(), bytes);
    if (got < bytes) {
        dropCache();
        failAndMark(QStringLiteral("záznam %1 leží za koncem souboru").arg(first + quint32(got / recordLength)));
    }
    cacheFirst = first;
    cacheCount = count;
}

const char* Table::Impl::record(quint32 recno)
{
    // The window holds only records that exist, so a hit needs no other check.
    if (recno - cacheFirst < cacheCount)
        return cache.constData() + qint64(recno - cacheFirst) * recordLength;
    checkRecno(recno);
    if (cacheCount == 0 || recno < cacheFirst || recno >= cacheFirst + cacheCount)
        loadWindow(recno);
    return cache.constData() + qint64(recno - cacheFirst) * recordLength;
}

QByteArray Table::Impl::readRecordFromDisk(quint32 recno)
{
    QByteArray rec = file->readAt(recordOffset(recno), recordLength);
    if (rec.size() < recordLength)
        failAndMark(QStringLiteral("záznam %1 leží za koncem souboru").arg(recno));
    updateCache(recno, rec.constData());
    return rec;
}

void Table::Impl::updateCache(quint32 recno, const char* data)
{
    if (cacheCount > 0 && recno >= cacheFirst && recno < cacheFirst + cacheCount)
        std::memcpy(cache.data() + qint64(recno - cacheFirst) * recordLength, data, size_t(recordLength));
}

quint32 Table::Impl::recnoOf(const char* rec) const
{
    const char* base = cache.constData();
    if (cacheCount == 0 || rec < base || rec >= base + qint64(cacheCount) * recordLength)
        return 0;
    return cacheFirst + quint32((rec - base) / recordLength);
}

void Table::Impl::badValue(const FieldDef& f, const char* rec, const QString& what) const
{
    damaged = true;
    const quint32 recno = recnoOf(rec);
    const QString where = recno ? QStringLiteral("záznam %1, pole %2").arg(recno).arg(f.name) : QStringLiteral("pole %1").arg(f.name);
    throw Error(ErrorKind::Damaged, QStringLiteral("Soubor %1 je poškozen: %2 obsahuje %3.").arg(path, where, what));
}

// Scans call this for every record: the common case stays small and the rest
// lives apart.
std::optional<Decimal> Table::Impl::number(const FieldDef& f, const char* rec) const
{
    if (f.nullBit >= 0 && bit(rec, f.nullBit))
        return std::nullopt;
    if (f.type == 'N' || f.type == 'F') {
        qint64 units;
        int scale;
        if (quickNumber(rec + f.offset, f.width, units, scale) && scale >= f.decimals)
            return std::optional<Decimal>(std::in_place, InPlaceDecimal{units, scale});
    }
    return otherNumber(f, rec);
}

std::optional<Decimal> Table::Impl::otherNumber(const FieldDef& f, const char* rec) const
{
    const char* p = rec + f.offset;
    switch (f.type) {
    case 'N':
    case 'F': {
        auto d = Decimal::parse(std::string_view(p, size_t(f.width)));
        if (d)
            return d->scale() < f.decimals ? d->withScale(f.decimals) : *d;
        if (allOf(p, f.width, {' ', '\0'}))
            return Decimal::fromUnits(0, f.decimals);
        // Some writers use exponent form for very large or small floats.
        const std::string text(p, size_t(f.width));
        if (text.find_first_of("eE") != std::string::npos) {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (end && std::isfinite(v) &&
                std::all_of(static_cast<const char*>(end), text.c_str() + text.size(), [](char c) { return c == ' '; }))
            {
                const Decimal e = Decimal::fromDouble(v, std::max(f.decimals, 6));
                return e.scale() < f.decimals ? e.withScale(f.decimals) : e;
            }
        }
        badValue(f, rec, QStringLiteral("neplatné číslo \"%1\"").arg(shownBytes(p, f.width)));
    }
    case 'I':
        return Decimal(static_cast<long long>(static_cast<qint32>(le32(p))));
    case 'Y':
        return Decimal::fromUnits(le64(p), 4);
    case 'B':
        if (vfp()) {
            const double v = leDouble(p);
            if (!std::isfinite(v))
                badValue(f, rec, QStringLiteral("bajty, které nejsou číslem (%1)").arg(shownBytes(p, 8)));
            // The decimals only say how the value is shown; keep what is stored.
            return Decimal::fromDouble(v, std::max(f.decimals, 15));
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

quint32 Table::Impl::memoBlock(const FieldDef& f, const char* rec) const
{
    const char* p = rec + f.offset;
    if (f.width == 4)
        return le32(p);
    if (allOf(p, f.width, {' ', '\0'}))
        return 0;
    auto d = Decimal::parse(std::string_view(p, size_t(f.width)));
    if (!d || d->scale() != 0 || d->sign() < 0 || d->units() > 0xFFFFFFFFu)
        badValue(f, rec, QStringLiteral("neplatné číslo bloku \"%1\"").arg(shownBytes(p, f.width)));
    return quint32(d->units());
}

Value Table::Impl::decode(const FieldDef& f, const char* rec)
{
    if (f.nullBit >= 0 && bit(rec, f.nullBit))
        return Value();
    const char* p = rec + f.offset;
    switch (f.type) {
    case 'C': {
        int n = f.width;
        // Other writers sometimes pad with NULs; the xBase way is blanks.
        int used = n;
        while (used > 0 && p[used - 1] == '\0')
            --used;
        QString s = dbf::decode(p, used, codePage);
        if (used < n)
            s += QString(n - used, QLatin1Char(' '));
        return s;
    }
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
        return *number(f, rec);
    case 'B':
        if (vfp())
            return *number(f, rec);
        break;  // dBase binary memo
    case 'L':
        switch (p[0]) {
        case 'T': case 't': case 'Y': case 'y':
            return true;
        case 'F': case 'f': case 'N': case 'n':
        case '?': case ' ': case '\0':  // not yet set; NUL as other writers pad every type
            return false;
        default:
            badValue(f, rec, QStringLiteral("neplatnou logickou hodnotu \"%1\"").arg(shownBytes(p, 1)));
        }
    case 'D': {
        // Blanks, and the zeros some writers store for the empty date.
        if (allOf(p, 8, {' ', '\0', '0'}))
            return QDate();
        int parts[3] = {0, 0, 0};
        const int widths[3] = {4, 2, 2};
        int at = 0;
        bool digits = true;
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < widths[i]; ++k, ++at) {
                digits = digits && p[at] >= '0' && p[at] <= '9';
                parts[i] = parts[i] * 10 + (p[at] - '0');
            }
        }
        const QDate date = digits ? QDate(parts[0], parts[1], parts[2]) : QDate();
        if (!date.isValid())
            badValue(f, rec, QStringLiteral("neplatné datum \"%1\"").arg(shownBytes(p, 8)));
        return date;
    }
    case 'T': {
        const qint32 day = qint32(le32(p));
        const qint32 ms = qint32(le32(p + 4));
        if (day == 0 || allOf(p, 8, {' '}))
            return QDateTime();
        // Days of the years 1 to 9999; a whole day of milliseconds is the next midnight rounded down.
        if (day < 1721426 || day > 5373484 || ms < 0 || ms > 86400000)
            badValue(f, rec, QStringLiteral("neplatné datum a čas (%1)").arg(shownBytes(p, 8)));
        const QDate date = QDate::fromJulianDay(day);
        const QTime time = QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999));
        // The field has no zone; UTC keeps every stored wall-clock time valid.
        return QDateTime(date, time, Qt::UTC);
    }
    case 'V':
    case 'Q': {
        int n = f.width;
        if (bit(rec, f.varLengthBit)) {
            n = quint8(p[f.width - 1]);
            if (n > f.width - 1)
                badValue(f, rec, QStringLiteral("délku %1, delší než pole").arg(n));
        }
        if (f.type == 'Q')
            return Value::binary(QByteArray(p, n));
        return dbf::decode(p, n, codePage);
    }
    default:
        break;
    }
    if (isMemoType(f.type, vfp())) {
        const bool binary = f.type != 'M' || f.binary;
        const quint32 block = memoBlock(f, rec);
        if (block == 0)
            return binary ? Value::binary(QByteArray()) : Value(QString());
        QByteArray data;
        try {
            data = memo->read(block);
        } catch (const Error&) {
            damaged = true;
            throw;
        }
        if (binary)
            return Value::binary(data);
        return dbf::decode(data, codePage);
    }
    return Value();
}

// ---------------------------------------------------------------- writing

void Table::Impl::tooLarge(const FieldDef& f, const Value& v) const
{
    throw Error(ErrorKind::ValueTooLarge,
                QStringLiteral("Hodnota %3 se nevejde do pole %2 tabulky %1.").arg(name(), f.name, v.toDisplayString()));
}

void Table::Impl::mismatch(const FieldDef& f, const Value& v) const
{
    throw Error(ErrorKind::TypeMismatch,
                QStringLiteral("Do pole %2 tabulky %1 nelze uložit %3.").arg(name(), f.name, typeName(v.type())));
}

void Table::Impl::putMemoBlock(const FieldDef& f, char* rec, quint32 block) const
{
    char* p = rec + f.offset;
    if (f.width == 4) {
        putLe32(p, block);
        return;
    }
    std::memset(p, ' ', size_t(f.width));
    if (block == 0)
        return;
    const std::string digits = std::to_string(block);
    std::memcpy(p + f.width - int(digits.size()), digits.data(), digits.size());
}

void Table::Impl::encodeEmpty(const FieldDef& f, char* rec) const
{
    char* p = rec + f.offset;
    switch (f.type) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
        std::memset(p, ' ', size_t(f.width));
        break;
    case 'L':
        *p = 'F';
        break;
    case 'V':
    case 'Q':
        std::memset(p, 0, size_t(f.width));
        setBit(rec, f.varLengthBit, true);
        break;
    default:
        if (isMemoType(f.type, vfp()))
            putMemoBlock(f, rec, 0);
        else
            std::memset(p, 0, size_t(f.width));
        break;
    }
    setBit(rec, f.nullBit, false);
}

void Table::Impl::encode(int index, const Value& v, char* rec, std::vector<PendingMemo>& memos) const
{
    const FieldDef& f = fields[size_t(index)];
    char* p = rec + f.offset;
    if (v.isNull()) {
        encodeEmpty(f, rec);
        if (isMemoType(f.type, vfp()))
            memos.push_back({index, {}, FptText});
        // A field that takes no null keeps the empty value of its type.
        setBit(rec, f.nullBit, f.nullable);
        return;
    }
    auto bytesOf = [&](const Value& x) -> QByteArray {
        if (x.type() == ValueType::Text)
            return dbf::encode(x.text(), codePage);
        if (x.type() == ValueType::Binary)
            return x.bytes();
        mismatch(f, x);
    };
    auto numberOf = [&](const Value& x) -> const Decimal& {
        if (x.type() != ValueType::Number)
            mismatch(f, x);
        return x.number();
    };
    switch (f.type) {
    case 'C': {
        const QByteArray b = bytesOf(v);
        const int n = std::min<int>(int(b.size()), f.width);
        std::memcpy(p, b.constData(), size_t(n));
        std::memset(p + n, ' ', size_t(f.width - n));
        break;
    }
    case 'N':
    case 'F': {
        const std::string s = numberOf(v).rounded(f.decimals).toString(f.decimals);
        if (int(s.size()) > f.width)
            tooLarge(f, v);
        std::memset(p, ' ', size_t(f.width - int(s.size())));
        std::memcpy(p + f.width - int(s.size()), s.data(), s.size());
        break;
    }
    case 'I': {
        const Decimal r = numberOf(v).rounded(0);
        if (r > Decimal(std::numeric_limits<qint32>::max()) || r < Decimal(std::numeric_limits<qint32>::min()))
            tooLarge(f, v);
        putLe32(p, quint32(qint32(r.toInt64())));
        break;
    }
    case 'Y': {
        const Decimal r = numberOf(v).rounded(4);
        const Decimal limit = Decimal::fromUnits(std::numeric_limits<qint64>::max(), 4);
        if (r > limit || r < -limit)
            tooLarge(f, v);
        putLe64(p, qint64(r.withScale(4).units()));
        break;
    }
    case 'B':
        if (vfp()) {
            putLeDouble(p, numberOf(v).rounded(std::max(f.decimals, 15)).toDouble());
            break;
        }
        [[fallthrough]];
    case 'M':
    case 'G':
    case 'P':
    case 'W': {
        const bool binary = f.type != 'M';
        memos.push_back({index, bytesOf(v), binary ? FptPicture : FptText});
        break;
    }
    case 'L':
        if (v.type() != ValueType::Logical)
            mismatch(f, v);
        *p = v.logical() ? 'T' : 'F';
        break;
    case 'D': {
        QDate d;
        if (v.type() == ValueType::Date)
            d = v.date();
        else if (v.type() == ValueType::DateTime)
            d = v.dateTime().date();
        else
            mismatch(f, v);
        if (!d.isValid()) {
            std::memset(p, ' ', 8);
            break;
        }
        if (d.year() < 1 || d.year() > 9999)
            tooLarge(f, v);
        const QByteArray s = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        std::memcpy(p, s.constData(), 8);
        break;
    }
    case 'T': {
        QDate d;
        QTime t(0, 0);
        if (v.type() == ValueType::DateTime) {
            d = v.dateTime().date();
            t = v.dateTime().time();
        } else if (v.type() == ValueType::Date) {
            d = v.date();
        } else {
            mismatch(f, v);
        }
        if (!d.isValid()) {
            std::memset(p, 0, 8);
            break;
        }
        const qint64 jd = d.toJulianDay();
        if (jd <= 0 || jd > std::numeric_limits<qint32>::max())
            tooLarge(f, v);
        putLe32(p, quint32(qint32(jd)));
        putLe32(p + 4, quint32(t.isValid() ? t.msecsSinceStartOfDay() : 0));
        break;
    }
    case 'V':
    case 'Q': {
        const QByteArray b = bytesOf(v);
        const int n = std::min<int>(int(b.size()), f.width);
        std::memset(p, 0, size_t(f.width));
        std::memcpy(p, b.constData(), size_t(n));
        if (n < f.width)
            p[f.width - 1] = char(n);
        setBit(rec, f.varLengthBit, n < f.width);
        break;
    }
    default:
        mismatch(f, v);
    }
    setBit(rec, f.nullBit, false);
}

void Table::Impl::writeMemos(std::vector<PendingMemo>& memos, char* rec)
{
    for (PendingMemo& m : memos) {
        const FieldDef& f = fields[size_t(m.field)];
        quint32 block = 0;
        if (!m.data.isEmpty())
            block = memo->write(m.data, m.type);
        putMemoBlock(f, rec, block);
    }
}

void Table::Impl::checkWritable() const
{
    if (mode == OpenMode::ReadOnly)
        throw Error(ErrorKind::ReadOnly, QStringLiteral("Tabulka %1 je otevřena jen pro čtení.").arg(name()));
    if (damaged)
        throw Error(ErrorKind::Damaged, QStringLiteral("Tabulka %1 je poškozená, změny do ní nelze uložit.").arg(name()));
}

// Takes the lock for one write unless this process already holds it; true
// when the caller must release it afterwards.
namespace {
std::atomic<int> automaticLockWaitMs{1500};
}  // namespace

void Table::setLockWait(int milliseconds) { automaticLockWaitMs = std::max(0, milliseconds); }
int Table::lockWait() { return automaticLockWaitMs; }

bool Table::Impl::takeLock(qint64 slot, bool recordLock, quint32 recno)
{
    if (mode == OpenMode::Exclusive || file->holdsLock(slot))
        return false;
    // Another instance holds such a lock only for its own write; wait it out.
    bool taken = file->tryLock(slot);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(automaticLockWaitMs.load());
    for (int pause = 1; !taken && std::chrono::steady_clock::now() < deadline; pause = std::min(pause * 2, 25)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        taken = file->tryLock(slot);
    }
    if (!taken) {
        if (recordLock)
            throw Error(ErrorKind::RecordInUse,
                        QStringLiteral("Záznam %2 tabulky %1 právě upravuje jiný uživatel.").arg(name()).arg(recno));
        throw Error(ErrorKind::RecordInUse, QStringLiteral("Tabulku %1 právě upravuje jiný uživatel.").arg(name()));
    }
    return true;
}

// Another instance's write since our last one breaks the orders' chain of notes.
void Table::Impl::noteWrite(quint32 recno, quint64 fields)
{
    changes.checkDisk(file->fd());
    changes.note(recno, fields);
}

void Table::Impl::touchDate()
{
    if (dateTouched)
        return;
    char d[3];
    putToday(d);
    file->writeAt(OffUpdated, d, 3);
    dateTouched = true;
}

namespace {
// Releases a lock taken for one write when the write ends, however it ends.
struct SlotRelease {
    SharedFile& file;
    qint64 slot;
    bool active;
    ~SlotRelease()
    {
        if (active)
            file.unlock(slot);
    }
};
}  // namespace

// ---------------------------------------------------------------- Table

Table::Table() : d(std::make_unique<Impl>()) {}
Table::~Table()
{
    if (d && d->file)
        unlockAll();
}

std::unique_ptr<Table> Table::open(const QString& path, const OpenOptions& options)
{
    finishInterruptedPack(path);
    std::unique_ptr<Table> t(new Table());
    t->d->path = path;
    t->d->openFile(options);
    t->d->parseHeader(options);
    if (t->d->beyondAtOpen > 0 && t->d->mode != OpenMode::ReadOnly) {
        // Once no append of another instance is under way, a record still
        // beyond the count is one that nobody will count: it is taken in
        // rather than left for the next append to write over.
        try {
            Impl& d = *t->d;
            SlotRelease lock{*d.file, HeaderSlot, d.takeLock(HeaderSlot, false, 0)};
            d.takeRecordsBeyond();
        } catch (const Error& e) {
            // Another instance holds the header: its append will count the
            // record, or ours takes it in first.
            if (e.kind() != ErrorKind::RecordInUse)
                throw;
        }
    }
    if (!t->d->backlink.isEmpty())
        t->d->backlink = dbf::decode(t->d->backlink.toLatin1(), t->d->codePage);
    t->d->openMemo();
    return t;
}

const QString& Table::path() const { return d->path; }
QString Table::name() const { return d->name(); }
unsigned char Table::version() const { return d->version; }
int Table::codePage() const { return d->codePage; }
OpenMode Table::mode() const { return d->mode; }
bool Table::isVisualFoxPro() const { return d->vfp(); }
QString Table::backlink() const { return d->backlink; }
int Table::headerLength() const { return d->headerLength; }
int Table::recordLength() const { return d->recordLength; }
QString Table::memoPath() const { return d->memo ? d->memo->path() : QString(); }
bool Table::isDamaged() const { return d->damaged; }
const FieldList& Table::fields() const { return d->fields; }
int Table::fieldCount() const { return int(d->fields.size()); }
const FieldDef& Table::field(int index) const { return d->fields.at(size_t(index)); }
SharedFile& Table::file() { return *d->file; }

quint64 Table::changeCount() const { return d->changes.count(); }

bool Table::changesSince(quint64 since, std::vector<RecordChange>& out) const { return d->changes.since(since, out); }

void Table::watchForOrders() { d->changes.startWatching(d->file->fd()); }

int Table::fieldIndex(QStringView name) const
{
    for (size_t i = 0; i < d->fields.size(); ++i)
        if (name.compare(d->fields[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    for (size_t i = 0; i < d->storedNames.size(); ++i)
        if (name.compare(d->storedNames[i], Qt::CaseInsensitive) == 0)
            return int(i);
    // A free table holds ten characters of a name; xBase finds a longer name by them.
    if (name.size() > MaxNameLength && backlink().isEmpty())
        for (size_t i = 0; i < d->storedNames.size(); ++i)
            if (name.left(MaxNameLength).compare(d->storedNames[i], Qt::CaseInsensitive) == 0)
                return int(i);
    return -1;
}

void Table::applyContainerProperties(const std::vector<FieldDef>& fromContainer)
{
    auto apply = [](FieldDef& mine, const FieldDef& theirs) {
        if (!theirs.name.isEmpty())
            mine.name = theirs.name;
        mine.nullable = mine.nullable && theirs.nullable;
        mine.defaultValue = theirs.defaultValue;
    };
    if (fromContainer.size() == d->fields.size()) {
        for (size_t i = 0; i < fromContainer.size(); ++i)
            apply(d->fields[i], fromContainer[i]);
        return;
    }
    for (const FieldDef& c : fromContainer) {
        const QString shortName = c.name.left(MaxNameLength);
        for (size_t i = 0; i < d->storedNames.size(); ++i)
            if (shortName.compare(d->storedNames[i], Qt::CaseInsensitive) == 0) {
                apply(d->fields[i], c);
                break;
            }
    }
}

quint32 Table::recordCount() const { return d->recordCount; }
qint64 Table::recordsBeyondCountAtOpen() const { return d->beyondAtOpen; }

void Table::refresh()
{
    d->dropCache();
    d->recordCount = d->diskRecordCount();
    d->changes.checkDisk(d->file->fd());
}

Value Table::value(quint32 recno, int field)
{
    const char* rec = d->record(recno);
    return d->decode(d->fields.at(size_t(field)), rec);
}

Value Table::value(quint32 recno, QStringView field)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(ErrorKind::NoSuchField, QStringLiteral("Tabulka %1 nemá pole %2.").arg(name(), field.toString()));
    return value(recno, i);
}

Value Table::emptyValue(int field) const
{
    const FieldDef& f = d->fields.at(size_t(field));
    switch (f.type) {
    case 'C': return QString(f.width, QLatin1Char(' '));
    case 'V': return QString();
    case 'Q': return Value::binary({});
    case 'N':
    case 'F':
    case 'B':
        if (f.type != 'B' || d->vfp())
            return Decimal::fromUnits(0, f.decimals);
        return Value::binary({});
    case 'I': return Decimal(0);
    case 'Y': return Decimal::fromUnits(0, 4);
    case 'L': return false;
    case 'D': return QDate();
    case 'T': return QDateTime();
    case 'M': return f.binary ? Value::binary({}) : Value(QString());
    default: return Value::binary({});
    }
}

void Table::setValue(quint32 recno, int field, const Value& v) { setValues(recno, {{field, v}}); }

void Table::setValue(quint32 recno, QStringView field, const Value& v)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(ErrorKind::NoSuchField, QStringLiteral("Tabulka %1 nemá pole %2.").arg(name(), field.toString()));
    setValues(recno, {{i, v}});
}

void Table::setValues(quint32 recno, const std::vector<std::pair<int, Value>>& values)
{
    d->checkWritable();
    d->checkRecno(recno);
    quint64 written = 0;
    for (const auto& [i, v] : values) {
        if (i < 0 || i >= fieldCount())
            throw Error(ErrorKind::NoSuchField, QStringLiteral("Tabulka %1 nemá pole číslo %2.").arg(name()).arg(i + 1));
        written |= RecordChange::fieldBit(i);
    }
    d->noteWrite(recno, written);
    SlotRelease lock{*d->file, qint64(recno), d->takeLock(qint64(recno), true, recno)};
    QByteArray rec = d->readRecordFromDisk(recno);
    std::vector<PendingMemo> memos;
    for (const auto& [i, v] : values)
        d->encode(i, v, rec.data(), memos);
    d->writeMemos(memos, rec.data());
    d->file->writeAt(d->recordOffset(recno), rec);
    d->updateCache(recno, rec.constData());
    d->touchDate();
    d->changes.watchDisk(d->file->fd());
}

bool Table::isDeleted(quint32 recno) { return d->record(recno)[0] == DeletedMark; }

void Table::setDeleted(quint32 recno, bool deleted)
{
    d->checkWritable();
    d->checkRecno(recno);
    d->noteWrite(recno, RecordChange::OtherBit);
    SlotRelease lock{*d->file, qint64(recno), d->takeLock(qint64(recno), true, recno)};
    QByteArray rec = d->readRecordFromDisk(recno);
    rec[0] = deleted ? DeletedMark : ' ';
    d->file->writeAt(d->recordOffset(recno), rec.constData(), 1);
    d->updateCache(recno, rec.constData());
    d->touchDate();
    d->changes.watchDisk(d->file->fd());
}

quint32 Table::append(const std::vector<std::pair<int, Value>>& values)
{
    d->checkWritable();
    for (const auto& [i, v] : values)
        if (i < 0 || i >= fieldCount())
            throw Error(ErrorKind::NoSuchField, QStringLiteral("Tabulka %1 nemá pole číslo %2.").arg(name()).arg(i + 1));
    SlotRelease lock{*d->file, HeaderSlot, d->takeLock(HeaderSlot, false, 0)};
    // A record beyond the count that no append under way will count is
    // never written over.
    d->takeRecordsBeyond();
    const quint32 count = d->diskRecordCount();
    if (count == std::numeric_limits<quint32>::max())
        throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Tabulka %1 je plná.").arg(name()));
    d->noteWrite(count + 1, RecordChange::Whole);

    QByteArray rec(d->recordLength, ' ');
    if (d->nullFlagsOffset >= 0)
        std::memset(rec.data() + d->nullFlagsOffset, 0, size_t(d->nullFlagsWidth));
    std::vector<PendingMemo> memos;
    std::vector<bool> given(d->fields.size(), false);
    for (const auto& [i, v] : values)
        given[size_t(i)] = true;
    for (size_t i = 0; i < d->fields.size(); ++i) {
        const FieldDef& f = d->fields[i];
        d->encodeEmpty(f, rec.data());
        if (!given[i] && !f.defaultValue.isNull())
            d->encode(int(i), f.defaultValue, rec.data(), memos);
    }
    // Auto-increment fields take the header's next value unless one is given.
    std::vector<std::pair<int, quint32>> counters;
    for (size_t i = 0; i < d->fields.size(); ++i) {
        const FieldDef& f = d->fields[i];
        if (!f.autoIncrement || given[i])
            continue;
        const qint64 at = HeaderSize + qint64(d->descriptor[i]) * DescriptorSize;
        const QByteArray desc = d->file->readAt(at, DescriptorSize);
        if (desc.size() < DescriptorSize)
            d->failAndMark(QStringLiteral("soubor je kratší než jeho hlavička"));
        const quint32 next = le32(desc.constData() + DescAutoNext);
        const quint32 step = std::max<quint32>(1, quint8(desc[DescAutoStep]));
        putLe32(rec.data() + f.offset, next);
        counters.push_back({int(i), next + step});
    }
    for (const auto& [i, v] : values)
        d->encode(i, v, rec.data(), memos);
    d->writeMemos(memos, rec.data());

    // Record and end mark first, the count last: a crash in between leaves a
    // sound table without the new record.
    rec.append(FileEnd);
    const quint32 recno = count + 1;
    d->file->writeAt(d->recordOffset(recno), rec);
    for (const auto& [i, next] : counters) {
        char b[4];
        putLe32(b, next);
        d->file->writeAt(HeaderSize + qint64(d->descriptor[size_t(i)]) * DescriptorSize + DescAutoNext, b, 4);
    }
    char h[7];
    putToday(h);
    putLe32(h + 3, recno);
    d->file->writeAt(OffUpdated, h, 7);
    d->dateTouched = true;
    d->recordCount = recno;
    d->changes.watchDisk(d->file->fd());
    return recno;
}

Value Table::normalizedValue(int field, const Value& v) const
{
    if (field < 0 || field >= fieldCount())
        throw Error(ErrorKind::NoSuchField, QStringLiteral("Tabulka %1 nemá pole číslo %2.").arg(name()).arg(field + 1));
    const FieldDef& f = d->fields[size_t(field)];
    if (isMemoType(f.type, d->vfp()))
        return v;
    QByteArray rec(d->recordLength, ' ');
    if (d->nullFlagsOffset >= 0)
        std::memset(rec.data() + d->nullFlagsOffset, 0, size_t(d->nullFlagsWidth));
    d->encodeEmpty(f, rec.data());
    std::vector<PendingMemo> memos;
    d->encode(field, v, rec.data(), memos);
    return d->decode(f, rec.constData());
}

QByteArray Table::diskRecord(quint32 recno)
{
    d->checkRecno(recno);
    return d->readRecordFromDisk(recno);
}

void Table::restoreRecord(quint32 recno, const QByteArray& bytes)
{
    d->checkWritable();
    d->checkRecno(recno);
    if (bytes.size() != d->recordLength)
        throw Error(ErrorKind::Damaged, QStringLiteral("Záznam %2 tabulky %1 nelze vrátit.").arg(name()).arg(recno));
    d->noteWrite(recno, RecordChange::Whole);
    SlotRelease lock{*d->file, qint64(recno), d->takeLock(qint64(recno), true, recno)};
    d->file->writeAt(d->recordOffset(recno), bytes);
    d->updateCache(recno, bytes.constData());
    d->changes.watchDisk(d->file->fd());
}

void Table::dropAppended(quint32 countBefore, const std::vector<quint32>& appended)
{
    if (appended.empty())
        return;
    d->checkWritable();
    SlotRelease lock{*d->file, HeaderSlot, d->takeLock(HeaderSlot, false, 0)};
    const quint32 count = d->diskRecordCount();
    const quint32 last = *std::max_element(appended.begin(), appended.end());
    if (count == last && appended.size() == size_t(count - countBefore)) {
        // Still the last records: the file ends where it ended before.
        d->changes.breakChain();
        char h[4];
        putLe32(h, countBefore);
        d->file->writeAt(OffRecordCount, h, 4);
        d->file->truncate(d->recordOffset(countBefore + 1));
        char endMark = FileEnd;
        d->file->writeAt(d->recordOffset(countBefore + 1), &endMark, 1);
        d->dropCache();
        d->recordCount = countBefore;
        d->changes.watchDisk(d->file->fd());
        return;
    }
    // Another instance appended after them: they stay, deleted.
    d->recordCount = count;
    for (quint32 r : appended)
        if (r >= 1 && r <= count)
            setDeleted(r, true);
}

const char* Table::recordData(quint32 recno) { return d->record(recno); }

std::optional<Decimal> Table::numberFrom(const char* record, int field) const
{
    return d->number(d->fields.at(size_t(field)), record);
}

// ---------------------------------------------------------------- creating

namespace {

[[noreturn]] void badDefinition(const QString& path, const QString& what)
{
    throw Error(ErrorKind::Validation, QStringLiteral("Tabulku %1 nelze vytvořit: %2.").arg(path, what));
}

bool validName(const QString& n)
{
    if (n.isEmpty() || n.at(0).isDigit())
        return false;
    for (QChar c : n)
        if (!(c == QLatin1Char('_') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c.isDigit()))
            return false;
    return true;
}

// The header keeps ten characters; names that meet there get a number at the end.
QString uniqueShortName(const QString& upper, const std::set<QString>& taken)
{
    QString candidate = upper.left(MaxNameLength);
    for (int k = 2; taken.count(candidate); ++k) {
        const QString suffix = QString::number(k);
        candidate = upper.left(MaxNameLength - suffix.size()) + suffix;
    }
    return candidate;
}

}  // namespace

std::unique_ptr<Table> Table::create(const QString& path, const FieldList& fields, const CreateOptions& options)
{
    const bool vfp = format::isVisualFoxPro(options.version);
    if (!vfp && options.version != DBase3)
        throw Error(ErrorKind::Unsupported,
                    QStringLiteral("Tabulku %1 nelze vytvořit: typ 0x%2 neumíme zapsat.").arg(path, hex2(options.version)));
    if (!isSupportedCodePage(options.codePage))
        badDefinition(path, QStringLiteral("znakovou sadu %1 neumíme").arg(options.codePage));
    if (fields.empty())
        badDefinition(path, QStringLiteral("tabulka musí mít aspoň jedno pole"));

    FieldList defs;
    std::set<QString> taken;
    bool hasMemo = false, hasVar = false, hasAuto = false;
    int bits = 0;
    int recordLength = 1;
    for (const FieldDef& given : fields) {
        FieldDef f = given;
        f.type = char(QChar::toUpper(char32_t(f.type)));
        const QString upper = f.name.toUpper();
        if (!validName(upper))
            badDefinition(path, QStringLiteral("neplatné jméno pole \"%1\"").arg(f.name));
        f.name = uniqueShortName(upper, taken);
        taken.insert(f.name);
        const bool allowed = vfp ? QByteArrayView("CNFLDMITYBGVQ").contains(f.type)
                                 : QByteArrayView("CNFLDM").contains(f.type);
        if (!allowed)
            throw Error(ErrorKind::Unsupported, QStringLiteral("Tabulku %1 nelze vytvořit: pole %2 má typ, který neumíme zapsat.")
                                                    .arg(path, given.name));
        switch (f.type) {
        case 'C':
        case 'V':
        case 'Q':
            if (f.width < 1 || f.width > 254)
                badDefinition(path, QStringLiteral("pole %1 má neplatnou délku %2").arg(given.name).arg(f.width));
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            if (f.width < 1 || f.width > 20 || f.decimals < 0 || f.decimals > Decimal::MaxScale ||
                (f.decimals > 0 && f.decimals >= f.width))
                badDefinition(path, QStringLiteral("pole %1 má neplatnou délku %2,%3").arg(given.name).arg(f.width).arg(f.decimals));
            break;
        case 'L': f.width = 1; f.decimals = 0; break;
        case 'D': f.width = 8; f.decimals = 0; break;
        case 'T': case 'Y': f.width = 8; f.decimals = f.type == 'Y' ? 4 : 0; break;
        case 'B': f.width = 8; f.decimals = std::clamp(f.decimals, 0, Decimal::MaxScale); break;
        case 'I': f.width = 4; f.decimals = 0; break;
        default: f.width = vfp ? 4 : 10; f.decimals = 0; break;  // memo
        }
        if (!vfp) {
            f.nullable = f.binary = f.autoIncrement = false;
        }
        f.autoIncrement = f.autoIncrement && f.type == 'I';
        hasMemo = hasMemo || isMemoType(f.type, vfp);
        hasVar = hasVar || f.type == 'V' || f.type == 'Q';
        hasAuto = hasAuto || f.autoIncrement;
        f.varLengthBit = f.nullBit = -1;
        if (f.type == 'V' || f.type == 'Q')
            f.varLengthBit = bits++;
        if (f.nullable)
            f.nullBit = bits++;
        f.offset = recordLength;
        recordLength += f.width;
        defs.push_back(f);
    }
    const int nullWidth = (bits + 7) / 8;
    const int physical = int(defs.size()) + (bits > 0 ? 1 : 0);
    if (physical > MaxFields)
        badDefinition(path, QStringLiteral("tabulka může mít nejvýš %1 polí").arg(MaxFields));
    recordLength += nullWidth;
    if (recordLength > MaxRecordLength)
        badDefinition(path, QStringLiteral("záznam by měl %1 B, nejvýš lze %2 B").arg(recordLength).arg(MaxRecordLength));

    unsigned char version = options.version;
    if (vfp)
        version = hasVar ? VisualFoxProVarLength : (hasAuto ? VisualFoxProAutoInc : VisualFoxPro);
    else if (hasMemo)
        version = DBase3Memo;
    const int headerLength = HeaderSize + physical * DescriptorSize + 1 + (vfp ? BacklinkSize : 0);

    QByteArray h(headerLength + 1, '\0');
    h[OffVersion] = char(version);
    putToday(h.data() + OffUpdated);
    putLe16(h.data() + OffHeaderLength, quint16(headerLength));
    putLe16(h.data() + OffRecordLength, quint16(recordLength));
    if (vfp) {
        unsigned char flags = hasMemo ? TableHasMemo : 0;
        if (QFileInfo(path).suffix().compare(QLatin1String("dbc"), Qt::CaseInsensitive) == 0)
            flags |= TableIsContainer;
        h[OffTableFlags] = char(flags);
    }
    h[OffCodePage] = char(headerByteForCodePage(options.codePage));
    auto putDescriptor = [&](int index, const QString& name, char type, int offset, int width, int decimals,
                             unsigned char flags, bool autoInc) {
        char* p = h.data() + HeaderSize + index * DescriptorSize;
        const QByteArray n = name.toLatin1();
        std::memcpy(p, n.constData(), size_t(n.size()));
        p[DescType] = type;
        if (vfp)
            putLe32(p + DescOffset, quint32(offset));
        p[DescWidth] = char(width);
        p[DescDecimals] = char(decimals);
        if (vfp) {
            p[DescFlags] = char(flags);
            if (autoInc) {
                putLe32(p + DescAutoNext, 1);
                p[DescAutoStep] = 1;
            }
        }
    };
    for (size_t i = 0; i < defs.size(); ++i) {
        const FieldDef& f = defs[i];
        unsigned char flags = 0;
        if (f.nullable)
            flags |= FlagNullable;
        // Visual FoxPro marks the fields it stores in binary as such.
        if (f.binary || QByteArrayView("ITYBGQ").contains(f.type))
            flags |= FlagBinary;
        if (f.autoIncrement)
            flags |= FlagAutoIncrement;
        putDescriptor(int(i), f.name, f.type, f.offset, f.width, f.decimals, flags, f.autoIncrement);
    }
    if (bits > 0)
        putDescriptor(int(defs.size()), QStringLiteral("_NullFlags"), NullFlagsType, recordLength - nullWidth,
                      nullWidth, 0, FlagSystem | FlagBinary, false);
    const int end = HeaderSize + physical * DescriptorSize;
    h[end] = DescriptorEnd;
    if (vfp) {
        QByteArray link = dbf::encode(options.backlink, options.codePage).left(BacklinkSize);
        std::memcpy(h.data() + end + 1, link.constData(), size_t(link.size()));
    }
    h[headerLength] = FileEnd;

    // A switch left unfinished would otherwise put the old table's packed
    // files over the new one at its next opening.
    finishInterruptedPack(path);
    std::unique_ptr<Table> t(new Table());
    t->d->path = path;
    t->d->mode = OpenMode::Exclusive;
    t->d->file = SharedFile::create(path);
    t->d->file->writeAt(0, h);
    if (hasMemo)
        t->d->memo = MemoFile::create(MemoFile::expectedPath(path, vfp ? MemoFile::Kind::Fpt : MemoFile::Kind::Dbt3),
                                      vfp ? MemoFile::Kind::Fpt : MemoFile::Kind::Dbt3);
    OpenOptions reread;
    reread.codePage = options.codePage;
    t->d->parseHeader(reread);
    for (size_t i = 0; i < defs.size(); ++i)
        t->d->fields[i].defaultValue = defs[i].defaultValue;
    t->d->backlink = options.backlink.left(BacklinkSize);
    t->d->dateTouched = true;
    return t;
}

// ---------------------------------------------------------------- maintenance

void Table::pack()
{
    d->changes.breakChain();
    if (d->mode != OpenMode::Exclusive)
        throw Error(ErrorKind::ExclusiveRefused,
                    QStringLiteral("Tabulku %1 lze pročistit, jen když je otevřena výlučně.").arg(name()));
    d->checkWritable();
    const quint32 count = d->diskRecordCount();
    const QString tmpPath = packLeftoverPath(d->path);
    QByteArray header = d->file->readAt(0, d->headerLength);
    if (header.size() < d->headerLength)
        d->failAndMark(QStringLiteral("soubor je kratší než jeho hlavička"));

    // The memo file first and the table's header last: a leftover table file
    // with a sound header is a whole one (see packswitch.h).
    std::unique_ptr<MemoFile> outMemo;
    QString memoTmp;
    if (d->memo) {
        memoTmp = packLeftoverPath(d->memo->path());
        outMemo = MemoFile::create(memoTmp, d->memo->kind());
    }
    std::shared_ptr<SharedFile> out = SharedFile::create(tmpPath);
    try {
        const quint32 perChunk = quint32(std::max<qint64>(1, ReadAheadBytes / d->recordLength));
        QByteArray in, kept;
        quint32 keptCount = 0;
        qint64 writeAt = d->headerLength;
        for (quint32 first = 1; first <= count; first += perChunk) {
            const quint32 n = std::min(perChunk, count - first + 1);
            const qint64 bytes = qint64(n) * d->recordLength;
            in = d->file->readAt(d->recordOffset(first), bytes);
            if (in.size() < bytes)
                d->failAndMark(QStringLiteral("záznam %1 leží za koncem souboru").arg(first + quint32(in.size() / d->recordLength)));
            kept.clear();
            for (quint32 k = 0; k < n; ++k) {
                QByteArray rec = in.mid(qint64(k) * d->recordLength, d->recordLength);
                if (rec[0] == DeletedMark)
                    continue;
                for (const FieldDef& f : d->fields) {
                    if (!isMemoType(f.type, d->vfp()) || (f.nullBit >= 0 && d->bit(rec.constData(), f.nullBit)))
                        continue;
                    const quint32 block = d->memoBlock(f, rec.constData());
                    quint32 newBlock = 0;
                    if (block != 0) {
                        quint32 type = FptText;
                        QByteArray data = d->memo->read(block, &type);
                        if (!data.isEmpty())
                            newBlock = outMemo->write(data, type);
                    }
                    d->putMemoBlock(f, rec.data(), newBlock);
                }
                kept += rec;
                ++keptCount;
            }
            out->writeAt(writeAt, kept);
            writeAt += kept.size();
        }
        char endMark = FileEnd;
        out->writeAt(writeAt, &endMark, 1);
        putToday(header.data() + OffUpdated);
        putLe32(header.data() + OffRecordCount, keptCount);
        out->writeAt(0, header);
        out->sync();
        if (outMemo)
            outMemo->file().sync();
    } catch (...) {
        QFile::remove(tmpPath);
        if (!memoTmp.isEmpty())
            QFile::remove(memoTmp);
        throw;
    }
    reachedPackStep(PackStep::NewFilesWritten);
    std::vector<std::pair<QString, QString>> renames;
    if (outMemo)
        renames.emplace_back(memoTmp, d->memo->path());
    renames.emplace_back(tmpPath, d->path);
    try {
        switchPackedFiles(d->path, renames);
    } catch (...) {
        // The names on disk may already belong to the new pair, which this
        // object does not read: no write may go to the old one.
        d->damaged = true;
        throw;
    }
    unlockAll();  // record numbers of the old file mean nothing now
    if (outMemo)
        d->memo = MemoFile::open(d->memo->path(), d->memo->kind(), SharedFile::Access::ReadWrite, true);
    d->file = SharedFile::open(d->path, SharedFile::Access::ReadWrite, true);
    out.reset();
    d->dropCache();
    d->recordCount = d->diskRecordCount();
}

void Table::zap()
{
    d->changes.breakChain();
    if (d->mode != OpenMode::Exclusive)
        throw Error(ErrorKind::ExclusiveRefused,
                    QStringLiteral("Tabulku %1 lze vyprázdnit, jen když je otevřena výlučně.").arg(name()));
    d->checkWritable();
    char h[7];
    putToday(h);
    putLe32(h + 3, 0);
    d->file->writeAt(OffUpdated, h, 7);
    d->file->truncate(d->headerLength);
    char endMark = FileEnd;
    d->file->writeAt(d->headerLength, &endMark, 1);
    if (d->memo)
        d->memo->clear();
    d->dropCache();
    d->recordCount = 0;
}

// ---------------------------------------------------------------- locks

bool Table::lockRecord(quint32 recno)
{
    if (d->mode == OpenMode::ReadOnly)
        throw Error(ErrorKind::ReadOnly, QStringLiteral("Tabulka %1 je otevřena jen pro čtení.").arg(name()));
    d->checkRecno(recno);
    if (d->heldRecords.count(recno) == 0) {
        if (!d->file->tryLock(qint64(recno)))
            return false;
        d->heldRecords.insert(recno);
    }
    d->readRecordFromDisk(recno);
    return true;
}

void Table::unlockRecord(quint32 recno)
{
    if (d->heldRecords.erase(recno))
        d->file->unlock(qint64(recno));
}

bool Table::lockHeader()
{
    if (d->mode == OpenMode::ReadOnly)
        throw Error(ErrorKind::ReadOnly, QStringLiteral("Tabulka %1 je otevřena jen pro čtení.").arg(name()));
    if (!d->heldHeader) {
        if (!d->file->tryLock(HeaderSlot))
            return false;
        d->heldHeader = true;
    }
    d->recordCount = d->diskRecordCount();
    return true;
}

void Table::unlockHeader()
{
    if (d->heldHeader) {
        d->heldHeader = false;
        d->file->unlock(HeaderSlot);
    }
}

void Table::unlockAll()
{
    for (quint32 r : d->heldRecords)
        d->file->unlock(qint64(r));
    d->heldRecords.clear();
    unlockHeader();
}

bool Table::isRecordLocked(quint32 recno) const { return d->file->holdsLock(qint64(recno)); }

}  // namespace veld::dbf
