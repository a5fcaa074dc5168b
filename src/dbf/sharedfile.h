#pragma once
// The operating-system file behind a table or memo file. One per file and
// process: every alias of a table in this process shares it, so the byte-range
// locks it takes are the process's and do not collide with each other.

#include <QString>
#include <QByteArray>
#include <memory>

namespace veld::dbf {

class SharedFile {
public:
    enum class Access { ReadWrite, ReadOnly };
    // Opens (or joins this process's handle of) the file. Shared opening takes
    // the shared open mark; exclusive takes it exclusively and fails with
    // ErrorKind::ExclusiveRefused while any other process holds the file.
    static std::shared_ptr<SharedFile> open(const QString& path, Access access, bool exclusive);
    // Creates or truncates, held exclusively by this process until released.
    static std::shared_ptr<SharedFile> create(const QString& path);
    ~SharedFile();

    const QString& path() const;
    bool writable() const;
    bool exclusive() const;
    qint64 size() const;

    // Short reads at the end of the file return fewer bytes.
    qint64 readAt(qint64 offset, char* buffer, qint64 length) const;
    QByteArray readAt(qint64 offset, qint64 length) const;
    void writeAt(qint64 offset, const char* data, qint64 length);
    void writeAt(qint64 offset, const QByteArray& data) { writeAt(offset, data.constData(), data.size()); }
    void truncate(qint64 length);
    void sync();

    // Byte-range locks on a lock space apart from the data; false when another
    // process holds a conflicting lock. Counted per process: a lock taken twice
    // in this process needs two releases.
    bool tryLock(qint64 slot, bool exclusive = true);
    void unlock(qint64 slot);
    bool holdsLock(qint64 slot) const;

    // True when another process has this file open (holds its open mark).
    static bool heldOpenElsewhere(const QString& path);

    int fd() const;

    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

private:
    SharedFile();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace veld::dbf
