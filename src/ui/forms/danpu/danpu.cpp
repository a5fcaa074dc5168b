#include "danpu.h"

#include "core/danpu/form.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings danpuSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("danpu");
    s.caption = QStringLiteral("Daň z příjmu právnických osob");
    s.formTables = {QStringLiteral("17DANPUK"), QStringLiteral("17DANPU")};
    s.sideTables = {
        {QStringLiteral("SYS"), QString()},
        {QStringLiteral("OBRATY"), QStringLiteral("DATUM"), false, true},
        {QStringLiteral("UCTY"), QStringLiteral("UCET"), false, true},
        {QStringLiteral("BUC"), QStringLiteral("UCET")},
    };
    s.instructionTable = QStringLiteral("POUCPU");
    s.printCode = QStringLiteral("DANPU");
    s.form = &core::danpu::form();
    return s;
}

TaxForm* newDanpuForm(QWidget* parent)
{
    return new TaxForm(danpuSettings(), parent);
}

void registerDanpuForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("danpu"), [] { return newDanpuForm(); });
}

}  // namespace veld::ui::forms
