#pragma once
// The container check: creates the container VELD2017 and its thirteen empty
// tables in a data folder that lacks VELD2017.DBC. Its errors are ignored: a
// failing step is skipped and the next one runs.

#include <QString>

namespace veld::ui::shell {

inline const QString UpdateNotice = QStringLiteral("Probíhá aktualizace tabulek, čekejte...");

// True when the folder holds VELD2017.DBC (in any case).
bool hasContainer(const QString& dataFolder);

// The notice, the schema program when the container is missing (otherwise
// the fields the tables lack are added), the bell, the notice removed.
void rebuild(const QString& dataFolder);

}  // namespace veld::ui::shell
