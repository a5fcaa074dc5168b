// Stopped by the desktop: SIGTERM and SIGHUP end a running program as
// "Konec programu" does, in a program of its own (a forked child).
#include "../support/child_process.h"
#include "program_support.h"

#include <QDirIterator>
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

TEST(ShellSignals, SigtermAndSighupEndTheProgramAsKonecDoes)
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGHUP");
        DemoProgram demo;
        ASSERT_TRUE(demo.built);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = veld::test::spawn([&] {
            ::close(ready[0]);
            ::alarm(60);  // a program that does not end is killed, and the test says so
            User user;
            EntryProgram entry(demo.folder);
            pickFolder(DemoDataFolder);
            entry.onCreated = [&](MainApplication& app) {
                QObject::connect(&app, &ShellApplication::waiting, &app, [&] {
                    QTimer::singleShot(0, &app, [&] {
                        app.DoForm(QStringLiteral("dan"));
                        const char line[] = "ready\n";
                        if (::write(ready[1], line, sizeof line - 1) != ssize_t(sizeof line - 1))
                            ::_exit(3);
                    });
                });
            };
            entry.run({});
            return 0;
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
