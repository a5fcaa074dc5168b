#pragma once
// The real program on the demo program folder: makedemo builds the folder
// into a temporary place as scripts/run does, the installation's forms are registered as the
// program's main() registers them, the program folder is the current folder,
// and the user's hand reaches the windows through the window system (mouse
// clicks and keys at a place in a window, found by hit-testing as a real
// pointer is).

#include "shell_support.h"

#include "ui/framework/windowmenu.h"
#include "ui/pouceni/pouceni.h"
#include "ui/taxform/taxform.h"
#include "ui/shell/builtforms.h"
#include "ui/shell/formregistry.h"
#include "ui/shell/listbar.h"
#include "ui/shell/startform.h"
#include "ui/shell/systemmenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

namespace veld::ui::test {

inline const QString DemoDataFolder = QStringLiteral("NOVAK_TRUHLAR");

struct DemoProgram {
    QTemporaryDir dir;
    QString folder;  // the program folder
    QStringList forms;
    QString currentBefore = QDir::currentPath();
    bool built = false;

    DemoProgram()
    {
        folder = dir.filePath(QStringLiteral("program"));
        QProcess make;
        make.start(QStringLiteral(VELD_BINARY_DIR "/tools/makedemo"),
                   {QStringLiteral(VELD_SOURCE_DIR "/demo/source"), folder, QStringLiteral("--reports"),
                    QStringLiteral(VELD_SOURCE_DIR "/reportd17"), QStringLiteral("--layouts"),
                    QStringLiteral(VELD_SOURCE_DIR "/reports")});
        built = make.waitForFinished(120000) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0;
        EXPECT_TRUE(built) << make.readAllStandardError().toStdString();
        QFile::copy(QStringLiteral(VELD_SOURCE_DIR "/src/app/VELD.INI"), QDir(folder).filePath("VELD.INI"));
        forms = shell::registerBuiltForms();
        // The program folder is the current folder at start; error.txt lies there.
        QDir::setCurrent(folder);
    }
    ~DemoProgram()
    {
        QDir::setCurrent(currentBefore);
        for (const QString& name : forms)
            shell::FormRegistry::instance().remove(name);
    }
    QString data() const { return QDir(folder).filePath(DemoDataFolder); }
    QString errorLog() const
    {
        QFile f(QDir(folder).filePath(QStringLiteral("error.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QByteArray ini() const
    {
        QFile f(QDir(folder).filePath(QStringLiteral("ORVESTA.INI")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The program's main window and its parts while it runs.
inline shell::MainWindow* mainWindow() { return shell::MainWindow::instance(); }
inline QMdiArea* workArea() { return mainWindow()->workArea(); }

// A key pressed in the active window, as typed.
inline void userKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!target)
        target = mainWindow();
    QTest::keyClick(target->window()->windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
}

inline QString plainText(const QAction* a)
{
    QString text = a->text();
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0)
        text.truncate(tab);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Clicks a pad of the menu bar; the popup that opened, or null.
inline QMenu* clickPad(const QString& padPrompt)
{
    QMenuBar* bar = mainWindow()->menuBar();
    for (QAction* a : bar->actions()) {
        if (plainText(a) != padPrompt)
            continue;
        userClick(bar, bar->actionGeometry(a).center());
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    ADD_FAILURE() << "no pad " << padPrompt.toStdString();
    return nullptr;
}

inline QAction* entryOf(QMenu* menu, const QString& prompt)
{
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && plainText(a) == prompt)
            return a;
    return nullptr;
}

// Closes an open popup as Esc does.
inline void closePopup()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (QApplication::activePopupWidget() == popup)
            popup->close();
    }
}

// Chooses pad and entry with the mouse, as the user does.
inline bool chooseMenu(const QString& padPrompt, const QString& entryPrompt)
{
    QMenu* popup = clickPad(padPrompt);
    if (!popup) {
        ADD_FAILURE() << padPrompt.toStdString() << " did not open";
        return false;
    }
    QAction* a = entryOf(popup, entryPrompt);
    if (!a || !a->isEnabled()) {
        ADD_FAILURE() << entryPrompt.toStdString() << (a ? " is disabled" : " is missing");
        closePopup();
        return false;
    }
    userClick(popup, popup->actionGeometry(a).center());
    QCoreApplication::processEvents();
    return true;
}

// The entries of a popup, each with whether it is enabled, as a click on the pad shows them.
inline std::vector<std::pair<QString, bool>> popupEntries(const QString& padPrompt)
{
    std::vector<std::pair<QString, bool>> entries;
    if (QMenu* popup = clickPad(padPrompt)) {
        if (popup->isVisible())
            for (QAction* a : popup->actions())
                if (!a->isSeparator())
                    entries.emplace_back(plainText(a), a->isEnabled());
        closePopup();
    }
    return entries;
}

// What the "Okno" popup lists when the user opens it; empty when it did not open.
inline QStringList oknoEntries()
{
    QStringList prompts;
    for (const auto& [prompt, enabled] : popupEntries(QStringLiteral("Okno")))
        prompts << prompt;
    return prompts;
}

inline MainForm* openForm(const QString& name)
{
    const int n = MainForm::formNumber(name);
    return n > 0 ? MainForm::openForms()[size_t(n - 1)] : nullptr;
}

// The captions of the open registered windows, in their order of opening.
inline QStringList openRegisteredCaptions()
{
    QStringList captions;
    if (Application* app = Application::instance())
        for (const WindowMenu::Bar& bar : app->windowMenu().bars())
            captions << bar.prompt;
    return captions;
}

// The list-bar item with that caption on the start screen.
inline shell::CoolButton* listBarItem(const QString& caption)
{
    shell::StartForm* start = shell::StartForm::instance();
    if (!start)
        return nullptr;
    for (auto* b : start->listBar()->findChildren<shell::CoolButton*>())
        if (b->caption() == caption)
            return b;
    return nullptr;
}

// A window of the work area lies wholly inside it and shows.
inline ::testing::AssertionResult standsInTheWorkArea(MainForm* form)
{
    if (!form)
        return ::testing::AssertionFailure() << "no window";
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub)
        return ::testing::AssertionFailure() << form->name().toStdString() << " is no window of the work area";
    if (sub->mdiArea() != workArea())
        return ::testing::AssertionFailure() << form->name().toStdString() << " lives in another area";
    if (!sub->isVisible() || !form->isVisible())
        return ::testing::AssertionFailure() << form->name().toStdString() << " is not shown";
    const QRect room = workArea()->viewport()->rect();
    if (!room.contains(sub->geometry()))
        return ::testing::AssertionFailure() << form->name().toStdString() << " lies outside the work area at "
                                             << sub->x() << "," << sub->y() << " " << sub->width() << "x"
                                             << sub->height();
    return ::testing::AssertionSuccess();
}

// One run of the program on the demo data folder; the steps run while it waits.
inline void runDemo(DemoProgram& demo, const std::function<void(shell::MainApplication&)>& steps)
{
    ProgramRun run(demo.folder);
    pickFolder(DemoDataFolder);
    run.whileRunning = steps;
    run.start();
    EXPECT_TRUE(run.reachedWait);
}

// The service entries as the user finds them in their popups: true when all are enabled.
inline bool serviceEntriesEnabled()
{
    bool all = true;
    int found = 0;
    for (const auto& [pad, entry] : {std::pair{"Pomůcky", "Servisní akce"}, std::pair{"Pomůcky", "Editace souborů"},
                                     std::pair{"Servis", "Servis tabulek a databáze"}}) {
        for (const auto& [prompt, enabled] : popupEntries(QString::fromUtf8(pad)))
            if (prompt == QString::fromUtf8(entry)) {
                ++found;
                all = all && enabled;
            }
    }
    EXPECT_EQ(found, 3);
    return all && found == 3;
}

// Clicks into the form's box: the next button the user presses leaves it.
inline void clickInto(MainForm* form, const char* binding)
{
    auto* tax = qobject_cast<TaxForm*>(form);
    ASSERT_NE(tax, nullptr);
    QWidget* box = tax->control(QString::fromLatin1(binding));
    ASSERT_NE(box, nullptr) << binding;
    userClick(box);
    ASSERT_TRUE(box->hasFocus()) << binding;
}

inline void pressButton(MainForm* form, const char* name)
{
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    userClick(b);
}

inline Pouceni* viewer() { return qobject_cast<Pouceni*>(openForm(QStringLiteral("POUCENI"))); }

inline QString viewerKey()
{
    Pouceni* v = viewer();
    return v ? v->findChild<QLineEdit*>(QStringLiteral("txtD_POL"))->text() : QString();
}

// Esc in the window that has the focus.
inline void escIn(MainForm* form)
{
    QWidget* target = form->focusWidget() ? form->focusWidget() : form;
    QTest::keyClick(target, Qt::Key_Escape);
    flushReleased();
}

}  // namespace veld::ui::test
