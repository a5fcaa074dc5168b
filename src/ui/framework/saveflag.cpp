/*
 * Makes programs that write the same table take turns, through a logical field TRFLG in a shared
 * flag table. The constructor finds the row for an alias, take() waits until the field is clear
 * and sets it, and release() or the destructor clears it. Without a matching row there is nothing
 * to wait for, and take() succeeds at once.
 */
#include "saveflag.h"

#include "ui/msgbox.h"
#include "ui/notice.h"

#include "dbf/error.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QCoreApplication>
#include <QThread>

namespace veld::ui {

void SaveWait::pause()
{
    // Gives about four tries a second. Events are processed during the wait, so the window keeps
    // painting, but other handlers can also run inside take().
    QThread::msleep(250);
    QCoreApplication::processEvents();
}

SaveWait& SaveWait::standard()
{
    static SaveWait wait;
    return wait;
}

namespace {

// The first character field stands in when there is no ALIAS field; -1 means that no field can
// hold the key.
int keyField(const dbf::Table& table)
{
    const int alias = table.fieldIndex(u"ALIAS");
    if (alias >= 0)
        return alias;
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.field(i).type == 'C')
            return i;
    return -1;
}

}  // namespace

SaveFlag::SaveFlag(dbf::TableSet& set, const QString& alias)
{
    if (!set.isUsed(SaveFlagAlias) || alias.isEmpty())
        return;
    dbf::Table& table = set.cursor(SaveFlagAlias).table();
    const int key = keyField(table);
    if (key < 0 || table.fieldIndex(u"TRFLG") < 0)
        return;
    table.refresh();
    const QString wanted = alias.trimmed().toUpper();
    for (quint32 r = 1; r <= table.recordCount(); ++r) {
        if (!table.isDeleted(r) && table.value(r, key).toDisplayString().trimmed().toUpper() == wanted) {
            // Only a pointer is kept, so the table must stay open as long as this object lives.
            m_table = &table;
            m_row = r;
            return;
        }
    }
}

SaveFlag::~SaveFlag()
{
    try {
        release();
    } catch (...) {
        // The flag stays set; the other programs' wait runs out.
    }
}

void SaveFlag::write(const char* field, bool value)
{
    // A missing field is skipped silently, which makes TRERR optional; TRFLG was checked in the
    // constructor.
    if (m_table->fieldIndex(QString::fromLatin1(field)) >= 0)
        m_table->setValue(m_row, QString::fromLatin1(field), value);
}

bool SaveFlag::take()
{
    if (!m_table)
        return true;
    const QDateTime start = service<Clock>().now();
    bool waited = false;
    for (;;) {
        m_table->diskRecord(m_row);  // another program's write
        if (!m_table->value(m_row, u"TRFLG").logical() && m_table->lockRecord(m_row)) {
            // Under the row's lock, so that two programs cannot take it at once.
            const bool free = !m_table->value(m_row, u"TRFLG").logical();
            if (free)
                write("TRFLG", true);
            m_table->unlockRecord(m_row);
            if (free) {
                m_held = true;
                break;
            }
        }
        // At exactly the limit the message shows 0 seconds and one more try follows.
        const qint64 seconds = start.secsTo(service<Clock>().now());
        if (seconds > SaveFlagWaitSeconds) {
            CINK();
            if (waited)
                clearStatus();
            MsgBoxOK(QStringLiteral("Záznam nebyl uložen. Opusťte záznam bez uložení a spusťte znovu funkci Prodej "
                                    "doprovodné aplikace."),
                     QStringLiteral("NESTANDARDNÍ PROBLÉM PŘI ULOŽENÍ ZÁZNAMU"));
            if (m_table->lockRecord(m_row)) {
                write("TRERR", true);
                m_table->unlockRecord(m_row);
            }
            return false;
        }
        showStatus(QStringLiteral("Probíhá zápis u jiného uživetele, systém bude čekat maximálně ")
                   + QStringLiteral("%1").arg(SaveFlagWaitSeconds - seconds, 3) + QStringLiteral(" sekund..."));
        waited = true;
        service<SaveWait>().pause();
    }
    if (waited)
        clearStatus();
    return true;
}

void SaveFlag::release()
{
    if (!m_held)
        return;
    // Cleared before the write, so a later call, the destructor's included, does nothing.
    m_held = false;
    write("TRFLG", false);
}

}  // namespace veld::ui
