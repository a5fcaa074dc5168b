#pragma once
// Opening a table of the data folder the way the pick lists and the print
// layouts do: shared, under the alias of its name, selected.

#include "dbf/tableset.h"

#include <QString>

namespace veld::ui {

// Opens `table` (a name without extension, or with ".dbf") from `folder`, or
// from the chosen data folder when no folder is given, and sets the order
// when one is given. Does nothing and returns false while no application
// object exists. Engine errors (a missing table or order, an alias in use)
// reach the caller's error handler.
bool OpenTable(dbf::TableSet& set, const QString& table, const QString& order = {}, const QString& folder = {});

}  // namespace veld::ui
