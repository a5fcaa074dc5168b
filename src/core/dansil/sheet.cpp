#include "core/dansil/sheet.h"

#include "dbf/error.h"

namespace veld::core::dansil {

namespace {

char lower(char letter)
{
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

bool filled(const RecordAccess& sheet, char letter) { return !sheet.text(column(letter, "D15")).trimmed().isEmpty(); }

bool locked(const RecordAccess& header) { return header.flag(u"BLOKZ"); }

int firstSheetWithBlankPlate(const Sheets& sheets)
{
    for (size_t i = 0; i < sheets.size(); ++i)
        for (char c : Columns)
            if (!filled(*sheets[i], c))
                return int(i);
    return -1;
}

}  // namespace veld::core::dansil
