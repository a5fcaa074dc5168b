#pragma once
// The filing file DPZVD6 of the settlement of tax on employment income: the
// header, the filer, the twelve months of part I, and the filled rows of
// attachment no. 3 (VetaE) and attachment no. 1 (VetaB), in the tax
// administration's e-filing layout.

#include "core/recordaccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::danz {

inline constexpr char DefaultFileName[] = "DPZVD.xml";

// The whole file, byte for byte, from the settlement's record, which reaches
// the attachments as "_prilz.", "_danzam.", the firm as "SYS." and the filing
// settings as "MEMTABLE.".
QByteArray fileBytes(const RecordAccess& r);

// The records written, in order: "VetaD", "VetaP", "VetaO1" ... "VetaO12",
// "VetaE1" (row 1 of attachment no. 3), "VetaB2" (row 2 of attachment no. 1).
QStringList recordsWritten(const RecordAccess& r);

// Writes the file from the year's records of the form's set under a
// temporary name and renames it when complete; _danz stays selected.
void writeFile(dbf::TableSet& set, const QString& path);

}  // namespace veld::core::danz
