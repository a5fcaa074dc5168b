#pragma once
// Attachment no. 3 to the settlement of tax on employment income "prilz":
// the corrections of withheld advances and tax. An entry form: its opening
// fills the payer's DIČ and two dates, nothing else is computed.

#include "core/recordaccess.h"
#include "core/taxform/form.h"

#include <QDate>

namespace veld::core::prilz {

// At every unlocked opening: DIC := SYS.DICO (not put when longer than its
// 14 characters, and said), DATUM and DEN := today.
taxform::Messages fillOpening(RecordAccess& r, QDate today);

const taxform::Form& form();

}  // namespace veld::core::prilz
