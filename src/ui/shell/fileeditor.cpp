#include "fileeditor.h"
namespace veld::ui::shell {
void runFileEditor() {}
}
