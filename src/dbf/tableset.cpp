/*
 * Keeps a set's tables open under aliases and turns the texts of filters and orders into functions
 * the cursors call per record. Opening goes through a process-wide map, so sets can share a Table
 * while each alias gets its own cursor. These expressions run in a RecordContext, which answers
 * for the record under test and passes other aliases and variables on to the set. The text
 * comparison settings are held twice, as given and in the form expressions read, and the setters
 * keep both in step. An open transaction is handed to the cursors, those opened after it began
 * included.
 */
#include "tableset.h"

#include "cdx.h"
#include "container.h"
#include "error.h"
#include "pathcase.h"
#include "transaction.h"

#include <QFileInfo>
#include <map>
#include <mutex>
#include <vector>

namespace veld::dbf {

namespace {

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The tables this process has open, so that every alias of one file in any
// set shares one Table with its cache and locks.
struct OpenKey {
    // Canonical, so that two spellings of one path, or a link to it, meet in one entry.
    QString path;
    OpenMode mode;
    // One file opened with 852 as the override and again with none has the keys 852 and -1, hence
    // two Tables, each with its own cache.
    int codePage;  // an override of the header's page, -1 none
    bool operator<(const OpenKey& o) const
    {
        return std::tie(path, mode, codePage) < std::tie(o.path, o.mode, o.codePage);
    }
};

std::mutex openMutex;
// Weak pointers, so the map itself keeps no table open. An expired entry stays until the same key
// is opened again. Callers hold openMutex.
std::map<OpenKey, std::weak_ptr<Table>>& openTables()
{
    static std::map<OpenKey, std::weak_ptr<Table>> m;
    return m;
}

// Keeps openMutex through the opening as well as the lookup, so two threads asking for the same
// key cannot both open the file. askCodePage is no part of the key: a Table already open is
// returned without asking.
std::shared_ptr<Table> sharedTable(const QString& givenPath, const OpenOptions& options)
{
    // A path that does not exist as written gets a second try without regard to case. If that
    // fails too, the canonical path comes out empty and the error names the path as it was given.
    const QString path = QFileInfo::exists(givenPath) ? givenPath : resolvePathNoCase(QString(), givenPath);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("Tabulka %1 neexistuje.").arg(givenPath));
    const OpenKey key{canonical, options.mode, options.codePage.value_or(-1)};
    const std::lock_guard lock(openMutex);
    auto& tables = openTables();
    if (auto it = tables.find(key); it != tables.end()) {
        // Null once the last owner has let go; the code then opens the file afresh and overwrites
        // the expired entry.
        if (std::shared_ptr<Table> t = it->second.lock())
            return t;
    }
    std::shared_ptr<Table> t = Container::openTableByPath(path, options);
    tables[key] = t;
    return t;
}

}  // namespace

// Held by unique_ptr in Impl::areas, so its address stays the same while other areas come and go.
// The selected pointer and the RecordContexts rely on that.
struct TableSet::Area {
    QString alias;
    std::unique_ptr<Cursor> cursor;
    std::vector<OrderDefinition> defined;
    std::optional<std::vector<CdxTag>> tags;  // read at the first need
    // Empty also while a filter given as a predicate is in force.
    QString filterText;
    QString orderName;

    Table& table() const { return cursor->table(); }

    const std::vector<CdxTag>& cdxTags()
    {
        // No value means not looked up yet; an empty vector means no tags were found, and the
        // lookup is not repeated. Tags added to the .CDX later are not seen by this area.
        if (!tags) {
            const QString cdx = structuralCdxPath(table().path());
            tags = cdx.isEmpty() ? std::vector<CdxTag>() : readCdxTags(cdx, table().codePage());
        }
        return *tags;
    }
};

// Evaluates over one record of an area: its fields and DELETED(), RECNO()
// are that record's; other aliases and variables come from the set.
class RecordContext : public EvalContext {
public:
    RecordContext(const TableSet& set, const TableSet::Area& area) : m_set(set), m_area(area) {}
    // Must come before each evaluation: the number starts at 0, while records start at 1.
    void setRecord(quint32 recno) { m_recno = recno; }

