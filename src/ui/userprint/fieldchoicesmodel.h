#pragma once
// The editor's grid over the field list of a user print layout: the mark, the
// order number, the field, its column title (editable) and the sum (a check
// box).

#ifndef Q_MOC_RUN
#include "core/userprint/fieldchoices.h"
#endif

#include <QAbstractTableModel>

namespace veld::ui {

class FieldChoicesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Mark, Order, Field, Title, Sum };
    FieldChoicesModel(core::userprint::FieldChoices& choices, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void redraw();

private:
    core::userprint::FieldChoices& m_choices;
};

}  // namespace veld::ui
