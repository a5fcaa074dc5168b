/*
 * Tests files and windows, and hands addresses to the desktop. For the latter, StartWWW passes the
 * text through safeUrl, which accepts web and mail addresses and files recorded by
 * registerWrittenFile, then asks the ShellOpener for a program and only then opens the address. A
 * file therefore has to be registered before it can be opened. The set of written files, the
 * progress flag and the progress widget are state shared by the whole process.
 */
#include "utility.h"

#include "msgbox.h"

#include "dbf/sharedfile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QToolBar>
#include <fcntl.h>
#include <unistd.h>

namespace veld::ui {

namespace {

// Translates a mask one character at a time: * becomes any run of characters, ? exactly one, and
// the rest is escaped so that a dot means a dot. Anchoring makes the whole name count: A?.DBF fits
// ab.dbf but not xab.dbf.
QRegularExpression wildcard(const QString& pattern)
{
    QString rx;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption);
}

// Really opens the file and closes it at once, so permissions and read-only file systems count in
// the answer. O_CLOEXEC keeps the descriptor out of a child process started in the meantime.
bool openable(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace

bool V_FILE(const QString& mask)
{
    if (mask.isEmpty())
        return false;
    const int cut = mask.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut < 0 ? QStringLiteral(".") : cut == 0 ? QStringLiteral("/") : mask.left(cut);
    const QString name = mask.mid(cut + 1);
    // A mask ending in a slash has no name part and asks whether the folder itself exists.
    if (name.isEmpty())
        return QFileInfo(folder).isDir();
    // A quick way out for an exact name. When it fails, the scan below can still find the name in
    // another case.
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')) && QFileInfo::exists(mask))
        return true;

    QList<QRegularExpression> patterns{wildcard(name)};
    // For REPORT.* the second pattern is plain REPORT, which lets a file without an extension
    // match.
    if (name.endsWith(QStringLiteral(".*")))
        patterns.append(wildcard(name.chopped(2)));
    // A folder that is missing or cannot be read gives an empty list, and so the answer false.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        for (const QRegularExpression& rx : patterns)
            if (rx.match(entry).hasMatch())
                return true;
    return false;
}

int Status(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    // The hold is tested before any open, because on Unix a file in use by another program can
    // usually still be opened.
    if (info.isDir() || dbf::SharedFile::heldOpenElsewhere(path))
        return 0;
    // Writing is tried first, so a file that can be both read and written gives 2 and never 1.
    if (openable(path, O_RDWR))
        return 2;
    if (openable(path, O_RDONLY))
        return 1;
    return 0;
}

// ---- handing addresses to the desktop -------------------------------------

namespace {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Whether the desktop names a program for the file's type (xdg-mime); without
// xdg-mime the desktop's own opener is asked to try.
bool desktopKnowsProgramForFile(const QString& path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    // Returns the trimmed output, or nothing when the helper fails to start, crashes, exits with
    // an error or runs past 3 seconds. A helper that hangs is killed and waited for, so that the
    // QProcess is not destroyed while it still runs.
    const auto ask = [&](const QStringList& arguments) {
        QProcess query;
        query.start(xdgMime, arguments);
        if (!query.waitForFinished(3000)) {
            query.kill();
            query.waitForFinished(1000);
            return QByteArray();
        }
        return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
                   ? query.readAllStandardOutput().trimmed()
                   : QByteArray();
    };
    // Two questions in turn: a PDF file first gives application/pdf, and that type then gives the
    // program entry. An empty answer to either one counts as no program.
    const QByteArray type = ask({QStringLiteral("query"), QStringLiteral("filetype"), path});
    return !type.isEmpty() &&
           !ask({QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(type)}).isEmpty();
}

class DesktopOpener : public ShellOpener {
public:
    // Asked first: without a program for it the desktop's action would only
    // write a line to the console, which the user never sees.
    bool hasProgramFor(const QUrl& url) override
    {
        if (url.isLocalFile())
            return desktopKnowsProgramForFile(url.toLocalFile());
        // Addresses that are neither files nor web addresses, such as mailto, pass without a
        // check.
        return !isWebAddress(url) || webBrowserInstalled();
    }
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// The program a browser variable names ("firefox %s", "chromium:firefox").
bool browserVariableNamesProgram(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    // Only the first word of each entry is looked up, so "firefox %s:chromium" tries firefox and
    // then chromium. An unset variable has no entries and gives false.
    for (const QString& entry : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString program = entry.trimmed().section(QLatin1Char(' '), 0, 0);
        if (!program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty())
            return true;
    }
    return false;
}

// Whether the desktop's own opener knows a program for web addresses.
bool desktopKnowsBrowser()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Without xdg-mime the answer is no, unlike the check for files, which then settles for
    // xdg-open being present.
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    // The handler for https stands for http as well.
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/https")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}


// The set is created on first use and lasts until the program ends. Entries are added but not
// taken out.
QSet<QString>& writtenFiles()
{
    static QSet<QString> files;
    return files;
}

// Resolves links and dots so that one file has one name however it is written. A path that does
// not exist gives an empty string, which both callers of the set test for.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The address as a URL we may hand over, or an invalid URL.
QUrl safeUrl(const QString& address)
{
    const QString text = address.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A web address needs a host, so http:/x is refused. A bare host name without a scheme fits no
    // branch and is refused as well.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url.host().isEmpty() ? QUrl() : url;
    if (url.isValid() && scheme == QLatin1String("mailto"))
        return url;
    QString file;
    if (url.isValid() && scheme == QLatin1String("file"))
        file = url.toLocalFile();
    else if (QDir::isAbsolutePath(text))
        file = text;
    // Both the lookup and the resulting URL use the resolved path, so a link to a registered file
    // opens that file itself.
    if (!file.isEmpty() && isWrittenFile(file))
        return QUrl::fromLocalFile(canonical(file));
    return QUrl();
}

}  // namespace

ShellOpener& ShellOpener::standard()
{
    static DesktopOpener opener;
    return opener;
}

void registerWrittenFile(const QString& path)
{
    // The file has to exist by now: before it is written its canonical name is empty and nothing
    // is recorded.
    const QString name = canonical(path);
    if (!name.isEmpty())
        writtenFiles().insert(name);
}

bool isWrittenFile(const QString& path)
{
    const QString name = canonical(path);
    // The disk is asked again on each call, so a registered file that has since been deleted no
    // longer counts.
    return !name.isEmpty() && QFileInfo(name).isFile() && writtenFiles().contains(name);
}

QString refusedAddressText(const QString& address)
{
    return QStringLiteral("Adresu nelze otevřít:\r%1\rProgram otevírá jen webové adresy (http, https), "
                          "e-mailové adresy a soubory, které sám vytvořil.")
        .arg(address.trimmed());
}

QString noProgramText(const QString& address)
{
    if (QDir::isAbsolutePath(address.trimmed()) || address.trimmed().startsWith(QLatin1String("file:")))
        return QStringLiteral("Soubor nelze otevřít:\r%1\rV systému není nainstalován žádný program, "
                              "který by soubory tohoto druhu otevíral.")
            .arg(QDir::toNativeSeparators(address.trimmed()));
    return QStringLiteral("Adresu nelze otevřít:\r%1\rV systému není nainstalován žádný webový prohlížeč "
                          "(např. firefox nebo chromium).")
        .arg(address.trimmed());
}

QString firstInstalledProgram(std::initializer_list<const char*> programs)
{
    // The order of the list is the order of preference: for chromium, firefox with both installed,
    // the path of chromium is returned.
    for (const char* program : programs)
        if (const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program)); !path.isEmpty())
            return path;
    return {};
}

bool webBrowserInstalled()
{
    // Variables and known names are cheap to look up and come first; asking xdg-mime starts a
    // process and can take seconds, so it comes last.
    if (browserVariableNamesProgram("DEFAULT_BROWSER") || browserVariableNamesProgram("BROWSER"))
        return true;
    // The browsers the desktop's opener falls back on.
    if (!firstInstalledProgram({"x-www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
                                "google-chrome", "google-chrome-stable", "microsoft-edge", "opera", "vivaldi",
                                "brave-browser", "epiphany", "epiphany-browser", "konqueror", "falkon",
                                "qutebrowser", "midori", "seamonkey", "mozilla", "kfmclient", "gnome-open"})
             .isEmpty())
        return true;
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() && desktopKnowsBrowser();
}

bool StartWWW(const QString& address)
{
    const QUrl url = safeUrl(address);
    if (!url.isValid()) {
        MsgBoxErr(refusedAddressText(address), QStringLiteral("NELZE OTEVŘÍT"));
        return false;
    }
    ShellOpener& shell = service<ShellOpener>();
    // Asked before open(), so a missing program leads to a message and open() is not called.
    if (!shell.hasProgramFor(url)) {
        MsgBoxOK(noProgramText(address), QStringLiteral("NELZE OTEVŘÍT"));
        return false;
    }
    const bool opened = shell.open(url);
    // A file the desktop could not hand to any program is said; the
    // callers of web and e-mail addresses say what they need themselves.
    if (!opened && url.isLocalFile())
        MsgBoxOK(noProgramText(address), QStringLiteral("NELZE OTEVŘÍT"));
    return opened;
}

bool StartEmail(const QString& address)
{
    return StartWWW(QStringLiteral("mailto:") + address.trimmed());
}

// ---- shutdown, forms, progress output, program folder ----------------------

bool OnShutdown(ShutdownTarget& app)
{
    // CleanUp can be refused by an open form, so release() has to wait for its success; after a
    // refusal the program goes on with nothing released.
    if (!app.CleanUp())
        return false;
    app.release();
    return true;
}

void setBaseClass(QWidget* window, const char* baseClass)
{
    window->setProperty(BaseClassProperty, QString::fromLatin1(baseClass));
}

bool FormIsObject(const QWidget* active)
{
    // Null gives false, and so does a window without the property, whose value reads as an empty
    // string. A toolbar is ruled out even if it is marked as a form.
    return active && !qobject_cast<const QToolBar*>(active)
        && active->property(BaseClassProperty).toString() == QLatin1String(BaseClassForm);
}

bool FormIsObject()
{
    QWidget* window = QApplication::activeWindow();
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        auto* area = main->findChild<QMdiArea*>();
        QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
        // The mark may sit on the widget inside the subwindow or on the subwindow itself, so both
        // are tried. Without a form area or an active subwindow the answer is false.
        return sub && (FormIsObject(sub->widget()) || FormIsObject(sub));
    }
    return FormIsObject(window);
}

