#pragma once
// V_RECNO: the guarded move to a record that lists and instruction buttons use.

#include <QStringView>
#include <QtGlobal>

namespace veld::dbf {

class TableSet;

// Works on the alias (the selected table when empty): goes to its first shown
// record and, when it shows at least one and recno is not 0 and not above the
// record count (every record counted; a negative number passes), moves to
// that record even when the filter or the deletion mark hides it and returns
// true. Otherwise returns false with the pointer where the first step left
// it: on the first shown record, or at the end when none is shown. Afterwards
// the table selected before the call is selected again; when none was, the
// alias stays selected.
// Throws Error(NoSuchAlias) for an unknown alias or when none is selected, and
// Error(RecordOutOfRange) for a negative number that is no new buffered row
// of the cursor.
bool V_RECNO(TableSet& set, qint64 recno, QStringView alias = {});

}  // namespace veld::dbf
