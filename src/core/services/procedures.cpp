/*
 * Shared bookkeeping routines that work on a caller's set of open tables and speak to the user
 * through its prompts. For counters, NewID finds the record in SETUP and raises it under a record
 * lock, or adds it under the header lock. The period checks look a date up in the closing tables
 * and report a hit. The selected table and the current records are shared state, so a routine that
 * selects another table holds a KeepSelection, and what depends on the caller's selection is read
 * beforehand.
 */
#include "core/services/procedures.h"

#include "core/textrules.h"
#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QDateTime>
#include <algorithm>
#include <QElapsedTimer>
#include <QThread>

namespace veld::core {

using dbf::Decimal;
using dbf::TableSet;
using dbf::Value;

namespace {

using dbf::KeepSelection;

// Opens the table under the alias when the set has no such alias yet.
dbf::Cursor& openIfNeeded(LibraryContext& context, const QString& alias, const QString& fileName)
{
    // An alias already in use is taken as it is, without comparing its file with fileName.
    if (!context.tables.isUsed(alias))
        context.tables.use(context.dataFile(fileName), alias);
    return context.tables.cursor(alias);
}

QString trimmedRight(const QString& s)
{
    // Cuts blanks at the end, as fixed-width fields carry them; leading blanks stay and count in
    // comparisons.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The value of a name as an unqualified expression reads it: a field of the
// selected table, else a variable.
std::optional<Value> nameValue(const TableSet& set, const QString& name)
{
    // The order matters: a field of the selected table hides a variable with the same name.
    if (auto v = set.field({}, name))
        return v;
    return set.variable(name);
}

}  // namespace

int requiredField(const dbf::Table& table, QStringView name)
{
    const int i = table.fieldIndex(name);
    // Throws instead of passing the negative index on, as callers use the result directly as a
    // field position in append.
    if (i < 0)
        throw dbf::Error(dbf::ErrorKind::NoSuchField,
                         QStringLiteral("Pole %1 v tabulce %2 neexistuje.").arg(name.toString(), table.name()));
    return i;
}

QString LibraryContext::dataFile(const QString& name) const
{
    // A relative dataDir is taken from the program folder, while an absolute one replaces it, as
    // QDir::filePath returns absolute names unchanged.
    const QString folder = dataDir.isEmpty() ? programFolder : QDir(programFolder).filePath(dataDir);
    const QString found = dbf::findFileNoCase(folder, name);
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

void NotYet(Prompts& prompts)
{
    prompts.ask(PromptBox::Info, QStringLiteral("Under Construction"), QString());
}

Decimal V_ROUND(const Decimal& amount, int mode, const QString& direction)
{
    if (amount.isZero())
        return amount;
    const QString how = trimmedRight(direction);
    const bool up = how == u"nahoru";
    const bool down = how == u"dolu";
    const bool nearest = how == u"matematicky";
    // The work is done on the absolute value and the sign returns at the end, so "nahoru" moves
    // away from zero on both sides: with mode 1, 1.21 gives 1.3 and -1.21 gives -1.3.
    const Decimal value = amount.abs();
    Decimal result = value;
    // An unknown direction matches none of the three and leaves the amount unrounded.
    auto byPlaces = [&](int places) {
        if (up)
            result = value.ceiled(places);
        else if (down)
            result = value.floored(places);
        else if (nearest)
            result = value.rounded(places);
    };
    // Modes 1 and 2 keep that many decimal places, 3 gives whole numbers, 4 tens and 6 hundreds.
    // Upwards, 1234.56 becomes 1240 with mode 4 and 1300 with mode 6.
    switch (mode) {
    case 1: byPlaces(1); break;
    case 2: byPlaces(2); break;
    case 3: byPlaces(0); break;
    case 4: byPlaces(-1); break;
    case 6: byPlaces(-2); break;
    case 5: {
        // Mode 5 ignores the direction. The limits belong to the upper step: 12.24 gives 12, 12.25
        // gives 12.5, 12.74 still gives 12.5 and 12.75 gives 13.
        const Decimal whole = value.floored(0);
        const Decimal hundredths = (value - whole) * Decimal(100);
        if (hundredths < Decimal(25))
            result = whole;
        else if (hundredths < Decimal(75))
            result = whole + Decimal::fromUnits(5, 1);
        else
            result = whole + Decimal(1);
        break;
    }
    default:
        // For other modes, up and down go to whole numbers, while "matematicky" takes the mode
        // itself as the number of places, so 0 means whole numbers. The clamp keeps an odd mode
        // within the range passed to rounded.
        if (up || down)
            byPlaces(0);
        else if (nearest)
            result = value.rounded(std::clamp(mode, -17, Decimal::MaxScale));
        break;
    }
    return amount.sign() < 0 ? -result : result;
}

QDate DAYLAST(QDate date)
{
    if (!date.isValid())
        return date;
    return QDate(date.year(), date.month(), date.daysInMonth());
}

Value MainNull(const Value& value, bool text)
{
    if (!value.isNull())
        return value;
    return text ? Value(QString()) : Value(0);
}

bool NOMINAL_MIN(Prompts& prompts, const Decimal& amount, QDate date)
{
    const QDate coinChange(2008, 9, 1);
    // Without a date the later rule applies: the substitute is the day of the change itself, and
    // the comparison below includes it. An amount of 10.50 is accepted on 31 August 2008 and draws
    // the warning a day later.
    if (!date.isValid())
        date = coinChange;
    const Decimal fraction = amount - amount.floored(0);
    const bool wrong = date >= coinChange ? !fraction.isZero()
                                          : !fraction.isZero() && fraction != Decimal::fromUnits(5, 1);
    if (wrong)
        prompts.ok(QStringLiteral("Zadaná částka nekončí nejnižší nominální hodnotou..."),
                   QStringLiteral("KONTROLA NEJNIŽŠÍ NOMINÁLNÍ HODNOTY"));
    return true;
}

// ---------------------------------------------------------------- counters

namespace {

// Tries the lock until it is had or the time has passed.
bool lockWithin(dbf::Table& table, quint32 recno, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The lock is tried before the clock is read, so even a time of 0 gives one attempt. The
        // pause of 20 ms between attempts keeps the wait from using up the processor.
        if (table.lockRecord(recno))
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
        QThread::msleep(20);
    }
}

bool lockHeaderWithin(dbf::Table& table, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Same waiting scheme as lockWithin, for the header lock that guards adding a record.
        if (table.lockHeader())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
        QThread::msleep(20);
    }
}

// Seeks the counter's key exactly (a key that merely begins with it is
// another counter), by the tag key_name, keeping the table's own order.
bool seekCounter(TableSet& set, const QString& key)
{
    // The order is switched for the search and then put back. The record number is remembered in
    // between and visited again afterwards, so that the caller stands on the counter whatever
    // restoring the order does to the position.
    const QString previous = set.orderName(u"SETUP");
    set.setOrder(u"SETUP", u"key_name");
    const bool found = set.seek(Value(key), u"SETUP", dbf::SeekMode::Exact);
    const quint32 at = set.cursor(u"SETUP").recno();
    set.setOrder(u"SETUP", previous);
    if (found)
        set.cursor(u"SETUP").goTo(at);
    return found;
}

// Raises the counter on the current record of SETUP; 0 when it stays locked.
qint64 raiseCounter(dbf::Cursor& setup, int lockMs)
{
    dbf::Table& table = setup.table();
    const quint32 recno = setup.recno();
    if (!lockWithin(table, recno, lockMs))
        return 0;
    // The lock reread the record, so the value is the one on disk now.
    const qint64 next = setup.value(u"value").number().toInt64() + 1;
    // The lock has to go on both ways out; left behind after an exception, it would block the
    // counter for other users. A stored 41 is written back and returned as 42.
    try {
        setup.setValue(u"value", Value(next));
    } catch (...) {
        table.unlockRecord(recno);
        throw;
    }
    table.unlockRecord(recno);
    return next;
}

}  // namespace

qint64 NewID(LibraryContext& context, const QString& alias)
{
    TableSet& set = context.tables;
    KeepSelection keep(set);
    // The key is fixed before SETUP may be opened, so an empty alias means the caller's table.
    // Counters are kept under upper-case names.
    const QString key = (alias.isEmpty() ? keep.alias() : alias).toUpper();
    dbf::Cursor& setup = openIfNeeded(context, QStringLiteral("SETUP"), QStringLiteral("Setup.dbf"));
    dbf::Table& table = setup.table();
    table.refresh();
    if (seekCounter(set, key))
        return raiseCounter(setup, context.counterLockMs);
    // A new counter: under the header lock, look again, since another user may
    // have added it since.
    if (!lockHeaderWithin(table, context.counterLockMs))
        return 0;
    qint64 result = 0;
    try {
        table.refresh();
        // Someone else added the counter while this call waited. The header lock is released
        // before the wait for the record lock, so that other users can add records meanwhile.
        if (seekCounter(set, key)) {
            table.unlockHeader();
            return raiseCounter(setup, context.counterLockMs);
        }
        // The new record stores 1 and 1 is returned, so the stored value is the last number given
        // out and the next call returns 2.
        const quint32 recno = table.append({{requiredField(table, u"key_name"), Value(key)},
                                            {requiredField(table, u"value"), Value(1)}});
        setup.goTo(recno);
        result = 1;
    } catch (...) {
        table.unlockHeader();
        throw;
    }
    table.unlockHeader();
    return result;
}

bool URLOCK(LibraryContext& context, std::optional<int> seconds, bool ask)
{
    dbf::Cursor& cursor = context.tables.cursor();
    const int tryMs = seconds.value_or(1) * 1000;
    const QString title = QStringLiteral("ZÁZNAM POUŽÍVÁ JINÝ UŽIVATEL");
    // With ask false the loop has no way out but a successful lock: the message returns after each
    // failed try. With ask true, answering no ends it.
    for (;;) {
        if (lockWithin(cursor.table(), cursor.recno(), tryMs))
            return true;
        if (!ask) {
            context.prompts.ok(
                QStringLiteral("Zkontrolujte, zda se záznamem nepracuje jiný uživatel a nebo zda nemáte z WINDOWS "
                               "aplikaci spuštěnou ještě jednou (kombinací kláves CTRL + ESC zjistíte spuštěné "
                               "aplikace)."),
                title);
        } else if (!context.prompts.yes(QStringLiteral("Další pokus o uzamknutí záznamu ?"), title)) {
            return false;
        }
    }
}

// ---------------------------------------------------------------- closed periods

QString periodKey(QDate date)
{
    // The month is filled with a blank, not a zero, and the key must match the stored one
    // character for character: December 2017 gives "201712". An invalid date gives "0000 0", as Qt
    // returns 0 for its parts.
    return QStringLiteral("%1%2").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month(), 2);
}

