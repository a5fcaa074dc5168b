#include "cursorrecord.h"

#include "dbf/tableset.h"

namespace veld::ui {

CursorRecord::CursorRecord(dbf::TableSet& tables, QString pageAlias)
    : m_tables(tables), m_pageAlias(std::move(pageAlias))
{
}

std::pair<QString, QString> CursorRecord::split(const QString& field) const
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {m_pageAlias, field};
    return {field.left(dot), field.mid(dot + 1)};
}

dbf::Value CursorRecord::get(const QString& field) const
{
    const auto [alias, name] = split(field);
    dbf::Cursor& c = m_tables.cursor(alias);
    if (c.eof())
        return {};
    return c.value(name);
}

void CursorRecord::set(const QString& field, const dbf::Value& value)
{
    const auto [alias, name] = split(field);
    m_tables.cursor(alias).setValue(name, value);
}

bool CursorRecord::goLast(const QString& alias)
{
    dbf::Cursor& c = m_tables.cursor(alias);
    c.bottom();
    return !c.eof();
}

}  // namespace veld::ui
