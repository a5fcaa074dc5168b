#pragma once
// A table that carries a compound index (.CDX) of another program: we never
// write a .CDX, so writing such a table would leave its index stale for the
// program that owns it. Every path that writes a table asks here.

#include <QString>

namespace veld::dbf {
class Table;
}

namespace veld::ui {

inline const QString CdxReadOnlyNote =
    QStringLiteral("Tabulka má index .CDX, který program neumí udržovat: je otevřena jen pro čtení.");

bool hasForeignIndex(const QString& tablePath);
// Throws dbf::Error(ReadOnly) with the note above when the table has one.
void refuseForeignIndex(const QString& tablePath);
void refuseForeignIndex(const dbf::Table& table);

}  // namespace veld::ui