    std::optional<Value> field(QStringView alias, QStringView name) const override
    {
        // Another alias is read at its own cursor's current record, so a filter can compare the
        // rows of one table with the place where another stands.
        if (!alias.isEmpty() && !sameName(alias, m_area.alias))
            return m_set.field(alias, name);
        const int i = m_area.table().fieldIndex(name);
        if (i < 0)
            return std::nullopt;
        // Reads the Table by number instead of going through the cursor, so testing a record does
        // not move the pointer.
        return m_area.table().value(m_recno, i);
    }
    std::optional<Value> variable(QStringView name) const override { return m_set.variable(name); }
    const EvalSettings& settings() const override { return m_set.settings(); }
    std::optional<bool> deleted(QStringView alias) const override
    {
        if (!alias.isEmpty() && !sameName(alias, m_area.alias))
            return m_set.deleted(alias);
        return m_area.table().isDeleted(m_recno);
    }
    std::optional<qint64> recno(QStringView alias) const override
    {
        if (!alias.isEmpty() && !sameName(alias, m_area.alias))
            return m_set.recno(alias);
        return qint64(m_recno);
    }

private:
    const TableSet& m_set;
    const TableSet::Area& m_area;
    quint32 m_recno = 0;
};

struct TableSet::Impl {
    std::vector<std::unique_ptr<Area>> areas;
    // Points into areas, so it has to be cleared before its area is destroyed, as close() and
    // closeAll() do.
    Area* selected = nullptr;
    TableSetSettings settings;
    EvalSettings evalSettings;
    QHash<QString, Value> variables;  // keys in capitals
    // Last, so that an open one rolls back while the cursors still exist.
    std::unique_ptr<Transaction> transaction;

    Area* find(QStringView alias) const
    {
        for (const auto& a : areas)
            if (sameName(a->alias, alias))
                return a.get();
        return nullptr;
    }

    // An empty alias means the selected one. Throws where find() returns null, so callers use the
    // reference unchecked.
    Area& area(QStringView alias) const
    {
        if (alias.isEmpty()) {
            if (!selected)
                throw Error(ErrorKind::NoSuchAlias, QStringLiteral("Není vybrána žádná tabulka."));
            return *selected;
        }
        Area* a = find(alias);
        if (!a)
            throw Error(ErrorKind::NoSuchAlias, QStringLiteral("Alias %1 není otevřen.").arg(alias.toString()));
        return *a;
    }
};

// The false repeats the default of TableSetSettings::exact; the two have to change together.
TableSet::TableSet() : d(std::make_unique<Impl>()) { d->evalSettings.compare = {false, d->settings.collation}; }

TableSet::~TableSet() = default;

// The area joins the set after the table is open and the cursor placed, so an exception on the way
// leaves the areas and the selection as they were.
Cursor& TableSet::use(const QString& path, const QString& alias, const OpenOptions& options)
{
    // Cuts off the last extension alone: "a.b.dbf" gets the alias "a.b".
    const QString name = alias.isEmpty() ? QFileInfo(path).completeBaseName() : alias;
    if (d->find(name))
        throw Error(ErrorKind::AliasInUse, QStringLiteral("Alias %1 je již použit.").arg(name));
    auto area = std::make_unique<Area>();
    area->alias = name;
    area->cursor = std::make_unique<Cursor>(sharedTable(path, options));
    area->cursor->setShowDeleted(d->settings.showDeleted);
    area->cursor->setTransaction(d->transaction.get());
    // Comes after setShowDeleted, so that the first record is chosen under the set's own setting.
    area->cursor->top();
    d->areas.push_back(std::move(area));
    d->selected = d->areas.back().get();
    return *d->selected->cursor;
}

void TableSet::select(QStringView alias) { d->selected = &d->area(alias); }

bool TableSet::isUsed(QStringView alias) const { return d->find(alias) != nullptr; }

QString TableSet::selectedAlias() const { return d->selected ? d->selected->alias : QString(); }

Cursor* TableSet::selected() { return d->selected ? d->selected->cursor.get() : nullptr; }

Cursor& TableSet::cursor(QStringView alias) { return *d->area(alias).cursor; }

QStringList TableSet::aliases() const
{
    QStringList out;
    for (const auto& a : d->areas)
        out << a->alias;
    return out;
}

void TableSet::beginTransaction()
{
    if (d->transaction)
        throw Error(ErrorKind::Validation, QStringLiteral("Transakce již probíhá."));
    d->transaction = std::make_unique<Transaction>();
    for (const auto& a : d->areas)
        a->cursor->setTransaction(d->transaction.get());
}

bool TableSet::inTransaction() const { return bool(d->transaction); }

// The cursors let go of the transaction before it ends, so that a rollback's
// giving back of buffers joins no transaction.
static std::unique_ptr<Transaction> endOf(std::unique_ptr<Transaction>& open,
                                          const std::vector<std::unique_ptr<TableSet::Area>>& areas)
{
    if (open)
        for (const auto& a : areas)
            a->cursor->setTransaction(nullptr);
    // Leaves the set's pointer null, so inTransaction() is already false while the commit or
    // rollback runs. With none open the result is null and both callers do nothing.
    return std::move(open);
}

