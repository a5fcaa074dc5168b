#include "errorhandler.h"

#include "msgbox.h"
#include "notice.h"

#include "core/textrules.h"
#include "dbf/codepage.h"
#include "dbf/maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace veld::ui {

int errorNumber(dbf::ErrorKind kind)
{
    using K = dbf::ErrorKind;
    switch (kind) {
    case K::RecordInUse: return errnum::RecordInUse;
    case K::ExclusiveRefused: return errnum::ExclusiveRefused;
    case K::RecordOutOfRange: return errnum::RecordOutOfRange;
    case K::Uniqueness: return errnum::Uniqueness;
    case K::Validation: return errnum::FieldRule;
    case K::UpdateConflict: return errnum::UpdateConflict;
    // The rest are logged under numbers of their own.
    case K::NoSuchTable: return 1;       // file does not exist
    case K::TypeMismatch: return 9;
    case K::Syntax: return 10;
    case K::NoSuchField: return 12;      // variable not found
    case K::UnknownName: return 12;
    case K::NoSuchAlias: return 13;
    case K::AliasInUse: return 24;
    case K::NoSuchOrder: return 1683;    // index tag not found
    case K::Damaged: return 15;          // not a table
    case K::ValueTooLarge: return 39;    // numeric overflow
    case K::ReadOnly: return 111;
    case K::Io: return 1104;             // error reading or writing the file
    case K::Unsupported: return 1999;
    case K::NoCodePage: return 1914;
    }
    return errnum::Unexpected;
}

ErrorSite& noSite()
{
    static ErrorSite site;
    return site;
}

namespace {

const QString uniquenessText = QStringLiteral(
    "Porušení pravidla jedinečnosti klíče. V menu Servis>Servis tabulek a databáze zvolte Pakovat tabulky.");

QString& logPathOverride()
{
    static QString path;
    return path;
}

// A value stays on its own line of the entry.
QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void appendToLog(const QByteArray& entry)
{
    QFile log(errorLogPath());
    // One write per entry: instances sharing the folder append without a lock.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        log.write(entry);
}

// A table whose count an opening or an append took up to the records its file
// holds has been changed without anyone asking: the log and a notice say so,
// naming the table.
void tellOfCountRepair(const QString& path, const dbf::CountRepair& repair)
{
    ErrorDetails details;
    details.number = errorNumber(dbf::ErrorKind::Damaged);
    details.message = dbf::countRepairText(QFileInfo(path).fileName().toUpper(), repair)
        + QStringLiteral(" Záznam za udaným počtem byl zachován.");
    details.method = QStringLiteral("Otevření tabulky");
    details.where = QDir::toNativeSeparators(path);
    appendToLog(errorLogEntry(details, service<Clock>().now()));
    showStatus(details.message);
}

[[maybe_unused]] const bool countRepairsTold = [] {
    dbf::setCountRepairReporter(tellOfCountRepair);
    return true;
}();

}  // namespace

QString errorLogPath()
{
    return logPathOverride().isEmpty() ? QDir::current().filePath(QStringLiteral("error.txt")) : logPathOverride();
}

void setErrorLogPath(const QString& path) { logPathOverride() = path; }

void logError(const ErrorDetails& error) { appendToLog(errorLogEntry(error, service<Clock>().now())); }

QByteArray errorLogEntry(const ErrorDetails& error, const QDateTime& when)
{
    const QString crlf = QStringLiteral("\r\n");
    QString entry = crlf;
    entry += QStringLiteral(" ***** ") + core::formatShortDate(when.date()) + QStringLiteral(" ***** ")
        + when.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" *****") + crlf;
    entry += QStringLiteral(" CHYBA V METODĚ: ") + oneLine(error.method) + crlf;
    // Without a statement in the system's words the log names the program's own function.
    entry += QStringLiteral(" METODA Z: ") + oneLine(error.statement.isEmpty() ? error.where : error.statement) + crlf;
    entry += QStringLiteral(" CHYBA: ") + oneLine(error.message) + crlf;
    entry += QStringLiteral(" ČÍSLO CHYBY: ") + QString::number(error.number) + crlf;
    entry += QStringLiteral(" RADEK: ") + QString::number(error.line) + crlf;
    return dbf::encode(entry, 1250);
}

QString errorBoxText(const ErrorDetails& error)
{
    const QChar cr = QLatin1Char('\r');
    QString text;
    if (!error.statement.isEmpty())
        text = error.statement + cr;
    return text + QStringLiteral("Chyba: ") + QStringLiteral("%1").arg(error.number, 10) + cr + error.message + cr
        + QStringLiteral("Metoda: ") + error.method + cr + QStringLiteral("Řádek: ")
        + QStringLiteral("%1").arg(error.line, 10);
}

QString siteMethod(const QString& siteName, const QString& method)
{
    const QString site = siteName.trimmed();
    if (site.isEmpty())
        return method;
    if (method.isEmpty())
        return site;
    if (method.compare(site, Qt::CaseInsensitive) == 0 || method.startsWith(site + u'.', Qt::CaseInsensitive))
        return method;
    return site + u'.' + method;
}

