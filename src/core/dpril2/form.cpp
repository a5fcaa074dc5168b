/*
 * Builds the attachment's form once, on first use, and ties the action names in the field table to
 * the rules in lines.cpp.
 */
#include "form.h"

#include "lines.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and would not
// link from within one.
static void initDpril2Resource() { Q_INIT_RESOURCE(dpril2); }

namespace veld::core::dpril2 {

namespace {

taxform::Actions actions()
{
    taxform::Actions a;
    a.add(QStringLiteral("d207"), d207);
    a.add(QStringLiteral("d210"), d210);
    a.add(QStringLiteral("d213"), d213);
    // "d_3_4:<row>": a section 10 row's income or expense was left
    a.add(QStringLiteral("d_3_4"), [](taxform::RuleContext& c, const QString& row) {
        d_3_4(c.record, row.toInt());
        return taxform::Messages{};
    });
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("dpril2"), actions(), initDpril2Resource);
    return f;
}

}  // namespace veld::core::dpril2
