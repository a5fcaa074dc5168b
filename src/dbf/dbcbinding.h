#pragma once
// Binding a form's tables to the chosen data folder. A form is built against
// some database container; SetDBCbyPeriod points every table of its list that
// belongs to a container at the container of the data folder chosen at start,
// before any of them is opened. Free tables stay where they are.

#include "table.h"

#include <QString>
#include <vector>

namespace veld::dbf {

class TableSet;

// One table of a form's list, as the form was built.
struct FormTable {
    QString alias;     // "_dan"
    QString table;     // a member's name in its container ("17DAN"), or a free table's path
    QString database;  // the container's path; empty for a free table
};

// The data folder's container: the program folder, the data folder's name and
// the container's name (both without surrounding blanks) and ".dbc".
QString dataFolderContainer(const QString& programFolder, const QString& dataDir, const QString& aplikace);

// Points every member of the list at `containerPath`, keeping its table name
// and alias; free tables keep theirs. An empty path (no data folder chosen)
// changes nothing. Whether the container and its tables exist is left to the
// opening.
void SetDBCbyPeriod(std::vector<FormTable>& tables, const QString& containerPath);

// Opens the list into the set in its order, each under its alias (the last
// one stays selected): a member as its container lists it, a free table from
// its path. Error(NoSuchTable) naming the table and the container when the
// container is missing, lacks the table or the table's file; then the tables
// this call opened are closed again and the set is as it was.
void openFormTables(TableSet& set, const std::vector<FormTable>& tables, const OpenOptions& options = {});

}  // namespace veld::dbf
