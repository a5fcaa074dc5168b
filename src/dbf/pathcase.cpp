#include "pathcase.h"

#include <QDir>
#include <QFileInfo>

namespace veld::dbf {

QString findFileNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Sorted by name so that the choice among several spellings is stable.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString resolvePathNoCase(const QString& baseFolder, const QString& storedPath)
{
    QString rel = storedPath.trimmed();
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.isEmpty())
        return {};
    QString current = baseFolder.isEmpty() ? QStringLiteral(".") : baseFolder;
    if (rel.startsWith(QLatin1Char('/'))) {
        current = QStringLiteral("/");
        rel = rel.mid(1);
    }
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = QDir::cleanPath(current + QStringLiteral("/.."));
            continue;
        }
        const QString found = findFileNoCase(current, part);
        if (found.isEmpty())
            return {};
        current = found;
    }
    return QDir::cleanPath(current);
}

QString siblingNoCase(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    const QString ext = info.suffix();
    const bool lower = !ext.isEmpty() && ext == ext.toLower() && ext != ext.toUpper();
    const QString wanted = info.completeBaseName() + (lower ? suffix.toLower() : suffix.toUpper());
    const QString found = findFileNoCase(info.path(), wanted);
    return found.isEmpty() ? QDir(info.path()).filePath(wanted) : found;
}

}  // namespace veld::dbf
