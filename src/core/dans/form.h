#pragma once
// The settlement of taxes withheld at source "dans" as the frame runs it: its
// field and page tables (fields.tsv, pages.tsv) and the actions they name.

#include "core/taxform/form.h"

namespace veld::core::dans {

// The payroll's alias in the form's set of open tables.
inline constexpr char PayrollAlias[] = "MZDY";

const taxform::Form& form();

}  // namespace veld::core::dans