bool V_ZAVER(LibraryContext& context, QDate date, bool stores)
{
    TableSet& set = context.tables;
    const QString key = periodKey(date);
    bool result = true;
    // The year warning sits in the else branch, so a closed period does not draw it as well. It
    // leaves the result true, because a date outside the accounting year is reported but not
    // refused.
    if (set.seek(Value(key), u"ZAVER")) {
        context.prompts.ok(QStringLiteral("Zadané období bylo již účetně uzavřeno..."), QStringLiteral("UZAVŘENÉ OBDOBÍ"));
        result = false;
    } else if (set.isUsed(u"SYS")) {
        const Value rok = set.cursor(u"SYS").value(u"ROK");
        if (rok.type() == dbf::ValueType::Number && rok.number() != Decimal(date.year()))
            context.prompts.ok(QStringLiteral("Zadané datum nespadá do oficiálně zadaného účetního roku v Konfiguraci "
                                              "systému..."),
                               QStringLiteral("DATUM NESPADÁ DO ÚČETNÍHO ROKU"));
    }
    // Tested independently of ZAVER, so a month closed in both tables shows two messages. If
    // ZAVERS is not open, the stores check is passed over.
    if (stores && set.isUsed(u"ZAVERS") && set.seek(Value(key), u"ZAVERS")) {
        context.prompts.ok(QStringLiteral("Zadané období bylo pro sklady uzavřeno..."),
                           QStringLiteral("UZAVŘENÉ SKLADOVÉ OBDOBÍ"));
        result = false;
    }
    return result;
}

