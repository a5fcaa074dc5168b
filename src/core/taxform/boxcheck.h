#pragma once
// What a box of a tax form takes: its range (`least`, `most`) and its list of
// accepted texts, read from the field table. A value outside gets a refusal
// that tells the user what the box takes ("Zadejte 0 až 12").

#include "core/taxform/fieldtable.h"
#include "dbf/value.h"

#include <QString>
#include <optional>

namespace veld::core::taxform {

// The refusal of the value, or nothing when the box takes it. A number is
// checked against the range, a text (blank stands for the empty one) against
// the list; a box without either takes everything.
std::optional<QString> refusal(const FormBox& box, const dbf::Value& value);

// What the box takes, as the refusal says it: "Zadejte 0 až 12",
// "Zadejte nejvýše 12", "Zadejte Z nebo D, nebo nechte pole prázdné".
QString whatTheBoxTakes(const FormBox& box);

}  // namespace veld::core::taxform
