#include "form.h"

#include "fills.h"
#include "lines.h"


static void initSocResource() { Q_INIT_RESOURCE(soc); }

namespace veld::core::soc {

namespace {

using taxform::Messages;
using taxform::RuleContext;

// Entering page 3 or 4: the journal's sums, then line 26.
Messages enterLine26(RuleContext& c, void (*line26)(RecordAccess&))
{
    dbf::TableSet& tables = taxform::tablesOf(c, QStringLiteral("Formulář nemá otevřené tabulky deníku."));
    prijvyd(c.record, journalTotals(tables, c.year));
    line26(c.record);
    return {};
}

taxform::Actions actions()
{
    taxform::Actions a;
    for (auto it = lineMethods().cbegin(); it != lineMethods().cend(); ++it)
        a.add(it.key(), it.value());
    // The lines of pages 3 and 4 as the line rules follow them, whichever page TYP shows.
    for (const auto& [name, rule] : std::initializer_list<std::pair<const char*, LineMethod>>{
             {"o29to31", o29to31}, {"o32", o32}, {"o33", o33}})
        a.add(QString::fromLatin1(name), rule);
    const auto journal = taxform::ActionOptions::journalFill(QStringLiteral("Probíhá výpočet, čekejte..."));
    a.add(QStringLiteral("vstup_1c"), [](RuleContext& c, const QString&) { return enterLine26(c, o3); }, journal);
    a.add(QStringLiteral("vstup_1c_v"), [](RuleContext& c, const QString&) { return enterLine26(c, o3); }, journal);
    a.add(QStringLiteral("vstup_1a"), [](RuleContext& c, const QString&) { return fillPage1(c.record, c.year); });
    a.add(QStringLiteral("vstup_2b"), [](RuleContext& c, const QString&) {
        fillPage6(c.record, c.today);
        return Messages{};
    });
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("soc"), actions(), initSocResource);
    return f;
}

}  // namespace veld::core::soc
