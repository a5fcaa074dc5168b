#pragma once
// Saved grid column layouts (table CGRID in the folder of ORVESTA.INI): a
// window with a managed grid takes, column by column, the display order and
// width stored for its name and the grid's path.

#include <QString>

class QTableView;

namespace veld::ui {

// Applies the rows of CGRID.DBF in folder stored for formName and gridPath to
// the grid's columns, paired by position; a row with width 999 leaves its
// column as designed. Nothing happens when the table is missing.
void applyGridLayout(QTableView& grid, const QString& folder, const QString& formName, const QString& gridPath);

}  // namespace veld::ui
