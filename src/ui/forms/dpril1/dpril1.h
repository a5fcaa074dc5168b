#pragma once
// Attachment no. 1 of the personal return "Daň z příjmu fyzických osob -
// příloha č.1" (form dpril1): the tax-form frame with the attachment's six
// pages, the journal totals of page 1a, the balances of page 2a and the line
// rules of lines 104, 113 and the activity totals.

#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

class Dpril1Form : public TaxForm {
public:
    explicit Dpril1Form(QWidget* parent = nullptr);
    // The frame's, then the months box's check.
    void dataPath() override;

private:
    static TaxFormSettings settingsFor(Dpril1Form* form);
    void fill(int page, core::RecordAccess& pril1);
};

TaxFormSettings dpril1Settings();

// A new, unopened form dpril1.
TaxForm* newDpril1Form(QWidget* parent = nullptr);

// Puts dpril1 into the shell's form registry, so oApp.DoForm("dpril1") opens it.
void registerDpril1Form();

}  // namespace veld::ui::forms
