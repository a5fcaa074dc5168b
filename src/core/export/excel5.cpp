/*
 * Collects cell records row by row and wraps them into a BIFF5 workbook. addRow turns each value
 * it can show into a finished record at once and counts rows and columns; file() then puts the
 * globals before the sheet and hands the stream to compoundFile. Nothing reaches the disk here,
 * since file() returns the bytes. Every record passes through record(), which writes its type and
 * length ahead of the body, and Bytes stores multi-byte values in little-endian order.
 */
#include "excel5.h"

#include "compoundfile.h"

#include "dbf/codepage.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace veld::core::exportfile {

namespace {

enum : quint16 {
    RecEof = 0x000A,
    RecCodePage = 0x0042,
    RecWindow1 = 0x003D,
    RecFont = 0x0031,
    RecFormat = 0x041E,
    RecXf = 0x00E0,
    RecBoundSheet = 0x0085,
    RecBof = 0x0809,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecWindow2 = 0x023E,
};

// These two are positions in the list of XF records, counted from 0: globals() writes 15 style
// records, 0 to 14, and then these cell formats, so the numbers have to follow any change of that
// order.
constexpr quint16 CellXf = 15;
constexpr quint16 DateXf = 16;
constexpr quint16 DateFormat = 164;  // the first number free for a workbook's own formats

class Bytes {
public:
    Bytes& u8(quint8 v) { m_b.append(char(v)); return *this; }
    Bytes& u16(quint16 v) { char c[2]; qToLittleEndian(v, c); m_b.append(c, 2); return *this; }
    Bytes& u32(quint32 v) { char c[4]; qToLittleEndian(v, c); m_b.append(c, 4); return *this; }
    Bytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char c[8];
        qToLittleEndian(bits, c);
        m_b.append(c, 8);
        return *this;
    }
    // A byte string with a one-byte length, at most 255 bytes.
    Bytes& str8(const QByteArray& s) { const QByteArray t = s.left(255); u8(quint8(t.size())); m_b.append(t); return *this; }
    Bytes& raw(const QByteArray& s) { m_b.append(s); return *this; }
    const QByteArray& bytes() const { return m_b; }

private:
    QByteArray m_b;
};

// The length field has 16 bits and counts the body alone, without the four bytes of type and
// length.
QByteArray record(quint16 type, const QByteArray& body)
{
    return Bytes().u16(type).u16(quint16(body.size())).raw(body).bytes();
}

QByteArray bof(quint16 kind)
{
    return record(RecBof, Bytes().u16(0x0500).u16(kind).u16(0x096C).u16(0x07C9).bytes());
}

QByteArray xf(quint16 format, bool style)
{
    // Style records have no parent (0xFFF); cells take the Normal style (0).
    const quint16 typeProt = style ? quint16(0xFFF5) : quint16(0x0001);
    const quint8 used = style ? 0x00 : 0xF8;  // a cell XF sets its own attributes
    return record(RecXf, Bytes().u16(0).u16(format).u16(typeProt).u8(0x20).u8(used).u32(0x000020C0).u32(0).bytes());
}

// Days since 30 December 1899, Excel's day 0.
double serial(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

}  // namespace

Excel5Writer::Excel5Writer(const QString& sheetName, int codePage) : m_sheetName(sheetName), m_codePage(codePage) {}

