#include "core/dans/fills.h"

#include "core/dans/lines.h"
#include "core/firmfill.h"

namespace veld::core::dans {

using dbf::Value;

taxform::Messages fillPage1a(RecordAccess& r)
{
    FirmFill firm(r, QStringLiteral("17DANS"), QStringLiteral("dans"));
    firm.put(u"VZ1", r.text(u"SYS.DICO"));
    // The municipality is the town; the street has its own boxes. A town the
    // user corrected stays, and so is the street and town that earlier
    // versions joined here replaced.
    firm.putUnlessTyped(u"VZ4f", r.text(u"SYS.MESTO"), {joinedStreetAndTown(r)});
    return firm.messages();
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

taxform::Messages fillPage3b(RecordAccess& r, const QDate& today)
{
    FirmFill firm(r, QStringLiteral("17DANS"), QStringLiteral("dans"));
    firm.putNumber(u"VZ9", r.text(u"SYS.TELEFON"));
    firm.put(u"VZ11a", r.text(u"SYS.EMAIL"));
    r.set(u"VZ12e", Value(today));
    r.set(u"VZ_R_1", Value(r.number(cell(TotalsRow, 1))));
    r.set(u"VZ_R_4", Value(r.number(cell(TotalsRow, 10))));
    vz3(r);
    return firm.messages();
}

}  // namespace veld::core::dans
