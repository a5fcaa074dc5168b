#include "layoutstore.h"

#include "core/shownrows.h"
#include "dbf/tableset.h"

namespace veld::core::userprint {

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

LayoutStore::LayoutStore(dbf::TableSet& set, QString alias) : m_set(set), m_alias(std::move(alias)) {}

dbf::Cursor& LayoutStore::cursor() const
{
    return m_set.cursor(QString::fromLatin1(LayoutTable));
}

bool LayoutStore::ours(const dbf::Cursor& c) const
{
    return sameText(c.value(u"F_SOUBOR").text(), m_alias);
}

bool LayoutStore::named(const dbf::Cursor& c, const QString& name) const
{
    return ours(c) && sameText(c.value(u"F_KLIC").text(), name);
}

QStringList LayoutStore::names() const
{
    QStringList out;
    dbf::Cursor& c = cursor();
    for (c.top(); !c.eof(); c.skip()) {
        if (!ours(c))
            continue;
        const QString name = c.value(u"F_KLIC").text().trimmed();
        if (!out.contains(name, Qt::CaseInsensitive))
            out.append(name);
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

bool LayoutStore::exists(const QString& name) const
{
    return anyShown(cursor(), [&](const dbf::Cursor& c) { return named(c, name); });
}

std::vector<StoredChoice> LayoutStore::load(const QString& name) const
{
    std::vector<StoredChoice> out;
    dbf::Cursor& c = cursor();
    for (c.top(); !c.eof(); c.skip()) {
        if (!named(c, name))
            continue;
        const dbf::Value order = c.value(u"F_PORADI");
        out.push_back({c.value(u"F_NAZEV").text().trimmed(), c.value(u"F_VYBER").text().trimmed() == u"X",
                       order.isNull() ? 0 : int(order.number().toInt64()), c.value(u"F_NADPIS").text().trimmed(),
                       c.value(u"F_SUM").logical()});
    }
    return out;
}

void LayoutStore::remove(const QString& name)
{
    deleteShown(cursor(), [&](const dbf::Cursor& c) { return named(c, name); });
}

void LayoutStore::store(const QString& name, const std::vector<StoredChoice>& rows)
{
    remove(name);
    dbf::Table& t = cursor().table();
    const auto at = [&](const char16_t* f) { return t.fieldIndex(QStringView(f)); };
    for (const StoredChoice& r : rows) {
        t.append({{at(u"F_SOUBOR"), dbf::Value(m_alias.toUpper())},
                  {at(u"F_KLIC"), dbf::Value(name.trimmed().toUpper())},
                  {at(u"F_NAZEV"), dbf::Value(r.field)},
                  {at(u"F_VYBER"), dbf::Value(r.chosen ? QStringLiteral("X") : QString())},
                  {at(u"F_PORADI"), dbf::Value(r.order)},
                  {at(u"F_NADPIS"), dbf::Value(r.title)},
                  {at(u"F_SUM"), dbf::Value(r.sum)}});
    }
    cursor().top();
}

}  // namespace veld::core::userprint
