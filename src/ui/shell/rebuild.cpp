#include "rebuild.h"

#include "core/schema/veld2017.h"
#include "dbf/pathcase.h"
#include "ui/msgbox.h"
#include "ui/notice.h"

namespace veld::ui::shell {

bool hasContainer(const QString& dataFolder)
{
    return !dbf::findFileNoCase(dataFolder, core::schema::ContainerName + QStringLiteral(".DBC")).isEmpty();
}

void rebuild(const QString& dataFolder)
{
    showStatus(UpdateNotice);
    try {
        if (!hasContainer(dataFolder)) {
            // Form tables left without their container are kept, and the user told where.
            const QString aside = core::schema::moveAsideOrphanTables(dataFolder);
            if (!aside.isEmpty())
                MsgBoxOK(core::schema::movedAsideNotice(aside), QStringLiteral("AKTUALIZACE TABULEK"));
            core::schema::VELD2017(dataFolder, [](const QString& text) { showStatus(text); });
        } else {
            // A data store of an earlier version gets the fields it lacks, its records kept.
            core::schema::completeTables(dataFolder);
        }
    } catch (...) {
        // Ignored by design: start-up goes on and the container opening reports what is missing.
    }
    CINK();
    clearStatus();
}

}  // namespace veld::ui::shell
