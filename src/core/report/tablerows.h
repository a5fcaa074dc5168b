#pragma once
// The rows of a report: the records that the selected table of a set of open
// tables shows, in its order; the set answers the fields of every alias and
// its memory variables.

#include "pagemodel.h"

namespace veld::dbf {
class Cursor;
class TableSet;
}

namespace veld::core::report {

class TableRows : public RowSource {
public:
    // Throws Error(NoSuchAlias) when no table is selected.
    explicit TableRows(dbf::TableSet& set);
    bool first() override;
    bool next() override;
    const dbf::EvalContext& context() const override;

private:
    dbf::TableSet& m_set;
    dbf::Cursor& m_cursor;
};

// Runs the layout file over the selected table; the table's pointer is left
// past its last record, where the run ended.
Document runReport(dbf::TableSet& set, const QString& layoutFile, const RunOptions& options = {});

}  // namespace veld::core::report
