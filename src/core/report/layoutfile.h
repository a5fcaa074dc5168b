#pragma once
// Reading and writing layout files (R_<NAME>.vlr): UTF-8 text in sections
// "[layout]", then "[detail]" when there is a band of rows, then one "[item]"
// per item, each line "key = value"; lines starting with '#' or ';' are
// comments. reportd17/LAYOUTS.md lists the keys.
//
// Writing keeps every line of the file that the change does not touch: an
// unchanged layout gives the bytes it was read from, and a changed item
// rewrites only its changed lines.

#include "layout.h"

#include <QByteArray>
#include <QString>

namespace veld::core::report {

inline constexpr char LayoutSuffix[] = ".vlr";

// Throws Error(Damaged) naming the layout and the line for a malformed file,
// Error(Syntax) the same way for a field's malformed expression.
Layout parseLayout(const QByteArray& bytes, const QString& name);
// Throws Error(NoSuchTable) when the file is missing, Error(Io) when it
// cannot be read, and what parseLayout throws.
Layout readLayout(const QString& path);

QByteArray writeLayout(const Layout& layout);
// Writes the layout over the file and returns it as read back, so that the
// next save compares with what the file now holds. Throws Error(Io).
Layout saveLayout(const Layout& layout, const QString& path);

// The layout file of a layout name ("R_DAN1") in a folder, found without
// regard to case; empty when there is none.
QString layoutPath(const QString& folder, const QString& name);

}  // namespace veld::core::report
