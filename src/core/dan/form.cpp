#include "form.h"

#include "fills.h"
#include "lines.h"

static void initDanResource() { Q_INIT_RESOURCE(dan); }

namespace veld::core::dan {

namespace {

using taxform::Actions;
using taxform::RuleContext;

Actions actions()
{
    Actions a;
    // line rules, named as the field table calls them
    for (const auto& [name, rule] : std::initializer_list<std::pair<const char*, void (*)(RecordAccess&)>>{
             {"d204", d204}, {"d36", d36}, {"d37", d37}, {"d39", d39}, {"d53a", d53a}, {"d54to57", d54to57}, {"d54a", d54a},
             {"d55a", d55a}, {"d58", d58}, {"d64", d64}, {"d71", d71}, {"dt74", dt74}, {"dt75", dt75},
             {"dt76", dt76}, {"dt77", dt77}, {"dt79", dt79}, {"d62", d62}, {"d65", d65}, {"d72", d72},
             {"d_2m", d_2m}})
        a.add(QString::fromLatin1(name), rule);
    a.add(QStringLiteral("d53"), [](RuleContext& c, const QString& fieldLeft) { return d53(c.record, fieldLeft); });
    for (int column = 3; column <= 8; ++column)
        a.add(QStringLiteral("t_1_%1").arg(column), [column](RuleContext& c, const QString&) {
            t_1(c.record, column);
            return Messages{};
        });
    // Every column's month total at once, for the lines that follow them; a box
    // left totals its own column and goes on to line 72 ("t_1_3" to "t_1_8").
    a.add(QStringLiteral("t_1"), [](RuleContext& c, const QString&) {
        t_1Columns(c.record);
        return Messages{};
    });
    // "month" computes the amount of the box left; "month:d42a_1" that of the months named.
    a.add(QStringLiteral("month"), [](RuleContext& c, const QString& months) {
        monthRule(c.record, months.isEmpty() ? c.binding.section(QLatin1Char('.'), -1) : months);
        return Messages{};
    });
    // The box's own check shows also on a locked record; it then computes nothing.
    a.add(QStringLiteral("check44"), [](RuleContext& c, const QString&) { return checkD38(c.record, c.locked); },
          taxform::ActionOptions::passingLock());
    // box presets and page fills
    a.add(QStringLiteral("preset31a"), presetD31a);
    a.add(QStringLiteral("preset36a"), presetD36a);
    a.add(QStringLiteral("fill_1a"), [](RuleContext& c, const QString&) { return fillPage1(c.record); });
    a.add(QStringLiteral("fill_2b"), fillPage4);
    a.add(QStringLiteral("fill_2c"), fillPage5);
    a.add(QStringLiteral("fill_3a"), fillPage6);
    a.add(QStringLiteral("fill_4b"), [](RuleContext& c, const QString&) { return fillPage10(c.record, c.today); });
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("dan"), actions(), initDanResource);
    return f;
}

}  // namespace veld::core::dan