QStringList tableFilesNamedIn(const QString& text)
{
    // A table's files: the table, its memo file, its indexes; a container and its memo file.
    static const QRegularExpression file(
        QStringLiteral("([^\\s\"'„“:]*[^\\s\"'„“:.])\\.(DBF|FPT|DBT|CDX|IDX|DBC|DCT|DCX)(?![\\w])"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = file.globalMatch(text); it.hasNext();) {
        const QString base = it.next().captured(1).toUpper();
        if (!found.contains(base))
            found.append(base);
    }
    return found;
}

bool ReportedTables::firstReport(const QString& message)
{
    const QStringList files = tableFilesNamedIn(message);
    bool reported = false;
    for (const QString& f : files)
        reported = reported || m_files.contains(f);
    if (files.isEmpty()) {
        // A table that could not be opened is later named by its alias alone.
        const QString upper = message.toUpper();
        for (const QString& name : m_names) {
            const QRegularExpression word(QStringLiteral("(^|[^\\w])") + QRegularExpression::escape(name)
                                          + QStringLiteral("($|[^\\w])"));
            reported = reported || word.match(upper).hasMatch();
        }
    }
    for (const QString& f : files) {
        m_files.insert(f);
        m_names.insert(f.mid(std::max(f.lastIndexOf(u'/'), f.lastIndexOf(u'\\')) + 1));
    }
    return !reported;
}

ErrorOutcome handleError(ErrorSite& site, const ErrorDetails& error)
{
    site.setHadError();
    switch (error.number) {
    case errnum::Quiet:
    case errnum::TransactionWithSortFile1:
    case errnum::TransactionWithSortFile2:
    case errnum::TransactionWithSortFile3:
    case errnum::ValueNotAllowed:
        return ErrorOutcome::Ignored;
    case errnum::DamagedPicture:
        MsgBoxErr(error.message, QStringLiteral("Chyba"));
        return ErrorOutcome::Answered;
    case errnum::RecordOutOfRange:
        try {
            if (site.pastLastRecord())
                site.goBottom();
            else
                site.goTop();
        } catch (...) {
            // A table that cannot even be moved has nothing more to correct.
        }
        return ErrorOutcome::Corrected;
    case errnum::RecordInUse:
        MsgBoxOK(QStringLiteral("Záznam je používán či editován, nelze dokončit operaci."),
                 QStringLiteral("POUŽÍVANÝ ZÁZNAM"));
        return ErrorOutcome::Answered;
    case errnum::FieldRule:
        if (site.selectedBuffered())
            MsgBoxOK(error.message, uniquenessText);
        else
            MsgBoxOK(QStringLiteral("Porušení pravidla položky."), QStringLiteral("DUPLICITNÍ ZÁZNAM"));
        return ErrorOutcome::Answered;
    case errnum::Uniqueness:
        if (!site.selectedBuffered())
            MsgBoxOK(uniquenessText, QStringLiteral("DUPLICITNÍ ZÁZNAM"));
        else if (MsgBoxYes(uniquenessText + QStringLiteral(" Chcete vrátit změny?"), QStringLiteral("DUPLICITNÍ ZÁZNAM")))
            site.revertSelected();
        return ErrorOutcome::Answered;
    case errnum::ExclusiveRefused:
        MsgBoxErr(QStringLiteral("Chyba: Tabulka je používána. Tabulka nemůže být používána excluzivně."),
                  QStringLiteral("Tabulku používá jiný uživatel"));
        return ErrorOutcome::Answered;
    case errnum::NoSearchYet:
        MsgBoxOK(QStringLiteral("Před použitím tlačítka <Další> použíjte tlačítko <Hledat>."), QStringLiteral("HLEDAT"));
        return ErrorOutcome::Answered;
    case errnum::SortWithEdits:
        MsgBoxOK(QStringLiteral("Je otevřeno editační okno souboru, nelze provést řazení."), QStringLiteral("ŘADIT"));
        return ErrorOutcome::Answered;
    default:
        break;
    }
    appendToLog(errorLogEntry(error, service<Clock>().now()));
    ReportedTables* reported = site.reportedTables();
    if (!reported || reported->firstReport(error.message))
        MsgBoxOK(errorBoxText(error), QStringLiteral("CHYBA"));
    return ErrorOutcome::Logged;
}

void routeCurrentError(ErrorSite& site, const ErrorContext& context, const std::source_location& where) noexcept
{
    try {
        ErrorDetails details;
        details.method = siteMethod(site.siteName(), context.method);
        details.statement = context.statement;
        details.where = QString::fromUtf8(where.function_name());
        details.line = context.line > 0 ? context.line : int(where.line());
        try {
            throw;
        } catch (const dbf::Error& e) {
            details.number = errorNumber(e.kind());
            details.message = e.message();
        } catch (const NumberedError& e) {
            details.number = e.number();
            details.message = e.message();
        } catch (const std::exception& e) {
            details.number = errnum::Unexpected;
            details.message = QString::fromLocal8Bit(e.what());
        } catch (...) {
            details.number = errnum::Unexpected;
            details.message = QStringLiteral("Neznámá chyba programu.");
        }
        handleError(site, details);
    } catch (...) {
        // The handler itself failed (no memory, a box that cannot be shown):
        // there is nobody left to tell, and the program must go on.
    }
}

}  // namespace veld::ui
