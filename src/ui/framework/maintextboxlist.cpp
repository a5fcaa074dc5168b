/*
 * Couples a text box with a drop-down list; each finds the other through a control path on its
 * form, looked up again at each use. Typed text goes through seek(), which moves the AliasSeek
 * table to the nearest record and selects the matching list row. A row chosen in the list comes
 * back through takeListValue(), which writes it into the box. The list's quiet flag keeps the
 * first path from setting off the second. The form's own check runs when the focus leaves the
 * pair, and is held back while an arrow or page key carries it from the box into the list.
 */
#include "maintextboxlist.h"

#include "dbf/expr.h"
#include "dbf/tableset.h"
#include "maingrid.h"
#include "mainform.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace veld::ui {

using dbf::Value;

// ---- the list

MainListBoxList::MainListBoxList(QWidget* parent) : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    hide();
}

void MainListBoxList::setSource(dbf::TableSet& set, const QString& alias, const QString& field)
{
    // The list owns its model, so a repeated call replaces the old one; on the first call the
    // pointer is null and the delete does nothing.
    delete m_model;
    m_model = new CursorTableModel(set, alias, this);
    m_model->setColumns({{field, {}}});
    setModel(m_model);
}

namespace {

// Paints a row's columns side by side at their widths: a list view shows
// only its model's first column.
class ColumnsDelegate : public QStyledItemDelegate {
public:
    ColumnsDelegate(std::vector<int> widths, QObject* parent) : QStyledItemDelegate(parent), m_widths(std::move(widths)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        // With its text cleared, the style draws the row's background and selection but no text;
        // the loop below then draws every column itself.
        row.text.clear();
        QStyle* style = row.widget ? row.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
        painter->save();
        painter->setPen(row.palette.color(row.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        int x = option.rect.left() + 2;
        for (size_t c = 0; c < m_widths.size(); ++c) {
            const QString text = index.model()->index(index.row(), int(c)).data(Qt::DisplayRole).toString();
            // Each cell is 4 pixels narrower than its column, which keeps neighbouring texts
            // apart. With widths 60 and 100 the first text gets 56 pixels from left + 2, the
            // second 96 pixels from left + 62.
            const QRect cell(x, option.rect.top(), m_widths[c] - 4, option.rect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, option.fontMetrics.elidedText(text, Qt::ElideRight, cell.width()));
            x += m_widths[c];
        }
        painter->restore();
    }

private:
    std::vector<int> m_widths;
};

}  // namespace

void MainListBoxList::setSource(dbf::TableSet& set, const QString& alias, const std::vector<std::pair<QString, int>>& columns)
{
    delete m_model;
    m_model = new CursorTableModel(set, alias, this);
    std::vector<CursorTableModel::Column> fields;
    std::vector<int> widths;
    for (const auto& [field, width] : columns) {
        fields.push_back({field, {}});
        widths.push_back(width);
    }
    m_model->setColumns(fields);
    setModel(m_model);
    // A view does not take ownership of its delegate, so the list is made its parent.
    if (columns.size() > 1)
        setItemDelegate(new ColumnsDelegate(widths, this));
}

void MainListBoxList::setMySize(int width, int height)
{
    m_myWidth = width;
    m_myHeight = height;
    resize(width, height);
    raise();
}

// Null when the list is on no form or the path does not lead to a MainTextBoxList; callers then
// skip the box.
MainTextBoxList* MainListBoxList::owner() const
{
    MainForm* form = formOf(this);
    return form ? qobject_cast<MainTextBoxList*>(form->controlAt(m_nameTextBox)) : nullptr;
}

QString MainListBoxList::currentValue() const
{
    return m_model && currentIndex().isValid() ? m_model->data(m_model->index(currentIndex().row(), 0), Qt::DisplayRole).toString()
                                               : QString();
}

QString MainListBoxList::firstValue() const
{
    return m_model && m_model->rowCount() > 0 ? m_model->data(m_model->index(0, 0), Qt::DisplayRole).toString()
                                              : QString();
}

// Compares trimmed texts, so padding in either the field or the value does not matter, but case
// does. The first of several equal rows wins.
void MainListBoxList::setCurrentValue(const QString& value)
{
    if (!m_model)
        return;
    // While this is set, currentChanged() does not write the row back into the box, which would
    // overwrite what the user is typing.
    m_quiet = true;
    const QString wanted = value.trimmed();
    int found = -1;
    for (int r = 0; r < m_model->rowCount() && found < 0; ++r)
        if (m_model->data(m_model->index(r, 0), Qt::DisplayRole).toString().trimmed() == wanted)
            found = r;
    if (found >= 0)
        setCurrentIndex(m_model->index(found, 0));
    else
        selectionModel()->clearCurrentIndex();
    m_quiet = false;
}

void MainListBoxList::myResize()
{
    MainForm* form = formOf(this);
    QWidget* bounds = form && !form->pageFrameProperty().isEmpty() ? form->controlAt(form->pageFrameProperty())
                                                                    : nullptr;
    if (!bounds)
        bounds = parentWidget();
    if (!bounds)
        return;
    // The position must be in the coordinates of the widget that limits the list. A list at x 300,
    // 200 wide, within bounds 450 wide is cut to 150.
    const QPoint at = bounds == parentWidget() ? pos() : mapTo(bounds, QPoint(0, 0));
    int w = width(), h = height();
    if (at.x() + w > bounds->width())
        w = bounds->width() - at.x();
    if (at.y() + h > bounds->height())
        h = bounds->height() - at.y();
    // A list that starts beyond the bounds would get a negative size; it becomes 0 instead.
    resize(std::max(w, 0), std::max(h, 0));
}

void MainListBoxList::focusInEvent(QFocusEvent* event)
{
    // The base class goes first because it may make the first row current, and the box then takes
    // that row. The explicit call below also covers a row that was already current, for which
    // currentChanged() does not fire.
    QListView::focusInEvent(event);
    show();
    if (MainTextBoxList* box = owner())
        box->takeListValue();
}

void MainListBoxList::leave()
{
    // The check runs before hiding, since hiding moves the focus on to another widget.
    if (MainTextBoxList* box = owner())
        box->myValid();
    hide();
}

void MainListBoxList::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    // The visibility test keeps the check from running a second time when the focus goes because
    // the list has just been hidden.
    if (focusOutLeaves(event, this) && isVisible())
        leave();
}

void MainListBoxList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        leave();  // hidden, the list hands the focus on
        return;
    }
    QListView::keyPressEvent(event);
}

