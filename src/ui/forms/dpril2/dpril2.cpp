#include "dpril2.h"

#include "core/dpril2/form.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings dpril2Settings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("DPRIL2");
    s.caption = QStringLiteral("Daň z příjmu fyzických osob - příloha č.2");
    s.formTables = {QStringLiteral("17D_PRIL5"), QStringLiteral("17DAN"), QStringLiteral("17D_PRIL1"),
                    QStringLiteral("17D_PRIL2")};
    s.instructionTable = QStringLiteral("POUC_D2");
    s.printCode = QStringLiteral("DPRIL2");
    s.form = &core::dpril2::form();
    return s;
}

TaxForm* newDpril2Form(QWidget* parent)
{
    return new TaxForm(dpril2Settings(), parent);
}

void registerDpril2Form()
{
    shell::FormRegistry::instance().add(QStringLiteral("dpril2"), [] { return newDpril2Form(); });
}

}  // namespace veld::ui::forms
