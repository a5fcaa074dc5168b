#pragma once
// The instruction tables POUC* of reportd17: one per tax form, keyed by the
// bound field of a form's control as written on it (DPOL), with the item's
// caption (POLOZKA) and its instruction text (DMEMO). A form opens its table
// under the alias POUCENI in the order DPOL.

#include "dbf/field.h"

#include <QString>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::report {

inline constexpr char InstructionAlias[] = "POUCENI";
inline constexpr char InstructionOrder[] = "DPOL";
inline constexpr int InstructionKeyWidth = 40;
inline constexpr int InstructionCaptionWidth = 100;

// DPOL C(40), POLOZKA C(100), DMEMO M.
const dbf::FieldList& instructionFields();

// Opens the table shared under POUCENI in the order DPOL and selects it.
void openInstructions(dbf::TableSet& set, const QString& path);

// Puts POUCENI on the first entry whose key begins with the field. When the
// field is empty or has no entry, POUCENI goes back to the record it stood on,
// or to its first entry when it stood at the end; false then.
bool findInstruction(dbf::TableSet& set, const QString& field);

// The tool tip of a form's field from POUCENI's entry for it; empty when it
// has none. POUCENI stays where it stood.
QString instructionToolTip(dbf::TableSet& set, const QString& field);

}  // namespace veld::core::report
