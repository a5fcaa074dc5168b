#pragma once
// PREVMAX: previews a layout over the selected table in the maximised
// preview window NÁHLED and returns when the user closes it. The table's
// pointer stays where the report left it.

#include <QString>

namespace veld::dbf {
class TableSet;
}
namespace veld::core::report {
struct RunOptions;
}

namespace veld::ui {

// Throws what reading or running the layout throws.
void PREVMAX(dbf::TableSet& set, const QString& layoutFile);
// With the run's values and procedures (the user print layouts).
void PREVMAX(dbf::TableSet& set, const QString& layoutFile, const core::report::RunOptions& options);

}  // namespace veld::ui