void Excel5Writer::addRow(const std::vector<dbf::Value>& cells)
{
    const quint16 row = quint16(m_rows);
    for (size_t i = 0; i < cells.size(); ++i) {
        const dbf::Value& v = cells[i];
        const quint16 col = quint16(i);
        // Row and column open every cell record; Bytes(head) copies them, so each record extends a
        // copy of its own.
        const Bytes head = Bytes().u16(row).u16(col);
        switch (v.type()) {
        case dbf::ValueType::Text: {
            QStringView value(v.text());
            while (value.endsWith(u' '))
                value.chop(1);
            // The cut comes after encoding because the limit counts bytes. A text of blanks only
            // ends up empty and gets no record.
            const QByteArray text = dbf::encode(value, m_codePage).left(255);
            if (!text.isEmpty())
                m_cells += record(RecLabel, Bytes(head).u16(CellXf).u16(quint16(text.size())).raw(text).bytes());
            break;
        }
        case dbf::ValueType::Number:
            // The sheet holds binary doubles; the decimal text is the exact value they are read from.
            m_cells += record(RecNumber,
                              Bytes(head).u16(CellXf).f64(QByteArray::fromStdString(v.number().toString()).toDouble()).bytes());
            break;
        case dbf::ValueType::Date:
            // 1 March 1900 becomes 61. A date that is not valid writes nothing, yet the cells
            // after it keep their columns, because the index comes from the loop.
            if (v.date().isValid())
                m_cells += record(RecNumber, Bytes(head).u16(DateXf).f64(serial(v.date())).bytes());
            break;
        case dbf::ValueType::DateTime:
            if (v.dateTime().isValid()) {
                const QDateTime t = v.dateTime();
                // The time is the fraction of a day: 6:00 is 21600000 / 86400000 = 0.25. The
                // format behind DateXf shows the date alone.
                const double day = serial(t.date()) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
                m_cells += record(RecNumber, Bytes(head).u16(DateXf).f64(day).bytes());
            }
            break;
        case dbf::ValueType::Logical:
            m_cells += record(RecBoolErr, Bytes(head).u16(CellXf).u8(v.logical() ? 1 : 0).u8(0).bytes());
            break;
        default:
            break;
        }
    }
    // The widest row sets the column count, and a row without any written cell still counts, so
    // later rows keep their places.
    m_columns = std::max(m_columns, int(cells.size()));
    ++m_rows;
}

QByteArray Excel5Writer::globals(quint32 sheetOffset) const
{
    QByteArray g = bof(0x0005);
    g += record(RecCodePage, Bytes().u16(quint16(m_codePage)).bytes());
    g += record(RecWindow1, Bytes().u16(0).u16(0).u16(0x3A5C).u16(0x2328).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).bytes());
    // Font 4 does not exist in the format: five records give fonts 0, 1, 2, 3 and 5.
    for (int i = 0; i < 5; ++i)
        g += record(RecFont, Bytes().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).str8("Arial").bytes());
    g += record(RecFormat, Bytes().u16(DateFormat).str8("dd.mm.yyyy").bytes());
    for (int i = 0; i < 15; ++i)
        g += xf(0, true);
    g += xf(0, false);             // CellXf
    g += xf(DateFormat, false);    // DateXf
    const QByteArray name = dbf::encode(m_sheetName.left(31), m_codePage);
    g += record(RecBoundSheet, Bytes().u32(sheetOffset).u16(0).str8(name).bytes());
    g += record(RecEof, {});
    return g;
}

QByteArray Excel5Writer::sheet() const
{
    QByteArray s = bof(0x0010);
    // The upper bounds are one past the last row and column, which is why the plain counts fit.
    s += record(RecDimensions, Bytes().u16(0).u16(quint16(m_rows)).u16(0).u16(quint16(m_columns)).u16(0).bytes());
    s += m_cells;
    s += record(RecWindow2, Bytes().u16(0x06B6).u16(0).u16(0).u32(0x40).bytes());
    s += record(RecEof, {});
    return s;
}

// Builds the globals twice, first with offset 0 merely to measure them. The offset counts from the
// start of the stream and the sheet follows the globals directly, so the measured length is where
// the sheet's BOF begins.
QByteArray Excel5Writer::file() const
{
    // The sheet's offset is written into the globals, whose length does not depend on it.
    const quint32 offset = quint32(globals(0).size());
    return compoundFile(QStringLiteral("Book"), globals(offset) + sheet());
}

}  // namespace veld::core::exportfile
