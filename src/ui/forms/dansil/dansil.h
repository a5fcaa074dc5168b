#pragma once
// The road tax return "Silniční daň" (form dansil): the tax-form frame with
// five pages, the vehicles page showing one sheet of three vehicles at a
// time with its plate pickers over the vehicle register XAUTO, the rate
// tables of reportd17, the filing file DSLDP1 and the calculator sheet.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

inline constexpr char CalculatorSheet[] = "KalkulackaDSL.xls";

TaxFormSettings dansilSettings();

// A new, unopened form dansil.
TaxForm* newDansilForm(QWidget* parent = nullptr);

// Puts dansil into the shell's form registry, so oApp.DoForm("dansil") opens it.
void registerDansilForm();

}  // namespace veld::ui::forms
