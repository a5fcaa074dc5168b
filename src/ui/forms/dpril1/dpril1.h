#pragma once
// Attachment no. 1 of the personal return "Daň z příjmu fyzických osob -
// příloha č.1" (form dpril1): the tax-form frame with the attachment's
// tables (core/dpril1) and these settings.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings dpril1Settings();

// A new, unopened form dpril1.
TaxForm* newDpril1Form(QWidget* parent = nullptr);

// Puts dpril1 into the shell's form registry, so oApp.DoForm("dpril1") opens it.
void registerDpril1Form();

}  // namespace veld::ui::forms
