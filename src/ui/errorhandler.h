#pragma once
// The form error handler: every error raised in a window's methods and event
// handlers ends here. Known errors get fixed answers or quiet corrections, a
// few are ignored, and any other is appended to error.txt in the program
// folder and shown in a box titled "CHYBA".

#include "app_services.h"

#include "dbf/error.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QString>
#include <source_location>
#include <stdexcept>

namespace veld::ui {

// The error numbers that the handler answers; engine errors carry a kind,
// which errorNumber() maps onto these.
namespace errnum {
inline constexpr int RecordOutOfRange = 5;
inline constexpr int NoSearchYet = 42;            // "next" before any search
inline constexpr int RecordInUse = 109;
inline constexpr int DamagedPicture = 1420;
inline constexpr int SortWithEdits = 1579;        // sorting while buffered edits are open
inline constexpr int TriggerFailed = 1539;
inline constexpr int FieldNotNull = 1581;
inline constexpr int FieldRule = 1582;
inline constexpr int UpdateConflict = 1585;       // a buffered record changed on disk meanwhile
inline constexpr int Uniqueness = 1884;
inline constexpr int ExclusiveRefused = 1995;
inline constexpr int Quiet = 1967;
inline constexpr int TransactionWithSortFile1 = 1548;
inline constexpr int TransactionWithSortFile2 = 1591;
inline constexpr int TransactionWithSortFile3 = 1887;
inline constexpr int ValueNotAllowed = 1881;
inline constexpr int Unexpected = 1098;           // any other failure of the program
}  // namespace errnum

int errorNumber(dbf::ErrorKind kind);

// An error the framework raises itself under one of the numbers above.
class NumberedError : public std::runtime_error {
public:
    NumberedError(int number, const QString& message)
        : std::runtime_error(message.toStdString()), m_number(number), m_message(message) {}
    int number() const noexcept { return m_number; }
    const QString& message() const noexcept { return m_message; }

private:
    int m_number;
    QString m_message;
};

struct ErrorDetails {
    int number = 0;
    QString message;
    QString statement;  // the step that failed, in the system's words; may be empty
    QString method;     // where it ran: the window and its method or handler
    int line = 0;
    QString where;      // the program's own function, for the log
};

// The tables a window has already reported a failure of: within one opening
// of a window, one failing table gives one box, and its further failures go
// to the log alone.
class ReportedTables {
public:
    // True unless the message names a table reported before; remembers the
    // tables it names.
    bool firstReport(const QString& message);

private:
    QSet<QString> m_files;  // path without extension, in capitals
    QSet<QString> m_names;  // file name without extension, in capitals
};

// The window in which an error arose, as far as the handler needs it: its
// error mark and the selected table of its set of open tables.
class ErrorSite {
public:
    virtual ~ErrorSite() = default;
    virtual void setHadError() {}
    virtual bool pastLastRecord() const { return false; }
    virtual void goTop() {}
    virtual void goBottom() {}
    virtual bool selectedBuffered() const { return false; }
    virtual void revertSelected() {}
    // The window's name, which the method names of its errors begin with.
    virtual QString siteName() const { return {}; }
    // Null: every failure gets its box.
    virtual ReportedTables* reportedTables() { return nullptr; }
};

// For errors outside any window.
ErrorSite& noSite();

enum class ErrorOutcome { Ignored, Corrected, Answered, Logged };

ErrorOutcome handleError(ErrorSite& site, const ErrorDetails& error);

// error.txt in the program folder (the current folder), unless set otherwise.
QString errorLogPath();
void setErrorLogPath(const QString& path);  // empty: the program folder again
// Appends the entry to the log alone: a failure the user was told of in his own words.
void logError(const ErrorDetails& error);

// One entry of the log, in windows-1250, CR LF line ends.
QByteArray errorLogEntry(const ErrorDetails& error, const QDateTime& when);
// The text of the "CHYBA" box, lines separated by CR; it speaks of the window
// and its method, never of the program's own functions.
QString errorBoxText(const ErrorDetails& error);
// The method as the window names it: "DAN.Page3.Activate" for "Page3.Activate" in DAN.
QString siteMethod(const QString& siteName, const QString& method);
// The tables (path without extension, in capitals) whose files the text names.
QStringList tableFilesNamedIn(const QString& text);

// ---- the event boundary -----------------------------------------------------

struct ErrorContext {
    ErrorContext(QString methodName, QString failingStatement = QString(), int lineNumber = 0)
        : method(std::move(methodName)), statement(std::move(failingStatement)), line(lineNumber) {}
    QString method;
    QString statement;  // empty: the function that called guard
    int line;           // 0: the line of the guard call
};

// Hands the exception being handled to the handler; never throws.
void routeCurrentError(ErrorSite& site, const ErrorContext& context, const std::source_location& where) noexcept;

// Runs one handler or step. A failure goes to the error handler and ends the
// step there (what follows it in the step does not run); true when the step
// ran to its end.
template <class F>
bool guard(ErrorSite& site, const ErrorContext& context, F&& step,
           const std::source_location& where = std::source_location::current())
{
    try {
        std::forward<F>(step)();
        return true;
    } catch (...) {
        routeCurrentError(site, context, where);
        return false;
    }
}

template <class F>
bool guard(const ErrorContext& context, F&& step, const std::source_location& where = std::source_location::current())
{
    return guard(noSite(), context, std::forward<F>(step), where);
}

}  // namespace veld::ui
