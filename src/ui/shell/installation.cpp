#include "installation.h"

#include "core/profile.h"
#include "dbf/pathcase.h"

#include <QDir>

namespace veld::ui::shell {

namespace {

const QString Section = QStringLiteral("Defaults");

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString password(const QString& iniPath, const QString& key)
{
    return withoutTrailingBlanks(core::getPrivateProfileString(Section, key, {}, PasswordLength + 1, iniPath));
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

bool passwordMatches(const QString& typed, const QString& password)
{
    return !password.isEmpty() && withoutTrailingBlanks(typed) == password;
}

}  // namespace veld::ui::shell
