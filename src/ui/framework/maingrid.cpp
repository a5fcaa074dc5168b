/*
 * Shows the records of a table cursor in a grid and keeps the grid's current row and the cursor's
 * pointer in step. The model holds a list of record numbers taken by reload, reads values when the
 * view asks for them and writes edits straight to the table. A move in the grid reaches the
 * pointer through currentChanged, which then calls afterRowColChange for the steps of the derived
 * grid; refreshRows works the other way, from pointer to grid. The derived grids also tell their
 * form which grid was entered and which column was left, and the form's search and total functions
 * build on that.
 */
#include "maingrid.h"

#include "appcontext.h"
#include "dbf/expr.h"
#include "dbf/field.h"
#include "dbf/tableset.h"
#include "fieldtext.h"
#include "mainform.h"
#include "ui/msgbox.h"
#include "ui/notice.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace veld::ui {

using dbf::Value;

// ---- model

CursorTableModel::CursorTableModel(dbf::TableSet& set, const QString& alias, QObject* parent)
    : QAbstractTableModel(parent), m_set(set), m_alias(alias)
{
    // An empty list stands for all fields of the table. This already reads the cursor, so the
    // alias has to be open in the set.
    setColumns({});
}

// Looked up by alias at each use, so the alias has to stay open as long as the model is shown.
dbf::Cursor& CursorTableModel::cursor() const { return m_set.cursor(m_alias); }

void CursorTableModel::setColumns(const std::vector<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    const dbf::Table& table = cursor().table();
    if (m_columns.empty())
        for (const auto& f : table.fields())
            m_columns.push_back({f.name, {}});
    m_fieldIndex.clear();
    // Runs parallel to m_columns. A name the table lacks gets a negative index: its column stays
    // with its header, but its cells are empty and cannot be edited.
    for (const auto& c : m_columns)
        m_fieldIndex.push_back(table.fieldIndex(c.field));
    endResetModel();
    // reload resets the model itself, so it is called only after the reset above has ended.
    reload();
}

void CursorTableModel::reload()
{
    beginResetModel();
    m_rows.clear();
    // Without moving the pointer: a row-buffered cursor would store its row.
    m_rows = cursor().shownRecords();
    endResetModel();
}

quint32 CursorTableModel::recnoAt(int row) const
{
    // 0 stands for "no record", and the callers test for it before they move or write.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : 0;
}

int CursorTableModel::rowOf(quint32 recno) const
{
    // A record that is filtered out, or the number 0, is not in the list and gives -1.
    const auto it = std::find(m_rows.begin(), m_rows.end(), recno);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

QString CursorTableModel::fieldAt(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].field : QString();
}

