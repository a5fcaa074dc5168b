#pragma once
// V_EET: registering a sale with the state's sales-registration service. The
// registration runs through an outside Windows component (JADU.EET) that
// cannot exist on this system, so a sale is never registered here: once the
// local settings say registration is on, the user is told so plainly and
// the code stays empty.

#include "dbf/value.h"

#include <QString>

namespace veld::core {

struct LibraryContext;

// The settings table SYSEET.DBF: in `pathEet` when given, else in the folder
// SYS.PATHEET names.
QString eetSettingsPath(LibraryContext& context, const QString& pathEet = {});

// The text shown when registration is switched on.
QString eetUnavailableText();

// Returns the registration code (FIK); here always empty.
QString V_EET(LibraryContext& context, const dbf::Value& documentNumber, const QString& pathEet = {});

}  // namespace veld::core
