#include "recordaccess.h"

#include "dbf/tableset.h"

namespace veld::core {

TableSetRecord::TableSetRecord(dbf::TableSet& tables, QString pageAlias)
    : m_tables(tables), m_pageAlias(std::move(pageAlias))
{
}

std::pair<QStringView, QStringView> TableSetRecord::split(QStringView field) const
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {m_pageAlias, field};
    return {field.left(dot), field.mid(dot + 1)};
}

dbf::Value TableSetRecord::get(QStringView field) const
{
    const auto [alias, name] = split(field);
    dbf::Cursor& c = m_tables.cursor(alias);
    if (c.eof())
        return {};
    return c.value(name);
}

void TableSetRecord::set(QStringView field, const dbf::Value& value)
{
    const auto [alias, name] = split(field);
    m_tables.cursor(alias).setValue(name, value);
}

bool TableSetRecord::goLast(QStringView alias)
{
    dbf::Cursor& c = m_tables.cursor(alias);
    c.bottom();
    return !c.eof();
}

namespace {

dbf::Value emptyOf(const dbf::FieldDef& f)
{
    switch (f.type) {
    case 'N': case 'F': case 'I': case 'B': case 'Y': return dbf::Value(dbf::Decimal());
    case 'D': return dbf::Value(QDate());
    case 'L': return dbf::Value(false);
    case 'C': return dbf::Value(QString(f.width, QLatin1Char(' ')));
    default: return dbf::Value(QString());
    }
}

dbf::Error noSuchField(QStringView field)
{
    return dbf::Error(dbf::ErrorKind::NoSuchField, QStringLiteral("Záznam nemá pole %1.").arg(field));
}

}  // namespace

MemoryRecord::MemoryRecord(const dbf::FieldList& fields) : m_closed(true)
{
    for (const dbf::FieldDef& f : fields)
        m_values.insert(f.name.toUpper(), emptyOf(f));
}

MemoryRecord::MemoryRecord(std::initializer_list<std::pair<QString, dbf::Value>> values)
{
    for (const auto& [name, value] : values)
        m_values.insert(name.toUpper(), value);
}

dbf::Value MemoryRecord::get(QStringView field) const
{
    const auto it = m_values.constFind(field.toString().toUpper());
    if (it != m_values.constEnd())
        return *it;
    if (m_closed)
        throw noSuchField(field);
    return {};
}

void MemoryRecord::set(QStringView field, const dbf::Value& value)
{
    const QString key = field.toString().toUpper();
    if (m_closed && !m_values.contains(key))
        throw noSuchField(field);
    m_values.insert(key, value);
    ++m_writes;
}

bool MemoryRecord::goLast(QStringView alias)
{
    const QString prefix = alias.toString().toUpper() + QLatin1Char('.');
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (it.key().startsWith(prefix))
            return true;
    return false;
}

}  // namespace veld::core
