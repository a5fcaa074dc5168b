#include "prevmax.h"

#include "reportoutput.h"

#include "core/report/tablerows.h"

namespace veld::ui {

void PREVMAX(dbf::TableSet& set, const QString& layoutFile)
{
    PREVMAX(set, layoutFile, core::report::RunOptions{});
}

void PREVMAX(dbf::TableSet& set, const QString& layoutFile, const core::report::RunOptions& options)
{
    service<report::ReportOutput>().preview(core::report::runReport(set, layoutFile, options),
                                            report::PreviewKind::Maximised);
}

}  // namespace veld::ui
