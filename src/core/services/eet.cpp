/*
 * Decides whether sale registration is switched on and, if it is, tells the user that it cannot be
 * done here. V_EET takes the settings path from eetSettingsPath, opens that table read-only and
 * looks at one logical field of the first record. Each path returns an empty code, and the
 * document number plays no part.
 */
#include "core/services/eet.h"

#include "core/services/procedures.h"
#include "dbf/tableset.h"

#include <QFileInfo>

namespace veld::core {

QString eetSettingsPath(LibraryContext& context, const QString& pathEet)
{
    QString folder = pathEet.trimmed();
    if (folder.isEmpty() && context.tables.isUsed(u"SYS")) {
        const dbf::Value v = context.tables.cursor(u"SYS").value(u"PATHEET");
        if (v.type() == dbf::ValueType::Text)
            folder = v.text().trimmed();
    }
    // The file name follows the folder directly, as the settings spell it.
    return folder + QStringLiteral("SYSEET.DBF");
}

QString eetUnavailableText()
{
    return QStringLiteral("Evidence tržeb potřebuje komponentu JADU.EET systému Windows, která v tomto systému není. "
                          "Tržba nebyla odeslána a FIK nebyl získán.");
}

QString V_EET(LibraryContext& context, const dbf::Value& documentNumber, const QString& pathEet)
{
    Q_UNUSED(documentNumber);
    const QString path = eetSettingsPath(context, pathEet);
    if (!QFileInfo::exists(path)) {
        context.prompts.status(QStringLiteral("Není nastavena lokální konfigurace EET, nelze získat FIK kód..."), false);
        return {};
    }
    dbf::OpenOptions readOnly;
    readOnly.mode = dbf::OpenMode::ReadOnly;
    auto settings = dbf::Table::open(path, readOnly);
    const int eet = settings->fieldIndex(u"eet");
    // The tests run left to right: a negative field index or a table without records ends the
    // chain before value(1, eet) is read, and a field of another type counts as off.
    const bool on = eet >= 0 && settings->recordCount() > 0 && settings->value(1, eet).type() == dbf::ValueType::Logical &&
                    settings->value(1, eet).logical();
    if (!on)
        return {};
    context.prompts.ok(eetUnavailableText(), QStringLiteral("EET"));
    return {};
}

}  // namespace veld::core
