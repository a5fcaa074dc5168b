#include "worktable.h"

#include "dbf/error.h"

#include <QTemporaryDir>

namespace veld::core {

QString newWorkTablePath(const QString& name)
{
    static QTemporaryDir folder;
    static int count = 0;
    if (!folder.isValid())
        throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Pracovní tabulku %1 nelze vytvořit.").arg(name));
    return folder.filePath(QStringLiteral("%1_%2.DBF").arg(name).arg(++count));
}

}  // namespace veld::core