void TableSet::commitTransaction()
{
    if (auto t = endOf(d->transaction, d->areas))
        t->commit();
}

void TableSet::rollbackTransaction()
{
    if (auto t = endOf(d->transaction, d->areas))
        t->rollback();
}

// An empty alias closes the selected table.
void TableSet::close(QStringView alias)
{
    Area* a = &d->area(alias);
    if (d->selected == a)
        d->selected = nullptr;
    std::erase_if(d->areas, [a](const std::unique_ptr<Area>& p) { return p.get() == a; });
}

void TableSet::closeAll()
{
    d->selected = nullptr;
    d->areas.clear();
}

const TableSetSettings& TableSet::tableSettings() const { return d->settings; }

void TableSet::setShowDeleted(bool show)
{
    d->settings.showDeleted = show;
    for (const auto& a : d->areas)
        a->cursor->setShowDeleted(show);
}

void TableSet::setExact(bool exact)
{
    d->settings.exact = exact;
    d->evalSettings.compare.exact = exact;
}

// Orders already built keep their collation, because makeOrder hands it over once. Filters already
// set see the new one, because their context passes on evalSettings by reference.
void TableSet::setCollation(Collation collation)
{
    d->settings.collation = collation;
    d->evalSettings.compare.collation = collation;
}

void TableSet::setVariable(const QString& name, const Value& value) { d->variables.insert(name.toUpper(), value); }

void TableSet::removeVariable(QStringView name) { d->variables.remove(name.toString().toUpper()); }

void TableSet::setFilter(QStringView alias, const QString& expression)
{
    Area& a = d->area(alias);
    if (expression.trimmed().isEmpty()) {
        a.cursor->setFilter({});
        a.filterText.clear();
        return;
    }
    // Parsed first, so a syntax error is thrown before the filter in force or its text is touched.
    const Expr e = Expr::parse(expression);
    // Shared by the copies of the function below. It refers to the area whose cursor holds that
    // function, and to this set.
    auto context = std::make_shared<RecordContext>(*this, a);
    a.cursor->setFilter([e, context](quint32 recno) {
        context->setRecord(recno);
        return e.test(*context);
    });
    a.filterText = expression;
}

void TableSet::setFilter(QStringView alias, std::function<bool(quint32 recno)> predicate)
{
    Area& a = d->area(alias);
    a.filterText.clear();
    a.cursor->setFilter(std::move(predicate));
}

QString TableSet::filterText(QStringView alias) const { return d->area(alias).filterText; }

// Replaces the definition alone: a cursor already ordered by the old one keeps it until setOrder
// is called again.
void TableSet::defineOrder(QStringView alias, const OrderDefinition& definition)
{
    Area& a = d->area(alias);
    std::erase_if(a.defined, [&](const OrderDefinition& o) { return sameName(o.name, definition.name); });
    a.defined.push_back(definition);
}

namespace {

// The fields of the table an expression reads (RecordChange bits): its
// unqualified names and those of this alias; the deletion mark and record
// number through the functions that read them.
quint64 fieldsRead(const Expr& e, const TableSet::Area& area)
{
    quint64 bits = 0;
    for (const FieldRef& ref : e.fieldRefs()) {
        if (!ref.alias.isEmpty() && !sameName(ref.alias, area.alias))
            continue;
        if (const int i = area.table().fieldIndex(ref.name); i >= 0)
            bits |= RecordChange::fieldBit(i);
    }
    // Finds the words anywhere in the text, in a quoted literal too, so it errs towards setting
    // the bit once too often.
    if (e.text().contains(QLatin1String("DELETED"), Qt::CaseInsensitive) ||
        e.text().contains(QLatin1String("RECNO"), Qt::CaseInsensitive))
        bits |= RecordChange::OtherBit;
    return bits;
}

std::shared_ptr<Order> makeOrder(const TableSet& set, TableSet::Area& area, const OrderDefinition& def)
{
    Table& table = area.table();
    auto context = std::make_shared<RecordContext>(set, area);
    Order::Source source;
    source.recordCount = [&table] { return table.recordCount(); };
    // Asked for before the order exists, so that the stamps it reads also reflect other instances'
    // changes.
    table.watchForOrders();
    source.stamp = [&table] { return table.changeCount(); };
    source.changes = [&table](quint64 since, std::vector<RecordChange>& out) { return table.changesSince(since, out); };
    // A key that is one field reads it straight from the record.
    const int plainField = table.fieldIndex(def.keyExpression.trimmed());
    // " rok " names the field ROK and takes this way; "ROK+1" names no field and is parsed as an
    // expression.
    if (plainField >= 0) {
        source.key = [&table, plainField](quint32 recno) { return table.value(recno, plainField); };
        source.fields = RecordChange::fieldBit(plainField);
    } else {
        const Expr key = Expr::parse(def.keyExpression);
        // Key and condition share one context, so each sets the record itself and neither depends
        // on which is called first.
        source.key = [key, context](quint32 recno) {
            context->setRecord(recno);
            return key.evaluate(*context);
        };
        source.fields = fieldsRead(key, area);
    }
    if (!def.forExpression.trimmed().isEmpty()) {
        const Expr filter = Expr::parse(def.forExpression);
        source.covers = [filter, context](quint32 recno) {
            context->setRecord(recno);
            return filter.test(*context);
        };
        // The condition's fields count too: a change to one can bring a record into the order or
        // take it out while its key stays the same.
        source.fields |= fieldsRead(filter, area);
    }
    return std::make_shared<Order>(def, set.tableSettings().collation, std::move(source));
}

// The first match wins: a defined order hides a tag of the same name, and a tag hides a field.
std::optional<OrderDefinition> definitionOf(TableSet::Area& area, QStringView name)
{
    for (const OrderDefinition& o : area.defined)
        if (sameName(o.name, name))
            return o;
    for (const CdxTag& tag : area.cdxTags()) {
        if (sameName(tag.name, name)) {
            OrderDefinition o;
            o.name = tag.name;
            o.keyExpression = tag.keyExpression;
            o.forExpression = tag.forExpression;
            o.descending = tag.descending;
            o.unique = tag.unique;
            o.candidate = tag.candidate;
            return o;
        }
    }
    const int field = area.table().fieldIndex(name);
    if (field >= 0) {
        OrderDefinition o;
        // The name stays as the caller spelled it, while the key takes the table's own spelling.
        o.name = name.toString();
        o.keyExpression = area.table().field(field).name;
        return o;
    }
    return std::nullopt;
}

}  // namespace

