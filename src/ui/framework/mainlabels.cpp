#include "mainlabels.h"

namespace veld::ui {

MainLabelNadpis::MainLabelNadpis(const QString& caption, QWidget* parent) : MainLabel(caption, parent)
{
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    setFont(f);
}

}  // namespace veld::ui
