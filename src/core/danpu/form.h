#pragma once
// The legal-person return "danpu" as the frame runs it: its field and page
// tables (fields.tsv, pages.tsv) and the line methods and page fills they name.

#include "core/taxform/form.h"

namespace veld::core::danpu {

taxform::Actions actions();
// The form with its field and page tables.
const taxform::Form& form();

}  // namespace veld::core::danpu
