#pragma once
// Saved grid column layouts (table CGRID in the folder of ORVESTA.INI): a
// window with a managed grid takes, column by column, the display order and
// width stored for its name and the grid's path. The navigation toolbar
// writes and forgets them.

#include <QString>

class QTableView;

namespace veld::ui {

// Applies the rows of CGRID.DBF in folder stored for formName and gridPath to
// the grid's columns, paired by position; a row with width 999 leaves its
// column as designed. Nothing happens when the table is missing. Rows belong
// to a form and grid only when their names are the same, not merely the
// beginning of a longer one.
void applyGridLayout(QTableView& grid, const QString& folder, const QString& formName, const QString& gridPath);

// Replaces the stored rows of the form and grid by the grid's columns as they
// stand: one row per column number, 99 and 999 for a column the user removed.
// The replaced rows stay as deleted ones until the table is packed. Creates
// CGRID.DBF when it is missing.
void saveGridLayout(const QTableView& grid, const QString& folder, const QString& formName, const QString& gridPath);

// Marks the stored rows of the form and grid deleted; creates an empty
// CGRID.DBF when it is missing.
void forgetGridLayout(const QString& folder, const QString& formName, const QString& gridPath);

}  // namespace veld::ui
