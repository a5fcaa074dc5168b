#pragma once
// The program-wide settings and the environment settings object that applies
// the program's values at start and writes the earlier ones back at exit.
// Five of the earlier values (console echo, search path, current folder,
// class libraries, Esc interruption) are those the entry program saw at its
// very start; the others are read when the application object is created.

#include <QString>
#include <QStringList>

namespace veld::ui::shell {

struct ProgramSettings {
    QString backgroundPicture;
    bool safety = true;              // ask before overwriting a file
    QString procedureLibrary;
    QStringList classLibraries;
    int memoWidth = 50;
    bool multiLocks = false;
    bool deletedHidden = false;
    bool exclusive = true;
    bool notify = true;              // system notices
    bool bell = true;                // at the end of a field
    bool nearSeek = false;           // a failed key search stops at the nearest key
    bool exact = false;
    bool intensity = true;           // highlighting of the field being edited
    bool confirm = false;            // leaving a full field needs Enter or Tab
    bool escape = true;              // Esc interrupts a running operation
    QString dateFormat = QStringLiteral("MM/dd/yy");
    int centuryRollover = 0;         // two-digit years from this one on are 19xx
    QChar point = u'.';
    bool seconds = true;
    int hours = 12;
    bool clockInStatusBar = false;
    QString shutdownHandler;
    QStringList searchPath;
    QString currentFolder;
    bool consoleEcho = true;
    bool statusBar = true;
    QString helpFile;
};

// The settings in force now; the framework and the forms read them.
ProgramSettings& programSettings();

// The five values the entry program remembers before the picker runs.
struct EntrySnapshot {
    bool consoleEcho = true;
    QStringList searchPath;
    QString currentFolder;
    QStringList classLibraries;
    bool escape = true;
    static EntrySnapshot take();
};

class Environment {
public:
    // Records the values in force (Init).
    explicit Environment(const EntrySnapshot& entry);
    // Runs Reset (Destroy).
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Applies the program's values.
    void Set();
    // Writes the recorded values back; date format, century, decimal point,
    // seconds, clock and clock display stay as the program set them.
    void Reset();

    const ProgramSettings& recorded() const { return m_recorded; }

private:
    ProgramSettings m_recorded;
};

}  // namespace veld::ui::shell