void MainListBoxList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (m_quiet || !current.isValid())
        return;
    if (MainTextBoxList* box = owner())
        box->takeListValue();
}

// ---- the box

MainTextBoxList::MainTextBoxList(QWidget* parent) : MainTextBox(parent) {}

MainListBoxList* MainTextBoxList::list() const
{
    MainForm* form = formOf(this);
    return form && !m_listBoxName.isEmpty() ? qobject_cast<MainListBoxList*>(form->controlAt(m_listBoxName))
                                            : nullptr;
}

void MainTextBoxList::myValid()
{
    if (m_myValid)
        guarded(this, objectName() + QStringLiteral(".MyValid"), m_myValid);
}

// Without a current row the box keeps its value. For a numeric field, text that yields no number
// is taken as 0.
void MainTextBoxList::takeListValue()
{
    MainListBoxList* l = list();
    if (!l || !l->currentIndex().isValid())
        return;
    const QString v = l->currentValue();
    setValue(l->numField() ? takeValue(v, FieldShape{FieldShape::Type::Number, 0, -1, {}}).value_or(Value(0))
                           : Value(v));
}

// Moves the table's record position as a side effect, even if the caller then rejects the result.
// Past the last record the result is empty, and the list loses its current row unless one has a
// blank first column.
QString MainTextBoxList::seek(const QString& text)
{
    MainForm* form = formOf(this);
    MainListBoxList* l = list();
    if (!form || m_aliasSeek.isEmpty() || !l)
        return {};
    dbf::TableSet& set = form->tables();
    set.seek(Value(text), m_aliasSeek, dbf::SeekMode::Nearest);
    const dbf::Cursor& c = set.cursor(m_aliasSeek);
    QString found;
    if (!c.eof()) {
        const Value v = dbf::Expr::parse(m_fieldSeek).evaluate(set);
        found = showValue(v, FieldShape::forValue(v));
    }
    l->setCurrentValue(found);
    return found;
}

void MainTextBoxList::placeList()
{
    MainListBoxList* l = list();
    if (!l || !l->parentWidget())
        return;
    // The box and the list may have different parents, so both are mapped to the window; the
    // difference is the box's place in the coordinates of the list's parent.
    const QPoint box = mapTo(window(), QPoint(0, 0)) - l->parentWidget()->mapTo(window(), QPoint(0, 0));
    int top = box.y() + (l->myTop() == 0 ? 21 : l->myTop());
    // A high list ends 21 pixels below the box's top instead of starting there: with the box at y
    // 200 and a height of 150, it runs from 71 to 221.
    if (l->myHigh())
        top = box.y() + 21 - l->myHeight();
    int left;
    // A high list stands beside the box so as not to cover it. For a box at x 300, 80 wide, and a
    // list 200 wide, right alignment gives x 180, or 100 when high, so that the list ends at the
    // box's left edge.
    if (l->myRight())
        left = box.x() + width() - l->myWidth() - (l->myHigh() ? width() : 0);
    else
        left = box.x() + l->myLeft() + (l->myHigh() ? width() : 0);
    l->move(left, top);
    // Must follow the move, because the size is cut according to the list's position.
    l->myResize();
    l->show();
    l->raise();
}

