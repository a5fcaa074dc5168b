#include "environment.h"

#include <QDir>
#include <QFileInfo>

namespace veld::ui::shell {

ProgramSettings& programSettings()
{
    static ProgramSettings settings = [] {
        ProgramSettings s;
        s.currentFolder = QDir::currentPath();
        return s;
    }();
    return settings;
}

EntrySnapshot EntrySnapshot::take()
{
    const ProgramSettings& s = programSettings();
    EntrySnapshot e;
    e.consoleEcho = s.consoleEcho;
    e.searchPath = s.searchPath;
    e.currentFolder = QDir::currentPath();
    e.classLibraries = s.classLibraries;
    e.escape = s.escape;
    return e;
}

Environment::Environment(const EntrySnapshot& entry) : m_recorded(programSettings())
{
    m_recorded.consoleEcho = entry.consoleEcho;
    m_recorded.searchPath = entry.searchPath;
    m_recorded.currentFolder = entry.currentFolder;
    m_recorded.classLibraries = entry.classLibraries;
    m_recorded.escape = entry.escape;
}

Environment::~Environment() { Reset(); }

void Environment::Set()
{
    ProgramSettings& s = programSettings();
    // A fixed path of the original installation; where it is missing the
    // main window keeps its plain background.
    s.backgroundPicture = QStringLiteral("D:\\ORVESTA6\\UTILITY\\BITMAPS\\ORVESTAP.JPG");
    s.safety = false;
    s.procedureLibrary = QStringLiteral("utility");
    s.classLibraries = {QStringLiteral("mainapp"), QStringLiteral("main"), QStringLiteral("login"),
                        QStringLiteral("mainstyle")};
    s.memoWidth = 120;
    s.multiLocks = true;
    s.deletedHidden = true;
    s.exclusive = false;
    s.notify = false;
    s.bell = false;
    s.nearSeek = false;
    s.exact = false;
    s.intensity = false;
    s.confirm = true;
    s.escape = false;
    s.dateFormat = QStringLiteral("dd.MM.yy");
    s.centuryRollover = 54;
    s.point = u',';
    s.seconds = false;
    s.hours = 24;
    s.clockInStatusBar = true;
    s.shutdownHandler = QStringLiteral("OnShutdown");
}

void Environment::Reset()
{
    ProgramSettings& s = programSettings();
    const ProgramSettings& r = m_recorded;
    s.backgroundPicture.clear();
    s.safety = r.safety;
    s.procedureLibrary = r.procedureLibrary;
    s.classLibraries = r.classLibraries;
    s.memoWidth = r.memoWidth;
    s.multiLocks = r.multiLocks;
    s.deletedHidden = r.deletedHidden;
    s.exclusive = r.exclusive;
    s.notify = r.notify;
    s.bell = r.bell;
    s.nearSeek = r.nearSeek;
    s.exact = r.exact;
    s.intensity = r.intensity;
    s.confirm = r.confirm;
    s.escape = r.escape;
    s.shutdownHandler = r.shutdownHandler;
    s.searchPath = r.searchPath;
    s.statusBar = r.statusBar;
    if (!r.helpFile.isEmpty() && QFileInfo::exists(r.helpFile))
        s.helpFile = r.helpFile;
    s.consoleEcho = r.consoleEcho;
    s.currentFolder = r.currentFolder;
    if (!r.currentFolder.isEmpty())
        QDir::setCurrent(r.currentFolder);
}

}  // namespace veld::ui::shell
