#pragma once
// A grid's logical column shown as a check box in every row: clicking it or
// setting it writes the field of that row's record at once.

#include <QIdentityProxyModel>

namespace veld::ui {

class CursorTableModel;

class CheckColumnModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    // column: the model column of the logical field.
    CheckColumnModel(CursorTableModel* source, int column, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Flips the mark of the row.
    void toggle(int row);

private:
    CursorTableModel* m_source;
    int m_column;
};

}  // namespace veld::ui
