#pragma once
// The work table X_SILDAN of the road-tax vehicle attachment pages: one row
// per vehicle of the sheets after the year's first, numbered by one of two
// rules, and the values XDIC, XICO and XPRILOHA the pages print.

#include "printcodes.h"

#include "dbf/field.h"

#include <QString>
#include <vector>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::report {

inline constexpr char SildanAlias[] = "_SILDAN";
inline constexpr char SildanWorkAlias[] = "X_SILDAN";
inline constexpr int AttachmentPage1Rows = 11;  // numbers 1..11
inline constexpr int AttachmentPage2Last = 24;  // numbers 12..24 at least

// DRADEK first, then the 25 vehicle fields.
const dbf::FieldList& sildanWorkFields();
// The sheet's column of vehicle slot 0, 1 or 2 (a, b, c) for the work
// table's field 1..25 ("d15a" for D15 of vehicle a).
QString sheetColumn(int workField, int slot);

// One row of an attachment page: its number and the vehicle slot it shows,
// counted over the further sheets (three per sheet); -1 for a filler row.
struct AttachmentRow {
    int dradek = 0;
    int slot = -1;
    friend bool operator==(const AttachmentRow&, const AttachmentRow&) = default;
};

// filled: one entry per slot of the further sheets, true when its plate is
// not empty. rule: PageRun::Attachment1 or PageRun::Attachment2.
std::vector<AttachmentRow> numberAttachment(PageRun rule, const std::vector<bool>& filled);

struct AttachmentData {
    std::vector<AttachmentRow> rows;
    dbf::Value xdic;  // D2 of the year's first sheet
    dbf::Value xico;  // D3
};

// Reads the sheets that the alias _SILDAN of the set shows, in record order,
// and writes the rows into a new table at workPath. Moves _SILDAN's pointer;
// the caller puts it back.
AttachmentData buildSildanWorkTable(dbf::TableSet& set, PageRun rule, const QString& workPath);

}  // namespace veld::core::report
