#pragma once
// INI settings files read and written the way the Windows profile functions
// (GetPrivateProfileString, WritePrivateProfileString) do it, so that files
// shared with the Windows programs look the same after either has written.
//
// The file is windows-1250 text. Sections and keys are found without regard
// to case, the first section of a name wins, and blanks around names and
// values do not count. Writing changes only the line of the key: comments,
// blank lines and all other lines keep their bytes, and the file keeps its
// line endings (CR LF for a new file). A write replaces the file through a
// temporary file, so a crash leaves the old or the new file, never half.

#include <QString>
#include <QStringView>
#include <optional>

namespace veld::core {

// The value of key in section, or defaultValue (without its trailing blanks)
// when the file, the section or the key is missing. A value in matching double
// or single quotes loses them. Like the Windows buffer of maxLength characters,
// which ends with a terminating zero, at most maxLength - 1 characters are
// returned: a maxLength of 20 reads 19 characters; 0 or less reads nothing.
QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int maxLength, const QString& iniPath);

// The value read as a whole number from its leading sign and digits ("12px"
// gives 12, "abc" 0), or defaultValue when the key is missing or its value empty.
int getPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& iniPath);

// Writes key=value into section, creating the file and the section when
// missing: a new section goes at the end of the file, a new key after the last
// non-blank line of its section. A null value (QString()) deletes the key, as
// the Windows NULL does; an empty one writes "key=". False when the file cannot
// be read or written, or a name or value would break the file's lines (line
// breaks anywhere, '=' in the key, ']' in the section, empty names).
bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& iniPath);
// Removes the key's line; true also when there was no such key (or file).
bool deleteProfileKey(const QString& section, const QString& key, const QString& iniPath);
// Removes the section's header and every line up to the next section.
bool deleteProfileSection(const QString& section, const QString& iniPath);

// The settings file of window positions: ORVESTA.INI in iniFolder, or in the
// current folder when iniFolder is empty.
QString orvestaIniPath(const QString& iniFolder);

// A window's remembered place, section [WindowPositions], one key per window
// name; the value is "top,left,width,height", e.g. "120,45,800,600".
struct WindowPosition {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

inline constexpr int windowPositionReadLength = 20;  // 19 characters of the value are read

// The value split at its first three commas; each piece is read from its
// leading blanks, minus sign and digits (no digits read 0). Empty text, or
// fewer than three commas, gives nothing: the window stays where it was designed.
std::optional<WindowPosition> parseWindowPosition(QStringView value);
// Plain digits joined by commas; a negative number is written as 0.
QString formatWindowPosition(const WindowPosition& position);

// Only the first 19 characters of the stored value count: "10000,10000,10000,10000"
// reads as height 1.
std::optional<WindowPosition> readWindowPosition(const QString& iniPath, const QString& key);
bool writeWindowPosition(const QString& iniPath, const QString& key, const WindowPosition& position);

}  // namespace veld::core
