#pragma once
// The stored user print layouts: table SESTAVY of the data folder, one row
// per field of the listed table for each layout (F_SOUBOR the table's alias,
// F_KLIC the layout's name in capitals, F_NAZEV, F_VYBER, F_PORADI, F_NADPIS,
// F_SUM). Aliases and names compare as whole values, so the layouts of _DANPU
// never show over _DAN. Every change is written at once.

#include "fieldchoices.h"

#include <QString>
#include <QStringList>

namespace veld::dbf {
class TableSet;
class Cursor;
}

namespace veld::core::userprint {

inline constexpr char LayoutTable[] = "SESTAVY";
inline constexpr char LayoutOrder[] = "F_KLIC";

class LayoutStore {
public:
    // SESTAVY must be open in the set under its name.
    LayoutStore(dbf::TableSet& set, QString alias);

    // The table's layout names, each once, in name order (L_KLIC).
    QStringList names() const;
    bool exists(const QString& name) const;
    std::vector<StoredChoice> load(const QString& name) const;
    void remove(const QString& name);
    // Replaces the layout of that name with one row per field.
    void store(const QString& name, const std::vector<StoredChoice>& rows);

private:
    dbf::Cursor& cursor() const;
    bool ours(const dbf::Cursor& c) const;
    bool named(const dbf::Cursor& c, const QString& name) const;

    dbf::TableSet& m_set;
    QString m_alias;
};

}  // namespace veld::core::userprint
