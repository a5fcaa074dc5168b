#pragma once
// The tool tip of a form field: the field's instruction text, shortened.

#include <QString>

namespace veld::core {

// A memo longer than 123 characters (carriage returns counted) gives its
// first 120 characters followed by "..."; carriage returns are removed
// afterwards, line feeds stay.
QString toolTipText(const QString& memo);

}  // namespace veld::core
