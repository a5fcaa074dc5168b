#include "zdr.h"

#include "core/recordaccess.h"
#include "core/zdr/form.h"
#include "core/zdr/xdp.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "ui/filing/savexml.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/shell/application.h"
#include "ui/shell/formregistry.h"
#include "ui/utility.h"

#include <QDir>
#include <QFileInfo>

namespace veld::ui::forms {

TaxFormSettings zdrSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("ZDR");
    s.caption = QStringLiteral("Zdravotní pojištění podnikatele");
    s.formTables = {QStringLiteral("17DANZDR")};
    s.sideTables = {
        {QStringLiteral("JVYKAZ"), QStringLiteral("VYKAZ"), true},
        {QStringLiteral("JKODY"), QStringLiteral("KOD"), true},
        {QStringLiteral("DENIK"), QString(), true},
        {QStringLiteral("SYS"), QString()},
    };
    s.instructionTable = QStringLiteral("POUCZDR");
    s.printCode = QStringLiteral("DANZDR");
    s.form = &core::zdr::form();
    s.tools = {{QStringLiteral("btnPdfForm"), QStringLiteral("       PDF formulář"),
                QStringLiteral("Vytvoření pdf souboru s měsíčním přehledem pro odeslání do datové schránky..."),
                QStringLiteral("pdf.bmp"), QStringLiteral("Image1"), [](TaxForm& f) { writeZdrPackage(f); }}};
    return s;
}

TaxForm* newZdrForm(QWidget* parent)
{
    return new TaxForm(zdrSettings(), parent);
}

QString writeZdrPackage(TaxForm& form)
{
    const Application* app = Application::instance();
    const QString programFolder = app ? app->programFolder() : QDir::currentPath();
    const QString folder = QDir(programFolder).filePath(QStringLiteral("reportd17"));
    const QString dataFolder = app ? app->dataPath() : QString();
    const QString wanted = QDir(folder).filePath(QString::fromLatin1(core::zdr::PackageFileName));
    QString path;
    try {
        form.tables().select(form.mainAlias());
        const core::TableSetRecord record(form.tables(), form.mainAlias());
        path = core::zdr::writePackage(record, folder, dataFolder);
    } catch (const dbf::Error& e) {
        MsgBoxOK(cannotCreateText(e), QDir::toNativeSeparators(wanted));
        return {};
    }
    registerWrittenFile(path);
    CINK();
    if (QFileInfo(path).absolutePath() != QFileInfo(wanted).absolutePath())
        MsgBoxOK(QStringLiteral("Do složky %1 nelze zapisovat, soubor byl proto vytvořen v datové složce:\r%2\r"
                                "Formulář pojišťovny %3 musí ležet ve stejné složce jako tento soubor.")
                     .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path),
                          QString::fromLatin1(core::zdr::InsurerForm)),
                 QStringLiteral("PDF FORMULÁŘ"));
    showStatus(QStringLiteral("Soubor byl vytvořen a nyní se otevírá v Adobe Readeru, čekejte..."));
    StartWWW(path);
    return path;
}

void registerZdrForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("zdr"), [] { return newZdrForm(); });
}

}  // namespace veld::ui::forms
