#include "prevmax.h"

#include "reportoutput.h"

#include "core/report/tablerows.h"

namespace veld::ui {

void PREVMAX(dbf::TableSet& set, const QString& layoutFile)
{
    service<report::ReportOutput>().preview(core::report::runReport(set, layoutFile), report::PreviewKind::Maximised);
}

}  // namespace veld::ui
