#pragma once
// The filing file DSLDP1 of the road tax return: the header and section III
// of the header record, the advance payments and one vehicle record for each
// filled column of every sheet, in the tax administration's e-filing layout.

#include "core/dansil/sheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::dansil {

inline constexpr char DefaultFileName[] = "DANSIL.xml";
inline constexpr char SheetsAlias[] = "_sildan";

// The whole file, byte for byte; sheets[0] is the header record. An empty
// list writes no file: Error(NoSuchTable).
QByteArray fileBytes(const Sheets& sheets);

// The records written, in order: "VetaD", "VetaP", "VetaZ", "VetaO1" ...
QStringList recordsWritten(const Sheets& sheets);

// Reads the sheets that _sildan of the set shows, in record order, writes the
// file under a temporary name and renames it when complete; _sildan is left
// on the header record.
void writeFile(dbf::TableSet& set, const QString& path);

}  // namespace veld::core::dansil
