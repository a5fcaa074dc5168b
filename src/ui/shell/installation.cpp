#include "installation.h"

#include "core/profile.h"
#include "dbf/pathcase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStringList>

namespace veld::ui::shell {

namespace {

const QString Section = QStringLiteral("Defaults");

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

const QString HashPrefix = QStringLiteral("sha256:");

QString password(const QString& iniPath, const QString& key)
{
    const QString value = withoutTrailingBlanks(core::getPrivateProfileString(Section, key, {}, 256, iniPath));
    return value.startsWith(HashPrefix) ? value : value.left(PasswordLength);
}

}  // namespace

QString programIniPath(const QString& programFolder, const QString& programName)
{
    const QString name = programName.toUpper() + QStringLiteral(".INI");
    const QString found = dbf::findFileNoCase(programFolder, name);
    return found.isEmpty() ? QDir(programFolder).filePath(name) : found;
}

bool showIntroForm(const QString& iniPath)
{
    // A buffer of two characters: the first character of the value.
    return core::getPrivateProfileString(Section, QStringLiteral("ShowIntroForm"), {}, 2, iniPath)
        == QLatin1String("1");
}

QString editorPassword(const QString& iniPath) { return password(iniPath, QStringLiteral("HesloEditace")); }
QString emptyingPassword(const QString& iniPath) { return password(iniPath, QStringLiteral("HesloVyprazdneni")); }

QString hashedPassword(const QString& password, const QString& salt)
{
    const QByteArray digest = QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256);
    return HashPrefix + salt + QLatin1Char(':') + QString::fromLatin1(digest.toHex());
}

bool passwordMatches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return false;
    const QString answer = withoutTrailingBlanks(typed);
    if (!stored.startsWith(HashPrefix))
        return answer == stored;
    const QStringList parts = stored.mid(HashPrefix.size()).split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    return hashedPassword(answer, parts[0]).compare(stored, Qt::CaseInsensitive) == 0;
}

}  // namespace veld::ui::shell
