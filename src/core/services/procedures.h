#pragma once
// Procedures of the shared library for the bookkeeping, warehouse and
// invoicing applications that share this framework: rounding, the last day
// of a month, closed periods, counters, record locks, invoice headings and the
// change history. They keep no state, catch no engine error and act on the
// selected table of the caller's set of open tables; one that selects another
// table selects the caller's again before it returns.

#include "core/services/prompts.h"
#include "dbf/decimal.h"
#include "dbf/value.h"

#include <QDate>
#include <QString>
#include <optional>

namespace veld::dbf {
class Table;
class TableSet;
}

namespace veld::core {

// Where the procedures run: the caller's tables, its prompts and the folders
// of the application object.
struct LibraryContext {
    dbf::TableSet& tables;
    Prompts& prompts;
    QString programFolder;
    QString dataDir;  // oApp.cDataDir; empty when there is no application object
    // How long a counter's lock is tried before NewID gives up with 0.
    int counterLockMs = 10000;
    // oApp.pubHistory; the application object of this program has none.
    bool historyOn = false;

    // The file in the data folder (any case), or in the program folder when
    // there is no data folder; the spelling given when none exists.
    QString dataFile(const QString& name) const;
};

// The field's index; Error(NoSuchField) when the table lacks it.
int requiredField(const dbf::Table& table, QStringView name);

// The box "Under Construction".
void NotYet(Prompts& prompts);

// The amount rounded away from or towards zero by mode and direction
// ("nahoru", "dolu", "matematicky"); mode 5 rounds to halves.
dbf::Decimal V_ROUND(const dbf::Decimal& amount, int mode, const QString& direction);

// The last day of the date's month; the empty date stays empty.
QDate DAYLAST(QDate date);

// A null value becomes "" (text) or 0; anything else is returned as it is.
dbf::Value MainNull(const dbf::Value& value, bool text);

// Warns when the amount does not end in the smallest coin of the date (from
// 1 September 2008 whole crowns, before that also fifty hellers). Always true.
bool NOMINAL_MIN(Prompts& prompts, const dbf::Decimal& amount, QDate date = {});

// The next number of the counter of the alias (the selected one when empty)
// kept in SETUP. Two callers never get the same number: the counter's record
// is locked while it rises, and a new counter is added under the header lock
// after a second look. 0 when the record stays locked by another user.
qint64 NewID(LibraryContext& context, const QString& alias = {});

// Locks the current record of the selected table, trying for the seconds (1
// by default). Without `ask` it asks the user to free the record and tries
// again until it succeeds; with `ask` the user may give up (false).
bool URLOCK(LibraryContext& context, std::optional<int> seconds = {}, bool ask = false);

// The period key of ZAVER and ZAVERS: year and month right-aligned in two
// places ("2017 1").
QString periodKey(QDate date);
// False when the date's month is a closed accounting period (ZAVER) or, with
// `stores`, a closed warehouse period (ZAVERS); warns when the date lies
// outside SYS.ROK.
bool V_ZAVER(LibraryContext& context, QDate date, bool stores);
// False when the date lies in a closed range of ZAVERD.
bool V_ZAVERD(LibraryContext& context, QDate date);

// Toggles the mark `znak` of the current record between "X" and a blank.
void OZNAC(dbf::TableSet& tables);

// The heading of the invoice being printed; marks it printed (P_FTISK).
QString FakttNazevHead(LibraryContext& context);
// Sets FAKTT.TISK when the variable f_tisk is true; returns " ".
QString P_FTISK(dbf::TableSet& tables);

// The change text of the selected table's current record: one line per field.
QString historyText(dbf::TableSet& tables);
// Appends a change-history entry to History when the history is switched on.
void SaveHistory(LibraryContext& context, const QString& action, const QString& alias = {});

}  // namespace veld::core
