#include "linegraph.h"

#include "dbf/error.h"
#include "dbf/field.h"

#include <algorithm>

namespace veld::core::taxform {

QString qualifiedField(const QString& field, const QString& table)
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return table.toLower() + QLatin1Char('.') + field.trimmed().toUpper();
    return field.left(dot).trimmed().toLower() + QLatin1Char('.') + field.mid(dot + 1).trimmed().toUpper();
}

LineGraph::LineGraph(std::vector<LineRule> rules, const QString& defaultTable, const Actions* actions)
{
    if (const QString why = build(std::move(rules), defaultTable, actions); !why.isEmpty()) {
        m_error = why;
        m_rules.clear();
        m_writers.clear();
        m_readers.clear();
    }
}

QString LineGraph::build(std::vector<LineRule> rules, const QString& defaultTable, const Actions* actions)
{
    for (LineRule& r : rules) {
        if (r.table.isEmpty())
            r.table = defaultTable;
        r.table = r.table.toLower();
        for (QString& f : r.reads)
            f = qualifiedField(f, r.table);
        for (QString& f : r.writes)
            f = qualifiedField(f, r.table);
    }
    QHash<QString, int> writers;
    for (int i = 0; i < int(rules.size()); ++i) {
        const LineRule& r = rules[size_t(i)];
        if (actions && !actions->has(r.call))
            return QStringLiteral("pravidlo %1 nemá akci").arg(r.call);
        if (r.writes.isEmpty())
            return QStringLiteral("pravidlo %1 nic nepočítá").arg(r.call);
        for (const QString& f : r.writes) {
            if (writers.contains(f))
                return QStringLiteral("pole %1 počítají pravidla %2 i %3").arg(f, rules[size_t(writers[f])].call, r.call);
            writers.insert(f, i);
        }
    }
    // Kahn's order; among rules free at the same time the table's order stays.
    std::vector<std::vector<int>> after(rules.size());
    std::vector<int> waiting(rules.size(), 0);
    for (int i = 0; i < int(rules.size()); ++i) {
        QSet<int> before;
        for (const QString& f : rules[size_t(i)].reads)
            if (const auto w = writers.constFind(f); w != writers.cend())
                before.insert(*w);
        if (before.contains(i))
            return QStringLiteral("pravidlo %1 čte, co samo počítá").arg(rules[size_t(i)].call);
        for (int b : before)
            after[size_t(b)].push_back(i);
        waiting[size_t(i)] = int(before.size());
    }
    std::vector<int> ready;
    for (int i = int(rules.size()) - 1; i >= 0; --i)
        if (waiting[size_t(i)] == 0)
            ready.push_back(i);
    std::vector<int> order;
    while (!ready.empty()) {
        std::sort(ready.begin(), ready.end(), std::greater<int>());
        const int i = ready.back();
        ready.pop_back();
        order.push_back(i);
        for (int next : after[size_t(i)])
            if (--waiting[size_t(next)] == 0)
                ready.push_back(next);
    }
    if (order.size() != rules.size()) {
        QStringList cycle;
        for (int i = 0; i < int(rules.size()); ++i)
            if (waiting[size_t(i)] > 0)
                cycle << rules[size_t(i)].call;
        return QStringLiteral("pravidla %1 na sebe navzájem čekají").arg(cycle.join(QStringLiteral(", ")));
    }
    for (int i : order) {
        m_rules.push_back(rules[size_t(i)]);
        for (const QString& f : m_rules.back().writes)
            m_writers.insert(f, int(m_rules.size()) - 1);
        for (const QString& f : m_rules.back().reads)
            m_readers.insert(f);
    }
    return {};
}

const LineRule* LineGraph::writer(const QString& field) const
{
    const auto it = m_writers.constFind(field);
    return it == m_writers.cend() ? nullptr : &m_rules[size_t(*it)];
}

