#pragma once
// The mail services without a screen: the hand-over file of the outside mail
// program TELPOSTA, the mail merge that writes an HTML page from a template,
// and the order file that goes with it.

#include "core/services/prompts.h"

#include <QByteArray>
#include <QString>

namespace veld::dbf {
class EvalContext;
class TableSet;
}

namespace veld::core {

struct LibraryContext;

// What V_MAILIN hands to the mail program, in the order of its arguments.
struct MailMessage {
    QString smtp;
    QString sender;
    QString recipient;
    QString subject;
    QString body;
    QString folder;
    QString files;  // names separated by commas
    QString pop3;
    QString user;
    QString password;
    QString last;  // Telo_Get
};

// TELPOSTA under the program folder (any case) and the files in it.
QString telpostaFolder(const QString& programFolder);
QString telpostaIniPath(const QString& programFolder);
QString telpostaProgram(const QString& programFolder);

// The eighteen lines of TELPOSTA.INI in windows-1250, each ended by CR LF.
// The file is the mail program's, so the password stands in it as typed. A
// line break inside a value becomes a blank: a value never adds a line.
QByteArray telpostaIniBytes(const MailMessage& message);

// Writes TELPOSTA.INI anew, readable and writable by the user alone; false
// after the system's message when the outgoing server or the recipient is
// missing or the file cannot be created. Starts nothing.
bool V_MAILIN(Prompts& prompts, const QString& programFolder, const MailMessage& message);

// Replaces each pair of ampersands and the expression between them by its
// value over the context. An ampersand without a partner stays as it is, and
// so does the rest of the text after too many rounds (a value that keeps
// bringing new pairs).
QString expandPlaceholders(const QString& text, const dbf::EvalContext& context);

// The outcome of the mail merge's writing.
struct MergedPage {
    bool found = false;    // the template key is in HTML
    bool written = false;  // the page file was written
    QString pageName;      // the page file's name, "NAME.HTM"
    QString orderName;     // the order file's name, empty without one
    QString htmlfile;      // the template's htmlfile, for the message
};

// Writes the page (and, when asked, the order file) of the merge into the
// program folder; the selected table is the data table. The message "Soubor
// nelze vytvořit..." is shown here.
MergedPage writeMergedPage(LibraryContext& context, const QString& templateKey, bool orderFile);

// The order file from the records of `objd`; returns its name.
QString writeOrderFile(dbf::TableSet& tables, const QString& programFolder);

// The program folder as the mail program takes it: no drive, beginning and
// ending with a backslash.
QString mailFolder(const QString& programFolder);

}  // namespace veld::core
