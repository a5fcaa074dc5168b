#include "tooltips.h"

namespace veld::ui {

QString instructionTip(const QString& memo)
{
    QString tip = memo.size() > 123 ? memo.left(120) + QStringLiteral("...") : memo;
    tip.remove(u'\r');
    return tip;
}

}  // namespace veld::ui
