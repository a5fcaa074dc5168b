/*
 * Keeps the choice of fields to export as a work table with one mark per field. buildFieldList has
 * to run first, because markedFields and markAll reach the table by its alias.
 */
#include "fieldlist.h"

#include "core/worktable.h"

#include "dbf/tableset.h"

#include <algorithm>

namespace veld::core::exportfile {

namespace {

const QString Alias = QString::fromLatin1(FieldListAlias);

}  // namespace

void buildFieldList(dbf::TableSet& set, const QString& alias)
{
    const dbf::FieldList fields = set.cursor(alias).table().fields();
    if (set.isUsed(Alias))
        set.close(Alias);
    const QString path = newWorkTablePath(Alias);
    {
        // The enclosing block releases this table before use() opens the same file under the
        // alias.
        std::shared_ptr<dbf::Table> t = dbf::Table::create(
            path, {dbf::FieldDef::logical(QStringLiteral("ZNAK")), dbf::FieldDef::character(QStringLiteral("POL"), 15),
                   dbf::FieldDef::character(QStringLiteral("TYP"), 1), dbf::FieldDef::numeric(QStringLiteral("DELKA"), 3)});
        // DELKA has three digits, hence the limit of 999.
        for (const dbf::FieldDef& f : fields)
            t->append({{0, dbf::Value(true)},
                       {1, dbf::Value(f.name.left(15).toUpper())},
                       {2, dbf::Value(QString(QChar::fromLatin1(f.type)))},
                       {3, dbf::Value(std::min(f.width, 999))}});
    }
    set.use(path, Alias);
    set.select(alias);
}

// Reads the table by record number rather than through the cursor's filter and order. With no
// records the list is empty and allMarked is true.
QStringList markedFields(dbf::TableSet& set, bool* allMarked)
{
    QStringList out;
    bool all = true;
    dbf::Cursor& c = set.cursor(Alias);
    for (quint32 r = 1; r <= c.table().recordCount(); ++r) {
        if (c.table().isDeleted(r))
            continue;
        if (c.table().value(r, 0).logical())
            out.append(c.table().value(r, 1).text().trimmed());
        else
            all = false;
    }
    if (allMarked)
        *allMarked = all;
    return out;
}

void markAll(dbf::TableSet& set, bool on)
{
    dbf::Table& t = set.cursor(Alias).table();
    for (quint32 r = 1; r <= t.recordCount(); ++r)
        t.setValue(r, 0, dbf::Value(on));
}

}  // namespace veld::core::exportfile