void CursorTableModel::setHighlight(quint32 recno)
{
    // An unchanged number causes no repaint; otherwise the background of the whole grid is
    // announced as changed, which covers both the old and the new row.
    if (recno == m_highlight)
        return;
    m_highlight = recno;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int CursorTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent, which would be a cell, has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CursorTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CursorTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const quint32 recno = recnoAt(index.row());
    const Column& column = m_columns[size_t(index.column())];
    // Answered before the field is looked up, so the highlight runs through columns without a
    // field too. The highlighted record takes precedence over the column's own colour.
    if (role == Qt::BackgroundRole) {
        if (recno == m_highlight)
            return QColor(0, 255, 255);
        return column.background.isValid() ? column.background : QColor(255, 255, 255);
    }
    const int field = m_fieldIndex[size_t(index.column())];
    if (field < 0)
        return {};
    dbf::Table& table = cursor().table();
    const dbf::FieldDef& def = table.field(field);
    if (role == Qt::FontRole && column.bold) {
        QFont f;
        f.setBold(true);
        return f;
    }
    // A tick column answers only for its check box; returning nothing for the display role keeps
    // the logical value from appearing as text beside it.
    if (column.tick) {
        if (role != Qt::CheckStateRole)
            return {};
        const Value v = table.value(recno, field);
        return v.type() == dbf::ValueType::Logical && v.logical() ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::EditRole && column.editable && def.type != 'M')
        return showValue(table.value(recno, field), FieldShape::forField(def)).trimmed();
    if (role == Qt::TextAlignmentRole) {
        const auto shape = FieldShape::forField(def);
        return int((shape.type == FieldShape::Type::Number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    // The cell shows a fixed word; followRow puts the memo's text on the status line when the cell
    // is entered.
    if (def.type == 'M')
        return QStringLiteral("Memo");
    // Through the cursor, so that a buffered change shows before it is saved.
    return showValue(cursor().valueAt(recno, field), FieldShape::forField(def));
}

QVariant CursorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= int(m_columns.size()))
        return {};
    const auto& c = m_columns[size_t(section)];
    return c.header.isEmpty() ? c.field : c.header;
}

Qt::ItemFlags CursorTableModel::flags(const QModelIndex& index) const
{
    // A column without a field keeps the base flags and gets neither a check box nor an editor. A
    // memo is not edited in the cell even if its column is marked editable.
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    const Column& column = m_columns[size_t(index.column())];
    const int field = m_fieldIndex[size_t(index.column())];
    if (field < 0)
        return f;
    if (column.tick)
        f |= Qt::ItemIsUserCheckable;
    else if (column.editable && cursor().table().field(field).type != 'M')
        f |= Qt::ItemIsEditable;
    return f;
}

bool CursorTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const Column& column = m_columns[size_t(index.column())];
    const int field = m_fieldIndex[size_t(index.column())];
    const quint32 recno = recnoAt(index.row());
    // The flags are asked again here, so a direct call cannot write to a cell the view would not
    // let the user edit. Row numbers outside the list give record 0 and are refused as well.
    if (field < 0 || !recno || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    dbf::Table& table = cursor().table();
    std::optional<Value> v;
    if (column.tick) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only a full tick stores true; a partly checked state counts as false.
        v = Value(value.toInt() == Qt::Checked);
    } else {
        if (role != Qt::EditRole)
            return false;
        v = takeValue(value.toString(), FieldShape::forField(table.field(field)));
    }
    // The text gave no value for this field: nothing is written and the table keeps its old value.
    if (!v)
        return false;
    try {
        table.setValue(recno, field, *v);
    } catch (...) {
        // Without a handler the error goes on to the caller. The handler is called inside the
        // catch block because the one set in setSource works on the exception being handled.
        if (!m_writeFailed)
            throw;
        m_writeFailed();
        // Makes the view read the cell again, so that the refused entry is replaced by the stored
        // value.
        emit dataChanged(index, index);
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// ---- maingrid

MainGrid::MainGrid(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();  // no deletion-mark column
    const Application* app = Application::instance();
    // The fallback font lets a grid be built without an Application.
    QFont f(app ? app->fontGridName() : QStringLiteral("Arial CE"));
    f.setPointSize(app ? app->fontGridSize() : 8);
    setFont(f);
    horizontalHeader()->setFont(f);
    // The minimum goes first, as it bounds the row height of 16 pixels set below.
    verticalHeader()->setMinimumSectionSize(16);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(16);
}

void MainGrid::setSource(dbf::TableSet& set, const QString& alias,
                         const std::vector<CursorTableModel::Column>& columns)
{
    auto* old = m_model;
    m_model = new CursorTableModel(set, alias, this);
    if (!columns.empty())
        m_model->setColumns(columns);
    // The form is looked up when a write fails, not now, so the grid may still be placed in its
    // form after the source is set.
    m_model->setWriteFailed([this] {
        MainForm* form = formOf(this);
        routeCurrentError(form ? static_cast<ErrorSite&>(*form) : noSite(),
                          ErrorContext(objectName() + QStringLiteral(".Error")), std::source_location::current());
    });
    setModel(m_model);
    // Deleted only once the view has the new model. It is a child of the grid and would otherwise
    // stay until the grid itself goes.
    delete old;
    // The grid starts on the cursor's record; if that record is not among the rows, no row is made
    // current here.
    const int row = m_model->rowOf(m_model->cursor().recno());
    if (row >= 0)
        setCurrentIndex(m_model->index(row, 0));
}

QString MainGrid::alias() const { return m_model ? m_model->alias() : QString(); }

void MainGrid::refreshRows()
{
    if (!m_model)
        return;
    // Record and column are read before the reload, because resetting the model clears the current
    // cell. At the end of the table 0 is used, which matches no row.
    const quint32 here = m_model->cursor().eof() ? 0 : m_model->cursor().recno();
    const int column = std::max(currentIndex().column(), 0);
    m_model->reload();
    const int row = m_model->rowOf(here);
    if (MainForm* form = formOf(this)) {
        // A grid whose highlight does not follow the pointer keeps the record noted in the form. A
        // negative number becomes 0, so no row is highlighted.
        if (highlightFollowsPointer() && row >= 0)
            form->setRcGrid(int(here));
        m_model->setHighlight(quint32(std::max(form->rcGrid(), 0)));
    }
    if (row >= 0) {
        // With the selection model silent, currentChanged does not run: the row is only set to
        // match the pointer and must not trigger another move or the steps after it.
        QSignalBlocker quiet(selectionModel());
        setCurrentIndex(m_model->index(row, column));
    }
}

void MainGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_model || !current.isValid() || signalsBlocked())
        return;
    MainForm* form = formOf(this);
    auto step = [&] {
        const quint32 recno = m_model->recnoAt(current.row());
        // A move between columns of the same row leaves the pointer alone, since moving a
        // row-buffered cursor would store its row.
        if (recno && (m_model->cursor().eof() || m_model->cursor().recno() != recno))
            m_model->cursor().goTo(recno);
        afterRowColChange(current);
    };
    // The move and the derived grid's steps run under guard with the form as error site, because
    // an exception must not pass through Qt's event handling.
    guard(form ? static_cast<ErrorSite&>(*form) : noSite(),
          ErrorContext(objectName() + QStringLiteral(".AfterRowColChange")), step);
}

