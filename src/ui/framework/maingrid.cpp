#include "maingrid.h"

namespace veld::ui {

MainGrid::MainGrid(QWidget* parent) : QTableView(parent) {}
void MainGrid::refreshRows() { viewport()->update(); }

}  // namespace veld::ui
