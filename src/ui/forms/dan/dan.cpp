#include "dan.h"

#include "core/dan/form.h"
#include "dpfdp5filing.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings danSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("DAN");
    s.caption = QStringLiteral("Daň z příjmu fyzických osob");
    s.formTables = {QStringLiteral("17D_PRIL1"), QStringLiteral("17D_PRIL2"), QStringLiteral("17D_PRIL5"),
                    QStringLiteral("17DAN")};
    s.sideTables = {
        {QStringLiteral("JVYKAZ"), QStringLiteral("VYKAZ"), true},
        {QStringLiteral("JKODY"), QStringLiteral("KOD"), true},
        {QStringLiteral("DENIK"), QString(), true},
        {QStringLiteral("HIMT"), QString()},
        {QStringLiteral("HIMD"), QStringLiteral("DOKLAD")},
        {QStringLiteral("ZAVAZT"), QStringLiteral("DOKLAD")},
        {QStringLiteral("ZAVAZD"), QStringLiteral("DOKLAD")},
        {QStringLiteral("ZAVAZU"), QStringLiteral("DOKLAD")},
        {QStringLiteral("POHLEDT"), QStringLiteral("DOKLAD")},
        {QStringLiteral("POHLEDD"), QStringLiteral("DOKLAD")},
        {QStringLiteral("POHLEDU"), QStringLiteral("DOKLAD")},
        {QStringLiteral("SYS"), QString()},
        {QStringLiteral("BUC"), QStringLiteral("UCET")},
    };
    s.instructionTable = QStringLiteral("POUCENI");
    s.printCode = QStringLiteral("DANFYZ");
    s.filing = true;
    s.writeFiling = writeDpfdp5;
    s.form = &core::dan::form();
    return s;
}

TaxForm* newDanForm(QWidget* parent)
{
    return new TaxForm(danSettings(), parent);
}

void registerDanForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("dan"), [] { return newDanForm(); });
}

}  // namespace veld::ui::forms
