/*
 * Judges by a table's path alone whether a structural .CDX belongs to it, and turns that into a
 * read-only error for callers about to write.
 */
#include "foreignindex.h"

#include "dbf/cdx.h"
#include "dbf/error.h"
#include "dbf/table.h"

namespace veld::ui {

bool hasForeignIndex(const QString& tablePath) { return !dbf::structuralCdxPath(tablePath).isEmpty(); }

void refuseForeignIndex(const QString& tablePath)
{
    if (hasForeignIndex(tablePath))
        throw dbf::Error(dbf::ErrorKind::ReadOnly, CdxReadOnlyNote);
}

void refuseForeignIndex(const dbf::Table& table) { refuseForeignIndex(table.path()); }

}  // namespace veld::ui
