/*
 * Shows the rows of a field list as a flat five-column table and writes edits of the title and the
 * sum straight back into it. The list is held by reference, not copied, so it must outlive the
 * model. Changes made to the list elsewhere reach the view only through redraw().
 */
#include "fieldchoicesmodel.h"

namespace veld::ui {

namespace {
constexpr int TitleWidth = 30;
}

FieldChoicesModel::FieldChoicesModel(core::userprint::FieldChoices& choices, QObject* parent)
    : QAbstractTableModel(parent), m_choices(choices)
{
}

int FieldChoicesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_choices.size();
}

int FieldChoicesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant FieldChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto& c = m_choices.rows().at(size_t(index.row()));
    // The sum column answers the check role only and returns here, which also keeps its index 4
    // away from the four-entry tips array below.
    if (index.column() == Sum) {
        if (role == Qt::CheckStateRole)
            return c.sum ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::ToolTipRole) {
        static const char* tips[] = {"Označení vybrané položky", "Pořadí sloupce v sestavě", "Název položky",
                                     "Nadpis sloupce v sestavě"};
        return QString::fromUtf8(tips[index.column()]);
    }
    // The edit role gives the same text as the display role, so a title's editor opens with the
    // current title.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Mark:
        return c.chosen ? QStringLiteral("X") : QString();
    case Order:
        return c.order;
    case Field:
        return c.name;
    case Title:
        return c.title;
    default:
        return {};
    }
}

bool FieldChoicesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    auto& c = m_choices.row(index.row());
    if (index.column() == Title && role == Qt::EditRole) {
        // A longer title is cut without a message: of 35 characters the first 30 stay.
        c.title = value.toString().left(TitleWidth);
    } else if (index.column() == Sum && role == Qt::CheckStateRole) {
        c.sum = value.toInt() == Qt::Checked;
    } else {
        // The mark, the order and the field name cannot be changed through the view.
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags FieldChoicesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Title)
        f |= Qt::ItemIsEditable;
    if (index.column() == Sum)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant FieldChoicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* headers[] = {"", "Pořadí", "Položka", "Titulek sloupce", "Suma"};
    return QString::fromUtf8(headers[section]);
}

void FieldChoicesModel::redraw()
{
    // A reset makes attached views drop their current cell, so the caller has to set it again.
    beginResetModel();
    endResetModel();
}

}  // namespace veld::ui
