#pragma once
// The INI file named after the program (VELD.INI in the program folder, any
// case): the intro switch and the installation's two passwords. The passwords
// live only there; without them editing in the direct file editor and the
// emptying of the tables cannot be unlocked.
//
//   [Defaults]
//   ShowIntroForm=0
//   HesloEditace=...
//   HesloVyprazdneni=...

#include <QString>

namespace veld::ui::shell {

inline const QString ProgramName = QStringLiteral("VELD");
inline constexpr int PasswordLength = 10;

// The program's INI file in the folder: an existing file of that name in any
// case, else the name in capitals.
QString programIniPath(const QString& programFolder, const QString& programName = ProgramName);

// Only the first character of ShowIntroForm counts.
bool showIntroForm(const QString& iniPath);

// The passwords as set, at most ten characters; empty when not set.
QString editorPassword(const QString& iniPath);
QString emptyingPassword(const QString& iniPath);

// The typed answer equals the password, trailing blanks aside; an empty
// password (not set) matches nothing.
bool passwordMatches(const QString& typed, const QString& password);

}  // namespace veld::ui::shell
