#pragma once
// A rule computes from the record as it is on disk: another running instance
// may have written the form's records since this one last read them, and a
// derived line must not contradict the fields it is derived from. While a
// RecordHold lives, the page table's current record is locked (when no other
// instance is writing it at that moment) and read again from the file, and
// the form's other tables read their records afresh.

#include <QString>
#include <QStringList>

namespace veld::dbf {
class TableSet;
class Table;
}

namespace veld::core::taxform {

class RecordHold {
public:
    // `aliases`: the form tables of the set; `pageAlias` among them or not.
    RecordHold(dbf::TableSet& tables, const QStringList& aliases, const QString& pageAlias);
    ~RecordHold();
    RecordHold(const RecordHold&) = delete;
    RecordHold& operator=(const RecordHold&) = delete;

private:
    dbf::Table* m_locked = nullptr;
    quint32 m_recno = 0;
};

}  // namespace veld::core::taxform
