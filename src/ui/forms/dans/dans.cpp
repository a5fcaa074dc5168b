#include "dans.h"

#include "core/dans/dpsvd2.h"
#include "core/dans/form.h"
#include "dbf/tableset.h"
#include "ui/filing/savexml.h"
#include "ui/msgbox.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

TaxFormSettings dansSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("dans");
    s.caption = QStringLiteral("Vyúčtování daní z příjmů vybíraných srážkou");
    s.formTables = {QStringLiteral("17DANS")};
    s.sideTables = {
        {QStringLiteral("PRACT"), QStringLiteral("OSCIS")},
        {QString::fromLatin1(core::dans::PayrollAlias), QStringLiteral("OSCIS")},
        {QStringLiteral("SYS"), QString()},
        {QStringLiteral("MEMTABLE"), QString()},
    };
    s.instructionTable = QStringLiteral("POUCDANS");
    s.printCode = QStringLiteral("DANSRAZ");
    s.filing = true;
    s.writeFiling = writeDpsvd2;
    s.form = &core::dans::form();
    return s;
}

TaxForm* newDansForm(QWidget* parent)
{
    return new TaxForm(dansSettings(), parent);
}

void writeDpsvd2(TaxForm& form)
{
    // What the office would reject is said before a file name is asked for.
    dbf::Cursor& dans = form.tables().cursor(QStringLiteral("_dans"));
    dans.top();
    if (const QString refusal = core::dans::filingRefusal(core::CursorRecord(dans)); !refusal.isEmpty()) {
        MsgBoxOK(refusal, QStringLiteral("DRUH VYÚČTOVÁNÍ"));
        if (auto* close = form.findChild<QWidget*>(QStringLiteral("Mainbtnclose_modal1")))
            close->setFocus(Qt::OtherFocusReason);
        return;
    }
    saveXmlFileOfForm(&form, QString::fromLatin1(core::dans::DefaultFileName),
                      [&form](const QString& path) { core::dans::writeFile(form.tables(), path); });
}

void registerDansForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("dans"), [] { return newDansForm(); });
}

}  // namespace veld::ui::forms
