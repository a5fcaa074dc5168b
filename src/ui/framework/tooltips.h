#pragma once
// The instruction tips the tax forms put on their fields: the item's memo,
// cut to 120 characters and "..." when it is longer than 123 (carriage
// returns counted), then without its carriage returns (line feeds stay).

#include <QString>

namespace veld::ui {

QString instructionTip(const QString& memo);

}  // namespace veld::ui
