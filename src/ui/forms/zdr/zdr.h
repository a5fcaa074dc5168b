#pragma once
// The health-insurance overview "Zdravotní pojištění podnikatele" (form zdr):
// the tax-form frame with the person's identity and declarations (page 1),
// the assessment base (page 2), the premium, the balance and the new advance
// (page 3), and "PDF formulář", which writes the insurer's data package and
// hands it to the PDF reader.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

TaxFormSettings zdrSettings();

// A new, unopened form zdr.
TaxForm* newZdrForm(QWidget* parent = nullptr);

// "PDF formulář": vzp.xdp into reportd17 (the data folder when reportd17
// cannot take it, with a message saying where), then the desktop's "open"
// on it. The path written, or empty when nothing could be written.
QString writeZdrPackage(TaxForm& form);

// Puts zdr into the shell's form registry, so oApp.DoForm("zdr") opens it.
void registerZdrForm();

}  // namespace veld::ui::forms
