#pragma once
// The memo file beside a table: variable-length text and binary values kept in
// blocks, the record holding only the block number. New values always go to
// fresh blocks at the end, so a value being replaced stays readable until the
// record points elsewhere; pack() of the table reclaims the space.

#include "sharedfile.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace veld::dbf {

class MemoFile {
public:
    enum class Kind {
        Fpt,   // FoxPro and Visual FoxPro
        Dbt3,  // dBase III: 512-byte blocks, values end with 0x1A
        Dbt4,  // dBase IV: blocks of the header's size, values carry their length
    };

    // The memo file's name for a table: .fpt or .dbt beside a .dbf, otherwise the
    // table's extension with its last letter made 't' (.dbc -> .dct).
    static QString expectedPath(const QString& tablePath, Kind kind);
    // The file as it lies on disk, its name's case disregarded; empty when missing.
    static QString locate(const QString& tablePath, Kind kind);

    static std::unique_ptr<MemoFile> open(const QString& path, Kind kind, SharedFile::Access access, bool exclusive);
    static std::unique_ptr<MemoFile> create(const QString& path, Kind kind);
    ~MemoFile();

    const QString& path() const { return m_path; }
    Kind kind() const { return m_kind; }
    int blockSize() const { return m_blockSize; }
    SharedFile& file() { return *m_file; }
    std::shared_ptr<SharedFile> sharedFile() const { return m_file; }

    // The value at the block; type receives the FoxPro block type (1 text).
    // Throws Error(Damaged) for a block or length beyond the end of the file.
    QByteArray read(quint32 block, quint32* type = nullptr) const;
    // Stores the value in new blocks at the end and returns the first block.
    quint32 write(const QByteArray& data, quint32 type);
    // Drops every value (the table was emptied).
    void clear();

private:
    MemoFile() = default;
    [[noreturn]] void damaged(const QString& what) const;
    void writeHeader(quint32 nextFree);
    quint32 nextFree() const;

    QString m_path;
    Kind m_kind = Kind::Fpt;
    int m_blockSize = 512;
    std::shared_ptr<SharedFile> m_file;
};

}  // namespace veld::dbf
