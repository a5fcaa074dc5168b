#include "core/dans/fills.h"

#include "core/dans/lines.h"

namespace veld::core::dans {

using dbf::Value;

void fillPage1a(RecordAccess& r)
{
    r.set(u"VZ1", Value(r.text(u"SYS.DICO")));
    // The street also lands in the municipality's box: the form has no other
    // box the firm's address could go to.
    const QString place = r.text(u"SYS.ULICE").trimmed() + QLatin1Char(' ') + r.text(u"SYS.MESTO");
    r.set(u"VZ4f", Value(place.left(50)));
}

void importPayroll(RecordAccess& r, const std::map<int, dbf::Decimal>& monthSums)
{
    for (const auto& [month, sum] : monthSums) {
        if (month < 1 || month > Months)
            continue;
        const Value amount((-sum).rounded(0));
        for (int column = 1; column <= 4; ++column)
            r.set(cell(month, column), amount);
    }
    for (int m = 1; m <= Months; ++m)
        suma(r, m);
    for (int column = 1; column <= 10; ++column)
        sumas(r, column);
}

void fillPage3b(RecordAccess& r, const QDate& today)
{
    r.set(u"VZ9", Value(r.text(u"SYS.TELEFON")));
    r.set(u"VZ11a", Value(r.text(u"SYS.EMAIL")));
    r.set(u"VZ12e", Value(today));
    r.set(u"VZ_R_1", Value(r.number(cell(TotalsRow, 1))));
    r.set(u"VZ_R_4", Value(r.number(cell(TotalsRow, 10))));
    vz3(r);
}

}  // namespace veld::core::dans
