#include "core/payroll/mzdy.h"

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/table.h"

namespace veld::core::payroll {

namespace {

dbf::Decimal numberOf(const dbf::Value& v)
{
    return v.type() == dbf::ValueType::Number ? v.number() : dbf::Decimal();
}

}  // namespace

std::map<int, dbf::Decimal> monthSums(dbf::Cursor& items, int year, int code)
{
    for (const char* field : {"ROK", "MES", "KOD", "CASTKA"})
        if (items.table().fieldIndex(QString::fromLatin1(field)) < 0)
            throw dbf::Error(dbf::ErrorKind::NoSuchField,
                             QStringLiteral("Tabulka mezd MZDY nemá pole %1.").arg(QString::fromLatin1(field)));
    const int rok = items.table().fieldIndex(QStringLiteral("ROK")), mes = items.table().fieldIndex(QStringLiteral("MES")),
              kod = items.table().fieldIndex(QStringLiteral("KOD")),
              castka = items.table().fieldIndex(QStringLiteral("CASTKA"));
    std::map<int, dbf::Decimal> sums;
    const dbf::Decimal wantedYear(year), wantedCode(code);
    for (items.top(); !items.eof(); items.skip()) {
        if (numberOf(items.value(rok)) != wantedYear || numberOf(items.value(kod)) != wantedCode)
            continue;
        const dbf::Decimal month = numberOf(items.value(mes));
        // A month with a fraction is no month of the settlements.
        const int m = month == month.rounded(0) && month.abs() < dbf::Decimal(1000) ? int(month.toInt64()) : 0;
        sums[m] += numberOf(items.value(castka));
    }
    return sums;
}

}  // namespace veld::core::payroll
