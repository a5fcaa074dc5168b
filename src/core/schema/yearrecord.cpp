#include "yearrecord.h"

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/table.h"

#include <QDeadlineTimer>
#include <QThread>

namespace veld::core::schema {

namespace {

// Long enough for another process to finish its own insert, short enough
// that a lock left by a hung program gets an answer.
constexpr int HeaderLockWaitMs = 10000;
constexpr int HeaderLockRetryMs = 5;

int rokField(const dbf::Table& table)
{
    const int i = table.fieldIndex(u"rok");
    if (i < 0)
        throw dbf::Error(dbf::ErrorKind::NoSuchField,
                         QStringLiteral("Tabulka %1 nemá pole ROK.").arg(table.path()));
    return i;
}

quint32 scan(dbf::Table& table, int rok, const dbf::Decimal& year, quint32 from)
{
    for (quint32 r = from; r <= table.recordCount(); ++r) {
        const char* rec = table.recordData(r);
        if (rec[0] == '*')
            continue;
        const auto v = table.numberFrom(rec, rok);
        if (v && *v == year)
            return r;
    }
    return 0;
}

void lockHeaderWaiting(dbf::Table& table)
{
    const QDeadlineTimer deadline(HeaderLockWaitMs);
    while (!table.lockHeader()) {
        if (deadline.hasExpired())
            throw dbf::Error(dbf::ErrorKind::RecordInUse,
                             QStringLiteral("Tabulku %1 právě upravuje jiný uživatel, záznam roku nelze vložit.")
                                 .arg(table.path()));
        QThread::msleep(HeaderLockRetryMs);
    }
}

}  // namespace

quint32 findYearRecord(dbf::Table& table, int year)
{
    table.refresh();
    return scan(table, rokField(table), dbf::Decimal(year), 1);
}

quint32 prepareYearRecord(dbf::Table& table, int year, const FieldValues& onInsert)
{
    const int rok = rokField(table);
    std::vector<std::pair<int, dbf::Value>> values{{rok, dbf::Value(year)}};
    for (const auto& [name, value] : onInsert) {
        const int i = table.fieldIndex(name);
        if (i < 0)
            throw dbf::Error(dbf::ErrorKind::NoSuchField,
                             QStringLiteral("Tabulka %1 nemá pole %2.").arg(table.path(), name.toUpper()));
        values.emplace_back(i, value);
    }

    table.refresh();
    if (const quint32 found = scan(table, rok, dbf::Decimal(year), 1))
        return found;

    lockHeaderWaiting(table);
    try {
        // Another process may have inserted the year between our look and the lock.
        table.refresh();
        quint32 recno = scan(table, rok, dbf::Decimal(year), 1);
        if (!recno)
            recno = table.append(values);
        table.unlockHeader();
        return recno;
    } catch (...) {
        table.unlockHeader();
        throw;
    }
}

void prepareYearRecord(dbf::Cursor& cursor, int year, const FieldValues& onInsert)
{
    const quint32 recno = prepareYearRecord(cursor.table(), year, onInsert);
    // The form sees only its year: ROK = Z_DROK.
    dbf::Table* table = &cursor.table();
    const int rok = table->fieldIndex(u"rok");
    if (rok >= 0) {
        const dbf::Decimal wanted(year);
        cursor.setFilter([table, rok, wanted](quint32 r) {
            const dbf::Value v = table->value(r, rok);
            return v.type() == dbf::ValueType::Number && v.number() == wanted;
        });
    }
    cursor.goTo(recno);
}

}  // namespace veld::core::schema
