#pragma once
// Named field selections of the export, per exported table, in EXPORT.DBF of
// the data folder: one record per marked field (SOUBOR the table's alias
// filled to 10 characters, NAZEV the name in capitals, POL the field, ZNAK
// true), order NAZEV on SOUBOR + NAZEV + POL. Alias and name compare as whole
// values: "_DAN" never takes the selections of "_DANPU", nor "A" those of "AB".

#include <QHash>
#include <QString>
#include <QStringList>

namespace veld::dbf {
class TableSet;
class Cursor;
}

namespace veld::core::exportfile {

inline constexpr char SelectionTable[] = "EXPORT";
inline constexpr char SelectionOrder[] = "NAZEV";
// The work table of the names offered by the pick list "Uložená nastavení".
inline constexpr char SavedNamesAlias[] = "XEXPORT";

// XEXPORT: one row per name (NAZEV, 30 characters), in the given order, open
// in the set under its alias and selected at its first row.
void buildSavedNames(dbf::TableSet& set, const QStringList& names);

class ExportSelections {
public:
    // EXPORT must be open in the set under its name.
    explicit ExportSelections(dbf::TableSet& set);

    // The table's selection names, each once, in name order.
    QStringList names(const QString& alias) const;
    bool exists(const QString& alias, const QString& name) const;
    // The stored marks by field name in capitals.
    QHash<QString, bool> marks(const QString& alias, const QString& name) const;
    void remove(const QString& alias, const QString& name);
    // Adds one record per marked field (the caller removes an older one first).
    void add(const QString& alias, const QString& name, const QStringList& markedFields);

private:
    dbf::Cursor& cursor() const;
    bool matches(const dbf::Cursor& c, const QString& alias, const QString& name) const;

    dbf::TableSet& m_set;
};

}  // namespace veld::core::exportfile
