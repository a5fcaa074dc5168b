#pragma once
// A set of open tables: cursors under aliases, one of them selected, with
// the set's own settings and memory variables. Each window owns one set or
// borrows its caller's. One table may be open twice under two aliases: the
// two cursors keep their own pointers, filters and orders and share the one
// Table (and file handle) of the process.
//
// The set is also the context its expressions evaluate in: "alias.field" (or
// "alias->field") reads that cursor's current record, an unqualified name the
// selected cursor's field or else a memory variable.

#include "cursor.h"
#include "expr.h"
#include "order.h"
#include "table.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace veld::dbf {

struct TableSetSettings {
    bool showDeleted = false;             // SET DELETED OFF shows them
    bool exact = false;                   // SET EXACT: whole texts compare, and seeks are exact
    Collation collation = Collation::Czech;  // the order of texts in new orders and in < >
};

class TableSet : public EvalContext {
public:
    TableSet();
    ~TableSet() override;
    TableSet(const TableSet&) = delete;
    TableSet& operator=(const TableSet&) = delete;

    // Opens the table (a container member gets the container's long names and
    // defaults) under the alias, by default its file name, and selects it.
    // A table this process already has open in the same mode is shared.
    // Throws Error(Validation) when the alias is in use in this set.
    Cursor& use(const QString& path, const QString& alias = {}, const OpenOptions& options = {});
    // Selects the alias; Error(NoSuchAlias) when the set has none of that name.
    void select(QStringView alias);
    bool isUsed(QStringView alias) const;
    // The selected alias as given at opening; empty when none is selected.
    QString selectedAlias() const;
    Cursor* selected();  // nullptr when none is selected
    Cursor& cursor(QStringView alias = {});  // empty: the selected one; Error(NoSuchAlias)
    QStringList aliases() const;  // in opening order
    void close(QStringView alias);  // a closed selected alias leaves none selected
    void closeAll();

    const TableSetSettings& tableSettings() const;
    void setShowDeleted(bool show);
    void setExact(bool exact);
    void setCollation(Collation collation);

    // A transaction over the writes made through the set's cursors (the
    // stores of their buffers included). Commit keeps them, rollback undoes
    // them and gives the buffers back what the stores took; both release the
    // records the transaction locked. One at a time: beginning a second is
    // Error(Validation).
    void beginTransaction();
    bool inTransaction() const;
    void commitTransaction();
    void rollbackTransaction();

    // Memory variables, names without regard to case.
    void setVariable(const QString& name, const Value& value);
    void removeVariable(QStringView name);

    // Filter of an alias: a logical expression over its record and the set's
    // variables ("ROK = Z_DROK"), or a predicate over the record number; an
    // empty text removes it. Syntax errors surface here, not while moving.
    void setFilter(QStringView alias, const QString& expression);
    void setFilter(QStringView alias, std::function<bool(quint32 recno)> predicate);
    QString filterText(QStringView alias) const;

    // Defines an order for an alias, replacing one of the same name.
    void defineOrder(QStringView alias, const OrderDefinition& definition);
    // Sets the alias's order by name: a defined order, a tag of the table's
    // structural .CDX, or else a field of that name as the key. An empty name
    // returns to record order. Error(NoSuchOrder) when there is no such order.
    void setOrder(QStringView alias, QStringView name);
    QString orderName(QStringView alias) const;  // empty for record order
    // The orders the alias can take: its defined ones and its .CDX tags.
    std::vector<OrderDefinition> orders(QStringView alias) const;

    // Seeks in the alias's order (the selected alias when empty); the mode
    // follows SET EXACT unless given. False leaves the pointer at the end
    // (but a nearest seek stops at the next key).
    bool seek(const Value& key, QStringView alias = {}, std::optional<SeekMode> mode = {});

    // EvalContext
    std::optional<Value> field(QStringView alias, QStringView name) const override;
    std::optional<Value> variable(QStringView name) const override;
    const EvalSettings& settings() const override;
    std::optional<bool> deleted(QStringView alias) const override;
    std::optional<qint64> recno(QStringView alias) const override;

    struct Area;  // one alias with its cursor, orders and filter (inside tableset.cpp)

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Selects the table that was selected when it was made again when it goes,
// however the work in between ends (a table closed meanwhile stays unselected).
class KeepSelection {
public:
    explicit KeepSelection(TableSet& set) : m_set(set), m_alias(set.selectedAlias()) {}
    ~KeepSelection()
    {
        if (!m_alias.isEmpty() && m_set.isUsed(m_alias))
            m_set.select(m_alias);
    }
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;
    const QString& alias() const { return m_alias; }

private:
    TableSet& m_set;
    QString m_alias;
};

}  // namespace veld::dbf
