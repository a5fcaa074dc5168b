#pragma once
// The records a cursor shows that a test picks: whether there is one, and
// marking them all deleted. The stores of the user print layouts and of the
// export selections keep one named entry as such a group of records.

#include <functional>

namespace veld::dbf {
class Cursor;
}

namespace veld::core {

using RowTest = std::function<bool(const dbf::Cursor&)>;

bool anyShown(dbf::Cursor& cursor, const RowTest& which);
// Marks them deleted and puts the cursor at its first record.
void deleteShown(dbf::Cursor& cursor, const RowTest& which);

}  // namespace veld::core
