/*
 * Builds the description of the "dans" form once and hands out that same object afterwards. The
 * actions tie the names used in the field table to the calculations of lines.h and the page fills
 * of fills.h. Each works on the record in the rule context and stores its results there, while
 * messages for the user come back as the return value.
 */
#include "form.h"

#include "fills.h"
#include "lines.h"

#include "core/payroll/mzdy.h"
#include "dbf/error.h"
#include "dbf/tableset.h"

// Stands outside the namespaces because Q_INIT_RESOURCE declares a global function and would not
// link from inside one.
static void initDansResource() { Q_INIT_RESOURCE(dans); }

namespace veld::core::dans {

namespace {

using taxform::Messages;
using taxform::RuleContext;

// The row or column a call of the field table names: "suma:3".
int numberArgument(const QString& call, const QString& argument)
{
    bool ok = false;
    const int n = argument.toInt(&ok);
    // An empty argument fails too; as row 0 it would be ignored silently by suma.
    if (!ok)
        throw dbf::Error(dbf::ErrorKind::Syntax,
                         QStringLiteral("Akce %1 formuláře dans potřebuje číslo, ne „%2“.").arg(call, argument));
    return n;
}

taxform::Actions actions()
{
    taxform::Actions a;
    a.add(QStringLiteral("suma"), [](RuleContext& c, const QString& argument) {
        suma(c.record, numberArgument(QStringLiteral("suma"), argument));
        return Messages{};
    });
    a.add(QStringLiteral("sumas"), [](RuleContext& c, const QString& argument) {
        sumas(c.record, numberArgument(QStringLiteral("sumas"), argument));
        return Messages{};
    });
    a.add(QStringLiteral("vz3"), vz3);
    a.add(QStringLiteral("fill_1a"), [](RuleContext& c, const QString&) { return fillPage1a(c.record); });
    a.add(QStringLiteral("fill_2a"), [](RuleContext& c, const QString&) {
        if (!c.tables || !c.tables->isUsed(QString::fromLatin1(PayrollAlias)))
            throw dbf::Error(dbf::ErrorKind::NoSuchAlias,
                             QStringLiteral("Formulář nemá otevřenou tabulku mezd %1.").arg(QString::fromLatin1(PayrollAlias)));
        importPayroll(c.record, payroll::monthSums(c.tables->cursor(QString::fromLatin1(PayrollAlias)), c.year,
                                                   WithheldAtSourceCode));
        return Messages{};
    });
    a.add(QStringLiteral("fill_3b"), [](RuleContext& c, const QString&) { return fillPage3b(c.record, c.today); });
    return a;
}

}  // namespace

const taxform::Form& form()
{
    // Loaded on the first call; if loading throws, the next call tries again.
    static const taxform::Form f = taxform::loadForm(QStringLiteral("dans"), actions(), initDansResource);
    return f;
}

}  // namespace veld::core::dans
