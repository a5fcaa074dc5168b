#pragma once
#include "control.h"

#include <QTableView>

namespace veld::ui {

class MainGrid : public QTableView, public Control {
    Q_OBJECT
public:
    explicit MainGrid(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::Other; }
    void refreshRows();
};

}  // namespace veld::ui
