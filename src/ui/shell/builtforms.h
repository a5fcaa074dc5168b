#pragma once
// The tax forms this installation carries, put into the form registry; the
// others keep their menu entries and list-bar items disabled.

#include <QStringList>

namespace veld::ui::shell {

// Returns the names registered.
QStringList registerBuiltForms();

}  // namespace veld::ui::shell
