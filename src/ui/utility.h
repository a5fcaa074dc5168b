#pragma once
// Small procedures of the shared library that need nothing beyond the engine:
// file tests, handing addresses to the desktop, the shutdown request, the
// active-form test, the engine's progress output and the program folder's name.

#include "app_services.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <initializer_list>

class QWidget;

namespace veld::ui {

// True when a file or folder matches; the last part may hold * and ?. Hidden
// entries count. Names compare without regard to case, as on the original
// system, and "X.*" also matches "X".
bool V_FILE(const QString& mask);

// 2 when the file opens for writing, 1 only for reading, 0 when it exists but
// cannot be opened or another running program holds it open, -1 when missing.
int Status(const QString& path);

// The desktop's "open" action.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // False when the system has no program for the address (no web browser,
    // nothing for the file's type).
    virtual bool hasProgramFor(const QUrl& url) = 0;
    virtual bool open(const QUrl& url) = 0;
    static ShellOpener& standard();
};

class RecordingShellOpener : public ShellOpener {
public:
    bool hasProgramFor(const QUrl&) override { return m_installed; }
    bool open(const QUrl& url) override
    {
        m_opened.append(url);
        return m_answer;
    }
    void answer(bool ok) { m_answer = ok; }
    void programInstalled(bool on) { m_installed = on; }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
    bool m_answer = true;
    bool m_installed = true;
};

// The first of the programs found on the search path, or empty.
QString firstInstalledProgram(std::initializer_list<const char*> programs);
// True when the system has a web browser the desktop's "open" action can start.
bool webBrowserInstalled();

// Files this program wrote (filing files, the insurer's package) and may
// therefore hand to the desktop; the writers add each file they finish.
void registerWrittenFile(const QString& path);
bool isWrittenFile(const QString& path);

// Hands an http, https or mailto address, or a file the program wrote, to the
// desktop; anything else is refused with a message, and so is a web address
// when the system has no web browser. True when handed over.
bool StartWWW(const QString& address);
// StartWWW of "mailto:" and the address.
bool StartEmail(const QString& address);
// The message shown for a refused address.
QString refusedAddressText(const QString& address);
// The message shown when no program can open the address (or the file).
QString noProgramText(const QString& address);

// What the shutdown request needs of the application object.
class ShutdownTarget {
public:
    virtual ~ShutdownTarget() = default;
    virtual bool CleanUp() = 0;  // false when an open form refused to close
    virtual void release() = 0;
};
// The system's request to close the main window or end the session: true when
// the program ends, false when it keeps running.
bool OnShutdown(ShutdownTarget& app);

// The framework marks its windows by the base class they stand for.
inline constexpr char BaseClassProperty[] = "veldBaseClass";
inline constexpr char BaseClassForm[] = "form";
inline constexpr char BaseClassToolbar[] = "toolbar";
void setBaseClass(QWidget* window, const char* baseClass);
// True when the window is a form (not a toolbar or another kind of window).
bool FormIsObject(const QWidget* active);
// The same for the active form: the active subwindow of the main window's
// form area, or the active top-level window.
bool FormIsObject();

// 0 switches the engine's progress output on into the tiny window "nic" at the
// top left of the main window; any other number switches it off.
void TERMO(int onOff);
bool engineTalk();

// The part of the folder's path, without drive, after its second separator:
// /a/tools/veld2017 gives tools/veld2017, C:\TOOLS\VELD2017 gives VELD2017.
QString NameAplikace(const QString& folder);
QString NameAplikace();  // of the current folder, the program folder

}  // namespace veld::ui
