/*
 * Registers the tax forms and finds out which names are new by comparing the registry before and
 * after. The first snapshot must therefore be taken ahead of the register calls.
 */
#include "builtforms.h"

#include "formregistry.h"

#include "ui/forms/dan/dan.h"
#include "ui/forms/danz/danz.h"
#include "ui/forms/danzam/danzam.h"
#include "ui/forms/prilz/prilz.h"
#include "ui/forms/dans/dans.h"
#include "ui/forms/danpu/danpu.h"
#include "ui/forms/dansil/dansil.h"
#include "ui/forms/dpril1/dpril1.h"
#include "ui/forms/dpril2/dpril2.h"
#include "ui/forms/soc/soc.h"
#include "ui/forms/zdr/zdr.h"

namespace veld::ui::shell {

QStringList registerBuiltForms()
{
    const QStringList before = FormRegistry::instance().names();
    forms::registerDanForm();
    forms::registerDpril1Form();
    forms::registerDpril2Form();
    forms::registerDanpuForm();
    forms::registerSocForm();
    forms::registerZdrForm();
    forms::registerDanzForm();
    forms::registerPrilzForm();
    forms::registerDanzamForm();
    forms::registerDansForm();
    forms::registerDansilForm();
    // With "start" registered before and "dan" and "start" after, the result is "dan". Names
    // already present are left out, so a repeated call that brings no new name returns an empty
    // list.
    QStringList added;
    for (const QString& name : FormRegistry::instance().names())
        if (!before.contains(name))
            added << name;
    return added;
}

}  // namespace veld::ui::shell