void MainTextBoxList::focusInEvent(QFocusEvent* event)
{
    MainTextBox::focusInEvent(event);
    // Coming back from another window or a popup is no new entry into the box, so the list is
    // neither placed nor sought again.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    MainListBoxList* l = list();
    if (!l)
        return;
    guarded(this, objectName() + QStringLiteral(".GotFocus"), [&] {
        placeList();
        // The focus alone takes nothing: an empty box stays empty until the
        // user types, picks a row of the list or presses F2, so tabbing
        // through an empty column makes no vehicle of it.
        if (text().trimmed().isEmpty())
            l->setCurrentValue(QString());
        else if (!m_aliasSeek.isEmpty())
            seek(text().trimmed());
    });
}

void MainTextBoxList::keyPressEvent(QKeyEvent* event)
{
    if (handleReadOnlyKey(event) || handleDetailArrows(event))
        return;
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        pasteFromOtherRecord();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    MainListBoxList* l = list();
    if (!l) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        // Set before the focus moves, so that beforeLeave() skips the check; the list's leave()
        // runs it once the choice is made.
        m_noMyValid = true;
        const bool noneChosen = !l->currentIndex().isValid();
        l->setFocus(Qt::OtherFocusReason);
        // From a box with no row chosen the list's focus chooses its first
        // row, which the box takes; the key moves no further.
        if (noneChosen && l->currentIndex().isValid())
            return;
        QKeyEvent copy(event->type(), key, event->modifiers());
        QCoreApplication::sendEvent(l, &copy);
        return;
    }
    const QString typed = event->text();
    const ushort code = typed.isEmpty() ? 0 : typed[0].unicode();
    if (code >= 32 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && refusedByCodePage(typed))
        return;
    if (typed.size() == 1 && code >= 32 && code <= 122 && !m_aliasSeek.isEmpty()) {
        // The typed character replaces the selection and everything after it. With "AB12" in the
        // box, "12" selected and "3" typed, "AB3" is sought.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const QString sought = (text().left(start) + typed).toUpper();
        bool completed = false;
        guarded(this, objectName() + QStringLiteral(".KeyPress"), [&] {
            const QString found = seek(sought);
            // The nearest record need not begin with the sought text. In that case the line edit
            // below inserts the character as usual.
            if (found.left(sought.size()).toUpper() != sought)
                return;
            int pos = start + 1;
            // Steps over the mask's point: after the third digit of "123.456" the selection starts
            // at the 4, not at the point.
            if (editMask() == QStringLiteral("999.999") && pos == 3)
                pos = 4;
            setValue(l->numField() ? takeValue(found, FieldShape{FieldShape::Type::Number, 0, -1, {}}).value_or(Value(0))
                                   : Value(found));
            // The completed remainder is selected so that the next key replaces it: "AB3" finding
            // "AB345" leaves "45" selected.
            const int rest = int(found.trimmed().size()) - pos;
            if (rest >= 0)
                setSelection(pos, rest);
            else
                setCursorPosition(pos);
            completed = true;
        });
        if (completed)
            return;
    }
    QLineEdit::keyPressEvent(event);
}

// Moves the list's row and the table's record; the text in the box stays as typed.
void MainTextBoxList::onInteractiveChange()
{
    // No countdown here: the whole text is sought.
    if (list() && !m_aliasSeek.isEmpty())
        guarded(this, objectName() + QStringLiteral(".InteractiveChange"), [&] { seek(text().trimmed()); });
}

void MainTextBoxList::beforeLeave()
{
    MainListBoxList* l = list();
    if (!l)
        return;
    // The value is taken before the check, which therefore sees the value from the list.
    if (m_listField)
        takeListValue();
    if (!m_noMyValid)
        myValid();
    // The flag holds for one departure; the next one runs the check again.
    m_noMyValid = false;
    // Not while the focus is on its way into the list.
    if (QApplication::focusWidget() != l)
        l->hide();
}

}  // namespace veld::ui
