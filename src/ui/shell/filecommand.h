#pragma once
#include "ui/framework/mainformmodal.h"
namespace veld::ui::shell {
class FileCommandForm : public MainFormModal {
    Q_OBJECT
public:
    FileCommandForm() {}
};
}
