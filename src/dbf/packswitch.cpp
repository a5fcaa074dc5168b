#include "packswitch.h"

#include "dbfformat.h"
#include "error.h"
#include "memo.h"
#include "sharedfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace veld::dbf {

namespace {

const QByteArray JournalHead = "veld pack 1";
const QByteArray JournalEnd = "end";

std::function<void(PackStep)>& stepHook()
{
    static std::function<void(PackStep)> hook;
    return hook;
}

QString folderOf(const QString& path) { return path.left(path.size() - QFileInfo(path).fileName().size()); }

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString osError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Makes the folder's entries (a new journal, a rename) durable.
void syncFolder(const QString& path)
{
    const QString folder = folderOf(path);
    const int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void renameOver(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(ErrorKind::Io, QStringLiteral("Soubor %1 nelze nahradit pročištěným (%2).").arg(to, osError()));
}

void writeJournal(const QString& path, const std::vector<std::pair<QString, QString>>& renames)
{
    QByteArray text = JournalHead + '\n';
    for (const auto& [from, to] : renames)
        text += QFileInfo(from).fileName().toUtf8() + '\t' + QFileInfo(to).fileName().toUtf8() + '\n';
    text += JournalEnd + '\n';
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
    const QString why = osError();
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (!ok) {
        QFile::remove(path);
        throw Error(ErrorKind::Io, QStringLiteral("Soubor %1 nelze zapsat (%2).").arg(path, why));
    }
    syncFolder(path);
}

// The renames a journal names, as full paths; nullopt for a journal cut short
// (the process stopped while writing it, so nothing was renamed).
std::optional<std::vector<std::pair<QString, QString>>> readJournal(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::Io, QStringLiteral("Soubor %1 nelze číst (%2).").arg(path, f.errorString()));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Head, at least one rename, the end line, and the empty piece after it.
    if (lines.size() < 4 || lines.first() != JournalHead || lines[lines.size() - 2] != JournalEnd || !lines.last().isEmpty())
        return std::nullopt;
    const QString folder = folderOf(path);
    std::vector<std::pair<QString, QString>> renames;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QList<QByteArray> names = lines[i].split('\t');
        if (names.size() != 2 || names[0].isEmpty() || names[1].isEmpty() || names[0].contains('/') || names[1].contains('/'))
            return std::nullopt;
        renames.emplace_back(folder + QString::fromUtf8(names[0]), folder + QString::fromUtf8(names[1]));
    }
    return renames;
}

// A table file whose header is sound and whose records are all there: what a
// pack leaves once it has written the whole file, since it writes the header
// last.
bool completeTableFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(format::HeaderSize);
    if (h.size() < format::HeaderSize || !format::isKnownVersion(quint8(h[format::OffVersion])))
        return false;
    const qint64 headerLength = format::le16(h.constData() + format::OffHeaderLength);
    const qint64 recordLength = format::le16(h.constData() + format::OffRecordLength);
    const qint64 count = format::le32(h.constData() + format::OffRecordCount);
    return headerLength > format::HeaderSize && recordLength >= 2 && f.size() >= headerLength + count * recordLength;
}

QStringList memoLeftovers(const QString& leftoverTable)
{
    QStringList found;
    for (MemoFile::Kind kind : {MemoFile::Kind::Fpt, MemoFile::Kind::Dbt3}) {
        const QString m = MemoFile::locate(leftoverTable, kind);
        if (!m.isEmpty() && !found.contains(m))
            found << m;
    }
    return found;
}

// The table's new file goes first: without it no opening takes the rest for
// a pack to finish.
void removeLeftovers(const QString& tablePath)
{
    const QString leftover = packLeftoverPath(tablePath);
    const QStringList memos = memoLeftovers(leftover);
    QFile::remove(leftover);
    for (const QString& m : memos)
        QFile::remove(m);
}

bool hasMemoFile(const QString& tablePath)
{
    return !MemoFile::locate(tablePath, MemoFile::Kind::Fpt).isEmpty() ||
           !MemoFile::locate(tablePath, MemoFile::Kind::Dbt3).isEmpty();
}

}  // namespace

QString packLeftoverPath(const QString& path)
{
    return folderOf(path) + QStringLiteral("~pack_") + QFileInfo(path).fileName();
}

QString packJournalPath(const QString& tablePath) { return packLeftoverPath(tablePath) + QStringLiteral(".journal"); }

void setPackStepHook(std::function<void(PackStep)> hook) { stepHook() = std::move(hook); }

void reachedPackStep(PackStep step)
{
    if (stepHook())
        stepHook()(step);
}

void switchPackedFiles(const QString& tablePath, const std::vector<std::pair<QString, QString>>& renames)
{
    const QString journal = packJournalPath(tablePath);
    try {
        writeJournal(journal, renames);
    } catch (const Error&) {
        removeLeftovers(tablePath);
        throw;
    }
    reachedPackStep(PackStep::JournalWritten);
    for (size_t i = 0; i < renames.size(); ++i) {
        renameOver(renames[i].first, renames[i].second);
        reachedPackStep(i + 1 < renames.size() ? PackStep::Renamed : PackStep::TableRenamed);
    }
    syncFolder(tablePath);
    QFile::remove(journal);
    syncFolder(tablePath);
    reachedPackStep(PackStep::Done);
}

void finishInterruptedPack(const QString& tablePath)
{
    const QString journal = packJournalPath(tablePath);
    const QString leftover = packLeftoverPath(tablePath);
    if (!exists(journal) && !exists(leftover))
        return;
    std::shared_ptr<SharedFile> hold;
    try {
        hold = SharedFile::open(tablePath, SharedFile::Access::ReadWrite, true);
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::ExclusiveRefused || e.kind() == ErrorKind::NoSuchTable || !exists(journal))
            return;  // the opening itself reports what stands in its way
        throw Error(ErrorKind::Damaged,
                    QStringLiteral("Pročištění tabulky %1 nebylo dokončeno a soubory nelze upravit: %2").arg(tablePath, e.message()));
    }
    if (exists(journal)) {
        if (const auto renames = readJournal(journal)) {
            for (const auto& [from, to] : *renames)
                if (exists(from))
                    renameOver(from, to);
            syncFolder(tablePath);
        } else {
            removeLeftovers(tablePath);
        }
        QFile::remove(journal);
        syncFolder(tablePath);
        return;
    }
    // A leftover without a journal. Earlier versions renamed the memo file
    // and then the table without one: a complete new table with no new memo
    // file beside it is then the only table that fits the memo file in place.
    if (memoLeftovers(leftover).isEmpty() && hasMemoFile(tablePath) && completeTableFile(leftover)) {
        renameOver(leftover, tablePath);
        syncFolder(tablePath);
        return;
    }
    removeLeftovers(tablePath);
}

}  // namespace veld::dbf
