#include "changelog.h"

#include <sys/stat.h>

namespace veld::dbf {

void ChangeLog::note(quint32 recno, quint64 fields)
{
    ++m_count;
    m_notes.push_back({recno, fields});
    if (m_notes.size() > m_bound) {
        m_notes.pop_front();
        ++m_first;
    }
}

void ChangeLog::breakChain()
{
    ++m_count;
    m_notes.clear();
    m_first = m_count;
}

bool ChangeLog::since(quint64 since, std::vector<RecordChange>& out) const
{
    out.clear();
    if (since < m_first || since > m_count)
        return false;
    out.assign(m_notes.begin() + qsizetype(since - m_first), m_notes.end());
    return true;
}

ChangeLog::DiskState ChangeLog::stateOf(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

void ChangeLog::startWatching(int fd)
{
    if (m_watching)
        return;
    m_watching = true;
    m_disk = stateOf(fd);
}

void ChangeLog::watchDisk(int fd)
{
    if (m_watching)
        m_disk = stateOf(fd);
}

void ChangeLog::checkDisk(int fd)
{
    if (!m_watching)
        return;
    const DiskState now = stateOf(fd);
    if (m_disk.size >= 0 && !(now == m_disk))
        breakChain();
    m_disk = now;
}

}  // namespace veld::dbf
