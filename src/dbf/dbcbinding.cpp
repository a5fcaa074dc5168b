#include "dbcbinding.h"

#include "container.h"
#include "error.h"
#include "tableset.h"

#include <QStringList>
#include <map>

namespace veld::dbf {

QString dataFolderContainer(const QString& programFolder, const QString& dataDir, const QString& aplikace)
{
    return programFolder + QLatin1Char('/') + dataDir.trimmed() + QLatin1Char('/') + aplikace.trimmed() +
           QStringLiteral(".dbc");
}

void SetDBCbyPeriod(std::vector<FormTable>& tables, const QString& containerPath)
{
    if (containerPath.isEmpty())
        return;
    for (FormTable& t : tables)
        if (!t.database.isEmpty())
            t.database = containerPath;
}

void openFormTables(TableSet& set, const std::vector<FormTable>& tables, const OpenOptions& options)
{
    std::map<QString, std::unique_ptr<Container>> containers;  // each opened once per call
    const QString selectedBefore = set.selectedAlias();
    QStringList opened;
    try {
        for (const FormTable& t : tables) {
            QString path = t.table;
            if (!t.database.isEmpty()) {
                std::unique_ptr<Container>& c = containers[t.database];
                if (!c)
                    c = Container::open(t.database, Container::NoUpdate);
                const std::optional<ContainerTable> entry = c->table(t.table);
                if (!entry)
                    throw Error(ErrorKind::NoSuchTable,
                                QStringLiteral("Databáze %1 nemá tabulku %2.").arg(c->path(), t.table));
                if (entry->path.isEmpty())
                    throw Error(ErrorKind::NoSuchTable, QStringLiteral("Tabulka %1 databáze %2 chybí (soubor %3).")
                                                            .arg(t.table, c->path(), entry->storedPath));
                path = entry->path;
            }
            set.use(path, t.alias, options);
            opened << t.alias;
        }
    } catch (...) {
        for (const QString& alias : opened)
            set.close(alias);
        if (!selectedBefore.isEmpty())
            set.select(selectedBefore);
        throw;
    }
}

}  // namespace veld::dbf
