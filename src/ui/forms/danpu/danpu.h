#pragma once
// The legal-person income tax return "Daň z příjmu právnických osob" (form
// danpu): the tax-form frame over the return's two per-year tables, line 10
// from the account turnovers when the accounting application started the
// program; printed only, with no filing file.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings danpuSettings();

// A new, unopened form danpu.
TaxForm* newDanpuForm(QWidget* parent = nullptr);

// Puts danpu into the shell's form registry, so oApp.DoForm("danpu") opens it.
void registerDanpuForm();

}  // namespace veld::ui::forms
