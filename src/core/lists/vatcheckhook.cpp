#include "vatcheckhook.h"

namespace veld::core::lists {

namespace {

DicOkCheck& slot()
{
    static DicOkCheck check;
    return check;
}

}  // namespace

void setDicOkCheck(DicOkCheck check) { slot() = std::move(check); }

QString DICOK(const QString& vatNumber, bool noDisplay)
{
    const DicOkCheck& check = slot();
    return check ? check(vatNumber, noDisplay) : QStringLiteral("N");
}

}  // namespace veld::core::lists
