#pragma once
// The data package for the health insurer's PDF form: the stored values of
// the year's 17DANZDR record as an XDP file that the PDF reader merges into
// "VZP.PDF" beside it. Nothing is recomputed; a locked record is written alike.

#include "core/recordaccess.h"

#include <QByteArray>
#include <QString>

namespace veld::core::zdr {

inline constexpr char PackageFileName[] = "vzp.xdp";
inline constexpr char InsurerForm[] = "VZP.PDF";

// The whole package, byte for byte: windows-1250, CR LF.
QByteArray packageBytes(const RecordAccess& zdr);

// Writes vzp.xdp into `folder` under a temporary name and renames it when
// complete, and returns its path. When that folder cannot take it and a
// fallback folder is given, the package goes there instead (the caller tells
// the user where). Error(Io) when neither can.
QString writePackage(const RecordAccess& zdr, const QString& folder, const QString& fallbackFolder = {});

}  // namespace veld::core::zdr
