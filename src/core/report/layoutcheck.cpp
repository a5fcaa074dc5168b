#include "layoutcheck.h"

#include "sildan.h"

#include "core/schema/layouts.h"
#include "dbf/error.h"
#include "dbf/expr.h"

namespace veld::core::report {

namespace {

bool hasField(const dbf::FieldList& fields, QStringView name)
{
    for (const dbf::FieldDef& f : fields)
        if (name.compare(f.name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

QStringList checkLayoutFields(const Layout& layout, const FieldScope& scope)
{
    QStringList problems;
    const dbf::FieldList* own = scope.fieldsOf(layout.table);
    if (!own)
        problems << QStringLiteral("Sestava %1: tabulka %2 není známa.").arg(layout.name, layout.table);
    for (const Item& item : layout.items) {
        if (item.kind != ItemKind::Field)
            continue;
        const auto where = QStringLiteral("Sestava %1, řádek %2: ").arg(layout.name).arg(item.line);
        const dbf::Expr expr = dbf::Expr::parse(item.expression);
        for (const dbf::FieldRef& ref : expr.fieldRefs()) {
            const bool ownAlias = ref.alias.isEmpty() || ref.alias.compare(layout.table, Qt::CaseInsensitive) == 0;
            const dbf::FieldList* fields = ownAlias ? own : scope.fieldsOf(ref.alias);
            if (ownAlias && !own)
                continue;  // reported once above
            if (!fields) {
                problems << where + QStringLiteral("alias %1 není znám.").arg(ref.alias);
                continue;
            }
            if (hasField(*fields, ref.name))
                continue;
            if (ref.alias.isEmpty() && scope.variables.contains(ref.name, Qt::CaseInsensitive))
                continue;
            problems << where + QStringLiteral("pole %1 není v tabulce %2.")
                                    .arg(ref.name, ownAlias ? layout.table : ref.alias);
        }
    }
    return problems;
}

FieldScope programScope(const QString& printedAlias)
{
    FieldScope scope;
    scope.fieldsOf = [](QStringView alias) -> const dbf::FieldList* {
        if (alias.compare(QLatin1String(SildanWorkAlias), Qt::CaseInsensitive) == 0)
            return &sildanWorkFields();
        if (!alias.startsWith(u'_'))
            return nullptr;
        const QString table = QStringLiteral("17") + alias.mid(1).toString().toUpper();
        for (const schema::TableLayout& t : schema::tableLayouts())
            if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                return &t.fields;
        return nullptr;
    };
    if (printedAlias.compare(QLatin1String(SildanWorkAlias), Qt::CaseInsensitive) == 0)
        scope.variables = {QStringLiteral("XDIC"), QStringLiteral("XICO"), QStringLiteral("XPRILOHA")};
    return scope;
}

}  // namespace veld::core::report
