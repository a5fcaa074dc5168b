#include "danzam.h"

#include "core/danzam/form.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings danzamSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("DANZAM");
    s.caption = QStringLiteral("Přehled o počtu zaměstnanců");
    s.formTables = {QStringLiteral("17DANZAM")};
    s.sideTables = {{QStringLiteral("SYS"), QString()}};
    s.instructionTable = QStringLiteral("POUCDANZAM");
    s.printCode = QStringLiteral("DANZAM");
    s.form = &core::danzam::form();
    s.openFill = QStringLiteral("fill_open");
    return s;
}

TaxForm* newDanzamForm(QWidget* parent)
{
    return new TaxForm(danzamSettings(), parent);
}

void registerDanzamForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("danzam"), [] { return newDanzamForm(); });
}

}  // namespace veld::ui::forms
