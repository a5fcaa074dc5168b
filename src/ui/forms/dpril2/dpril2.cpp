#include "dpril2.h"

#include "core/dpril2/lines.h"
#include "dbf/error.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

namespace {

// A leave action no line method answers to.
[[noreturn]] void unknownLine(const QString& action)
{
    throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Neznámá metoda řádku „%1“.").arg(action));
}

// "d207", "d210", "d213", or "d_3_4:<row>" for a section 10 row.
core::dan::Messages runAttachmentLine(const QString& action, core::RecordAccess& pril2)
{
    if (action == QLatin1String("d207"))
        core::dpril2::d207(pril2);
    else if (action == QLatin1String("d210"))
        core::dpril2::d210(pril2);
    else if (action == QLatin1String("d213"))
        core::dpril2::d213(pril2);
    else if (action.startsWith(QLatin1String("d_3_4:"))) {
        bool ok = false;
        const int row = action.mid(6).toInt(&ok);
        if (!ok || row < 1 || row > 4)
            unknownLine(action);
        core::dpril2::d_3_4(pril2, row);
    } else {
        unknownLine(action);
    }
    return {};
}

}  // namespace

TaxFormSettings dpril2Settings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("DPRIL2");
    s.caption = QStringLiteral("Daň z příjmu fyzických osob - příloha č.2");
    s.formTables = {QStringLiteral("17D_PRIL5"), QStringLiteral("17DAN"), QStringLiteral("17D_PRIL1"),
                    QStringLiteral("17D_PRIL2")};
    s.instructionTable = QStringLiteral("POUC_D2");
    s.printCode = QStringLiteral("DPRIL2");
    s.pages = core::dpril2::pages();
    s.boxes = core::dpril2::boxes();
    s.leave = [](const QString& action, core::RecordAccess& r, const QString&) { return runAttachmentLine(action, r); };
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
