#pragma once
// The check that a layout names only fields its run can reach: of its own
// table, of the other aliases it qualifies, and the values the run adds.

#include "layout.h"

#include "dbf/field.h"

#include <QStringList>
#include <functional>

namespace veld::core::report {

struct FieldScope {
    // The fields of an alias; null when the alias is unknown.
    std::function<const dbf::FieldList*(QStringView alias)> fieldsOf;
    QStringList variables;  // names an unqualified reference may take besides fields
};

// One message per name that is not in scope, naming the layout and the
// item's line; empty when the layout is sound.
QStringList checkLayoutFields(const Layout& layout, const FieldScope& scope);

// The form tables by their aliases ("_DAN" is 17DAN) and the work table
// X_SILDAN, with XDIC, XICO and XPRILOHA for the layouts over it.
FieldScope programScope(const QString& printedAlias);

}  // namespace veld::core::report
