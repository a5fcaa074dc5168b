#include "danz.h"

#include "core/danz/dpzvd6.h"
#include "core/danz/form.h"
#include "core/payroll/payroll.h"
#include "ui/filing/savexml.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings danzSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("danz");
    s.caption = QStringLiteral("Vyúčtování daně z příjmu ze závislé činnosti");
    s.formTables = {QStringLiteral("17PRILZ"), QStringLiteral("17DANZAM"), QStringLiteral("17DANZ")};
    s.sideTables = {
        {QString::fromLatin1(core::payroll::EmployeesAlias), QStringLiteral("OSCIS")},
        {QString::fromLatin1(core::payroll::ItemsAlias), QStringLiteral("OSCIS")},
        {QString::fromLatin1(core::payroll::SettlementsAlias), QStringLiteral("ROK")},
        {QStringLiteral("MEMTABLE"), QString()},
        {QStringLiteral("SYS"), QString()},
    };
    s.instructionTable = QStringLiteral("POUCDANZ");
    s.printCode = QStringLiteral("DANZD");
    s.filing = true;
    s.writeFiling = writeDpzvd6;
    s.form = &core::danz::form();
    s.onInsert = {{QStringLiteral("VZ1aa"), dbf::Value(1)}};
    return s;
}

TaxForm* newDanzForm(QWidget* parent)
{
    return new TaxForm(danzSettings(), parent);
}

void writeDpzvd6(TaxForm& form)
{
    saveXmlFile(&form, QString::fromLatin1(core::danz::DefaultFileName),
                [&form](const QString& path) { core::danz::writeFile(form.tables(), path); });
    if (auto* close = form.findChild<QWidget*>(QStringLiteral("Mainbtnclose_modal1")))
        close->setFocus(Qt::OtherFocusReason);
}

void registerDanzForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("danz"), [] { return newDanzForm(); });
}

}  // namespace veld::ui::forms
