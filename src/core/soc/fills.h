#pragma once
// What entering a page of the social-insurance overview fills in, besides
// the line methods: the firm's contacts on page 1, the date on page 6.

#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QDate>

namespace veld::core::soc {

// D2B (the identification number's digits), the phone D5, the e-mail D5A
// (the box of line 11.1) and D10A, and DAT_SCHR from the firm's table SYS,
// each whole or not at all (a phone without its blanks where it must); D14D
// and D14E the year's first and last day.
taxform::Messages fillPage1(RecordAccess& r, int year);

// Lines 41 to 43 and O14, O15 again, then D25 = today.
void fillPage6(RecordAccess& r, const QDate& today);

}  // namespace veld::core::soc
