#pragma once
// The settlement of tax on employment income as a tax form: its field and
// page tables and the line methods and page fills they call.

#include "core/taxform/form.h"

namespace veld::core::danz {

const taxform::Form& form();

}  // namespace veld::core::danz
