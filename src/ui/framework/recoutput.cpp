// The form base's print and export of its table: the user print layouts and
// the export dialog over the selected table, or over the detail grid's rows
// of the master's current record.
#include "mainform.h"

#include "maingrid.h"

#include "dbf/cursor.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/export/exportform.h"
#include "ui/userprint/printlayouts.h"

#include <functional>
#include <optional>

namespace veld::ui {

namespace {

// The detail grid's table and key, with its master: from the grid's own link,
// else from the window's relation when the grid shows its child table.
struct DetailLink {
    QString master;
    QString detail;
    QString key;
};

std::optional<DetailLink> detailLink(MainForm& form)
{
    if (form.gridPropertyChild().isEmpty())
        return std::nullopt;
    auto* grid = qobject_cast<MainGrid*>(form.controlAt(form.gridPropertyChild()));
    if (!grid || !grid->source())
        return std::nullopt;
    DetailLink link{grid->linkMaster(), grid->alias(), grid->relationalExpr()};
    if ((link.master.isEmpty() || link.key.isEmpty()) && form.form1N() &&
        form.relation().child.compare(link.detail, Qt::CaseInsensitive) == 0) {
        link.master = form.relation().parent;
        link.key = form.relation().key;
    }
    dbf::TableSet& set = form.tables();
    if (link.master.isEmpty() || link.key.isEmpty() || !set.isUsed(link.master) || !set.isUsed(link.detail))
        return std::nullopt;
    if (set.cursor(link.master).table().fieldIndex(link.key) < 0 ||
        set.cursor(link.detail).table().fieldIndex(link.key) < 0)
        return std::nullopt;
    return link;
}

bool sameKey(const dbf::Value& a, const dbf::Value& b)
{
    if (a.type() == dbf::ValueType::Text && b.type() == dbf::ValueType::Text) {
        QString x = a.text(), y = b.text();
        while (x.endsWith(u' '))
            x.chop(1);
        while (y.endsWith(u' '))
            y.chop(1);
        return x == y;
    }
    return a == b;
}

// Runs the dialog over the detail rows of the master's current record; the
// detail table is left without any filter and the table selected before is
// selected again.
void overDetailRows(MainForm& form, const std::function<void()>& dialog)
{
    const std::optional<DetailLink> link = detailLink(form);
    if (!link)
        return;
    dbf::TableSet& set = form.tables();
    const QString remembered = set.selectedAlias();
    dbf::Cursor& master = set.cursor(link->master);
    // Past the last header record there is no header, so no row is its.
    const std::optional<dbf::Value> key =
        master.eof() ? std::nullopt : std::optional<dbf::Value>(master.value(link->key));
    // Through the cursor, so that rows waiting in its buffer count too.
    dbf::Cursor* detail = &set.cursor(link->detail);
    const int keyField = detail->table().fieldIndex(link->key);
    set.select(link->detail);
    set.setFilter(link->detail, [detail, keyField, key](quint32 recno) {
        return key && sameKey(detail->valueAt(recno, keyField), *key);
    });
    set.cursor(link->detail).top();
    form.setLogNoActivate(true);
    struct Restore {
        MainForm& form;
        const DetailLink& link;
        const QString& remembered;
        ~Restore()
        {
            dbf::TableSet& set = form.tables();
            if (set.isUsed(link.detail))
                set.setFilter(link.detail, QString());
            if (!remembered.isEmpty() && set.isUsed(remembered))
                set.select(remembered);
        }
    } restore{form, *link, remembered};
    dialog();
    if (auto* grid = qobject_cast<MainGrid*>(form.controlAt(form.gridPropertyChild())))
        grid->refreshRows();
}

}  // namespace

void MainForm::printRecord() { recPrint(); }

void MainForm::recPrint()
{
    if (tables().selectedAlias().isEmpty())
        return;
    setLogNoActivate(true);
    RecPrintLayouts(*this);
}

void MainForm::recExport()
{
    if (tables().selectedAlias().isEmpty())
        return;
    setLogNoActivate(true);
    RecExport(*this);
}

void MainForm::recPrintDetail()
{
    overDetailRows(*this, [this] { RecPrintLayouts(*this); });
}

void MainForm::recExportDetail()
{
    overDetailRows(*this, [this] { RecExport(*this); });
}

}  // namespace veld::ui
