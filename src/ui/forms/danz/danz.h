#pragma once
// The settlement of tax on employment income "Vyúčtování daně z příjmu ze
// závislé činnosti" (form danz): the tax-form frame over 17DANZ, with the
// year's records of both attachments prepared beside it, the payroll tables
// for the employee counts and the import of page "Strana 2", and "XML"
// writing DPZVD6 with the attachments.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings danzSettings();

// A new, unopened form danz.
TaxForm* newDanzForm(QWidget* parent = nullptr);

// Asks for the file ("DPZVD.xml" proposed) and writes DPZVD6 from the form's
// year records; a cancelled dialog writes nothing. The focus then goes to the
// close button.
void writeDpzvd6(TaxForm& form);

// Puts danz into the shell's form registry, so oApp.DoForm("danz") opens it.
void registerDanzForm();

}  // namespace veld::ui::forms
