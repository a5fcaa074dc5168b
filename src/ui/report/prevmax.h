#pragma once
// PREVMAX: previews a layout over the selected table in the maximised
// preview window NÁHLED and returns when the user closes it. The table's
// pointer stays where the report left it.

#include <QString>

namespace veld::dbf {
class TableSet;
}

namespace veld::ui {

// Throws what reading or running the layout throws.
void PREVMAX(dbf::TableSet& set, const QString& layoutFile);

}  // namespace veld::ui
