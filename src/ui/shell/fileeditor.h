#pragma once
namespace veld::ui::shell {
void runFileEditor();
}
