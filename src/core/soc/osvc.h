#pragma once
// The social-security administration's file of the social-insurance overview
// (root OSVC): the stored values of the year's 17DANSOC record as they are,
// nothing recomputed, locked or not.

#include "core/recordaccess.h"

#include <QByteArray>
#include <QString>

namespace veld::core::soc {

inline constexpr char OsvcFileName[] = "OSVC2017.xml";
// The administration's namespace of the 2017 overview; an installation may set another.
inline constexpr char OsvcNamespace[] = "http://schemas.cssz.cz/OSVC2017";

// The whole file, byte for byte: windows-1250, one element per line, CR LF.
QByteArray osvcBytes(const RecordAccess& soc, const QString& ns = QString::fromLatin1(OsvcNamespace));

// Writes the file under a temporary name and renames it when complete;
// Error(Io) names the file when it cannot be written.
void writeOsvc(const RecordAccess& soc, const QString& path,
               const QString& ns = QString::fromLatin1(OsvcNamespace));

}  // namespace veld::core::soc
