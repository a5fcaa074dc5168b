#include "form.h"

static void initPrilzResource() { Q_INIT_RESOURCE(prilz); }

namespace veld::core::prilz {

void fillOpening(RecordAccess& r, QDate today)
{
    // The dates first: a missing SYS leaves the DIČ alone, not them.
    r.set(u"DATUM", dbf::Value(today));
    r.set(u"DEN", dbf::Value(today));
    r.set(u"DIC", dbf::Value(r.text(u"SYS.DICO").left(14)));
}

namespace {

taxform::Actions actions()
{
    taxform::Actions a;
    a.add(QStringLiteral("fill_open"), [](taxform::RuleContext& c, const QString&) {
        fillOpening(c.record, c.today);
        return taxform::Messages{};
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
