#pragma once
// One DBF file with its memo file: header, fields, records and code page.
// Record numbers start at 1. Every write goes straight to disk, so another
// process reading the file sees it at once.

#include "changelog.h"
#include "field.h"
#include "value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace veld::dbf {

class SharedFile;
class MemoFile;

enum class OpenMode {
    Shared,     // read and write, other processes too
    Exclusive,  // refused while another process has the file open
    ReadOnly,   // never writes; also taken for files we may not write
};

struct OpenOptions {
    OpenMode mode = OpenMode::Shared;
    // Asked when the header names no code page (byte 0); returns the page to
    // use or nullopt to refuse opening.
    std::function<std::optional<int>(const QString& path)> askCodePage;
    // Overrides the header's code page.
    std::optional<int> codePage;
};

struct CreateOptions {
    unsigned char version = 0x30;  // 0x30 Visual FoxPro; 0x03 the older layout (free export tables)
    int codePage = 1250;
    // Path of the container as the member table stores it in its back link;
    // empty for a free table.
    QString backlink;
};

class Table {
public:
    // Finishes or undoes a pack that was stopped before it reads the file.
    // Bytes that are no value of their field (a date "2017XX06", a logical
    // "x") read as Error(Damaged) naming file, record and field, never as
    // empty; more than one whole record beyond the header's count makes the
    // opening itself report the table damaged.
    static std::unique_ptr<Table> open(const QString& path, const OpenOptions& options = {});
    // Replaces a file of the same name.
    static std::unique_ptr<Table> create(const QString& path, const FieldList& fields,
                                         const CreateOptions& options = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& path() const;
    QString name() const;  // file name without folder and extension
    unsigned char version() const;
    int codePage() const;
    OpenMode mode() const;
    bool isVisualFoxPro() const;  // 0x30, 0x31, 0x32
    QString backlink() const;     // container path as stored; empty for a free table
    int headerLength() const;
    int recordLength() const;

    QString memoPath() const;     // empty when the table has no memo file
    // True once a read found the file damaged; writes are refused from then on.
    bool isDamaged() const;

    const FieldList& fields() const;
    int fieldCount() const;
    const FieldDef& field(int index) const;
    int fieldIndex(QStringView name) const;  // without regard to case; -1 when missing
    // Long names, not-null and defaults that a container keeps for its members.
    void applyContainerProperties(const std::vector<FieldDef>& fromContainer);

    // The count as the header on disk holds it at the last refresh.
    quint32 recordCount() const;
    // Whole records the file held beyond the header's count when it was
    // opened and that the opening did not take in (a read-only opening, or
    // another instance's append under way then).
    qint64 recordsBeyondCountAtOpen() const;
    // Rereads the record count and drops every cached record.
    void refresh();
    // Counts the writes made through this table in this process (and the
    // changes on disk it noticed), so that orders built over it know when
    // to look again; changesSince says which records those writes were,
    // false when that is no longer known (see changelog.h).
    quint64 changeCount() const;
    bool changesSince(quint64 since, std::vector<RecordChange>& out) const;
    // An order over the table asks this: from then on writes and refreshes
    // also look for another instance's changes to the file.
    void watchForOrders();

    Value value(quint32 recno, int field);
    // What the field holds in a new record without a default (blanks, 0, empty date, false).
    Value emptyValue(int field) const;
    Value value(quint32 recno, QStringView field);
    // Encodes the whole record first and writes it in one piece, so a value that
    // does not fit leaves the record as it was.
    void setValue(quint32 recno, int field, const Value& v);
    void setValue(quint32 recno, QStringView field, const Value& v);
    void setValues(quint32 recno, const std::vector<std::pair<int, Value>>& values);

    bool isDeleted(quint32 recno);
    void setDeleted(quint32 recno, bool deleted);

    // Appends a record holding the fields' defaults (or empty values) with the
    // given values set; returns its number.
    quint32 append(const std::vector<std::pair<int, Value>>& values = {});

    // The value as the field would store and read it back (text padded to
    // its width, numbers to their decimals); throws as a write would.
    // Memo values come back as given.
    Value normalizedValue(int field, const Value& v) const;

    // Transactions: a record's bytes as they are on disk now, putting them
    // back, and dropping records appended since the count was countBefore
    // (cut off when they are still the last ones, else marked deleted).
    QByteArray diskRecord(quint32 recno);
    void restoreRecord(quint32 recno, const QByteArray& bytes);
    void dropAppended(quint32 countBefore, const std::vector<quint32>& appended);

    // The raw record (deletion mark first) for fast scans; valid until the next call.
    const char* recordData(quint32 recno);
    // Reads one field from raw record bytes without making a Value for text.
    std::optional<Decimal> numberFrom(const char* record, int field) const;

    // A write takes its record or header lock itself when this process does
    // not hold it, waiting this long for another instance's write to end
    // before it reports the record in use. Process-wide.
    static void setLockWait(int milliseconds);
    static int lockWait();

    // Locks: process-wide, honoured by every running Veld, never blocking readers.
    bool lockRecord(quint32 recno);       // false when another process holds it
    void unlockRecord(quint32 recno);
    bool lockHeader();
    void unlockHeader();
    void unlockAll();
    bool isRecordLocked(quint32 recno) const;  // by this process

    // Maintenance (exclusive only).
    // Removes deleted records and compacts the memo file; stopped at any
    // moment it leaves one consistent pair of files (packswitch.h).
    void pack();
    void zap();   // removes every record

    SharedFile& file();

private:
    Table();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace veld::dbf
