#include "recno.h"

#include "error.h"
#include "tableset.h"

namespace veld::dbf {

bool V_RECNO(TableSet& set, qint64 recno, QStringView alias)
{
    const KeepSelection reselect(set);
    if (!alias.isEmpty())
        set.select(alias);
    Cursor& cursor = set.cursor();
    cursor.top();
    if (cursor.eof() || recno == 0)
        return false;
    Table& table = cursor.table();
    if (recno > qint64(table.recordCount())) {
        table.refresh();  // another process may have appended it
        if (recno > qint64(table.recordCount()))
            return false;
    }
    if (recno < 0 && Cursor::isNewRecno(quint32(qint32(recno)))) {
        // A new buffered row: it passes when this cursor holds it.
        try {
            cursor.goTo(quint32(qint32(recno)));
            return true;
        } catch (const Error&) {
        }
    }
    if (recno < 0)
        throw Error(ErrorKind::RecordOutOfRange,
                    QStringLiteral("Tabulka %1 nemá záznam číslo %2.").arg(table.name()).arg(recno));
    cursor.goTo(quint32(recno));
    return true;
}

}  // namespace veld::dbf
