#include "opentable.h"

#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "framework/appcontext.h"

#include <QDir>
#include <QFileInfo>

namespace veld::ui {

bool OpenTable(dbf::TableSet& set, const QString& table, const QString& order, const QString& folder)
{
    Application* app = Application::instance();
    if (!app)
        return false;
    const QString from = folder.isEmpty() ? app->dataPath() : folder;
    QString base = table.trimmed();
    if (base.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        base.chop(4);
    const QString file = dbf::findFileNoCase(from, base + QStringLiteral(".dbf"));
    if (file.isEmpty())
        throw dbf::Error(dbf::ErrorKind::NoSuchTable,
                         QStringLiteral("Soubor %1 neexistuje.").arg(QDir(from).filePath(base + QStringLiteral(".DBF"))));
    dbf::OpenOptions options;
    options.mode = dbf::OpenMode::Shared;
    set.use(file, base, options);
    set.select(base);
    if (!order.trimmed().isEmpty())
        set.setOrder(base, order.trimmed());
    return true;
}

}  // namespace veld::ui
