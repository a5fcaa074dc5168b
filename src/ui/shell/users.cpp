#include "users.h"
namespace veld::ui::shell {
LoginOutcome loginAgainstUsers(const QString&, const std::function<QVariant()>&) { return {}; }
}
