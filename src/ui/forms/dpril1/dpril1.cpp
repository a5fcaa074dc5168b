#include "dpril1.h"

#include "core/dpril1/balances.h"
#include "core/dpril1/lines.h"
#include "dbf/error.h"
#include "ui/forms/dan/dan.h"
#include "ui/framework/maintextbox.h"
#include "ui/notice.h"
#include "ui/shell/application.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

namespace {

// A leave action no line method answers to.
[[noreturn]] void unknownLine(const QString& action)
{
    throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Neznámá metoda řádku „%1“.").arg(action));
}

constexpr int TaxYear = shell::ShellApplication::Z_DROK;

bool startedByRovak()
{
    const auto* app = shell::ShellApplication::instance();
    return app && app->Z_ROVAK();
}

core::dan::Messages runAttachmentLine(const QString& action, core::RecordAccess& pril1)
{
    using Line = bool (*)(core::RecordAccess&);
    static const QHash<QString, Line> lines = {
        {QStringLiteral("d104"), core::dpril1::d104},
        {QStringLiteral("d113"), core::dpril1::d113},
        {QStringLiteral("b_prijem"), core::dpril1::b_prijem},
        {QStringLiteral("b_vydej"), core::dpril1::b_vydej},
    };
    const Line line = lines.value(action);
    if (!line)
        unknownLine(action);
    line(pril1);
    return {};
}

}  // namespace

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
    s.pages = core::dpril1::pages();
    s.boxes = core::dpril1::boxes();
    s.leave = [](const QString& action, core::RecordAccess& r, const QString&) { return runAttachmentLine(action, r); };
    return s;
}

TaxFormSettings Dpril1Form::settingsFor(Dpril1Form* form)
{
    TaxFormSettings s = dpril1Settings();
    // The fills read the companion tables of the form's own set.
    s.fill = [form](int page, core::RecordAccess& r, QDate) { form->fill(page, r); };
    return s;
}

Dpril1Form::Dpril1Form(QWidget* parent) : TaxForm(settingsFor(this), parent) {}

void Dpril1Form::fill(int page, core::RecordAccess& pril1)
{
    if (page != 1 && page != 4)
        return;
    if (startedByRovak() || pril1.flag(u"BLOKZ"))
        return;
    struct Notice {
        explicit Notice(const QString& text) { showStatus(text); }
        ~Notice() { clearStatus(); }
    };
    if (page == 1) {
        Notice notice(QStringLiteral("Probíhá výpočet, čekejte..."));
        core::dpril1::tabulka3(tables(), TaxYear, pril1, false);
    } else {
        Notice notice(QStringLiteral("Probíhá výpočet, čekejte ..."));
        core::dpril1::fillBalances(tables(), TaxYear, pril1, false);
    }
}

void Dpril1Form::dataPath()
{
    TaxForm::dataPath();
    // More than twelve months of activity are refused; the focus stays.
    if (auto* months = qobject_cast<MainTextBox*>(control(QStringLiteral("C5")))) {
        months->setValid([months] {
            const dbf::Value v = months->value();
            if (v.type() != dbf::ValueType::Number || v.number() <= dbf::Decimal(12))
                return true;
            CINK();
            showStatus(QStringLiteral("Neplatný vstup"));
            return false;
        });
    }
}

TaxForm* newDpril1Form(QWidget* parent)
{
    return new Dpril1Form(parent);
}

void registerDpril1Form()
{
    shell::FormRegistry::instance().add(QStringLiteral("dpril1"), [] { return newDpril1Form(); });
}

}  // namespace veld::ui::forms