bool V_ZAVERD(LibraryContext& context, QDate date)
{
    TableSet& set = context.tables;
    KeepSelection keep(set);
    set.select(u"ZAVERD");
    dbf::Cursor& ranges = set.cursor(u"ZAVERD");
    for (ranges.top(); !ranges.eof(); ranges.skip()) {
        const QDate from = ranges.value(u"datumod").date();
        const QDate to = ranges.value(u"datumdo").date();
        // The empty date lies before every other, as the engine compares them.
        const bool fromOk = !from.isValid() || from <= date;
        // Both ends belong to the range. An empty start leaves it open towards the past, but an
        // empty end makes the range match nothing. With no start and an end of 31 January 2017, 15
        // January is refused and 1 February accepted.
        const bool toOk = to.isValid() && to >= date;
        if (fromOk && toOk) {
            context.prompts.ok(QStringLiteral("Zadané období bylo již účetně uzavřeno..."),
                               QStringLiteral("UZAVŘENÉ OBDOBÍ"));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- marks and invoices

void OZNAC(TableSet& tables)
{
    dbf::Cursor& cursor = tables.cursor();
    // Trailing blanks are ignored in the comparison. Any content other than "X" counts as unmarked
    // and is overwritten with "X".
    const bool marked = trimmedRight(cursor.value(u"znak").text()) == u"X";
    cursor.setValue(u"znak", Value(marked ? QStringLiteral(" ") : QStringLiteral("X")));
}

QString P_FTISK(TableSet& tables)
{
    const std::optional<Value> flag = tables.variable(u"f_tisk");
    // A missing variable or one of another type counts as false, and FAKTT is then left alone.
    if (flag && flag->type() == dbf::ValueType::Logical && flag->logical()) {
        KeepSelection keep(tables);
        tables.select(u"FAKTT");
        tables.cursor(u"FAKTT").setValue(u"TISK", Value(true));
    }
    return QStringLiteral(" ");
}

QString FakttNazevHead(LibraryContext& context)
{
    TableSet& set = context.tables;
    QString number;
    if (const auto v = nameValue(set, QStringLiteral("faktura"))) {
        // A number is rounded to whole and cut to its last ten digits; text is trimmed. A value of
        // another type leaves the number empty, whereas a name that does not exist at all is an
        // error.
        if (v->type() == dbf::ValueType::Number)
            number = QString::fromStdString(v->number().rounded(0).toString(0)).right(10);
        else if (v->type() == dbf::ValueType::Text)
            number = v->text().trimmed();
    } else {
        throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Proměnná FAKTURA nebyla nalezena."));
    }
    dbf::Cursor& faktt = set.cursor(u"FAKTT");
    const Decimal typf = faktt.value(u"TYPF").number();
    QString heading;
    // For TYPF 2 and 3 the field TYPZAL decides between the advance invoice and the tax document.
    // For other types the sign of SUMA decides: below zero it is a corrective document, while zero
    // still gets the ordinary invoice heading.
    if (typf == Decimal(2) || typf == Decimal(3)) {
        heading = faktt.value(u"TYPZAL").number() == Decimal(1) ? QStringLiteral("Zálohová faktura č. ")
                                                                : QStringLiteral("DAŇOVÝ DOKLAD č. ");
    } else {
        heading = faktt.value(u"SUMA").number() < Decimal(0) ? QStringLiteral("OPRAVNÝ DAŇOVÝ DOKLAD č. ")
                                                             : QStringLiteral("DAŇOVÝ DOKLAD - Faktura č. ");
    }
    // Comes last, so an exception while the heading is put together leaves the invoice unmarked.
    P_FTISK(set);
    return heading + number;
}

// ---------------------------------------------------------------- change history

QString historyText(TableSet& tables)
{
    dbf::Cursor& cursor = tables.cursor();
    const dbf::Table& table = cursor.table();
    QString text;
    // Builds one line per field in table order, as name, " = " and value, ended by a lone CR.
    // Numbers are written with 4 decimal places, logicals as A or N with null shown as N, and
    // empty dates in the form formatShortDate gives them.
    for (int i = 0; i < table.fieldCount(); ++i) {
        const dbf::FieldDef& f = table.field(i);
        const Value v = cursor.value(i);
        QString shown;
        switch (f.type) {
        case 'C':
        case 'V':
            shown = v.isNull() ? QString() : v.text();
            break;
        case 'L':
            shown = !v.isNull() && v.logical() ? QStringLiteral("A") : QStringLiteral("N");
            break;
        case 'N':
        case 'F':
        case 'I':
        case 'Y':
        case 'B':
            shown = v.isNull() ? QString() : QString::fromStdString(v.number().toString(4));
            break;
        case 'D':
            shown = v.isNull() ? formatShortDate({}) : formatShortDate(v.date());
            break;
        case 'T':
            shown = v.isNull() || !v.dateTime().isValid()
                        ? formatShortDate({})
                        : formatShortDate(v.dateTime().date()) + u' ' + v.dateTime().time().toString(u"hh:mm:ss");
            break;
        default:
            continue;  // memo, general, picture and the rest give no line
        }
        text += f.name + QStringLiteral(" = ") + shown + u'\r';
    }
    return text;
}

void SaveHistory(LibraryContext& context, const QString& action, const QString& alias)
{
    if (!context.historyOn)
        return;
    TableSet& set = context.tables;
    const QString tableName = (alias.isEmpty() ? set.selectedAlias() : alias).toUpper();
    // The text is taken from the selected table before History is opened, since opening a table
    // may change the selection. The alias affects just the table name stored in the entry, not the
    // record described.
    const QString change = historyText(set);
    KeepSelection keep(set);
    dbf::Cursor& history = openIfNeeded(context, QStringLiteral("HISTORY"), QStringLiteral("History.dbf"));
    dbf::Table& table = history.table();
    const quint32 recno = table.append({{requiredField(table, u"soubor"), Value(tableName)},
                                        {requiredField(table, u"datum"), Value(QDateTime::currentDateTime())},
                                        {requiredField(table, u"akce"), Value(action)},
                                        {requiredField(table, u"obrat"), Value(change)}});
    history.goTo(recno);
}

}  // namespace veld::core
