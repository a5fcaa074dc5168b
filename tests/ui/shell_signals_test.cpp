// Stopped by the desktop: SIGTERM and SIGHUP end a running program as
// "Konec programu" does, in a program of its own (a forked child).
#include "../support/child_process.h"
#include "program_support.h"

#include <QFileInfo>
#include <csignal>
#include <unistd.h>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// This instance's crash markers (NNNNNNNN.IND) in the data folder.
QStringList markers(const QString& data)
{
    QStringList found;
    for (const QString& name : QDir(data).entryList({QStringLiteral("*.IND"), QStringLiteral("*.ind")}, QDir::Files))
        if (name.compare(QStringLiteral("ORVEST.IND"), Qt::CaseInsensitive) != 0)
            found << name;
    return found;
}

}  // namespace

// The program in the child: this test binary started afresh (no state of
// earlier tests), running only this case, which runs the program on the
// folder it is given and says "ready" on the descriptor it is given once a
// form is open.
TEST(ShellSignalsChild, RunsTheProgramUntilItIsStopped)
{
    const QString folder = qEnvironmentVariable("VELD_SIGNAL_CHILD_FOLDER");
    const int fd = qEnvironmentVariableIntValue("VELD_SIGNAL_CHILD_FD");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of ShellSignals";
    const QStringList forms = registerBuiltForms();
    QDir::setCurrent(folder);
    User user;
    EntryProgram entry(folder);
    pickFolder(DemoDataFolder);
    entry.onCreated = [&](MainApplication& app) {
        QObject::connect(&app, &ShellApplication::waiting, &app, [&] {
            QTimer::singleShot(0, &app, [&] {
                app.DoForm(QStringLiteral("dan"));
                const char line[] = "ready\n";
                if (::write(fd, line, sizeof line - 1) != ssize_t(sizeof line - 1))
                    ::_exit(3);
            });
        });
    };
    entry.run({});
    ::_exit(0);
}

TEST(ShellSignals, SigtermAndSighupEndTheProgramAsKonecDoes)
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGHUP");
        DemoProgram demo;
        ASSERT_TRUE(demo.built);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const QByteArray self = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
        const pid_t pid = veld::test::spawn([&] {
            ::close(ready[0]);
            ::alarm(60);  // a program that does not end is killed, and the test says so
            qputenv("VELD_SIGNAL_CHILD_FOLDER", QFile::encodeName(demo.folder));
            qputenv("VELD_SIGNAL_CHILD_FD", QByteArray::number(ready[1]));
            qputenv("QT_QPA_PLATFORM", "offscreen");
            const QByteArray filter = "--gtest_filter=ShellSignalsChild.*";
            char* argv[] = {const_cast<char*>(self.constData()), const_cast<char*>(filter.constData()), nullptr};
            ::execv(self.constData(), argv);
            return 4;
        });
        ::close(ready[1]);
        QByteArray said;
        char c = 0;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            said += c;
        ::close(ready[0]);
        ASSERT_EQ(said, "ready");
        EXPECT_EQ(markers(demo.data()).size(), 1) << "the running program holds its marker";
        ::kill(pid, sig);
        EXPECT_EQ(veld::test::finish(pid), 0) << "ended normally, not by the signal";
        EXPECT_EQ(markers(demo.data()), QStringList()) << "the marker went with the program";
        EXPECT_TRUE(demo.ini().contains("DAN=")) << "the form was closed as Konec closes it";
        EXPECT_EQ(demo.errorLog(), QString());
    }
}
