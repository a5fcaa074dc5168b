#include "gridlayouts.h"

#include "dbf/decimal.h"
#include "dbf/pathcase.h"
#include "dbf/table.h"
#include "dbf/value.h"

#include <QHeaderView>
#include <QTableView>

namespace veld::ui {

using dbf::Value;

namespace {

QString text(dbf::Table& t, quint32 recno, int field)
{
    const Value v = field >= 0 ? t.value(recno, field) : Value();
    return v.type() == dbf::ValueType::Text ? v.text() : QString();
}

int number(dbf::Table& t, quint32 recno, int field)
{
    const Value v = field >= 0 ? t.value(recno, field) : Value();
    return v.type() == dbf::ValueType::Number ? int(v.number().toInt64()) : 0;
}

}  // namespace

void applyGridLayout(QTableView& grid, const QString& folder, const QString& formName, const QString& gridPath)
{
    const QString path = dbf::findFileNoCase(folder, QStringLiteral("CGRID.DBF"));
    if (path.isEmpty())
        return;
    dbf::OpenOptions options;
    options.mode = dbf::OpenMode::ReadOnly;
    auto table = dbf::Table::open(path, options);
    const int fForm = table->fieldIndex(u"nForm");
    const int fGrid = table->fieldIndex(u"nGrid");
    const int fOrder = table->fieldIndex(u"nOrder");
    const int fWidth = table->fieldIndex(u"nWidth");
    QHeaderView* header = grid.horizontalHeader();
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    int column = 0;
    for (quint32 r = 1; r <= table->recordCount() && column < columns; ++r) {
        if (table->isDeleted(r))
            continue;
        // The stored texts are longer and padded: they match as far as the name and path reach.
        if (!text(*table, r, fForm).toUpper().startsWith(formName.toUpper()) ||
            !text(*table, r, fGrid).startsWith(gridPath))
            continue;
        const int width = number(*table, r, fWidth);
        if (width < 999) {
            const int order = std::clamp(number(*table, r, fOrder), 1, columns);
            header->moveSection(header->visualIndex(column), order - 1);
            grid.setColumnWidth(column, width);
        }
        ++column;
    }
}

}  // namespace veld::ui
