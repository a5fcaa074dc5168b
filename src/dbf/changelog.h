#pragma once
// What a table notes of its own writes so that the orders over it stay
// current record by record: one note per write with the record and the
// fields it wrote. The notes are bounded; an order that fell further behind,
// or that a pack, a zap or another instance's write leaves in the dark,
// rebuilds.
//
// Another instance's writes show as a change of the file on disk (its size or
// its modification or status-change time) between two of ours, or at a
// refresh. Which records it wrote cannot be told, so every order rebuilds.
// File times have the kernel's tick as their grain: a write by another
// instance in the same tick as one of ours goes unseen until the next change
// of the file that is seen.

#include <QtGlobal>
#include <deque>
#include <vector>

namespace veld::dbf {

// Bit i stands for field i; the last bit for every field from 63 on, for the
// deletion mark and for a new record.
struct RecordChange {
    static constexpr quint64 Whole = ~quint64(0);
    static quint64 fieldBit(int field) { return field >= 63 ? quint64(1) << 63 : quint64(1) << field; }
    static constexpr quint64 OtherBit = quint64(1) << 63;

    quint32 recno = 0;
    quint64 fields = Whole;
};

class ChangeLog {
public:
    explicit ChangeLog(size_t bound = 4096) : m_bound(bound) {}

    // Counts every note and every break; orders compare it with what they saw.
    quint64 count() const { return m_count; }

    void note(quint32 recno, quint64 fields);
    // Nothing is known of what changed (pack, zap, another instance).
    void breakChain();

    // The notes after `since` (an earlier count), oldest first; false when
    // they are no longer all kept.
    bool since(quint64 since, std::vector<RecordChange>& out) const;

    // The file's size and times as this process last saw them; a difference
    // is another instance's write. Only once an order watches the table (a
    // table without orders saves the calls). fd < 0: nothing to watch.
    void startWatching(int fd);
    void watchDisk(int fd);   // notes the file as it is now
    void checkDisk(int fd);   // breaks the chain when the file changed since

private:
    struct DiskState {
        qint64 size = -1, mtime = 0, ctime = 0;
        bool operator==(const DiskState&) const = default;
    };
    static DiskState stateOf(int fd);

    size_t m_bound;
    quint64 m_count = 0;
    quint64 m_first = 0;  // the count before the oldest kept note
    std::deque<RecordChange> m_notes;
    bool m_watching = false;
    DiskState m_disk;
};

}  // namespace veld::dbf
