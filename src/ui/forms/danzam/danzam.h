#pragma once
// Attachment no. 1 to the employment settlement "Přehled o počtu
// zaměstnanců" (form danzam): the employees by place of work; the opening
// fills the payer's DIČ, name, seat and the date.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings danzamSettings();

// A new, unopened form danzam.
TaxForm* newDanzamForm(QWidget* parent = nullptr);

// Puts danzam into the shell's form registry, so oApp.DoForm("danzam") opens it.
void registerDanzamForm();

}  // namespace veld::ui::forms
