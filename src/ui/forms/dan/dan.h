#pragma once
// The personal income tax return "Daň z příjmu fyzických osob" (form dan):
// the tax-form frame with the return's tables, pages and line rules.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings danSettings();

// A new, unopened form dan.
TaxForm* newDanForm(QWidget* parent = nullptr);

// Puts dan into the shell's form registry, so oApp.DoForm("dan") opens it.
void registerDanForm();

}  // namespace veld::ui::forms
