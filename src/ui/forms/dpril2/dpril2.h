#pragma once
// Attachment no. 2 of the personal return "Daň z příjmu fyzických osob -
// příloha č.2" (form dpril2): the tax-form frame with the rental income of
// page 1a and the other income of page 1b; no page fills anything.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings dpril2Settings();

// A new, unopened form dpril2.
TaxForm* newDpril2Form(QWidget* parent = nullptr);

// Puts dpril2 into the shell's form registry, so oApp.DoForm("dpril2") opens it.
void registerDpril2Form();

}  // namespace veld::ui::forms
