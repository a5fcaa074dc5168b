#include "dpril1.h"

#include "core/dpril1/form.h"
#include "ui/forms/dan/dan.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings dpril1Settings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("DPRIL1");
    s.caption = QStringLiteral("Daň z příjmu fyzických osob - příloha č.1");
    s.formTables = {QStringLiteral("17D_PRIL2"), QStringLiteral("17D_PRIL5"), QStringLiteral("17DAN"),
                    QStringLiteral("17D_PRIL1")};
    // The return opens the same companion tables for this attachment's sake.
    s.sideTables = danSettings().sideTables;
    s.instructionTable = QStringLiteral("POUC_D1");
    s.printCode = QStringLiteral("DPRIL1");
    s.form = &core::dpril1::form();
    return s;
}

TaxForm* newDpril1Form(QWidget* parent)
{
    return new TaxForm(dpril1Settings(), parent);
}

void registerDpril1Form()
{
    shell::FormRegistry::instance().add(QStringLiteral("dpril1"), [] { return newDpril1Form(); });
}

}  // namespace veld::ui::forms
