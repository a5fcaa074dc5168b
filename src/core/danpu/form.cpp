#include "form.h"

#include "fills.h"
#include "lines.h"
#include "turnovers.h"

#include "dbf/error.h"

static void initDanpuResource() { Q_INIT_RESOURCE(danpu); }

namespace veld::core::danpu {

using taxform::ActionOptions;
using taxform::Messages;
using taxform::RuleContext;

taxform::Actions actions()
{
    taxform::Actions a;
    for (const LineMethod& m : lineMethods())
        a.add(QString::fromLatin1(m.name), m.run);
    // "pull335:334": leaving line 334 recomputes line 335 only while 334 is not above 333.
    a.add(QStringLiteral("pull335"), [](RuleContext& c, const QString& fieldLeft) {
        if (fieldLeft == QLatin1String("334"))
            pull335After334(c.record);
        else
            pull335(c.record);
        return Messages{};
    });

    // "pull270:260": leaving line 260 also checks the gifts against their limits.
    a.add(QStringLiteral("pull270"), [](RuleContext& c, const QString& fieldLeft) {
        pull270(c.record);
        return fieldLeft == QLatin1String("260") ? giftWarning(c.record) : Messages{};
    });

    a.add(QStringLiteral("fill_1a"), [](RuleContext& c, const QString&) { return fillPage1(c.record, c.year); });
    a.add(QStringLiteral("fill_1b"), [](RuleContext& c, const QString&) { return fillPage2(c.record, c.tables); });
    // Line 10 is the accounting application's to give; without it the user types it.
    ActionOptions turnovers;
    turnovers.notice = QString::fromUtf8(NoticeTurnovers);
    a.add(
        QStringLiteral("fill_2a"),
        [](RuleContext& c, const QString&) {
            if (!c.startedByRovak)
                return Messages{};
            if (!c.tables)
                throw dbf::Error(dbf::ErrorKind::NoSuchAlias,
                                 QStringLiteral("Tabulky %1 a %2 nejsou otevřeny.")
                                     .arg(QString::fromLatin1(TurnoversAlias), QString::fromLatin1(AccountsAlias)));
            fillPage3(c.record, *c.tables, c.year);
            return Messages{};
        },
        turnovers);
    a.add(QStringLiteral("fill_3a"), fillPage5);
    a.add(QStringLiteral("fill_7a"), fillPage15);
    a.add(QStringLiteral("fill_7b"), fillPage16);
    a.add(QStringLiteral("fill_8a"), fillPage18);
    a.add(QStringLiteral("fill_8b"), [](RuleContext& c, const QString&) {
        fillPage19(c.record, c.today);
        return Messages{};
    });
    return a;
}

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("danpu"), actions(), initDanpuResource);
    return f;
}

}  // namespace veld::core::danpu
