/*
 * Wraps one byte stream in a compound document built wholly in memory. The sector numbers are
 * fixed first, as data, directory, FAT and DIFAT in that order, and the FAT, header and directory
 * entries are then filled from them. The parts are joined in the same order at the end, so a
 * change to the layout has to be made in both places. Sector 0 begins after the 512-byte header,
 * which puts sector n at byte (n + 1) * 512.
 */
#include "compoundfile.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace veld::core::exportfile {

namespace {

constexpr int SectorSize = 512;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifatSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int HeaderDifat = 109;

void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size() && i < 31; ++i)
        put16(e, i * 2, name.at(i).unicode());
    // The length is in bytes and includes the closing zero: Book gives (4 + 1) * 2 = 10.
    put16(e, 64, quint16((std::min<qsizetype>(name.size(), 31) + 1) * 2));
    e[66] = char(type);
    e[67] = 1;  // black
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

QByteArray emptyEntry()
{
    QByteArray e(128, '\0');
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, NoStream);
    return e;
}

}  // namespace

QByteArray compoundFile(const QString& streamName, const QByteArray& stream)
{
    QByteArray data = stream;
    if (data.size() < 4096)
        data.append(QByteArray(4096 - data.size(), '\0'));
    // Taken after the padding to 4096 but before the rounding to whole sectors: 5000 bytes keep
    // the size 5000 and occupy 10 sectors, while 1000 bytes are recorded as 4096.
    const quint32 streamSize = quint32(data.size());
    if (data.size() % SectorSize)
        data.append(QByteArray(SectorSize - data.size() % SectorSize, '\0'));
    const quint32 dataSectors = quint32(data.size() / SectorSize);

    // FAT and DIFAT sectors must also be counted in the FAT.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // An added FAT sector needs an entry itself, so the count is repeated until it fits. With 127
    // data sectors the total is first 129, which needs 2 FAT sectors; the next round gives 130,
    // still 2, and ends.
    for (;;) {
        // The header lists 109 FAT sectors and each DIFAT sector 127 more, its last entry being
        // the link to the next: 110 FAT sectors need 1 DIFAT sector, 237 need 2.
        difatSectors = fatSectors > HeaderDifat ? (fatSectors - HeaderDifat + 126) / 127 : 0;
        const quint32 total = dataSectors + 1 + fatSectors + difatSectors;
        const quint32 needed = (total + EntriesPerSector - 1) / EntriesPerSector;
        if (needed <= fatSectors)
            break;
        fatSectors = needed;
    }
    const quint32 dirSector = dataSectors;
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    std::vector<quint32> fat(size_t(fatSectors) * EntriesPerSector, FreeSect);
    for (quint32 i = 0; i < dataSectors; ++i)
        fat[i] = i + 1 < dataSectors ? i + 1 : EndOfChain;
    fat[dirSector] = EndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = FatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = DifatSect;

    QByteArray header(SectorSize, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = char(signature[i]);
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9);  // 512-byte sectors
    put16(header, 32, 6);  // 64-byte small sectors
    put32(header, 44, fatSectors);
    put32(header, 48, dirSector);
    put32(header, 56, 4096);
    put32(header, 60, EndOfChain);
    put32(header, 68, difatSectors ? firstDifat : EndOfChain);
    put32(header, 72, difatSectors);
    for (int i = 0; i < HeaderDifat; ++i)
        put32(header, 76 + i * 4, quint32(i) < fatSectors ? firstFat + quint32(i) : FreeSect);

    QByteArray out = header + data;
    // Four entries of 128 bytes fill exactly the one sector reserved for the directory. The root's
    // child 1 is the index of the stream's entry, whose data starts at sector 0.
    QByteArray dir = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0) +
                     directoryEntry(streamName, 2, NoStream, 0, streamSize) + emptyEntry() + emptyEntry();
    out += dir;
    QByteArray fatBytes(int(fat.size() * 4), '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, int(i * 4), fat[i]);
    out += fatBytes;
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray sector(SectorSize, '\0');
        for (int i = 0; i < 127; ++i) {
            const quint32 n = HeaderDifat + d * 127 + quint32(i);
            put32(sector, i * 4, n < fatSectors ? firstFat + n : FreeSect);
        }
        put32(sector, 127 * 4, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
        out += sector;
    }
    return out;
}

}  // namespace veld::core::exportfile
