#pragma once
// Attachment no. 1 (17D_PRIL1): lines 101 and 102 from the journal and the
// line rules run when the user leaves an entry. The frame runs them by the
// names form.cpp registers, and none while the record is locked.

#include "core/recordaccess.h"

namespace veld::dbf {
class TableSet;
}

namespace veld::core::dpril1 {

// D101 and D102 from the journal totals of the year, in whole crowns. Nothing
// when started by the accounting application or when no journal entry is
// dated in the year (the typed values stay); false then.
bool tabulka3(dbf::TableSet& journal, int year, RecordAccess& pril1, bool startedByRovak);

// D104 = D101 - D102 - D103
void d104(RecordAccess& pril1);
// D113 = D104 + D105 - D106 - D107 + D108 + D109 - D110 - D111 + D112; D114 = D113
void d113(RecordAccess& pril1);
// B5_2 = B2_2 + B3_2 + B4_2 (the main activity's row 1 is not part of it)
void b_prijem(RecordAccess& pril1);
// B5_3 = B2_3 + B3_3 + B4_3
void b_vydej(RecordAccess& pril1);

}  // namespace veld::core::dpril1
