#pragma once
// Byte layout of table and memo files: offsets, marks and the little helpers
// that read and write their integers.

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

namespace veld::dbf::format {

// Table header (32 bytes), then 32-byte field descriptors, then 0x0D.
constexpr int HeaderSize = 32;
constexpr int DescriptorSize = 32;
constexpr int OffVersion = 0;
constexpr int OffUpdated = 1;   // YY MM DD, year - 1900
constexpr int OffRecordCount = 4;
constexpr int OffHeaderLength = 8;
constexpr int OffRecordLength = 10;
constexpr int OffTableFlags = 28;
constexpr int OffCodePage = 29;
constexpr char DescriptorEnd = 0x0D;
constexpr char FileEnd = 0x1A;
constexpr int BacklinkSize = 263;  // Visual FoxPro: the container's path after the descriptors
constexpr int MaxFields = 255;
constexpr int NameSize = 11;      // ten characters and a NUL
constexpr int MaxNameLength = 10;

// Field descriptor.
constexpr int DescType = 11;
constexpr int DescOffset = 12;  // Visual FoxPro: the field's place in the record
constexpr int DescWidth = 16;
constexpr int DescDecimals = 17;
constexpr int DescFlags = 18;
constexpr int DescAutoNext = 19;
constexpr int DescAutoStep = 23;

// Field flags of Visual FoxPro.
constexpr unsigned char FlagSystem = 0x01;
constexpr unsigned char FlagNullable = 0x02;
constexpr unsigned char FlagBinary = 0x04;
constexpr unsigned char FlagAutoIncrement = 0x0C;

// Table flags of Visual FoxPro.
constexpr unsigned char TableHasIndex = 0x01;
constexpr unsigned char TableHasMemo = 0x02;
constexpr unsigned char TableIsContainer = 0x04;

constexpr char NullFlagsType = '0';
constexpr char DeletedMark = '*';

enum Version : unsigned char {
    DBase3 = 0x03,
    DBase4 = 0x04,
    VisualFoxPro = 0x30,
    VisualFoxProAutoInc = 0x31,
    VisualFoxProVarLength = 0x32,
    DBase3Memo = 0x83,
    DBase4Memo = 0x8B,
    FoxPro2Memo = 0xF5,
};

inline bool isVisualFoxPro(unsigned char v) { return v == 0x30 || v == 0x31 || v == 0x32; }
inline bool isKnownVersion(unsigned char v)
{
    switch (v) {
    case DBase3: case DBase4: case VisualFoxPro: case VisualFoxProAutoInc: case VisualFoxProVarLength:
    case DBase3Memo: case DBase4Memo: case FoxPro2Memo:
        return true;
    default:
        return false;
    }
}

// Memo file (.FPT): next free block and block size big-endian, 512-byte header;
// each memo is a type word, a length word (both big-endian) and the data.
constexpr int MemoHeaderSize = 512;
constexpr int FptBlockSize = 64;
constexpr int FptOffBlockSize = 6;
constexpr int FptBlockHeader = 8;
constexpr quint32 FptPicture = 0;
constexpr quint32 FptText = 1;
// dBase (.DBT): next free block little-endian at 0, 512-byte blocks; dBase IV
// keeps its block size at 20 and opens each memo with FF FF 08 00 and a length.
constexpr int DbtBlockSize = 512;
constexpr int Dbt4OffBlockSize = 20;

inline quint16 le16(const char* p)
{
    auto u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<quint16>(u[0] | (u[1] << 8));
}
inline quint32 le32(const char* p)
{
    auto u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}
inline qint64 le64(const char* p) { return qint64(quint64(le32(p)) | (quint64(le32(p + 4)) << 32)); }
inline quint32 be32(const char* p)
{
    auto u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}
inline quint16 be16(const char* p)
{
    auto u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<quint16>((u[0] << 8) | u[1]);
}
inline void putLe16(char* p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
inline void putLe32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}
inline void putLe64(char* p, qint64 v)
{
    putLe32(p, quint32(quint64(v) & 0xFFFFFFFFu));
    putLe32(p + 4, quint32(quint64(v) >> 32));
}
inline void putBe32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * (3 - i))) & 0xFF);
}
inline void putBe16(char* p, quint16 v)
{
    p[0] = char(v >> 8);
    p[1] = char(v & 0xFF);
}
inline double leDouble(const char* p)
{
    quint64 u = quint64(le64(p));
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
inline void putLeDouble(char* p, double d)
{
    quint64 u;
    std::memcpy(&u, &d, sizeof u);
    putLe64(p, qint64(u));
}

}  // namespace veld::dbf::format
