#pragma once
// Lines that follow their inputs. Each line rule of a form names, as data in
// its folder's rules.tsv, the fields it reads and the fields it writes; the
// frame keeps them as a graph without cycles and, whenever stored values
// change (a box left, a page filled, the form opened), runs every rule one of
// whose inputs changed, in dependency order, until nothing changes. So a
// computed line never shows, prints or files a value its inputs no longer
// give, in whatever order the user goes through the pages.
//
// rules.tsv columns: rule (the call as the field table writes it: "pull70",
// "d_3_4:1"), reads and writes (fields ","-separated, a bare name in the
// rule's table, "alias.field" in another), table (the alias whose record the
// rule acts on; empty: the table of the form's first page). Prefills from the
// bookkeeping and page fills are no rules here: what they write is followed,
// but the graph never runs them.
//
// Whether the graph runs the chain for real or tentatively is the record's
// business: the frame first runs it over a PendingRecord, which keeps every
// write in memory and refuses a value its field cannot hold, and writes the
// results only when everything fits.

#include "actions.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace veld::dbf {
class TableSet;
struct FieldDef;
}

namespace veld::core::taxform {

struct FormPage;

struct LineRule {
    QString call;        // as the tables write it: "pull335:334"
    QString table;       // the alias of the record it acts on
    QStringList reads;   // qualified: "_danpu.PULL20"
    QStringList writes;
};

// A field as the graph knows it: "alias.FIELD", the alias in small letters,
// the field in capitals; a bare name belongs to `table`.
QString qualifiedField(const QString& field, const QString& table);

// The rows of rules.tsv; Error(Syntax) naming the line of a row it cannot read.
// A bare field stays bare here; LineGraph qualifies it.
std::vector<LineRule> parseLineRules(const QString& tsv, const QString& tableName = QStringLiteral("pravidla"));

class LineGraph {
public:
    LineGraph() = default;
    // The rules in dependency order. A rule no action answers to, a field two
    // rules write, or a cycle makes the graph unusable: error() says why and
    // the graph runs nothing.
    LineGraph(std::vector<LineRule> rules, const QString& defaultTable, const Actions* actions = nullptr);

    bool empty() const { return m_rules.empty(); }
    const QString& error() const { return m_error; }
    // In dependency order: every rule stands after the rules that write what it reads.
    const std::vector<LineRule>& rules() const { return m_rules; }
    // The rule that writes the field (qualified); nullptr for an input.
    const LineRule* writer(const QString& field) const;
    // Whether some rule reads the field (qualified).
    bool feeds(const QString& field) const { return m_readers.contains(field); }

    // What one run of a rule did: the fields whose value it changed
    // (qualified). The frame runs the rule under the lock and the context the
    // box left would give it.
    using RunRule = std::function<QSet<QString>(const LineRule& rule)>;
    // Runs, in dependency order, every rule one of whose reads is in `changed`
    // (or every rule, with `all`), adding to `changed` what each changes.
    // One pass suffices: nothing a rule writes is read by a rule before it.
    void follow(QSet<QString>& changed, const RunRule& run, bool all = false) const;

private:
    // Why the rules cannot be run; empty when they can.
    QString build(std::vector<LineRule> rules, const QString& defaultTable, const Actions* actions);
    std::vector<LineRule> m_rules;
    QHash<QString, int> m_writers;  // field -> index into m_rules
    QSet<QString> m_readers;
    QString m_error;
};

// The record a rule sees: a bare name is a field of `table`; every name goes
// to `base` qualified.
class TableRecord : public RecordAccess {
public:
    TableRecord(RecordAccess& base, QString table) : m_base(base), m_table(std::move(table)) {}
    dbf::Value get(QStringView field) const override;
    void set(QStringView field, const dbf::Value& value) override;
    bool goLast(QStringView alias) override { return m_base.goLast(alias); }

private:
    QString qualify(QStringView field) const;
    RecordAccess& m_base;
    QString m_table;
};

// Forwards to a record and notes which fields (qualified) were set to a
// value other than the one they held, and which were read.
class TracedRecord : public RecordAccess {
public:
    TracedRecord(RecordAccess& base, QString table) : m_base(base), m_table(std::move(table)) {}
    dbf::Value get(QStringView field) const override;
    void set(QStringView field, const dbf::Value& value) override;
    bool goLast(QStringView alias) override { return m_base.goLast(alias); }

    const QSet<QString>& changed() const { return m_changed; }
    const QSet<QString>& read() const { return m_read; }
    const QSet<QString>& written() const { return m_written; }

private:
    RecordAccess& m_base;
    QString m_table;
    QSet<QString> m_changed;
    QSet<QString> m_written;
    mutable QSet<QString> m_read;
};

// A value its field cannot hold.
struct Overflow {
    QString field;      // qualified
    dbf::Value value;
    dbf::Decimal most;  // the largest amount the field holds
    dbf::Decimal least; // the smallest (a sign takes a place of its own)
    QString message;    // the table's own words, for the log
};

// Reads through to a record of qualified names and keeps every write in
// memory: the chain run tentatively. A write its field cannot hold is kept
// out and noted; `fieldOf` gives the field's definition (nullptr: unknown,
// taken as it is).
class PendingRecord : public RecordAccess {
public:
    using FieldOf = std::function<const dbf::FieldDef*(const QString& qualified)>;
    PendingRecord(RecordAccess& base, FieldOf fieldOf) : m_base(base), m_fieldOf(std::move(fieldOf)) {}
    dbf::Value get(QStringView field) const override;
    void set(QStringView field, const dbf::Value& value) override;

    const std::optional<Overflow>& overflow() const { return m_overflow; }
    // The fields written with a value other than the record's, in the order first written.
    QStringList pending() const;
    dbf::Value pendingValue(const QString& field) const { return m_values.value(field); }
    // Writes what changed into the record.
    void commit();

private:
    RecordAccess& m_base;
    FieldOf m_fieldOf;
    QHash<QString, dbf::Value> m_values;
    QStringList m_order;
    std::optional<Overflow> m_overflow;
};

// Whether the value fits the field as the table would store it; the largest
// amount it holds when it does not.
std::optional<dbf::Decimal> largestWhenTooLarge(const dbf::FieldDef& field, const dbf::Value& value);
// The smallest amount a numeric field holds.
dbf::Decimal smallestOf(const dbf::FieldDef& field);

}  // namespace veld::core::taxform
