#pragma once
// The entry program: the start argument, the main window, the data-folder
// picker, the application object and its run, and the exit.

#include "installation.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

namespace veld::ui::shell {

class MainApplication;
class MainWindow;

// A start argument holding anything but blanks: started by ROVAK.
bool startFlag(const QStringList& arguments);

class EntryProgram {
public:
    explicit EntryProgram(QString programFolder = QDir::currentPath(), QString programName = ProgramName);

    // Runs the program to its end.
    int run(const QStringList& arguments);

    // Called once the application object exists, before its Init (tests hook in here).
    std::function<void(MainApplication&)> onCreated;
    MainWindow* mainWindow() const { return m_screen; }

private:
    QString m_programFolder;
    QString m_programName;
    MainWindow* m_screen = nullptr;
};

}  // namespace veld::ui::shell
