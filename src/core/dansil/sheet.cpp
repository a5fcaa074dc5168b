/*
 * Turns a vehicle's column letter into the field names of a sheet, copies the sheets out of a
 * cursor and answers simple questions about plates and the lock. Field names are built through
 * column, which checks the letter, so a wrong one throws before any record is touched. The copies
 * from readSheets own their data, while sheetsOf only points into them.
 */
#include "core/dansil/sheet.h"

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/table.h"

#include <algorithm>

namespace veld::core::dansil {

namespace {

char lower(char letter)
{
    // 'B' becomes 'b', while 'D' becomes 'd' and is refused by the range check below.
    const char c = letter >= 'A' && letter <= 'Z' ? char(letter - 'A' + 'a') : letter;
    if (c < 'a' || c > 'c')
        throw dbf::Error(dbf::ErrorKind::UnknownName,
                         QStringLiteral("Sloupec vozidla „%1“ neexistuje.").arg(QLatin1Char(letter)));
    return c;
}

}  // namespace

QString column(char letter, const char* line, const char* rest)
{
    return QString::fromLatin1(line) + QLatin1Char(lower(letter)) + QString::fromLatin1(rest);
}

QString firstRegistration(char letter) { return column(letter, "D15a"); }

std::array<QString, 5> monthFields(char letter)
{
    std::array<QString, 5> fields;
    for (int period = 1; period <= 5; ++period)
        fields[size_t(period - 1)] = column(letter, "D21", QByteArray::number(period).constData());
    return fields;
}

std::vector<MemoryRecord> readSheets(dbf::Cursor& cursor)
{
    const dbf::FieldList& fields = cursor.table().fields();
    // The record number is kept beside each copy because the cursor may run in another order; the
    // sort below needs it to restore record order.
    std::vector<std::pair<quint32, MemoryRecord>> copies;
    for (cursor.top(); !cursor.eof(); cursor.skip()) {
        if (cursor.table().isDeleted(cursor.recno()))
            continue;
        MemoryRecord copy(fields);
        for (const dbf::FieldDef& f : fields)
            if (f.type != 'M')
                copy.set(f.name, cursor.value(f.name));
        copies.emplace_back(cursor.recno(), std::move(copy));
    }
    cursor.top();
    std::stable_sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MemoryRecord> out;
    for (auto& c : copies)
        out.push_back(std::move(c.second));
    return out;
}

Sheets sheetsOf(const std::vector<MemoryRecord>& copies)
{
    Sheets sheets;
    // These are pointers to the caller's elements: the vector of copies must outlive the result
    // and must not grow meanwhile.
    for (const MemoryRecord& r : copies)
        sheets.push_back(&r);
    return sheets;
}

bool filled(const RecordAccess& sheet, char letter) { return !sheet.text(column(letter, "D15")).trimmed().isEmpty(); }

bool locked(const RecordAccess& header) { return header.flag(u"BLOKZ"); }

int firstSheetWithBlankPlate(const Sheets& sheets)
{
    // All three columns must be filled: a first sheet with plates in a and b but none in c already
    // gives 0.
    for (size_t i = 0; i < sheets.size(); ++i)
        for (char c : Columns)
            if (!filled(*sheets[i], c))
                return int(i);
    return -1;
}

}  // namespace veld::core::dansil
