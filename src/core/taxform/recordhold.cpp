#include "recordhold.h"

#include "dbf/tableset.h"

namespace veld::core::taxform {

RecordHold::RecordHold(dbf::TableSet& tables, const QStringList& aliases, const QString& pageAlias)
{
    for (const QString& alias : aliases)
        if (tables.isUsed(alias))
            tables.cursor(alias).table().refresh();
    if (!tables.isUsed(pageAlias))
        return;
    dbf::Cursor& page = tables.cursor(pageAlias);
    dbf::Table& table = page.table();
    if (page.eof() || table.mode() == dbf::OpenMode::ReadOnly || table.isRecordLocked(page.recno()))
        return;
    // Held by another instance's write just now: the writes wait for it themselves.
    if (table.lockRecord(page.recno())) {
        m_locked = &table;
        m_recno = page.recno();
    }
}

RecordHold::~RecordHold()
{
    if (m_locked)
        m_locked->unlockRecord(m_recno);
}

}  // namespace veld::core::taxform