void MainGrid::afterRowColChange(const QModelIndex&) {}

QString memoPreview(const QString& memo)
{
    // A memo of 252 characters is shown whole; one of 253 is cut to its first 250 with three dots
    // added.
    const QString t = memo.trimmed();
    return t.size() > 252 ? t.left(250) + QStringLiteral("...") : t;
}

// The shared steps after a move: the highlight follows, a memo shows its text.
static void followRow(MainGrid* grid, const QModelIndex& current)
{
    MainForm* form = formOf(grid);
    CursorTableModel* model = grid->source();
    const quint32 recno = model->recnoAt(current.row());
    if (form) {
        form->setRcGrid(int(recno));
        model->setHighlight(recno);
    }
    const QString field = model->fieldAt(current.column());
    dbf::Table& table = model->cursor().table();
    const int i = table.fieldIndex(field);
    // An empty memo leaves the status line as it is. Record 0 is excluded, as there is no value to
    // read.
    if (i >= 0 && table.field(i).type == 'M' && recno) {
        const Value v = table.value(recno, i);
        if (v.type() == dbf::ValueType::Text && !v.text().trimmed().isEmpty())
            showStatus(memoPreview(v.text()));
    }
}

// ---- maingridlist

MainGridList::MainGridList(QWidget* parent) : MainGrid(parent) {}

void MainGridList::afterRowColChange(const QModelIndex& current) { followRow(this, current); }

void MainGridList::focusInEvent(QFocusEvent* event)
{
    MainGrid::focusInEvent(event);
    // The object name alone marks the child list: entering "MainGridList2" makes searchSuma take
    // its rows, and entering another list ends that. Renaming the grid would change what is
    // totalled.
    if (MainForm* form = formOf(this))
        form->setGridChildActivate(objectName() == QStringLiteral("MainGridList2"));
}

void MainGridList::focusOutEvent(QFocusEvent* event)
{
    MainGrid::focusOutEvent(event);
    // A click on a search button takes the focus off the grid, so the column left is noted here
    // for searchField and searchSuma. Without a current cell the column is -1 and the name empty.
    if (MainForm* form = formOf(this); form && source())
        form->setGridVarread(source()->fieldAt(currentIndex().column()));
}

void MainGridList::contextMenuEvent(QContextMenuEvent* event)
{
    // The current cell's column goes before the one under the mouse, which counts only if no cell
    // is current.
    const int column = currentIndex().isValid() ? currentIndex().column() : columnAt(event->pos().x());
    if (column < 0)
        return;
    // The column is only hidden in this view; the model keeps it, so the column numbers of the
    // others do not shift.
    if (MsgBoxYes(QStringLiteral("Odstranit aktivní sloupec ?"), QStringLiteral("ODSTRANĚNÍ SLOUPCE Z MŘÍŽKY")))
        setColumnHidden(column, true);
}

namespace {

// The engine's normalised form of a key: capitals, no blanks outside quotes.
QString normalisedKey(const QString& expression)
{
    // Outside quotes blanks go and letters become capitals, while quoted text is copied as it
    // stands: upper( nazev )+"a b" becomes UPPER(NAZEV)+"a b". Only the quote sign that opened a
    // text closes it.
    QString out;
    QChar quote;
    for (const QChar c : expression) {
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            out += c;
        } else if (!c.isSpace()) {
            out += c.toUpper();
        }
    }
    return out;
}

}  // namespace

