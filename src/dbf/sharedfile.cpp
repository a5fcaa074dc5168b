#include "sharedfile.h"

#include "error.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace veld::dbf {

namespace {

// Locks live far beyond any data so that they never cover bytes a reader wants.
constexpr qint64 LockBase = qint64(1) << 62;
constexpr qint64 OpenMarkSlot = -1;

struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

std::mutex registryMutex;
std::map<FileId, std::weak_ptr<SharedFile>>& registry()
{
    static std::map<FileId, std::weak_ptr<SharedFile>> r;
    return r;
}

QString osError() { return QString::fromLocal8Bit(std::strerror(errno)); }

[[noreturn]] void ioError(const QString& path, const QString& what)
{
    throw Error(ErrorKind::Io, QStringLiteral("%1: %2 (%3)").arg(path, what, osError()));
}

bool ofdLock(int fd, short type, qint64 slot)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = LockBase + slot + 1;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when a process other than the one owning fd's description holds a lock
// conflicting with a write lock on the slot.
bool othersHold(int fd, qint64 slot)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = LockBase + slot + 1;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace

struct SharedFile::Impl {
    QString path;
    int fd = -1;
    bool writable = false;
    bool exclusive = false;
    FileId id{};
    std::map<qint64, int> lockCounts;  // slot -> times taken in this process
};

SharedFile::SharedFile() : d(std::make_unique<Impl>()) {}

SharedFile::~SharedFile()
{
    if (d->fd >= 0) {
        std::lock_guard g(registryMutex);
        auto it = registry().find(d->id);
        if (it != registry().end() && it->second.expired())
            registry().erase(it);
        ::close(d->fd);  // drops every lock of this description
    }
}

std::shared_ptr<SharedFile> SharedFile::open(const QString& path, Access access, bool exclusive)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT)
            throw Error(ErrorKind::NoSuchTable, QStringLiteral("Soubor %1 neexistuje.").arg(path));
        ioError(path, QStringLiteral("soubor nelze otevřít"));
    }
    std::lock_guard g(registryMutex);
    FileId id{st.st_dev, st.st_ino};
    if (auto it = registry().find(id); it != registry().end()) {
        if (auto existing = it->second.lock()) {
            if (exclusive && !existing->exclusive())
                throw Error(ErrorKind::ExclusiveRefused,
                            QStringLiteral("Soubor %1 je již otevřen, nelze jej otevřít výlučně.").arg(path));
            if (access == Access::ReadWrite && !existing->writable())
                throw Error(ErrorKind::ReadOnly, QStringLiteral("Soubor %1 je otevřen jen pro čtení.").arg(path));
            return existing;
        }
    }
    auto f = std::shared_ptr<SharedFile>(new SharedFile());
    f->d->path = path;
    f->d->id = id;
    int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    f->d->fd = ::open(native.constData(), flags);
    if (f->d->fd < 0)
        ioError(path, QStringLiteral("soubor nelze otevřít"));
    f->d->writable = access == Access::ReadWrite;
    f->d->exclusive = exclusive;
    if (!ofdLock(f->d->fd, exclusive ? F_WRLCK : F_RDLCK, OpenMarkSlot)) {
        // Closed here: the destructor would wait for the registry lock we hold.
        ::close(f->d->fd);
        f->d->fd = -1;
        throw Error(ErrorKind::ExclusiveRefused,
                    exclusive ? QStringLiteral("Soubor %1 je otevřen jiným uživatelem, nelze jej otevřít výlučně.").arg(path)
                              : QStringLiteral("Soubor %1 má výlučně otevřen jiný uživatel.").arg(path));
    }
    registry()[id] = f;
    return f;
}

std::shared_ptr<SharedFile> SharedFile::create(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        ioError(path, QStringLiteral("soubor nelze vytvořit"));
    if (!ofdLock(fd, F_WRLCK, OpenMarkSlot)) {
        ::close(fd);
        throw Error(ErrorKind::ExclusiveRefused,
                    QStringLiteral("Soubor %1 je otevřen jiným uživatelem, nelze jej nahradit.").arg(path));
    }
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        ioError(path, QStringLiteral("soubor nelze zkrátit"));
    }
    struct stat st {};
    ::fstat(fd, &st);
    std::lock_guard g(registryMutex);
    auto f = std::shared_ptr<SharedFile>(new SharedFile());
    f->d->path = path;
    f->d->fd = fd;
    f->d->writable = true;
    f->d->exclusive = true;
    f->d->id = FileId{st.st_dev, st.st_ino};
    registry()[f->d->id] = f;
    return f;
}

const QString& SharedFile::path() const { return d->path; }
bool SharedFile::writable() const { return d->writable; }
bool SharedFile::exclusive() const { return d->exclusive; }
int SharedFile::fd() const { return d->fd; }

qint64 SharedFile::size() const
{
    struct stat st {};
    if (::fstat(d->fd, &st) != 0)
        ioError(d->path, QStringLiteral("velikost souboru nelze zjistit"));
    return st.st_size;
}

qint64 SharedFile::readAt(qint64 offset, char* buffer, qint64 length) const
{
    qint64 done = 0;
    while (done < length) {
        ssize_t n = ::pread(d->fd, buffer + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ioError(d->path, QStringLiteral("chyba čtení"));
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

QByteArray SharedFile::readAt(qint64 offset, qint64 length) const
{
    QByteArray b(length, Qt::Uninitialized);
    b.resize(readAt(offset, b.data(), length));
    return b;
}

void SharedFile::writeAt(qint64 offset, const char* data, qint64 length)
{
    if (!d->writable)
        throw Error(ErrorKind::ReadOnly, QStringLiteral("Soubor %1 je otevřen jen pro čtení.").arg(d->path));
    qint64 done = 0;
    while (done < length) {
        ssize_t n = ::pwrite(d->fd, data + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ioError(d->path, QStringLiteral("chyba zápisu"));
        }
        done += n;
    }
}

void SharedFile::truncate(qint64 length)
{
    if (::ftruncate(d->fd, length) != 0)
        ioError(d->path, QStringLiteral("soubor nelze zkrátit"));
}

void SharedFile::sync() { ::fdatasync(d->fd); }

bool SharedFile::tryLock(qint64 slot, bool exclusive)
{
    auto& count = d->lockCounts[slot];
    if (count > 0) {
        ++count;
        return true;
    }
    if (!ofdLock(d->fd, exclusive ? F_WRLCK : F_RDLCK, slot)) {
        d->lockCounts.erase(slot);
        return false;
    }
    count = 1;
    return true;
}

void SharedFile::unlock(qint64 slot)
{
    auto it = d->lockCounts.find(slot);
    if (it == d->lockCounts.end())
        return;
    if (--it->second > 0)
        return;
    d->lockCounts.erase(it);
    ofdLock(d->fd, F_UNLCK, slot);
}

bool SharedFile::holdsLock(qint64 slot) const { return d->lockCounts.count(slot) > 0; }

bool SharedFile::heldOpenElsewhere(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return false;
    {
        std::lock_guard g(registryMutex);
        if (auto it = registry().find(FileId{st.st_dev, st.st_ino}); it != registry().end())
            if (auto mine = it->second.lock())
                return othersHold(mine->fd(), OpenMarkSlot);
    }
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = othersHold(fd, OpenMarkSlot);
    ::close(fd);
    return held;
}

}  // namespace veld::dbf