namespace {

bool talk = false;
// Turns null by itself when the main window destroys its child, so TERMO neither reuses nor
// deletes a widget that is gone.
QPointer<QWidget> nic;

QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

}  // namespace

void TERMO(int onOff)
{
    if (onOff == 0) {
        if (!nic) {
            QWidget* main = mainWindow();
            nic = new QWidget(main);
            nic->setObjectName(QStringLiteral("nic"));
            const int cell = nic->fontMetrics().height();
            nic->setGeometry(0, 0, 2 * nic->fontMetrics().averageCharWidth(), 2 * cell);
            // Without a main window the widget has no parent and would open as a window of its
            // own, so it stays hidden.
            if (main)
                nic->show();
        }
        talk = true;
        return;
    }
    talk = false;
    // Deleting null does nothing, so switching off twice is harmless. The pointer is null
    // afterwards, and the next 0 builds a new widget.
    delete nic.data();
}

bool engineTalk() { return talk; }

QString NameAplikace(const QString& folder)
{
    QString path = folder;
    // C:\TOOLS\VELD2017 loses its drive and becomes \TOOLS\VELD2017; its separators stand at 0 and
    // 6, and the text from 7 on is VELD2017.
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        path = path.mid(2);
    // One backslash anywhere makes the backslash the only separator; otherwise the slash is used.
    const QChar sep = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    // Trailing separators go first, or /a/tools/ would give "tools/" in place of "tools". A lone
    // separator is kept.
    while (path.size() > 1 && path.endsWith(sep))
        path.chop(1);
    const int first = path.indexOf(sep);
    const int second = first < 0 ? -1 : path.indexOf(sep, first + 1);
    // Fewer than two separators, as in /tools, leave nothing to name and give an empty string.
    return second < 0 ? QString() : path.mid(second + 1);
}

QString NameAplikace() { return NameAplikace(QDir::currentPath()); }

}  // namespace veld::ui