void MainGridList::reorder(int column, bool ascending)
{
    CursorTableModel* model = source();
    if (!model)
        return;
    MainForm* form = formOf(this);
    if (!form)
        return;
    dbf::TableSet& set = form->tables();
    // Column and key are compared in the same normalised form, and an alias in front of the field
    // is removed, as in CENY.NAZEV, which is sought as NAZEV.
    QString sought = normalisedKey(model->fieldAt(column));
    const QString prefix = normalisedKey(model->alias()) + u'.';
    if (sought.startsWith(prefix))
        sought = sought.mid(prefix.size());
    const auto orders = set.orders(model->alias());
    const dbf::OrderDefinition* tag = nullptr;
    // An exact key wins wherever it stands in the list. For the column CENA an order on CENA is
    // taken before one on CENA+DATUM; only if there is none does the next loop take the first key
    // that begins with the text.
    for (const auto& o : orders)
        if (!tag && normalisedKey(o.keyExpression) == sought)
            tag = &o;
    for (const auto& o : orders)
        if (!tag && normalisedKey(o.keyExpression).startsWith(sought))
            tag = &o;
    if (!tag) {
        showStatus(QStringLiteral("Data nelze přetřídit..."));
        QTimer::singleShot(5000, [] { clearStatus(); });
        return;
    }
    // Measured before the order changes, for the scrolling at the end. Without a current row the
    // position is negative and the scrolling is left out.
    const int screenRow = rowViewportPosition(currentIndex().row());
    dbf::Cursor& c = model->cursor();
    const quint32 here = c.eof() ? 0 : c.recno();
    // A copy is changed and defined again under the same name; only its direction differs from the
    // order found.
    dbf::OrderDefinition def = *tag;
    def.descending = !ascending;
    set.defineOrder(model->alias(), def);
    set.setOrder(model->alias(), def.name);
    // Goes back to the same record under the new order, so that refreshRows finds it as the
    // current one.
    if (here)
        c.goTo(here);
    refreshRows();
    // The record keeps its place on the screen.
    const int row = model->rowOf(here);
    if (row >= 0 && screenRow >= 0) {
        const int now = rowViewportPosition(row);
        // The shift in pixels is turned into rows: a record that stood at 96 and now stands at 320
        // with rows 16 high scrolls by 224 / 16 = 14. The lower bound of 1 avoids a division by
        // zero.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (now - screenRow) / std::max(rowHeight(row), 1));
    }
}

// ---- maingridedit

MainGridEdit::MainGridEdit(QWidget* parent) : MainGrid(parent)
{
    // The name also appears in the error contexts that the grid builds from objectName().
    setObjectName(QStringLiteral("MainGridEdit1"));
    horizontalHeader()->hide();  // no header row
}

void MainGridEdit::afterRowColChange(const QModelIndex& current)
{
    // The detail fields show the new row.
    if (MainForm* form = formOf(this))
        form->refreshControls();
    followRow(this, current);
}

void MainGridEdit::focusInEvent(QFocusEvent* event)
{
    MainGrid::focusInEvent(event);
    if (MainForm* form = formOf(this))
        form->setGridChildActivate(true);
}

void MainGridEdit::focusOutEvent(QFocusEvent* event)
{
    MainGrid::focusOutEvent(event);
    if (MainForm* form = formOf(this); form && source())
        form->setGridVarread(source()->fieldAt(currentIndex().column()));
}

void MainGridEdit::contextMenuEvent(QContextMenuEvent* event)
{
    MainForm* form = formOf(this);
    QMenu menu(this);
    const bool readOnly = form && form->formReadOnly();
    const QString entries[] = {QStringLiteral("Nový záznam"), QStringLiteral("Odstranit záznam"),
                               QStringLiteral("Kopie aktuálního řádku")};
    for (int i = 0; i < 3; ++i) {
        QAction* a = menu.addAction(entries[i]);
        // The entries are numbered 1 to 3 in menu order, and that number is what gridPop receives;
        // reordering the texts would change what each entry does.
        a->setData(i + 1);
        a->setEnabled(!readOnly);
    }
    QAction* chosen = menu.exec(event->globalPos());
    // Closing the menu without a choice gives null, and nothing is done.
    if (chosen && form)
        guard(*form, ErrorContext(objectName() + QStringLiteral(".RightClick")),
              [&] { form->gridPop(chosen->data().toInt()); });
}

}  // namespace veld::ui
