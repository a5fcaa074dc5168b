#pragma once
// File names written on Windows name their files in any case; on Linux the
// tables, flags and layouts are found without regard to case.

#include <QString>

namespace veld::dbf {

// Full path of the file or folder `name` in `folder` whose name matches
// without regard to case; the exact spelling wins when several match, else
// the first in name order. Empty when none exists.
QString findFileNoCase(const QString& folder, const QString& name);

// Resolves a relative path as a Windows program stores it ("..\DATA\X.DBC",
// '\' or '/' between parts) against `baseFolder`, each part without regard to
// case. An absolute path is taken as it is, part by part. Empty when a part is
// missing.
QString resolvePathNoCase(const QString& baseFolder, const QString& storedPath);

// The path with `suffix` (".FPT") in place of its extension, as an existing
// file of any case when there is one, else spelt in the case of the path's
// own extension.
QString siblingNoCase(const QString& path, const QString& suffix);

}  // namespace veld::dbf
