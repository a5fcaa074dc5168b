#include "tablerows.h"

#include "layoutfile.h"

#include "dbf/tableset.h"

namespace veld::core::report {

TableRows::TableRows(dbf::TableSet& set) : m_set(set), m_cursor(set.cursor()) {}

bool TableRows::first()
{
    m_cursor.top();
    return !m_cursor.eof();
}

bool TableRows::next()
{
    m_cursor.skip();
    return !m_cursor.eof();
}

const dbf::EvalContext& TableRows::context() const
{
    return m_set;
}

Document runReport(dbf::TableSet& set, const QString& layoutFile, const RunOptions& options)
{
    const Layout layout = readLayout(layoutFile);
    TableRows rows(set);
    return runLayout(layout, rows, options);
}

}  // namespace veld::core::report
