#pragma once
// The road tax return "dansil" as the frame runs it: its field and page tables
// (fields.tsv, pages.tsv) and the actions they name.

#include "core/taxform/form.h"

namespace veld::core::dansil {

const taxform::Form& form();

}  // namespace veld::core::dansil
