#pragma once
// The line methods of the legal-person return: each computes one line (pullh
// one column of ten rows) from the stored fields and stores it at once. None
// runs another: a line further down follows only when one of its own inputs
// is left or a page fill runs it. Fields of the second table are named with
// its alias ("_danpuk.PULL242"), so a method reads the same on every page.
// The frame runs them by the names form.cpp registers, and none while the
// return is locked.

#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <vector>

namespace veld::core::danpu {

inline constexpr char MainAlias[] = "_danpu";
inline constexpr char SecondAlias[] = "_danpuk";

void pull70(RecordAccess& r);    // 20 + 30 + 40 + 50 + 60 + 61 + 62
void pull170(RecordAccess& r);   // 100 + 101 + 109 ... + 162
void pull200(RecordAccess& r);   // 10 + 70 - 170
void pull220(RecordAccess& r);   // 200 - 201 - 210
void pull250(RecordAccess& r);   // 220 - 230 - 240 - 241 - 242 - 243
void pull270(RecordAccess& r);   // 250 - 251 - 260, down to whole thousands
// Gifts on line 260 count from 2 000 Kč in total up to 10 % of line 250;
// outside that the user is told, and the lines are computed as typed.
taxform::Messages giftWarning(const RecordAccess& r);
void pull290(RecordAccess& r);   // 270 x rate 280 / 100, whole crowns; a loss gives 0
void pull310(RecordAccess& r);   // 290 - 300 - 301
void pull330(RecordAccess& r);   // 310 - 320, up to a whole crown
void pull333(RecordAccess& r);   // 331 x 332 / 100, up to a whole crown
void pull335(RecordAccess& r);   // 333 - 334
void pull340(RecordAccess& r);   // 330 + 335
void pull360(RecordAccess& r);   // 340 - 335
void pulll2(RecordAccess& r);    // section III line 2: III line 1 + line 340
void pulv3(RecordAccess& r);     // section IV line 3: line 2 - line 1
void pulv6(RecordAccess& r);     // section IV line 6: line 5 - line 4
void puv3(RecordAccess& r);      // section V: paid and withheld - line 340
void pulla13b(RecordAccess& r);  // table A "Celkem"
void pullb9(RecordAccess& r);    // table B tax depreciation in total
void pulld84(RecordAccess& r);   // table E "Celkem", column 4
void pulld85(RecordAccess& r);   // table E "Celkem", column 5
void pullf31(RecordAccess& r);   // table F/b "Celkem", column 4
void pullf32(RecordAccess& r);   // table F/b "Celkem", column 5
void pullf31c(RecordAccess& r);  // table F/c "Celkem", column 4
void pullf32c(RecordAccess& r);  // table F/c "Celkem", column 5
void pullf6(RecordAccess& r);    // table H line 3
void pullg4(RecordAccess& r);    // table I line 4: line 1 + line 3, whole crowns
void pullg5(RecordAccess& r);    // table I line 5: foreign tax that cannot be credited
void pullh(RecordAccess& r);     // table J column 4 of rows 1 to 10

// Leaving line 334 recomputes line 335 only while line 334 is not above line 333.
void pull335After334(RecordAccess& r);

struct LineMethod {
    const char* name;
    void (*run)(RecordAccess&);
};
// The 29 methods under the names the field table calls them.
const std::vector<LineMethod>& lineMethods();

}  // namespace veld::core::danpu
