#include "formregistry.h"

namespace veld::ui::shell {

FormRegistry& FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::add(const QString& name, FormFactory factory)
{
    remove(name);
    m_entries.push_back({name.trimmed().toUpper(), std::move(factory)});
}

void FormRegistry::remove(const QString& name)
{
    const QString key = name.trimmed().toUpper();
    std::erase_if(m_entries, [&](const Entry& e) { return e.name == key; });
}

bool FormRegistry::has(const QString& name) const
{
    const QString key = name.trimmed().toUpper();
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == key; });
}

MainForm* FormRegistry::create(const QString& name) const
{
    const QString key = name.trimmed().toUpper();
    for (const Entry& e : m_entries)
        if (e.name == key)
            return e.factory();
    return nullptr;
}

QStringList FormRegistry::names() const
{
    QStringList list;
    for (const Entry& e : m_entries)
        list << e.name;
    return list;
}

}  // namespace veld::ui::shell
