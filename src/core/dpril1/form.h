#pragma once
// Attachment no. 1 "dpril1" as the frame runs it: its field and page tables
// (fields.tsv, pages.tsv) and the actions they name.

#include "core/taxform/form.h"

namespace veld::core::dpril1 {

const taxform::Form& form();

}  // namespace veld::core::dpril1
