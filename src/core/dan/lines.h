#pragma once
// The line rules of the personal return: each recomputes its lines in the
// page table's current record, in order, and runs the rules that follow it.
// The frame runs them by the names form.cpp registers, and none while the
// record is locked. Field names keep an older edition of the printed form
// (D39 holds line 45), so each rule names both.

#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QString>
#include <vector>

namespace veld::core::dan {

using taxform::Message;
using taxform::Messages;

// A number field as a decimal; empty, null or non-numeric counts as 0.
dbf::Decimal amount(const RecordAccess& r, const QString& field);

void d204(RecordAccess& r);   // 34 (on attachment no. 2's record)
void d36(RecordAccess& r);    // 41
void d37(RecordAccess& r);    // 42
void d39(RecordAccess& r);    // 45
Messages d53(RecordAccess& r, const QString& fieldLeft = {});  // 54..57, warns for fieldLeft
void d53a(RecordAccess& r);   // 55, then d54a
// 54 from the deductions, then d53a: lines 54 to 57 as they follow their
// inputs, attachment no. 5's line 55 taken as the box of line 54 takes it.
void d54to57(RecordAccess& r);
void d54a(RecordAccess& r);   // 56, then d55a
void d55a(RecordAccess& r);   // 57
void d58(RecordAccess& r);    // 60
void d64(RecordAccess& r);    // 82
void d71(RecordAccess& r);    // 70, 71
void t_1(RecordAccess& r, int column);  // column 3..8: the column's month total, then dt74
void t_1Columns(RecordAccess& r);       // every column's month total, nothing after them
void dt74(RecordAccess& r);   // 72, then dt75
void dt75(RecordAccess& r);   // 73, then dt76
void dt76(RecordAccess& r);   // 74
void dt77(RecordAccess& r);   // 75
void dt79(RecordAccess& r);   // 77
void d62(RecordAccess& r);    // 80
void d65(RecordAccess& r);    // 83
void d72(RecordAccess& r);    // 91
void d_2m(RecordAccess& r);   // total of attachment sheets

// The month-based credits of page 3a.
struct Credit {
    const char* line;
    const char* monthsField;  // empty for line 64
    const char* amountField;
    int annual;
};
const std::vector<Credit>& credits();

// Leaving a months box of lines 65a to 69: that line's amount = months x annual / 12.
// Returns false when the field is not a months box of the credits table.
bool monthRule(RecordAccess& r, const QString& monthsField);

// Leaving line 44: a value above line 41a is kept with a message and line 45
// is not recomputed; otherwise d39 runs, unless the record is locked. The
// message is the box's own and shows also while the record is locked.
Messages checkD38(RecordAccess& r, bool locked = false);

}  // namespace veld::core::dan
