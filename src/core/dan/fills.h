#pragma once
// What entering a page or a box of the personal return fills in. The frame
// runs them by the names form.cpp registers, and none while the page table's
// record is locked.

#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QDate>

namespace veld::core::dan {

// Page "Strana 1a": the identification from the firm's record SYS, each
// value whole or not at all (the messages say which did not fit); the
// return type "řádné" only while no type is chosen.
taxform::Messages fillPage1(RecordAccess& r);
// Page "Strana 2b": lines 36, 37, 39 and 40 from the attachments; no sums.
void fillPage4(RecordAccess& r);
// Page "Strana 2c": line 58 from line 57, line 61 from a negative line 41.
void fillPage5(RecordAccess& r);
// Page "Strana 3a": the basic credit; the spouse's credit for the year when
// the spouse is named, its months are empty and line 65b claims nothing;
// then lines 70 and 71.
void fillPage6(RecordAccess& r);
// Page "Strana 4b": the date of the return and, for an overpayment, the
// refund request from the bank account that sorts last in BUC.
taxform::Messages fillPage10(RecordAccess& r, QDate today);

// Entering the box of line 36a presets it to line 36; line 41a to line 41.
void presetD31a(RecordAccess& r);
void presetD36a(RecordAccess& r);

}  // namespace veld::core::dan
