#include "tooltip.h"

namespace veld::core {

QString toolTipText(const QString& memo)
{
    QString tip = memo.size() > 123 ? memo.left(120) + QStringLiteral("...") : memo;
    tip.remove(QChar(u'\r'));
    return tip;
}

}  // namespace veld::core
