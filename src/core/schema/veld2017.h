#pragma once
// The schema program: the only place that creates the data store, the
// container VELD2017.DBC and the thirteen form tables, empty. Start-up runs it
// for a data folder without a container; the table service runs it over an
// existing one to replace every table by an empty one.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace veld::dbf {
class Container;
class Table;
}

namespace veld::core::schema {

// Shows a transient notice and returns at once; the notice stays until the
// next one replaces it or the caller clears it.
using StatusCallback = std::function<void(const QString& message)>;

inline const QString ContainerName = QStringLiteral("VELD2017");

// Creates VELD2017.DBC and the thirteen tables in `folder`, replacing files of
// the same names. The caller must have closed its tables of that folder. The
// last notice is "Finished.", left for the caller to clear. Errors go to the
// caller as veld::dbf::Error.
void VELD2017(const QString& folder, StatusCallback displayStatus);

// Where `folder` holds no container but some of the form tables' files, moves
// those files (with their memo and index files) into a new folder
// ZALOHA_yyyyMMdd_hhmmss inside it, so that creating the data store again
// loses none of their records. Returns the new folder's name, or an empty
// text when there was nothing to move. VELD2017 does this itself first; a
// caller may do it earlier to tell the user in its own way.
QString moveAsideOrphanTables(const QString& folder);

// Adds to the form tables of an existing data store in `folder` the fields
// their layouts give and the tables lack, keeping every record (deleted ones
// too) with its values. Before a table is rebuilt its files are moved into a
// new folder ZALOHA_yyyyMMdd_hhmmss inside `folder`, which keeps them whatever
// happens next. A table that another process holds open is left as it is
// until a later start. Returns the names of the tables completed.
QStringList completeTables(const QString& folder);

// The notice that tells the user where the old tables went.
QString movedAsideNotice(const QString& backupFolderName);

// One procedure per table: creates the table file in the container's folder
// and adds it to the container under its name; returns it open.
using MakeTableProc = std::unique_ptr<dbf::Table> (*)(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17D_PRIL1(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17D_PRIL2(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17D_PRIL5(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DANPU(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DANPUK(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DANS(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DANSOC(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DANZ(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DANZAM(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DANZDR(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17PRILZ(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17SILDAN(dbf::Container& dbc);
std::unique_ptr<dbf::Table> MakeTable_17DAN(dbf::Container& dbc);

// The procedure named "MakeTable_" plus a table's name (case disregarded);
// nullptr for any other name.
MakeTableProc makeTableProc(QStringView procedureName);

}  // namespace veld::core::schema
