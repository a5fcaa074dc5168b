#pragma once
// Work tables of the dialogs (the export's field list, XSTRU): DBF files in a
// folder of the process's own that goes when the program ends. Each call
// gives a new file, so a table still open elsewhere is never replaced.

#include <QString>

namespace veld::core {

// A path for a new work table of that name; throws dbf::Error(Io) when no
// temporary folder can be made.
QString newWorkTablePath(const QString& name);

}  // namespace veld::core
