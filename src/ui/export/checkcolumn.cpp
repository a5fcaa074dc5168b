#include "checkcolumn.h"

#include "dbf/cursor.h"
#include "ui/framework/maingrid.h"

namespace veld::ui {

CheckColumnModel::CheckColumnModel(CursorTableModel* source, int column, QObject* parent)
    : QIdentityProxyModel(parent), m_source(source), m_column(column)
{
    setSourceModel(source);
}

QVariant CheckColumnModel::data(const QModelIndex& index, int role) const
{
    if (index.column() != m_column)
        return QIdentityProxyModel::data(index, role);
    if (role == Qt::CheckStateRole) {
        const quint32 recno = m_source->recnoAt(index.row());
        const dbf::Value v = m_source->cursor().table().value(recno, m_source->fieldAt(m_column));
        return !v.isNull() && v.logical() ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DisplayRole)
        return {};
    return QIdentityProxyModel::data(index, role);
}

bool CheckColumnModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() != m_column || role != Qt::CheckStateRole)
        return QIdentityProxyModel::setData(index, value, role);
    const quint32 recno = m_source->recnoAt(index.row());
    m_source->cursor().table().setValue(recno, m_source->fieldAt(m_column),
                                        dbf::Value(value.toInt() == Qt::Checked));
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CheckColumnModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.column() == m_column)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void CheckColumnModel::toggle(int row)
{
    const QModelIndex at = index(row, m_column);
    const bool on = data(at, Qt::CheckStateRole).toInt() == Qt::Checked;
    setData(at, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace veld::ui
