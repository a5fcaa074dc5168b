#pragma once
// Table maintenance: rebuilding what orders a table keeps, removing deleted
// records, and the write probe that keeps tables another running instance
// has open out of both. Both need the table exclusively.
//
// What a reindex rebuilds: our orders live in memory and rebuild themselves
// at their next use, and we never write a .CDX (the companion applications
// own theirs), so no table of ours keeps anything on disk to rebuild. A
// reindex therefore opens the table exclusively and reads it whole, proving
// its header, every record and every memo link sound, and reads the tag list
// of its structural .CDX where it has one; a fault is an Error naming the
// file and what is wrong, and nothing is changed.

#include "error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace veld::dbf {

class Container;

// True when this process could open the table exclusively now: the file
// exists, may be written, and neither another process nor a shared opening
// of this process holds it. Probes and lets go at once.
bool canOpenExclusively(const QString& path);

// Opens the table exclusively and checks it as described above.
void reindexTable(const QString& path);
// Opens the table exclusively and removes its deleted records for good,
// compacting the memo file.
void packTable(const QString& path);

// Opens the table exclusively and, when its file holds whole records beyond
// the header's count (an append stopped before it wrote the count, or a
// count damaged), takes them into the count, so that no append writes over
// them. Returns the counts before and after, or nullopt when the count was
// left as it was. With DryRun nothing is written (nor an interrupted pack
// finished): the result tells what the repair would change, so that the
// user can be asked first.
struct CountRepair {
    quint32 before;
    quint32 after;
};
enum class CountRepairMode { Apply, DryRun };
std::optional<CountRepair> repairRecordCount(const QString& path, CountRepairMode mode = CountRepairMode::Apply);
// The same on a table file the caller has open for writing and whose header
// lock it holds (or holds exclusively), so that no append is under way.
class SharedFile;
std::optional<CountRepair> takeRecordsIntoCount(SharedFile& file, CountRepairMode mode = CountRepairMode::Apply);
// How many whole records the file holds beyond its header's count; 0 for a
// file too damaged to tell.
qint64 recordsBeyondCount(SharedFile& file);

// Told of each count an opening or an append of a table takes in this way
// (the file and the counts), so that the user learns of it; the database
// check reports its own. Empty: nobody is told.
using CountRepairReporter = std::function<void(const QString& path, const CountRepair& repair)>;
void setCountRepairReporter(CountRepairReporter reporter);
void reportCountRepair(const QString& path, const CountRepair& repair);
// The line that tells of it: "Tabulka X: počet záznamů v hlavičce opraven z 0 na 1."
QString countRepairText(const QString& table, const CountRepair& repair);

// What the container-wide runs tell their caller and ask of it; every hook
// may be left empty.
struct MaintenanceHooks {
    // Before a table is worked on (the caller shows its notice).
    std::function<void(const QString& table)> starting;
    // Asked after each table; true ends the run there (what was done stays done).
    std::function<bool()> stopRequested;
    // A table that failed for another reason than being in use (a missing
    // file, a refused opening, a damaged table); the run goes on. Without this
    // hook the error propagates and ends the run.
    std::function<void(const QString& table, const Error& error)> failed;
};

// The container's tables with a non-empty name, in the container's order.
// A reindex takes only tables with a structural .CDX beside them; the rest
// are not touched. Tables the write probe finds in use are left alone and
// their names (as the container lists them) appended to `skipped`.
void reindexContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks = {});
void packContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks = {});
// Repairs the record count of each table of the container (as
// repairRecordCount); returns one line per table repaired, naming it and the
// counts. Tables in use elsewhere are skipped as above. With DryRun the lines
// name what would be repaired and no file is changed.
QStringList repairContainerCounts(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks = {},
                                  CountRepairMode mode = CountRepairMode::Apply);
// The line for a repair not yet made: "Tabulka X: počet záznamů v hlavičce bude opraven z 0 na 1."
QString pendingCountRepairText(const QString& table, const CountRepair& repair);

}  // namespace veld::dbf
