#include "form.h"

#include "balances.h"
#include "lines.h"


static void initDpril1Resource() { Q_INIT_RESOURCE(dpril1); }

namespace veld::core::dpril1 {

namespace {

using taxform::Messages;
using taxform::RuleContext;

dbf::TableSet& tablesOf(const RuleContext& c)
{
    return taxform::tablesOf(c, QStringLiteral("Formulář nemá otevřené tabulky deníku."));
}

taxform::Actions actions()
{
    taxform::Actions a;
    a.add(QStringLiteral("d104"), d104);
    a.add(QStringLiteral("d113"), d113);
    a.add(QStringLiteral("b_prijem"), b_prijem);
    a.add(QStringLiteral("b_vydej"), b_vydej);
    a.add(QStringLiteral("tabulka3"), [](RuleContext& c, const QString&) {
        tabulka3(tablesOf(c), c.year, c.record, c.startedByRovak);
        return Messages{};
    }, taxform::ActionOptions::journalFill(QStringLiteral("Probíhá výpočet, čekejte...")));
    a.add(QStringLiteral("balances"), [](RuleContext& c, const QString&) {
        fillBalances(tablesOf(c), c.year, c.record, c.startedByRovak);
        return Messages{};
    }, taxform::ActionOptions::journalFill(QStringLiteral("Probíhá výpočet, čekejte ...")));
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("dpril1"), actions(), initDpril1Resource);
    return f;
}

}  // namespace veld::core::dpril1
