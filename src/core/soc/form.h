#pragma once
// The social-insurance overview "soc" as the frame runs it: its field and
// page tables (fields.tsv, pages.tsv) and the actions they name.

#include "core/taxform/form.h"

namespace veld::core::soc {

const taxform::Form& form();

}  // namespace veld::core::soc
