#include "form.h"

#include "fills.h"
#include "lines.h"


static void initZdrResource() { Q_INIT_RESOURCE(zdr); }

namespace veld::core::zdr {

namespace {

using taxform::Messages;
using taxform::RuleContext;

taxform::Actions actions()
{
    taxform::Actions a;
    for (auto it = lineMethods().cbegin(); it != lineMethods().cend(); ++it)
        a.add(it.key(), it.value());
    // The option group has stored the kind the user picked.
    a.add(QStringLiteral("kind"), [](RuleContext& c, const QString&) {
        pickKind(c.record, int(c.record.number(u"MINZAKLAD").toInt64()));
        return Messages{};
    });
    a.add(QStringLiteral("fill_1"), [](RuleContext& c, const QString&) { return fillPage1(c.record, c.today); });
    a.add(QStringLiteral("fill_2"), [](RuleContext& c, const QString&) {
        dbf::TableSet& tables = taxform::tablesOf(c, QStringLiteral("Formulář nemá otevřené tabulky deníku."));
        fillPage2(c.record, journalTotals(tables, c.year));
        return Messages{};
    }, taxform::ActionOptions::journalFill(QStringLiteral("Probíhá výpočet, čekejte...")));
    a.add(QStringLiteral("fill_3"), fillPage3);
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("zdr"), actions(), initZdrResource);
    return f;
}

}  // namespace veld::core::zdr
