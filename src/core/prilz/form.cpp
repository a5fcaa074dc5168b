#include "form.h"

#include "core/firmfill.h"

static void initPrilzResource() { Q_INIT_RESOURCE(prilz); }

namespace veld::core::prilz {

taxform::Messages fillOpening(RecordAccess& r, QDate today)
{
    // The dates first: a missing SYS leaves the DIČ alone, not them.
    r.set(u"DATUM", dbf::Value(today));
    r.set(u"DEN", dbf::Value(today));
    FirmFill firm(r, QStringLiteral("17PRILZ"), QStringLiteral("prilz"));
    firm.put(u"DIC", r.text(u"SYS.DICO"));
    return firm.messages();
}

namespace {

taxform::Actions actions()
{
    taxform::Actions a;
    a.add(QStringLiteral("fill_open"), [](taxform::RuleContext& c, const QString&) {
        return fillOpening(c.record, c.today);
    });
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("prilz"), actions(), initPrilzResource);
    return f;
}

}  // namespace veld::core::prilz
