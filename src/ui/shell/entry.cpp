#include "entry.h"

#include "application.h"
#include "datadirform.h"
#include "environment.h"
#include "mainwindow.h"
#include "qttranslation.h"
#include "signalshutdown.h"

namespace veld::ui::shell {

bool startFlag(const QStringList& arguments)
{
    return !arguments.isEmpty() && !arguments.front().trimmed().isEmpty();
}

EntryProgram::EntryProgram(QString programFolder, QString programName)
    : m_programFolder(std::move(programFolder)), m_programName(std::move(programName))
{
}

int EntryProgram::run(const QStringList& arguments)
{
    const QtCzechTexts czech;
    const bool flag = startFlag(arguments);
    MainWindow screen;
    m_screen = &screen;
    SignalShutdown stopSignals([&screen] { screen.endProgram(); });
    // What was in force before this program changed anything.
    const EntrySnapshot entry = EntrySnapshot::take();
    programSettings().consoleEcho = false;
    screen.maximise();

    const QString picked = ShowDir(m_programFolder);
    if (!picked.isEmpty()) {
        StartInfo start;
        start.programFolder = m_programFolder;
        start.pickedFolder = picked;
        start.startFlag = flag;
        start.entry = entry;
        start.programName = m_programName;
        auto app = std::make_unique<MainApplication>(screen, start);
        if (onCreated)
            onCreated(*app);
        if (app->Init())
            app->Do();
        // Destroy: CleanUp unless it ran, then the settings go back.
        app.reset();
    } else {
        programSettings().consoleEcho = entry.consoleEcho;
    }
    m_screen = nullptr;
    return 0;
}

}  // namespace veld::ui::shell
