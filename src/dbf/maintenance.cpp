#include "maintenance.h"

#include "cdx.h"
#include "container.h"
#include "dbfformat.h"
#include "packswitch.h"
#include "sharedfile.h"
#include "table.h"

#include <limits>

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

enum class Action { Reindex, Pack, RepairCount, FindCountRepairs };

void runOverContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks,
                      Action action, QStringList* repairedOut = nullptr)
{
    const bool counts = action == Action::RepairCount || action == Action::FindCountRepairs;
    QStringList repaired;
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
        if (counts && entry.path.isEmpty())
            continue;  // nothing to repair; the validation names the missing file
        try {
            if (entry.path.isEmpty())
                throw Error(ErrorKind::NoSuchTable, QStringLiteral("Tabulka %1 databáze %2 chybí (soubor %3).")
                                                        .arg(name, container.path(), tablePath));
            if (!canOpenExclusively(entry.path)) {
                skipped << entry.name;
            } else {
                if (hooks.starting)
                    hooks.starting(entry.name);
                if (action == Action::Reindex) {
                    reindexTable(entry.path);
                } else if (action == Action::Pack) {
                    packTable(entry.path);
                } else if (action == Action::FindCountRepairs) {
                    if (const auto r = repairRecordCount(entry.path, CountRepairMode::DryRun))
                        repaired << pendingCountRepairText(entry.name, *r);
                } else if (const auto r = repairRecordCount(entry.path)) {
                    repaired << countRepairText(entry.name, *r);
                }
            }
        } catch (const Error& e) {
            if (!hooks.failed)
                throw;
            hooks.failed(entry.name, e);
        }
        if (hooks.stopRequested && hooks.stopRequested())
            break;
    }
    if (repairedOut)
        *repairedOut = repaired;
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

namespace {

struct CountShape {
    quint32 count = 0;
    qint64 headerLength = 0, recordLength = 0, present = 0;
};

std::optional<CountShape> countShape(SharedFile& file)
{
    char h[format::HeaderSize];
    if (file.readAt(0, h, format::HeaderSize) < format::HeaderSize)
        return std::nullopt;  // no count to mend; an opening reports the file
    CountShape s;
    s.count = format::le32(h + format::OffRecordCount);
    s.headerLength = format::le16(h + format::OffHeaderLength);
    s.recordLength = format::le16(h + format::OffRecordLength);
    const qint64 size = file.size();
    if (s.headerLength <= format::HeaderSize || s.recordLength < 2 || size < s.headerLength)
        return std::nullopt;
    s.present = (size - s.headerLength) / s.recordLength;
    return s;
}

CountRepairReporter& countReporter()
{
    static CountRepairReporter reporter;
    return reporter;
}

}  // namespace

qint64 recordsBeyondCount(SharedFile& file)
{
    const std::optional<CountShape> s = countShape(file);
    return s && s->present > qint64(s->count) ? s->present - qint64(s->count) : 0;
}

std::optional<CountRepair> takeRecordsIntoCount(SharedFile& file, CountRepairMode mode)
{
    const std::optional<CountShape> s = countShape(file);
    if (!s || s->present <= qint64(s->count) || s->present > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    if (mode == CountRepairMode::DryRun)
        return CountRepair{s->count, quint32(s->present)};
    const qint64 end = s->headerLength + s->present * s->recordLength;
    char mark = 0;
    if (file.readAt(end, &mark, 1) < 1 || mark != format::FileEnd) {
        mark = format::FileEnd;
        file.writeAt(end, &mark, 1);
    }
    char b[4];
    format::putLe32(b, quint32(s->present));
    file.writeAt(format::OffRecordCount, b, 4);
    file.sync();
    return CountRepair{s->count, quint32(s->present)};
}

std::optional<CountRepair> repairRecordCount(const QString& path, CountRepairMode mode)
{
    if (mode == CountRepairMode::Apply)
        finishInterruptedPack(path);
    const std::shared_ptr<SharedFile> file = SharedFile::open(path, SharedFile::Access::ReadWrite, true);
    return takeRecordsIntoCount(*file, mode);
}

void setCountRepairReporter(CountRepairReporter reporter) { countReporter() = std::move(reporter); }

void reportCountRepair(const QString& path, const CountRepair& repair)
{
    if (countReporter())
        countReporter()(path, repair);
}

QString countRepairText(const QString& table, const CountRepair& repair)
{
    return QStringLiteral("Tabulka %1: počet záznamů v hlavičce opraven z %2 na %3.")
        .arg(table)
        .arg(repair.before)
        .arg(repair.after);
}

QString pendingCountRepairText(const QString& table, const CountRepair& repair)
{
    return QStringLiteral("Tabulka %1: počet záznamů v hlavičce bude opraven z %2 na %3.")
        .arg(table)
        .arg(repair.before)
        .arg(repair.after);
}

QStringList repairContainerCounts(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks,
                                  CountRepairMode mode)
{
    QStringList repaired;
    runOverContainer(container, skipped, hooks,
                     mode == CountRepairMode::DryRun ? Action::FindCountRepairs : Action::RepairCount, &repaired);
    return repaired;
}

void reindexContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks)
{
    runOverContainer(container, skipped, hooks, Action::Reindex);
}

void packContainer(const Container& container, QStringList& skipped, const MaintenanceHooks& hooks)
{
    runOverContainer(container, skipped, hooks, Action::Pack);
}

}  // namespace veld::dbf
