#include "prilz.h"

#include "core/prilz/form.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings prilzSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("PRILZ");
    s.caption = QStringLiteral("Příloha k vyúčtování daně ze závislé činnosti");
    s.formTables = {QStringLiteral("17PRILZ")};
    s.sideTables = {{QStringLiteral("SYS"), QString()}};
    s.instructionTable = QStringLiteral("POUCPRILZ");
    s.printCode = QStringLiteral("PRILZ");
    s.form = &core::prilz::form();
    s.openFill = QStringLiteral("fill_open");
    return s;
}

TaxForm* newPrilzForm(QWidget* parent)
{
    return new TaxForm(prilzSettings(), parent);
}

void registerPrilzForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("prilz"), [] { return newPrilzForm(); });
}

}  // namespace veld::ui::forms
