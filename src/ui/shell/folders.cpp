#include "folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <unistd.h>

namespace veld::ui::shell {

namespace {

bool beginsWithAny(const QString& name, std::initializer_list<const char*> prefixes)
{
    const QString upper = name.toUpper();
    for (const char* p : prefixes)
        if (upper.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Folders of the program folder in name order, as named on disk.
QStringList plainFolders(const QString& programFolder)
{
    const QDir dir(programFolder);
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                             QDir::Name | QDir::IgnoreCase))
        if (!name.startsWith(QLatin1Char('.')) && isPlainFolder(dir.filePath(name)))
            names << name;
    return names;
}

}  // namespace

bool isPlainFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir() || info.fileName().startsWith(QLatin1Char('.')))
        return false;
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool offeredAsDataFolder(const QString& name)
{
    return !name.startsWith(QLatin1Char('.'))
        && !beginsWithAny(name, {"ZDROJS", "REPORTS", "BANKA", "SETUP", "BACKUP", "TELPOSTA", "REPORTD"});
}

bool receivesUpdateFlag(const QString& name)
{
    return !name.startsWith(QLatin1Char('.'))
        && !beginsWithAny(name, {"ZDROJS", "REPORTS", "BANKA", "SETUP", "BACKUP"});
}

QStringList listDataFolders(const QString& programFolder)
{
    QStringList list;
    QSet<QString> seen;
    for (const QString& name : plainFolders(programFolder)) {
        const QString upper = name.toUpper();
        // Two spellings of one name would be one folder on the original system.
        if (!offeredAsDataFolder(upper) || upper.size() > DataDirNameLength || seen.contains(upper))
            continue;
        seen.insert(upper);
        list << upper;
    }
    return list;
}

QStringList updateFlagFolders(const QString& programFolder)
{
    QStringList list;
    for (const QString& name : plainFolders(programFolder))
        if (receivesUpdateFlag(name))
            list << name;
    return list;
}

}  // namespace veld::ui::shell
