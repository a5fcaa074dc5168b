#pragma once
// The export's field list XSTRU: a work table in the exporting window's set,
// one record per field of the exported table (memo fields included), in
// field order: ZNAK (to be exported), POL (name), TYP, DELKA.

#include <QString>
#include <QStringList>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::exportfile {

inline constexpr char FieldListAlias[] = "XSTRU";

// Builds XSTRU afresh for the alias's table, every field marked; the alias
// stays selected.
void buildFieldList(dbf::TableSet& set, const QString& alias);
// The marked field names in field order; allMarked tells whether none is unmarked.
QStringList markedFields(dbf::TableSet& set, bool* allMarked = nullptr);
// Sets every mark (the selection's "Označit vše" and "Odznačit vše").
void markAll(dbf::TableSet& set, bool on);

}  // namespace veld::core::exportfile
