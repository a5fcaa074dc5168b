#pragma once
// The filing file DPFDP5 of the personal income tax return: the return
// (17DAN) and its attachments no. 1 (17D_PRIL1) and no. 2 (17D_PRIL2) of
// one tax year, in the tax administration's e-filing layout.

#include "core/recordaccess.h"

#include <QByteArray>
#include <QString>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::dpfdp5 {

inline constexpr char DefaultFileName[] = "DANFO.xml";

struct Sources {
    const RecordAccess& dan;    // the return's year record
    const RecordAccess& pril1;  // attachment no. 1
    const RecordAccess& pril2;  // attachment no. 2
};

// The whole file, byte for byte.
QByteArray fileBytes(const Sources& sources);

// The records written, in order, with the row each stands for (0 for the
// single ones): "VetaD", "VetaA1", "Vetac2" ...
QStringList recordsWritten(const Sources& sources);

// Reads the three year records of the return's set of open tables: _dan moved
// to its first record under its filter, _d_pril1 and _d_pril2 where they are.
// Writes the file under a temporary name and renames it when complete.
void writeFile(dbf::TableSet& set, const QString& path);

}  // namespace veld::core::dpfdp5
