#pragma once
// Running a form's actions as the frame does: through its one registry, the
// change lock applied first.

#include "core/recordaccess.h"
#include "core/taxform/form.h"

namespace veld::core::test {

inline taxform::Messages runCall(const taxform::Form& form, const QString& call, RecordAccess& record,
                                 const QString& binding = {}, dbf::TableSet* tables = nullptr,
                                 bool startedByRovak = false)
{
    taxform::RuleContext context(record, tables, binding);
    context.startedByRovak = startedByRovak;
    return form.actions.run(call, context);
}

}  // namespace veld::core::test
