#include "record.h"

namespace veld::core::dan {

MapRecord::MapRecord(std::initializer_list<std::pair<QString, dbf::Value>> values)
{
    for (const auto& [name, value] : values)
        m_values.insert(name.toUpper(), value);
}

dbf::Value MapRecord::get(const QString& field) const
{
    return m_values.value(field.toUpper());
}

void MapRecord::set(const QString& field, const dbf::Value& value)
{
    m_values.insert(field.toUpper(), value);
    ++m_writes;
}

bool MapRecord::goLast(const QString& alias)
{
    const QString prefix = alias.toUpper() + QLatin1Char('.');
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (it.key().startsWith(prefix))
            return true;
    return false;
}

bool MapRecord::has(const QString& field) const
{
    return m_values.contains(field.toUpper());
}

}  // namespace veld::core::dan
