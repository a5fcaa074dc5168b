#include "actions.h"

#include "dbf/error.h"

namespace veld::core::taxform {

std::pair<QString, QString> splitCall(const QString& call)
{
    const qsizetype colon = call.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {call.trimmed().toLower(), QString()};
    return {call.left(colon).trimmed().toLower(), call.mid(colon + 1).trimmed()};
}

dbf::TableSet& tablesOf(const RuleContext& c, const QString& missing)
{
    if (!c.tables)
        throw dbf::Error(dbf::ErrorKind::NoSuchAlias, missing);
    return *c.tables;
}

bool locked(const RecordAccess& r) { return r.flag(u"BLOKZ"); }

bool locked(const RuleContext& c)
{
    if (c.lock)
        return *c.lock;
    return locked(c.lockRecord ? *c.lockRecord : c.record);
}

Actions& Actions::add(const QString& name, Action run, ActionOptions options)
{
    m_actions.insert(name.toLower(), Entry{std::move(run), std::move(options)});
    return *this;
}

Actions& Actions::add(const QString& name, void (*rule)(RecordAccess&))
{
    return add(name, [rule](RuleContext& c, const QString&) {
        rule(c.record);
        return Messages{};
    });
}

bool Actions::has(const QString& name) const { return m_actions.contains(splitCall(name).first); }

const ActionOptions* Actions::options(const QString& name) const
{
    const auto it = m_actions.constFind(splitCall(name).first);
    return it == m_actions.cend() ? nullptr : &it->options;
}

QStringList Actions::names() const
{
    QStringList all = m_actions.keys();
    all.sort();
    return all;
}

bool Actions::runs(const QString& call, const RuleContext& context) const
{
    const auto it = m_actions.constFind(splitCall(call).first);
    if (it == m_actions.cend())
        return false;
    if (locked(context) && !it->options.passesLock)
        return false;
    return !(context.startedByRovak && it->options.fromJournal);
}

Messages Actions::run(const QString& call, RuleContext& context) const
{
    const auto [name, argument] = splitCall(call);
    const auto it = m_actions.constFind(name);
    if (it == m_actions.cend())
        throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Akce formuláře „%1“ neexistuje.").arg(call));
    // The change lock: one guard for every fill and rule of every form.
    context.locked = locked(context);
    if (context.locked && !it->options.passesLock)
        return {};
    if (context.startedByRovak && it->options.fromJournal)
        return {};
    return it->run(context, argument);
}

}  // namespace veld::core::taxform
