/*
 * Keeps the column order and widths of a grid as rows of CGRID.DBF, found by form name and grid
 * path. Saving marks the old rows deleted and appends one row per column; applying walks the live
 * rows in record order and gives the first to column 0, the next to column 1 and so on. The
 * pairing therefore rests on the order of the records, and nColumn is written but not read back.
 */
#include "gridlayouts.h"

#include "dbf/decimal.h"
#include "dbf/pathcase.h"
#include "dbf/table.h"
#include "dbf/value.h"

#include <QDir>
#include <QHeaderView>
#include <QTableView>

namespace veld::ui {

using dbf::Value;

namespace {

constexpr int FormWidth = 20;
constexpr int GridWidth = 40;
constexpr int MissingOrder = 99;
// The largest number the three digits of nWidth can hold, so real widths end at 998.
constexpr int MissingWidth = 999;

// A field the table lacks (index below 0) or a value of another type reads as empty text here and
// as 0 in number().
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

// The names as the fields keep them: the form's in capitals, both cut to the field's width.
QString storedForm(const QString& formName) { return formName.toUpper().left(FormWidth).trimmed(); }
QString storedGrid(const QString& gridPath) { return gridPath.left(GridWidth).trimmed(); }

// The names asked for are cut just as they were when stored; otherwise a form name of 25
// characters would never match its own row of 20.
bool belongs(dbf::Table& t, quint32 r, const QString& formName, const QString& gridPath)
{
    return text(t, r, t.fieldIndex(u"nForm")).toUpper().trimmed() == storedForm(formName) &&
           text(t, r, t.fieldIndex(u"nGrid")).trimmed() == storedGrid(gridPath);
}

// CGRID.DBF of the folder opened shared; created with the number width given when missing.
std::unique_ptr<dbf::Table> openOrCreate(const QString& folder, int numberWidth)
{
    // The number width matters only for a new table; an existing one keeps its fields, which is
    // why saveGridLayout looks at the width of nColumn.
    const QString path = dbf::findFileNoCase(folder, QStringLiteral("CGRID.DBF"));
    if (!path.isEmpty())
        return dbf::Table::open(path);
    return dbf::Table::create(QDir(folder).filePath(QStringLiteral("CGRID.DBF")),
                              {dbf::FieldDef::character(QStringLiteral("nForm"), FormWidth),
                               dbf::FieldDef::character(QStringLiteral("nGrid"), GridWidth),
                               dbf::FieldDef::numeric(QStringLiteral("nColumn"), numberWidth),
                               dbf::FieldDef::numeric(QStringLiteral("nOrder"), numberWidth),
                               dbf::FieldDef::numeric(QStringLiteral("nWidth"), 3)},
                              {});
}

void dropRows(dbf::Table& t, const QString& formName, const QString& gridPath)
{
    for (quint32 r = 1; r <= t.recordCount(); ++r)
        if (!t.isDeleted(r) && belongs(t, r, formName, gridPath))
            t.setDeleted(r, true);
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
    const int fOrder = table->fieldIndex(u"nOrder");
    const int fWidth = table->fieldIndex(u"nWidth");
    QHeaderView* header = grid.horizontalHeader();
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    int column = 0;
    for (quint32 r = 1; r <= table->recordCount() && column < columns; ++r) {
        // A skipped row does not advance the column, so only this grid's live rows are counted.
        if (table->isDeleted(r) || !belongs(*table, r, formName, gridPath))
            continue;
        const int width = number(*table, r, fWidth);
        if (width < MissingWidth) {
            // The stored order counts from 1, visual positions from 0. An order saved when the
            // grid had more columns is pulled to the last one: 9 in a grid of 6 columns becomes
            // position 5.
            const int order = std::clamp(number(*table, r, fOrder), 1, columns);
            // Each move shifts other columns, so the column's present position is looked up anew
            // every time.
            header->moveSection(header->visualIndex(column), order - 1);
            grid.setColumnWidth(column, width);
        }
        // A removed column's row uses up its column too. With widths 80, 999 and 60, column 1
        // stays as it is and column 2 gets 60.
        ++column;
    }
}

void saveGridLayout(const QTableView& grid, const QString& folder, const QString& formName, const QString& gridPath)
{
    auto t = openOrCreate(folder, 3);
    // This must come before the appending, since the new rows carry the same names and would be
    // dropped as well.
    dropRows(*t, formName, gridPath);
    const QHeaderView* header = grid.horizontalHeader();
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    const int fForm = t->fieldIndex(u"nForm"), fGrid = t->fieldIndex(u"nGrid"), fColumn = t->fieldIndex(u"nColumn"),
              fOrder = t->fieldIndex(u"nOrder"), fWidth = t->fieldIndex(u"nWidth");
    // The first layout's two-digit numbers hold at most 99 columns.
    const int most = t->field(fColumn).width >= 3 ? 999 : 99;
    for (int c = 0; c < columns && c < most; ++c) {
        const bool removed = grid.isColumnHidden(c);
        const int order = removed ? MissingOrder : std::min(header->visualIndex(c) + 1, most);
        // A column as wide as 999 pixels or more would read as a removed one.
        const int width = removed ? MissingWidth : std::clamp(grid.columnWidth(c), 0, MissingWidth - 1);
        t->append({{fForm, Value(storedForm(formName))},
                   {fGrid, Value(storedGrid(gridPath))},
                   {fColumn, Value(c + 1)},
                   {fOrder, Value(order)},
                   {fWidth, Value(width)}});
    }
}

// With its rows deleted and none appended, the grid gets nothing from the next applyGridLayout. A
// table first created here has two-digit numbers, so saveGridLayout later stores at most 99
// columns in it.
void forgetGridLayout(const QString& folder, const QString& formName, const QString& gridPath)
{
    auto t = openOrCreate(folder, 2);
    dropRows(*t, formName, gridPath);
}

}  // namespace veld::ui
