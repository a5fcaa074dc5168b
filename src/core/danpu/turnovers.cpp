#include "turnovers.h"

#include "core/tablefields.h"

#include "dbf/tableset.h"

#include <QHash>

namespace veld::core::danpu {

using dbf::Decimal;
using dbf::Value;

namespace {

QString accountKey(const Decimal& account) { return QString::fromStdString(account.normalized().toString()); }

// The kind of each listed account; the first record of an account stands for it.
QHash<QString, Decimal> accountKinds(dbf::Table& accounts, bool showDeleted)
{
    const int fUcet = fieldOf(accounts, "UCET"), fDruh = fieldOf(accounts, "DRUH");
    QHash<QString, Decimal> kinds;
    const quint32 count = accounts.recordCount();
    for (quint32 r = 1; r <= count; ++r) {
        if (!showDeleted && accounts.isDeleted(r))
            continue;
        const Value ucet = accounts.value(r, fUcet);
        if (ucet.type() != dbf::ValueType::Number)
            continue;
        const QString key = accountKey(ucet.number());
        if (!kinds.contains(key))
            kinds.insert(key, numberOr0(accounts.value(r, fDruh)));
    }
    return kinds;
}

// The result is before tax: income tax due (591), deferred (592), additionally
// assessed (595) and the rest of the group up to 596 take no part.
bool counts(const Decimal& account) { return account <= Decimal(590) || account >= Decimal(597); }

}  // namespace

Decimal profitFromTurnovers(dbf::TableSet& set, int year)
{
    const bool showDeleted = set.tableSettings().showDeleted;
    const QHash<QString, Decimal> kinds =
        accountKinds(set.cursor(QString::fromLatin1(AccountsAlias)).table(), showDeleted);
    dbf::Table& turnovers = set.cursor(QString::fromLatin1(TurnoversAlias)).table();
    const int fDatum = fieldOf(turnovers, "DATUM"), fUcet = fieldOf(turnovers, "UCET"),
              fMd = fieldOf(turnovers, "MD"), fDal = fieldOf(turnovers, "DAL");

    Decimal costDebit, costCredit, revenueDebit, revenueCredit;
    const quint32 count = turnovers.recordCount();
    for (quint32 r = 1; r <= count; ++r) {
        if (!showDeleted && turnovers.isDeleted(r))
            continue;
        const Value datum = turnovers.value(r, fDatum);
        if (datum.type() != dbf::ValueType::Date || !datum.date().isValid() || datum.date().year() != year)
            continue;
        const Value ucet = turnovers.value(r, fUcet);
        if (ucet.type() != dbf::ValueType::Number || !counts(ucet.number()))
            continue;
        const auto kind = kinds.constFind(accountKey(ucet.number()));
        if (kind == kinds.constEnd())
            continue;
        if (*kind == Decimal(7)) {
            costDebit += numberOr0(turnovers.value(r, fMd));
            costCredit += numberOr0(turnovers.value(r, fDal));
        } else if (*kind == Decimal(6)) {
            revenueDebit += numberOr0(turnovers.value(r, fMd));
            revenueCredit += numberOr0(turnovers.value(r, fDal));
        }
    }
    return (revenueCredit - revenueDebit) - (costDebit - costCredit);
}

}  // namespace veld::core::danpu
