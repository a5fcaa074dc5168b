#include "maintenance.h"

#include "cdx.h"
#include "container.h"
#include "sharedfile.h"
#include "table.h"

namespace veld::dbf {

namespace {

std::unique_ptr<Table> openExclusively(const QString& path)
{
    OpenOptions options;
    options.mode = OpenMode::Exclusive;
    // Neither check nor pack decodes text for anyone to read.
    options.askCodePage = [](const QString&) { return std::optional<int>(1250); };
    return Table::open(path, options);
}

enum class Action { Reindex, Pack };

void runOverContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks,
                      Action action)
{
    for (const ContainerTable& entry : container.tables()) {
        const QString name = entry.name.trimmed();
        if (name.isEmpty())
            continue;
        // A missing file has no index beside it either, unless its index outlived it.
        const QString tablePath = entry.path.isEmpty()
                                      ? container.folder() + QLatin1Char('/') + name + QStringLiteral(".dbf")
                                      : entry.path;
        if (action == Action::Reindex && structuralCdxPath(tablePath).isEmpty())
            continue;
        try {
            if (entry.path.isEmpty())
                throw Error(ErrorKind::NoSuchTable, QStringLiteral("Tabulka %1 databáze %2 chybí (soubor %3).")
                                                        .arg(name, container.path(), tablePath));
            if (!canOpenExclusively(entry.path)) {
                skipped << entry.name;
            } else {
                if (hooks.starting)
                    hooks.starting(entry.name);
                if (action == Action::Reindex)
                    reindexTable(entry.path);
                else
                    packTable(entry.path);
            }
        } catch (const Error& e) {
            if (!hooks.failed)
                throw;
            hooks.failed(entry.name, e);
        }
        if (hooks.stopRequested && hooks.stopRequested())
            break;
    }
}

}  // namespace

bool canOpenExclusively(const QString& path)
{
    try {
        // Joins this process's handle when it already has the file exclusively.
        SharedFile::open(path, SharedFile::Access::ReadWrite, true);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void reindexTable(const QString& path)
{
    const std::unique_ptr<Table> t = openExclusively(path);
    const quint32 count = t->recordCount();
    for (quint32 r = 1; r <= count; ++r) {
        try {
            for (int f = 0; f < t->fieldCount(); ++f)
                t->value(r, f);  // memo values too: every link is followed
        } catch (const Error& e) {
            // The memo file's own message does not say whose value it is.
            throw Error(e.kind(), QStringLiteral("Tabulka %1, záznam %2: %3").arg(path).arg(r).arg(e.message()));
        }
    }
    if (const QString cdx = structuralCdxPath(path); !cdx.isEmpty())
        readCdxTags(cdx, t->codePage());
}

void packTable(const QString& path) { openExclusively(path)->pack(); }

void reindexContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks)
{
    runOverContainer(container, skipped, hooks, Action::Reindex);
}

void packContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks)
{
    runOverContainer(container, skipped, hooks, Action::Pack);
}

}  // namespace veld::dbf
