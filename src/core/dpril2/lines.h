#pragma once
// Attachment no. 2 (17D_PRIL2): the line rules run when the user leaves an
// entry. The frame runs them by the names form.cpp registers, and none while
// the record is locked.

#include "core/recordaccess.h"

namespace veld::core::dpril2 {

// D207 = D205 - D206
void d207(RecordAccess& pril2);
// D210 = D207 + D208 - D209
void d210(RecordAccess& pril2);
// Section 10, row 1..4 left: the row's difference (income - expenses), then
// over all four rows as stored: D_3_45 the positive differences, D211 the
// income, D212 the expenses of the rows with a gain and the income of the
// others; then d213. Error(UnknownName) for a row outside 1..4.
void d_3_4(RecordAccess& pril2, int row);
// D213 = D211 - D212
void d213(RecordAccess& pril2);

}  // namespace veld::core::dpril2
