#pragma once
// Helpers of the shell's tests: a temporary program folder, the services that
// stand in for the user, and a run of the whole program whose steps the test
// drives from inside.

#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/framework/mainform.h"
#include "ui/framework/mainformmodal.h"
#include "ui/shell/application.h"
#include "ui/shell/entry.h"
#include "ui/shell/mainwindow.h"
#include "ui/shell/processstarter.h"
#include "ui_test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace veld::ui::test {

struct ProgramFolder {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString folder(const QString& name) const { return QDir(path()).filePath(name); }
    QString make(const QString& name) const
    {
        QDir(path()).mkpath(name);
        return folder(name);
    }
    void write(const QString& relative, const QByteArray& bytes = {}) const
    {
        QFile f(folder(relative));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
        f.write(bytes);
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(folder(relative)); }
    QStringList files(const QString& relative, const QString& pattern = QStringLiteral("*")) const
    {
        QStringList names = QDir(folder(relative)).entryList({pattern}, QDir::Files);
        names.sort();
        return names;
    }
};

// The user's side: message boxes answered from a script, notices recorded,
// outside programs recorded instead of started.
struct User {
    ScriptedMessageBoxes boxes;
    RecordingNotices notices;
    shell::RecordingProcessStarter starter;
    ServiceOverride<MessageBoxes> useBoxes{boxes};
    ServiceOverride<Notices> useNotices{notices};
    ServiceOverride<shell::ProcessStarter> useStarter{starter};

    bool sawBox(const QString& text, const QString& title) const
    {
        for (const auto& c : boxes.calls())
            if (c.text == text && c.title == title)
                return true;
        return false;
    }
    bool sawNotice(const QString& text) const
    {
        for (const auto& e : notices.events())
            if (e.text == text)
                return true;
        return false;
    }
};

// As onNextModal, but given up when the scope ends without a modal window
// having shown (a dialog the program did not open); with a name, only the
// modal window of that object name counts.
class NextModal {
public:
    explicit NextModal(std::function<void(QWidget*)> act, const QString& name = {}) : m_timer(new QTimer)
    {
        m_timer->setInterval(0);
        QObject::connect(m_timer, &QTimer::timeout, [this, act, name] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || (!name.isEmpty() && modal->objectName() != name))
                return;
            m_timer->stop();
            act(modal);
        });
        m_timer->start();
    }
    ~NextModal() { delete m_timer; }
    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

private:
    QTimer* m_timer;
};

// Makes the window the active one, so that keys reach it as the user's would.
inline void activate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
}

// Types the text into the focused line edit of the modal window and presses Enter.
inline void typeAndEnter(QWidget* modal, const QString& text)
{
    activate(modal);
    QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal->findChild<QLineEdit*>();
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Return);
}

// One run of the program in the program folder. The steps run while the
// program waits for events; the last step should end it ("Konec").
struct ProgramRun {
    shell::EntryProgram entry;
    std::function<void(shell::MainApplication&)> created;
    std::function<void(shell::MainApplication&)> whileRunning;
    bool reachedWait = false;
    QString captionWhileRunning;
    QString captionAfter;  // once the application object is gone
    int menuPadsAfter = -1;

    explicit ProgramRun(const QString& programFolder) : entry(programFolder) {}

    void start(const QStringList& arguments = {})
    {
        entry.onCreated = [this](shell::MainApplication& app) {
            if (created)
                created(app);
            QObject::connect(&app, &QObject::destroyed, [this] {
                captionAfter = entry.mainWindow()->windowTitle();
                menuPadsAfter = int(entry.mainWindow()->menuBar()->actions().size());
            });
            QObject::connect(&app, &shell::ShellApplication::waiting, &app, [this, &app] {
                reachedWait = true;
                captionWhileRunning = app.screen().windowTitle();
                QTimer::singleShot(0, &app, [this, &app] {
                    if (whileRunning)
                        whileRunning(app);
                    if (!app.lIsClean())
                        app.konec();
                });
            });
        };
        entry.run(arguments);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Picks the row of that text in the data-folder picker once it shows.
inline void pickFolder(const QString& name)
{
    onNextModal([name](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("Mainlistbox1"));
        ASSERT_NE(list, nullptr);
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->setCurrentItem(items.front());
        activate(modal);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    });
}

// A run on a data folder FIRMA by a user who answers nothing: the steps run
// while the program waits.
inline void whileWaitingOnFirma(const std::function<void(shell::MainApplication&)>& steps)
{
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    run.whileRunning = steps;
    run.start();
    EXPECT_TRUE(run.reachedWait);
}

}  // namespace veld::ui::test

namespace veld::ui::test {

// A tax form as the shell sees one: modeless, registered in "Okno".
class ShellTaxForm : public MainFormModal {
public:
    ShellTaxForm(const QString& name, const QString& caption)
    {
        makeTaxForm();
        setName(name);
        setCaption(caption);
        resize(400, 300);
    }
};

inline void flushReleased()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace veld::ui::test
