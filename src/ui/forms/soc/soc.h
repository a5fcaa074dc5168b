#pragma once
// The social-insurance overview "Sociální pojištění podnikatele" (form soc):
// the tax-form frame with seven pages, pages 3 and 4 the alternatives of
// line 18's activity, the social-security administration's file OSVC and
// its e-portal.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

// The e-portal's page of forms: [Portaly] EPORTAL of ORVESTA.INI, or the
// administration's address.
QString socPortalAddress();
// The namespace of the OSVC file: [CSSZ] OSVC of ORVESTA.INI, or the
// administration's 2017 value.
QString osvcNamespace();

TaxFormSettings socSettings();

// A new, unopened form soc.
TaxForm* newSocForm(QWidget* parent = nullptr);

// Puts soc into the shell's form registry, so oApp.DoForm("soc") opens it.
void registerSocForm();

}  // namespace veld::ui::forms
