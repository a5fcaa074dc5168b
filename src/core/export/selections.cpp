/*
 * Stores named field selections in one table, a record for each marked field, keyed by table alias
 * and selection name. Queries and deletion compare through matches(), which brings both sides to
 * upper case without trailing blanks. names() and marks() walk the cursor themselves and leave it
 * at the end, while add() returns it to the top. buildSavedNames stands apart and turns a list of
 * names into a work table.
 */
#include "selections.h"

#include "core/shownrows.h"
#include "core/worktable.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

namespace veld::core::exportfile {

namespace {

constexpr int AliasWidth = 10;

QString rtrim(QString s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// Aliases count only up to ten characters, the width add() writes: Faktury_vydane becomes
// FAKTURY_VY.
QString keyAlias(const QString& alias)
{
    return rtrim(alias.left(AliasWidth).toUpper());
}

QString keyName(const QString& name)
{
    return rtrim(name.trimmed().toUpper());
}

}  // namespace

ExportSelections::ExportSelections(dbf::TableSet& set) : m_set(set) {}

dbf::Cursor& ExportSelections::cursor() const
{
    return m_set.cursor(QString::fromLatin1(SelectionTable));
}

bool ExportSelections::matches(const dbf::Cursor& c, const QString& alias, const QString& name) const
{
    if (rtrim(c.value(u"SOUBOR").text().toUpper()) != keyAlias(alias))
        return false;
    // A null name accepts every selection of the alias; names() relies on this.
    return name.isNull() || rtrim(c.value(u"NAZEV").text().toUpper()) == keyName(name);
}

QStringList ExportSelections::names(const QString& alias) const
{
    QStringList out;
    dbf::Cursor& c = cursor();
    for (c.top(); !c.eof(); c.skip()) {
        if (!matches(c, alias, QString()))
            continue;
        const QString n = rtrim(c.value(u"NAZEV").text());
        // A selection has one record per field, so its name can turn up repeatedly.
        if (!out.contains(n))
            out.append(n);
    }
    out.sort();
    return out;
}

bool ExportSelections::exists(const QString& alias, const QString& name) const
{
    return anyShown(cursor(), [&](const dbf::Cursor& c) { return matches(c, alias, keyName(name)); });
}

QHash<QString, bool> ExportSelections::marks(const QString& alias, const QString& name) const
{
    QHash<QString, bool> out;
    dbf::Cursor& c = cursor();
    // A field stored twice in the same selection keeps the mark read last.
    for (c.top(); !c.eof(); c.skip())
        if (matches(c, alias, keyName(name)))
            out.insert(rtrim(c.value(u"POL").text()).trimmed().toUpper(), c.value(u"ZNAK").logical());
    return out;
}

void ExportSelections::remove(const QString& alias, const QString& name)
{
    deleteShown(cursor(), [&](const dbf::Cursor& c) { return matches(c, alias, keyName(name)); });
}

// Appends without looking for an earlier selection of that name, so replacing one takes remove()
// first. An empty list appends nothing, and so creates no selection.
void ExportSelections::add(const QString& alias, const QString& name, const QStringList& markedFields)
{
    dbf::Table& t = cursor().table();
    const QString soubor = alias.left(AliasWidth).toUpper().leftJustified(AliasWidth);
    for (const QString& field : markedFields) {
        t.append({{t.fieldIndex(u"SOUBOR"), dbf::Value(soubor)},
                  {t.fieldIndex(u"NAZEV"), dbf::Value(keyName(name))},
                  {t.fieldIndex(u"POL"), dbf::Value(field.toUpper())},
                  {t.fieldIndex(u"ZNAK"), dbf::Value(true)}});
    }
    cursor().top();
}

void buildSavedNames(dbf::TableSet& set, const QStringList& names)
{
    const QString alias = QString::fromLatin1(SavedNamesAlias);
    if (set.isUsed(alias))
        set.close(alias);
    const QString path = newWorkTablePath(alias);
    {
        // The table is released at the end of the block, before use() opens its file.
        std::shared_ptr<dbf::Table> t = dbf::Table::create(path, {dbf::FieldDef::character(QStringLiteral("NAZEV"), 30)});
        for (const QString& name : names)
            t->append({{0, dbf::Value(name)}});
    }
    set.use(path, alias);
    set.select(alias);
    set.cursor(alias).top();
}

}  // namespace veld::core::exportfile
