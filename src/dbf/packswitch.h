#pragma once
// Putting a packed table and its memo file in place of the old pair so that a
// process stopped at any moment leaves one complete, consistent pair under
// names the next opening recognises.
//
// Pack writes the new pair beside the old one under "~pack_" names, the
// table's header last, and syncs both. A journal naming the renames is then
// made durable; only after it do the renames run, the table's last, and the
// journal goes when they are done. An opening that finds the journal finishes
// the renames; one that finds "~pack_" files without it removes them, since
// the old pair was never touched. Linux renames one file atomically, never
// two, hence the journal.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace veld::dbf {

// Where pack writes the new file for `path`: "~pack_" and its name, beside it.
QString packLeftoverPath(const QString& path);
// The journal of a table's switch, beside the table.
QString packJournalPath(const QString& tablePath);

// Each pair renames a new file over its old one, in order; the table comes
// last. Throws Error(Io) when the journal cannot be written (nothing renamed,
// the new files removed) or a rename fails (the next opening finishes it).
void switchPackedFiles(const QString& tablePath, const std::vector<std::pair<QString, QString>>& renames);

// Run by every opening of a table before it reads the file: finishes a switch
// whose journal it finds, or removes what a pack stopped before its journal
// left. Does nothing while another process holds the table (that process
// finished it when it opened, or is packing now).
void finishInterruptedPack(const QString& tablePath);

// The moments of a pack at which the tests stop the process.
enum class PackStep {
    NewFilesWritten,  // the new pair is complete and synced, no journal yet
    JournalWritten,   // nothing renamed yet
    Renamed,          // after each rename but the last
    TableRenamed,     // every file in place, the journal still there
    Done,             // the journal removed
};
// Called at each step of every pack in this process; for tests only.
void setPackStepHook(std::function<void(PackStep)> hook);
void reachedPackStep(PackStep step);

}  // namespace veld::dbf
