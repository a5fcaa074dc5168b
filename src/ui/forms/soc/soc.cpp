#include "soc.h"

#include "core/recordaccess.h"
#include "core/soc/form.h"
#include "core/soc/osvc.h"
#include "ui/filing/savexml.h"
#include "ui/shell/formregistry.h"

namespace veld::ui::forms {

namespace {

const char DefaultPortal[] = "https://eportal.cssz.cz/web/portal/tiskopisy";

void writeOsvcFile(TaxForm& form)
{
    const QString ns = osvcNamespace();
    saveXmlFileOfForm(&form, QString::fromLatin1(core::soc::OsvcFileName), [&form, &ns](const QString& path) {
        const core::TableSetRecord record(form.tables(), form.mainAlias());
        core::soc::writeOsvc(record, path, ns);
    });
}

}  // namespace

QString socPortalAddress()
{
    return portalAddress(QStringLiteral("EPORTAL"), QString::fromLatin1(DefaultPortal));
}

QString osvcNamespace()
{
    // The same reading as the portals', from its own section.
    const QString value = portalSetting(QStringLiteral("CSSZ"), QStringLiteral("OSVC"),
                                        QString::fromLatin1(core::soc::OsvcNamespace));
    return value.trimmed().isEmpty() ? QString::fromLatin1(core::soc::OsvcNamespace) : value.trimmed();
}

TaxFormSettings socSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("SOC");
    s.caption = QStringLiteral("Sociální pojištění podnikatele");
    s.formTables = {QStringLiteral("17DANSOC")};
    s.sideTables = {
        {QStringLiteral("JVYKAZ"), QStringLiteral("VYKAZ"), true},
        {QStringLiteral("JKODY"), QStringLiteral("KOD"), true},
        {QStringLiteral("DENIK"), QString(), true},
        {QStringLiteral("SYS"), QString()},
    };
    s.instructionTable = QStringLiteral("POUCSOC");
    s.printCode = QStringLiteral("DANSOC");
    s.form = &core::soc::form();
    s.onInsert = {{QStringLiteral("TYP"), dbf::Value(1)}};
    s.tools = {
        {QStringLiteral("Mainbutton1"), QStringLiteral("ePortál"),
         QStringLiteral("Spuštění stránek ePortálu pro načtení tiskopisu ..."), QString(), QString(),
         [](TaxForm&) { openPortal(socPortalAddress(), QStringLiteral("ePortál")); }},
        {QStringLiteral("btnXML"), QStringLiteral("      XML"), QStringLiteral("Vytvoření souboru pro e-podání ČSSZ..."),
         QStringLiteral("xml.bmp"), QStringLiteral("imgXML"), writeOsvcFile},
    };
    return s;
}

TaxForm* newSocForm(QWidget* parent)
{
    return new TaxForm(socSettings(), parent);
}

void registerSocForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("soc"), [] { return newSocForm(); });
}

}  // namespace veld::ui::forms