void LineGraph::follow(QSet<QString>& changed, const RunRule& run, bool all) const
{
    for (const LineRule& rule : m_rules) {
        const bool due = all || std::any_of(rule.reads.begin(), rule.reads.end(),
                                            [&](const QString& f) { return changed.contains(f); });
        if (due)
            changed.unite(run(rule));
    }
}

// ---- records

QString TableRecord::qualify(QStringView field) const { return qualifiedField(field.toString(), m_table); }

dbf::Value TableRecord::get(QStringView field) const { return m_base.get(qualify(field)); }

void TableRecord::set(QStringView field, const dbf::Value& value) { m_base.set(qualify(field), value); }

dbf::Value TracedRecord::get(QStringView field) const
{
    m_read.insert(qualifiedField(field.toString(), m_table));
    return m_base.get(field);
}

void TracedRecord::set(QStringView field, const dbf::Value& value)
{
    const QString name = qualifiedField(field.toString(), m_table);
    m_written.insert(name);
    const dbf::Value before = m_base.get(field);
    m_base.set(field, value);
    if (m_base.get(field) != before)
        m_changed.insert(name);
}

std::optional<dbf::Decimal> largestWhenTooLarge(const dbf::FieldDef& f, const dbf::Value& value)
{
    if ((f.type != 'N' && f.type != 'F') || value.type() != dbf::ValueType::Number)
        return std::nullopt;
    const std::string shown = value.number().rounded(f.decimals).toString(f.decimals);
    if (int(shown.size()) <= f.width)
        return std::nullopt;
    const int whole = f.width - (f.decimals > 0 ? f.decimals + 1 : 0);
    const std::string nines(size_t(std::max(whole, 0)), '9');
    const std::string fraction = f.decimals > 0 ? "." + std::string(size_t(f.decimals), '9') : std::string();
    return dbf::Decimal::parse(nines.empty() ? "0" + fraction : nines + fraction).value_or(dbf::Decimal());
}

dbf::Decimal smallestOf(const dbf::FieldDef& f)
{
    // The minus sign stands in the place of the first digit.
    const int whole = f.width - (f.decimals > 0 ? f.decimals + 1 : 0) - 1;
    const std::string nines(size_t(std::max(whole, 0)), '9');
    const std::string fraction = f.decimals > 0 ? "." + std::string(size_t(f.decimals), '9') : std::string();
    return -dbf::Decimal::parse(nines.empty() ? "0" + fraction : nines + fraction).value_or(dbf::Decimal());
}

dbf::Value PendingRecord::get(QStringView field) const
{
    const auto it = m_values.constFind(qualifiedField(field.toString(), QString()));
    return it != m_values.cend() ? *it : m_base.get(field);
}

void PendingRecord::set(QStringView field, const dbf::Value& value)
{
    const QString name = qualifiedField(field.toString(), QString());
    if (const dbf::FieldDef* def = m_fieldOf ? m_fieldOf(name) : nullptr) {
        if (const auto most = largestWhenTooLarge(*def, value)) {
            if (!m_overflow)
                m_overflow = Overflow{name, value, *most, smallestOf(*def),
                                      QStringLiteral("Hodnota %1 se nevejde do pole %2.").arg(value.toDisplayString(), def->name)};
            return;
        }
        // Stored as the field keeps it, so a later rule reads what the table would give.
        if (value.type() == dbf::ValueType::Number && (def->type == 'N' || def->type == 'F')) {
            const dbf::Value kept(value.number().rounded(def->decimals));
            if (!m_values.contains(name))
                m_order << name;
            m_values.insert(name, kept);
            return;
        }
    }
    if (!m_values.contains(name))
        m_order << name;
    m_values.insert(name, value);
}

QStringList PendingRecord::pending() const
{
    QStringList changed;
    for (const QString& f : m_order)
        if (m_base.get(f) != m_values.value(f))
            changed << f;
    return changed;
}

void PendingRecord::commit()
{
    for (const QString& f : pending())
        m_base.set(f, m_values.value(f));
    m_values.clear();
    m_order.clear();
}

}  // namespace veld::core::taxform
