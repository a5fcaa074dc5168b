#include "shownrows.h"

#include "dbf/cursor.h"

#include <vector>

namespace veld::core {

bool anyShown(dbf::Cursor& c, const RowTest& which)
{
    for (c.top(); !c.eof(); c.skip())
        if (which(c))
            return true;
    return false;
}

void deleteShown(dbf::Cursor& c, const RowTest& which)
{
    // Collected first: a deleted record would leave the walk.
    std::vector<quint32> rows;
    for (c.top(); !c.eof(); c.skip())
        if (which(c))
            rows.push_back(c.recno());
    for (quint32 r : rows)
        c.table().setDeleted(r, true);
    c.top();
}

}  // namespace veld::core
