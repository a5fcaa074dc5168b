#pragma once
// The health-insurance overview "zdr" as the frame runs it: its field and
// page tables (fields.tsv, pages.tsv) and the actions they name.

#include "core/taxform/form.h"

namespace veld::core::zdr {

const taxform::Form& form();

}  // namespace veld::core::zdr
