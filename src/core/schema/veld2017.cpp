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
#include <algorithm>
#include <optional>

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

// A new folder ZALOHA_<stamp> inside `dir` for files moved out of the way.
QString makeBackupFolder(const QDir& dir)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = QStringLiteral("ZALOHA_") + stamp;
    for (int n = 2; dir.exists(name); ++n)  // a second run within the same second
        name = QStringLiteral("ZALOHA_%1_%2").arg(stamp).arg(n);
    if (!dir.mkdir(name))
        throw dbf::Error(dbf::ErrorKind::Io,
                         QStringLiteral("%1: složku %2 pro původní tabulky nelze vytvořit.").arg(dir.path(), name));
    return name;
}

// Until the return's line 35 (income from abroad) had a field of its own, it
// shared d201a with attachment no. 2's line 201a (rent of immovable things,
// a part of the § 9 income on line 201, d205). A value stays with 201a, whose
// field it is, unless the record shows it cannot be part of line 201 (it is
// above it) while it can be part of line 35 (at most line 31 plus line 32,
// d201 + d202); then it moves to line 35.
void splitLine35(dbf::Table& pril2)
{
    const int rent = pril2.fieldIndex(u"d201a"), abroad = pril2.fieldIndex(u"d35zahr");
    const int income9 = pril2.fieldIndex(u"d205"), income6 = pril2.fieldIndex(u"d201"),
              premium6 = pril2.fieldIndex(u"d202");
    if (rent < 0 || abroad < 0 || income9 < 0 || income6 < 0 || premium6 < 0)
        return;
    const auto number = [&](quint32 r, int f) {
        const dbf::Value v = pril2.value(r, f);
        return v.type() == dbf::ValueType::Number ? v.number() : dbf::Decimal();
    };
    for (quint32 r = 1; r <= pril2.recordCount(); ++r) {
        const dbf::Decimal v = number(r, rent);
        if (v.sign() <= 0 || v <= number(r, income9) || v > number(r, income6) + number(r, premium6))
            continue;
        pril2.setValues(r, {{abroad, dbf::Value(v)}, {rent, dbf::Value(dbf::Decimal())}});
    }
}

struct Completion {
    const char* table;
    const char* addedField;
    void (*run)(dbf::Table&);
};

// What a table needs beyond its new fields when it gains one of these.
const Completion Completions[] = {{"17D_PRIL2", "d35zahr", splitLine35}};

struct Row {
    std::vector<std::pair<QString, dbf::Value>> values;
    bool deleted = false;
};

}  // namespace

QStringList completeTables(const QString& folder)
{
    const QString dbcPath = dbf::findFileNoCase(folder, ContainerName + QStringLiteral(".DBC"));
    if (dbcPath.isEmpty())
        return {};
    std::unique_ptr<dbf::Container> dbc = dbf::Container::open(dbcPath);
    const QDir dir(folder);
    QString backup;
    QStringList completed;
    for (const TableLayout& layout : tableLayouts()) {
        const std::optional<dbf::ContainerTable> entry = dbc->table(layout.name);
        if (!entry || entry->path.isEmpty())
            continue;
        std::vector<Row> rows;
        QStringList lacking;
        // Look first without holding the table alone: at almost every start it
        // lacks nothing, and another instance opening it meanwhile must not be refused.
        try {
            dbf::OpenOptions look;
            look.mode = dbf::OpenMode::ReadOnly;
            const std::unique_ptr<dbf::Table> table = dbc->openTable(layout.name, look);
            if (std::all_of(layout.fields.begin(), layout.fields.end(),
                            [&](const dbf::FieldDef& f) { return table->fieldIndex(f.name) >= 0; }))
                continue;
        } catch (const dbf::Error&) {
            continue;  // unreadable here: the container opening reports it
        }
        {
            std::unique_ptr<dbf::Table> old;
            try {
                dbf::OpenOptions exclusive;
                exclusive.mode = dbf::OpenMode::Exclusive;
                old = dbc->openTable(layout.name, exclusive);
            } catch (const dbf::Error&) {
                continue;  // in use elsewhere: the next start completes it
            }
            for (const dbf::FieldDef& f : layout.fields)
                if (old->fieldIndex(f.name) < 0)
                    lacking << f.name;
            if (lacking.isEmpty())
                continue;
            for (quint32 r = 1; r <= old->recordCount(); ++r) {
                Row row;
                for (int i = 0; i < old->fieldCount(); ++i)
                    row.values.emplace_back(old->field(i).name, old->value(r, i));
                row.deleted = old->isDeleted(r);
                rows.push_back(std::move(row));
            }
        }
        if (backup.isEmpty())
            backup = makeBackupFolder(dir);
        const QFileInfo file(entry->path);
        for (const char* suffix : TableSuffixes) {
            const QString found = dbf::findFileNoCase(folder, file.completeBaseName() + QLatin1String(suffix));
            if (!found.isEmpty() && !QFile::rename(found, dir.filePath(backup + QLatin1Char('/') + QFileInfo(found).fileName())))
                throw dbf::Error(dbf::ErrorKind::Io,
                                 QStringLiteral("Soubor %1 nelze přesunout do složky %2.").arg(found, backup));
        }
        std::unique_ptr<dbf::Table> table = dbc->addTable(layout.name, layout.fields);
        for (const Row& row : rows) {
            std::vector<std::pair<int, dbf::Value>> values;
            for (const auto& [name, value] : row.values)
                if (const int i = table->fieldIndex(name); i >= 0)
                    values.emplace_back(i, value);
            const quint32 r = table->append(values);
            if (row.deleted)
                table->setDeleted(r, true);
        }
        for (const Completion& c : Completions)
            if (layout.name.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
                lacking.contains(QLatin1String(c.addedField), Qt::CaseInsensitive))
                c.run(*table);
        completed << layout.name;
    }
    return completed;
}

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

    const QString name = makeBackupFolder(dir);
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
