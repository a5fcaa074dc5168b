#pragma once
// The legal-person return "danpu" as the frame runs it: the line methods and
// page fills its field and page tables name.

#include "core/taxform/actions.h"

namespace veld::core::danpu {

taxform::Actions actions();

}  // namespace veld::core::danpu