void TableSet::setOrder(QStringView alias, QStringView name)
{
    Area& a = d->area(alias);
    if (name.trimmed().isEmpty()) {
        a.cursor->setOrder(nullptr);
        a.orderName.clear();
        return;
    }
    const std::optional<OrderDefinition> def = definitionOf(a, name.trimmed());
    if (!def)
        throw Error(ErrorKind::NoSuchOrder,
                    QStringLiteral("Tabulka %1 nemá pořadí %2.").arg(a.alias, name.toString()));
    a.cursor->setOrder(makeOrder(*this, a, *def));
    a.orderName = def->name;
}

QString TableSet::orderName(QStringView alias) const { return d->area(alias).orderName; }

std::vector<OrderDefinition> TableSet::orders(QStringView alias) const
{
    Area& a = d->area(alias);
    std::vector<OrderDefinition> out = a.defined;
    for (const CdxTag& tag : a.cdxTags()) {
        // Skips a tag hidden by a defined order, in line with definitionOf. Plain fields are not
        // listed, though setOrder takes them.
        if (std::any_of(out.begin(), out.end(), [&](const OrderDefinition& o) { return sameName(o.name, tag.name); }))
            continue;
        if (auto def = definitionOf(a, tag.name))
            out.push_back(*def);
    }
    return out;
}

bool TableSet::seek(const Value& key, QStringView alias, std::optional<SeekMode> mode)
{
    Area& a = d->area(alias);
    // A mode given by the caller wins; otherwise SET EXACT on means Exact and off means Prefix.
    return a.cursor->seek(key, mode.value_or(d->settings.exact ? SeekMode::Exact : SeekMode::Prefix));
}

// Gives nullopt for an unknown alias or field, where cursor() would throw for the alias. Reads
// through the cursor, so at its current position.
std::optional<Value> TableSet::field(QStringView alias, QStringView name) const
{
    const Area* a = alias.isEmpty() ? d->selected : d->find(alias);
    if (!a)
        return std::nullopt;
    const int i = a->table().fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return a->cursor->value(i);
}

std::optional<Value> TableSet::variable(QStringView name) const
{
    const auto it = d->variables.constFind(name.toString().toUpper());
    if (it == d->variables.constEnd())
        return std::nullopt;
    return *it;
}

const EvalSettings& TableSet::settings() const { return d->evalSettings; }

std::optional<bool> TableSet::deleted(QStringView alias) const
{
    const Area* a = alias.isEmpty() ? d->selected : d->find(alias);
    if (!a)
        return std::nullopt;
    return a->cursor->isDeleted();
}

std::optional<qint64> TableSet::recno(QStringView alias) const
{
    const Area* a = alias.isEmpty() ? d->selected : d->find(alias);
    if (!a)
        return std::nullopt;
    return a->cursor->signedRecno();
}

}  // namespace veld::dbf
