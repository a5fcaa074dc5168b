#include "veld2017.h"

#include "layouts.h"

#include "dbf/container.h"
#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/table.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace veld::core::schema {

namespace {

std::unique_ptr<dbf::Table> makeTable(dbf::Container& dbc, const char* name)
{
    const TableLayout& layout = tableLayout(QString::fromLatin1(name));
    return dbc.addTable(layout.name, layout.fields);
}

struct Procedure {
    const char* name;
    MakeTableProc proc;
};

// In the order the tables are created.
const Procedure Procedures[] = {
    {"MakeTable_17D_PRIL1", MakeTable_17D_PRIL1}, {"MakeTable_17D_PRIL2", MakeTable_17D_PRIL2},
    {"MakeTable_17D_PRIL5", MakeTable_17D_PRIL5}, {"MakeTable_17DANPU", MakeTable_17DANPU},
    {"MakeTable_17DANPUK", MakeTable_17DANPUK},   {"MakeTable_17DANS", MakeTable_17DANS},
    {"MakeTable_17DANSOC", MakeTable_17DANSOC},   {"MakeTable_17DANZ", MakeTable_17DANZ},
    {"MakeTable_17DANZAM", MakeTable_17DANZAM},   {"MakeTable_17DANZDR", MakeTable_17DANZDR},
    {"MakeTable_17PRILZ", MakeTable_17PRILZ},     {"MakeTable_17SILDAN", MakeTable_17SILDAN},
    {"MakeTable_17DAN", MakeTable_17DAN},
};

// The files that belong to a table: the table, its memo and its index.
const char* const TableSuffixes[] = {".DBF", ".FPT", ".CDX"};

}  // namespace

std::unique_ptr<dbf::Table> MakeTable_17D_PRIL1(dbf::Container& dbc) { return makeTable(dbc, "17D_PRIL1"); }
std::unique_ptr<dbf::Table> MakeTable_17D_PRIL2(dbf::Container& dbc) { return makeTable(dbc, "17D_PRIL2"); }
std::unique_ptr<dbf::Table> MakeTable_17D_PRIL5(dbf::Container& dbc) { return makeTable(dbc, "17D_PRIL5"); }
std::unique_ptr<dbf::Table> MakeTable_17DANPU(dbf::Container& dbc) { return makeTable(dbc, "17DANPU"); }
std::unique_ptr<dbf::Table> MakeTable_17DANPUK(dbf::Container& dbc) { return makeTable(dbc, "17DANPUK"); }
std::unique_ptr<dbf::Table> MakeTable_17DANS(dbf::Container& dbc) { return makeTable(dbc, "17DANS"); }
std::unique_ptr<dbf::Table> MakeTable_17DANSOC(dbf::Container& dbc) { return makeTable(dbc, "17DANSOC"); }
std::unique_ptr<dbf::Table> MakeTable_17DANZ(dbf::Container& dbc) { return makeTable(dbc, "17DANZ"); }
std::unique_ptr<dbf::Table> MakeTable_17DANZAM(dbf::Container& dbc) { return makeTable(dbc, "17DANZAM"); }
std::unique_ptr<dbf::Table> MakeTable_17DANZDR(dbf::Container& dbc) { return makeTable(dbc, "17DANZDR"); }
std::unique_ptr<dbf::Table> MakeTable_17PRILZ(dbf::Container& dbc) { return makeTable(dbc, "17PRILZ"); }
std::unique_ptr<dbf::Table> MakeTable_17SILDAN(dbf::Container& dbc) { return makeTable(dbc, "17SILDAN"); }
std::unique_ptr<dbf::Table> MakeTable_17DAN(dbf::Container& dbc) { return makeTable(dbc, "17DAN"); }

MakeTableProc makeTableProc(QStringView procedureName)
{
    for (const Procedure& p : Procedures)
        if (procedureName.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return p.proc;
    return nullptr;
}

QString movedAsideNotice(const QString& backupFolderName)
{
    return QStringLiteral("Původní tabulky byly přesunuty do složky %1.").arg(backupFolderName);
}

QString moveAsideOrphanTables(const QString& folder)
{
    if (!dbf::findFileNoCase(folder, ContainerName + QStringLiteral(".DBC")).isEmpty())
        return {};
    QStringList names;
    for (const TableLayout& t : tableLayouts())
        for (const char* suffix : TableSuffixes)
            names << t.name + QLatin1String(suffix);
    const QDir dir(folder);
    QStringList files;  // every spelling, so that none is replaced later
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (names.contains(entry, Qt::CaseInsensitive))
            files << entry;
    if (files.isEmpty())
        return {};

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = QStringLiteral("ZALOHA_") + stamp;
    for (int n = 2; dir.exists(name); ++n)  // a second run within the same second
        name = QStringLiteral("ZALOHA_%1_%2").arg(stamp).arg(n);
    if (!dir.mkdir(name))
        throw dbf::Error(dbf::ErrorKind::Io,
                         QStringLiteral("%1: složku %2 pro původní tabulky nelze vytvořit.").arg(folder, name));
    const QDir backup(dir.filePath(name));
    QStringList moved;
    for (const QString& file : files) {
        if (QFile::rename(dir.filePath(file), backup.filePath(file))) {
            moved << file;
            continue;
        }
        // All or nothing: the tables go back where they were.
        for (const QString& back : moved)
            QFile::rename(backup.filePath(back), dir.filePath(back));
        dir.rmdir(name);
        throw dbf::Error(dbf::ErrorKind::Io,
                         QStringLiteral("Soubor %1 nelze přesunout do složky %2; původní tabulky zůstaly na místě.")
                             .arg(dir.filePath(file), backup.path()));
    }
    return name;
}

void VELD2017(const QString& folder, StatusCallback displayStatus)
{
    const auto status = [&](const QString& message) {
        if (displayStatus)
            displayStatus(message);
    };
    status(QStringLiteral("Creating database..."));
    const QString moved = moveAsideOrphanTables(folder);
    if (!moved.isEmpty())
        status(movedAsideNotice(moved));

    std::unique_ptr<dbf::Container> dbc =
        dbf::Container::create(QDir(folder).filePath(ContainerName + QStringLiteral(".DBC")));
    for (const Procedure& p : Procedures) {
        const QString table = QString::fromLatin1(p.name).mid(int(sizeof("MakeTable_")) - 1);
        status(QStringLiteral("Creating table %1...").arg(table));
        p.proc(*dbc);
    }
    status(QStringLiteral("Finished."));
}

}  // namespace veld::core::schema
