#pragma once
// The grids: maingrid (read-only, rows 16 high, the application's grid font),
// maingridlist (the current row highlighted, memo preview, column removal,
// re-sorting by a column) and maingridedit (the detail rows of an edit form:
// no header, its rows edited in the form's detail fields, a pop-up menu).
// All show a table model over a cursor of the form's set of open tables.

#include "control.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <functional>
#include <vector>

namespace veld::dbf {
class TableSet;
class Cursor;
}

namespace veld::ui {

// The records a cursor shows, in its order and filter, one row each.
class CursorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        Column() = default;
        Column(QString fieldName, QString headerText = {})
            : field(std::move(fieldName)), header(std::move(headerText)) {}
        QString field;   // a field of the table
        QString header;  // empty: the field's name
        // Editable lists: the column takes typed values; a tick column shows
        // a check box in every row and is editable too.
        bool editable = false;
        bool tick = false;
        bool bold = false;
        QColor background;  // invalid: white
    };
    // A write from the grid failed: called inside the catch, so the handler
    // may rethrow to look at the error. The grid routes it to its form.
    using WriteFailed = std::function<void()>;

    CursorTableModel(dbf::TableSet& set, const QString& alias, QObject* parent = nullptr);
    // Empty: every field of the table.
    void setColumns(const std::vector<Column>& columns);

    const QString& alias() const { return m_alias; }
    dbf::Cursor& cursor() const;
    quint32 recnoAt(int row) const;
    int rowOf(quint32 recno) const;
    QString fieldAt(int column) const;
    // The row the form highlights (its rcGrid), 0 for none.
    void setHighlight(quint32 recno);

    // Reads the rows again: the cursor's pointer stays where it is.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An editable column writes the typed text (or the tick) into the record;
    // a text that cannot be read as the field's value is refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void setWriteFailed(WriteFailed handler) { m_writeFailed = std::move(handler); }
    const Column& column(int column) const { return m_columns.at(size_t(column)); }

private:
    dbf::TableSet& m_set;
    QString m_alias;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex;
    std::vector<quint32> m_rows;
    quint32 m_highlight = 0;
    WriteFailed m_writeFailed;
};

class MainGrid : public QTableView, public Control {
    Q_OBJECT
public:
    explicit MainGrid(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::Other; }

    // Shows the alias of the set; the grid's current row is the cursor's record.
    void setSource(dbf::TableSet& set, const QString& alias,
                   const std::vector<CursorTableModel::Column>& columns = {});
    CursorTableModel* source() const { return m_model; }
    QString alias() const;
    void refreshRows();
    // A detail grid's link to its master (LinkMaster, RelationalExpr): the
    // header table's alias and the key field its rows share with the header.
    void setLink(const QString& masterAlias, const QString& keyField)
    {
        m_linkMaster = masterAlias;
        m_relationalExpr = keyField;
    }
    QString linkMaster() const { return m_linkMaster; }
    QString relationalExpr() const { return m_relationalExpr; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Called after the cursor moved to the row's record.
    virtual void afterRowColChange(const QModelIndex& current);
    // The form's highlighted record (rcGrid) is the grid's current one, also
    // when the program moved the pointer (opening on a record, a search).
    virtual bool highlightFollowsPointer() const { return false; }

private:
    CursorTableModel* m_model = nullptr;
    QString m_linkMaster;
    QString m_relationalExpr;
};

class MainGridList : public MainGrid {
    Q_OBJECT
public:
    explicit MainGridList(QWidget* parent = nullptr);
    bool noWidth() const { return m_noWidth; }
    void setNoWidth(bool on) { m_noWidth = on; }
    // Re-sorts by the column's field through an order whose key is that field
    // (or begins with it); "Data nelze přetřídit..." when there is none.
    void reorder(int column, bool ascending);

protected:
    void afterRowColChange(const QModelIndex& current) override;
    bool highlightFollowsPointer() const override { return true; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_noWidth = false;
};

class MainGridEdit : public MainGrid {
    Q_OBJECT
public:
    explicit MainGridEdit(QWidget* parent = nullptr);

protected:
    void afterRowColChange(const QModelIndex& current) override;
    bool highlightFollowsPointer() const override { return true; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The memo preview's text: the trimmed memo, cut to 250 characters and "..."
// when it is longer than 252.
QString memoPreview(const QString& memo);

}  // namespace veld::ui
