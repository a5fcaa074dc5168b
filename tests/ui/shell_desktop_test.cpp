// What the program asks of the desktop from the main window's forms and menu:
// the "EPO" portal without a web browser, the edit menu's operations on a
// control that has no such operation. Neither may end as a line on the
// console that the user never sees.
#include "danprogram_support.h"

#include "ui/utility.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// Qt's warnings while the object lives.
class Warnings {
public:
    Warnings() { m_previous = qInstallMessageHandler(&Warnings::collect); }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    static QStringList& seen()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            seen().append(text);
    }
    QtMessageHandler m_previous;
};

// The environment variable holds the value (or nothing) while the object lives.
class EnvVariable {
public:
    EnvVariable(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_was = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvVariable()
    {
        if (m_had)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_was;
};

}  // namespace

TEST(Desktop, EpoWithoutABrowserSaysSoInABox)
{
    QTemporaryDir nothing;  // a search path without any program
    EnvVariable path("PATH", nothing.path().toLocal8Bit());
    EnvVariable browser("BROWSER", QByteArray());
    EnvVariable defaultBrowser("DEFAULT_BROWSER", QByteArray());
    ASSERT_FALSE(webBrowserInstalled());
    DanProgram program;
    Warnings warnings;
    Warnings::seen().clear();
    program.run([&](MainApplication& app) {
        TaxForm* dan = DanProgram::openDan(app);
        ASSERT_NE(dan, nullptr);
        DanProgram::click(dan, "Mainbutton1");
        dan->release();
        flushReleased();
    });
    bool told = false;
    for (const auto& c : program.user.boxes.calls())
        told = told || (c.title == "NELZE OTEVŘÍT" && c.text.contains("webový prohlížeč") && c.text.contains("http"));
    EXPECT_TRUE(told);
    for (const QString& w : Warnings::seen())
        EXPECT_FALSE(w.contains("browser", Qt::CaseInsensitive)) << w.toStdString();
}

TEST(Desktop, ABrowserOnThePathOrInTheBrowserVariableCounts)
{
    QTemporaryDir bin;
    const QString fake = bin.filePath("firefox");
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir nothing;
    EnvVariable browser("BROWSER", QByteArray());
    EnvVariable defaultBrowser("DEFAULT_BROWSER", QByteArray());
    {
        EnvVariable path("PATH", bin.path().toLocal8Bit());
        EXPECT_TRUE(webBrowserInstalled());
    }
    EnvVariable path("PATH", nothing.path().toLocal8Bit());
    EXPECT_FALSE(webBrowserInstalled());
    {
        EnvVariable named("BROWSER", (fake + " %s").toLocal8Bit());
        EXPECT_TRUE(webBrowserInstalled());
    }
    {
        EnvVariable named("BROWSER", "no-such-browser:" + fake.toLocal8Bit());
        EXPECT_TRUE(webBrowserInstalled());
    }
    // Without a browser only web addresses are held back; mail links go to the desktop as before.
    RecordingShellOpener shell;
    ServiceOverride<ShellOpener> useShell(shell);
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    shell.programInstalled(false);
    EXPECT_FALSE(StartWWW("https://adisepo.mfcr.cz/"));
    EXPECT_TRUE(shell.opened().isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].kind, BoxKind::OK);
    EXPECT_EQ(boxes.calls()[0].text, noProgramText("https://adisepo.mfcr.cz/"));
}

TEST(Desktop, EditMenuOperationsSkipControlsWithoutThem)
{
    DanProgram program;
    Warnings warnings;
    Warnings::seen().clear();
    QString selected;
    program.run([&](MainApplication& app) {
        TaxForm* dan = DanProgram::openDan(app);
        ASSERT_NE(dan, nullptr);
        auto* lock = dan->findChild<QCheckBox*>("chkBlokz");
        ASSERT_NE(lock, nullptr);
        for (const char* entry : {"Vybrat vše", "Kopírovat", "Vyjmout", "Vložit", "Zpět", "Znovu"}) {
            lock->setFocus();
            QCoreApplication::processEvents();
            app.systemMenu()->entry("Úpravy", entry)->trigger();
        }
        // A text box still gets them.
        auto* box = dan->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        if (box->text().trimmed().isEmpty())
            box->setText("1");
        box->setFocus();
        box->deselect();
        QCoreApplication::processEvents();
        app.systemMenu()->entry("Úpravy", "Vybrat vše")->trigger();
        selected = box->selectedText();
        EXPECT_EQ(selected, box->text());
        dan->release();
        flushReleased();
    });
    for (const QString& w : Warnings::seen())
        EXPECT_FALSE(w.contains("No such method")) << w.toStdString();
}
