#pragma once
// Attachment no. 3 to the employment settlement "Příloha k vyúčtování daně
// ze závislé činnosti" (form prilz): the corrections of withheld advances
// and tax; the opening fills the payer's DIČ and two dates.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings prilzSettings();

// A new, unopened form prilz.
TaxForm* newPrilzForm(QWidget* parent = nullptr);

// Puts prilz into the shell's form registry, so oApp.DoForm("prilz") opens it.
void registerPrilzForm();

}  // namespace veld::ui::forms
