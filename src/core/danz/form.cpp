/*
 * Hands the form loader its named actions, which pass the record, year, date and tables of the
 * rule context to the functions doing the work. Methods that need the record alone come ready from
 * lineMethods(); the four added by hand also need payroll tables or today's date. The form is
 * built at the first call of form() and shared from then on.
 */
#include "form.h"

#include "lines.h"


// Q_INIT_RESOURCE does not work inside a namespace, so this function stands outside
// veld::core::danz.
static void initDanzResource() { Q_INIT_RESOURCE(danz); }

namespace veld::core::danz {

namespace {

using taxform::Messages;
using taxform::RuleContext;

dbf::TableSet& tablesOf(const RuleContext& c)
{
    return taxform::tablesOf(c, QStringLiteral("Formulář nemá otevřené tabulky mezd."));
}

taxform::Actions actions()
{
    taxform::Actions a;
    for (auto it = lineMethods().cbegin(); it != lineMethods().cend(); ++it)
        a.add(it.key(), it.value());
    a.add(QStringLiteral("zamestn"), [](RuleContext& c, const QString&) {
        zamestn(c.record, payroll::employees(tablesOf(c)));
        return Messages{};
    });
    a.add(QStringLiteral("fill_1"), [](RuleContext& c, const QString&) {
        return fillPage1(c.record, c.year, c.today, [&c] { return payroll::employees(tablesOf(c)); });
    });
    a.add(QStringLiteral("fill_3"), [](RuleContext& c, const QString&) {
        dbf::TableSet& set = tablesOf(c);
        importPayroll(c.record, payroll::items(set), payroll::settlements(set));
        return Messages{};
    });
    a.add(QStringLiteral("fill_5"), [](RuleContext& c, const QString&) {
        fillPage5(c.record, c.today);
        return Messages{};
    });
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("danz"), actions(), initDanzResource);
    return f;
}

}  // namespace veld::core::danz
