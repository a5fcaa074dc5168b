#pragma once
// A browse of one alias of a set of open tables: one row per record shown
// (deleted ones hidden as the set says), one column per field, editable only
// when asked for. Moving between rows moves the alias's record pointer.

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

namespace veld::dbf {
class Cursor;
class TableSet;
}

namespace veld::ui::shell {

class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    BrowseModel(dbf::TableSet& tables, const QString& alias, bool editable, QObject* parent = nullptr);

    // Only these fields, in this order (indexes into the table's fields),
    // under these column titles (the field names where none is given).
    void setFields(std::vector<int> fields, QStringList titles = {});
    // Reads the rows anew from the alias's navigation.
    void reload();
    bool editable() const { return m_editable; }
    QString alias() const { return m_alias; }
    dbf::Cursor& cursor() const;

    quint32 recnoAt(int row) const;
    int rowOf(quint32 recno) const;  // -1 when the record is not shown
    int fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    dbf::TableSet& m_tables;
    QString m_alias;
    bool m_editable;
    std::vector<int> m_fields;
    QStringList m_titles;
    std::vector<quint32> m_rows;
};

class TableBrowse : public QTableView {
    Q_OBJECT
public:
    TableBrowse(dbf::TableSet& tables, const QString& alias, bool editable, QWidget* parent = nullptr);

    BrowseModel* browseModel() const { return m_model; }
    bool editable() const { return m_model->editable(); }
    QString alias() const { return m_model->alias(); }

    // Ctrl+N and Ctrl+T; nothing when the browse is read-only.
    void appendBlank();
    void deleteCurrent();
    void firstRecord();
    void lastRecord();
    // Reads the rows anew and keeps the pointer's record current.
    void refresh();

signals:
    void furtherTable();   // F9
    void commandWindow();  // F10
    void closeRequested(); // Esc

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void goToRow(int row);
    void followRow(const QModelIndex& current);

    BrowseModel* m_model;
};

}  // namespace veld::ui::shell
