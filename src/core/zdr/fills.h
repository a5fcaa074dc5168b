#pragma once
// What entering a page of the health-insurance overview fills in: the
// person's identity from the firm's table (page 1), the journal's sums and
// the base (page 2), the premium, the balance and the new advance (page 3).

#include "core/journal/journaltotals.h"
#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QDate>
#include <optional>

namespace veld::core::zdr {

// D1, D2, D2a, D3, D4 and EMAIL from SYS, each whole or not at all (the
// phone without its blanks where it must); D36 := today.
taxform::Messages fillPage1(RecordAccess& r, QDate today);
// prijvyd, then zd12 and zd12a.
void fillPage2(RecordAccess& r, const std::optional<JournalTotals>& totals);
// zd16, zd43, zd51.
void fillPage3(RecordAccess& r);

}  // namespace veld::core::zdr
