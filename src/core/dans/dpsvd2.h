#pragma once
// The filing file DPSVD2 of the settlement of taxes withheld at source: the
// header and Part II totals, the payer, the twelve months of Part I and its
// totals row, with the filer record group from the firm's filing settings.

#include "core/recordaccess.h"

#include <QByteArray>
#include <QString>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::dans {

inline constexpr char DefaultFileName[] = "DPSVD.xml";

struct FilingSources {
    const RecordAccess& dans;      // the year's record
    const RecordAccess& sys;       // the first record of SYS
    const RecordAccess& memtable;  // the first record of MEMTABLE
};

// Why the office would reject the file of this record (no return type is
// chosen), or empty when it can be written.
QString filingRefusal(const RecordAccess& dans);

// The whole file, byte for byte, written from the records as they stand.
QByteArray fileBytes(const FilingSources& sources);

// Reads _dans at its first record under its filter and the first records of
// SYS and MEMTABLE of the set (a table that is not open or is empty reads as
// empty), writes the file under a temporary name and renames it when
// complete; _dans is left on the year's record. A record it refuses throws
// Error(TypeMismatch) with the refusal's text and writes nothing.
void writeFile(dbf::TableSet& set, const QString& path);

}  // namespace veld::core::dans
