#pragma once
// The settlement of taxes withheld at source "Vyúčtování daní z příjmů
// vybíraných srážkou" (form dans): the tax-form frame with the payer (pages
// 1a, 1b), Part I's month grid (2a, 3a) with the payroll's tax withheld taken
// on entering 2a, Part II (3b), the signatures (2b), and "XML", which writes
// the filing file DPSVD2.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings dansSettings();

// A new, unopened form dans.
TaxForm* newDansForm(QWidget* parent = nullptr);

// "XML": asks for the file ("DPSVD.xml" proposed) and writes DPSVD2 from the
// year's record; a cancelled dialog writes nothing. The focus then goes to
// the close button.
void writeDpsvd2(TaxForm& form);

// Puts dans into the shell's form registry, so oApp.DoForm("dans") opens it.
void registerDansForm();

}  // namespace veld::ui::forms
