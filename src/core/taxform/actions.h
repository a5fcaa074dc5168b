#pragma once
// What a tax form runs when a page is entered and a box is left or entered:
// actions registered by name, one registry per form, called as the field and
// page tables write them ("d53:d47_2" is the action d53 with the argument
// "d47_2"). One dispatcher runs them all and applies the change lock first:
// while the page table's record is locked no action runs, except one whose
// registration says it passes the lock; and a prefill from the bookkeeping
// not when the accounting application started the program.

#include "core/recordaccess.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::taxform {

// An advisory message box (OK only): the value stays, the computation goes on.
struct Message {
    QString text;
    QString title;
    friend bool operator==(const Message&, const Message&) = default;
};
using Messages = std::vector<Message>;

// What an action gets from the frame.
struct RuleContext {
    explicit RuleContext(RecordAccess& r, dbf::TableSet* t = nullptr, QString box = {})
        : record(r), tables(t), binding(std::move(box))
    {
    }
    RecordAccess& record;              // the page table's record; "alias.field" reaches the others
    dbf::TableSet* tables = nullptr;   // the form's set of open tables (none in tests of pure rules)
    QString binding;                   // the box left or entered, as the field table writes it
    QDate today = QDate::currentDate();
    int year = 2017;
    bool startedByRovak = false;
    bool locked = false;               // set by the dispatcher for an action that passes the lock
    const RecordAccess* lockRecord = nullptr;  // whose BLOKZ locks the page; none: the record's own
    // The form's lock where it is not the record's own BLOKZ (a form of
    // sheets keeps it in the header record).
    std::optional<bool> lock;
};

using Action = std::function<Messages(RuleContext&, const QString& argument)>;

struct ActionOptions {
    bool passesLock = false;  // runs while locked (it must then write nothing itself)
    QString notice;           // shown in the status bar while it runs (a long fill)
    bool fromJournal = false; // a prefill from the bookkeeping, left out when the
                              // accounting application started the program

    static ActionOptions passingLock()
    {
        ActionOptions o;
        o.passesLock = true;
        return o;
    }
    static ActionOptions journalFill(QString notice)
    {
        ActionOptions o;
        o.notice = std::move(notice);
        o.fromJournal = true;
        return o;
    }
};

class Actions {
public:
    Actions& add(const QString& name, Action run, ActionOptions options = {});
    // A rule that needs only the record.
    Actions& add(const QString& name, void (*rule)(RecordAccess&));

    bool has(const QString& name) const;
    const ActionOptions* options(const QString& name) const;  // nullptr when unknown
    QStringList names() const;

    // Whether the call would run now (known, and neither the lock nor the
    // start by the accounting application holds it back).
    bool runs(const QString& call, const RuleContext& context) const;
    // Runs one call as the tables write it. Error(UnknownName) for a name no
    // action answers to.
    Messages run(const QString& call, RuleContext& context) const;

private:
    struct Entry {
        Action run;
        ActionOptions options;
    };
    QHash<QString, Entry> m_actions;  // by name in small letters
};

// The name and the argument of a call: "d53:d47_2" -> ("d53", "d47_2").
std::pair<QString, QString> splitCall(const QString& call);

// The form's set of open tables; Error(NoSuchAlias) saying `missing` when
// the frame gave none.
dbf::TableSet& tablesOf(const RuleContext& c, const QString& missing);

// BLOKZ of the record.
bool locked(const RecordAccess& r);
// The lock that holds for the context: its `lock`, else BLOKZ of the record
// that locks the page.
bool locked(const RuleContext& c);

}  // namespace veld::core::taxform
