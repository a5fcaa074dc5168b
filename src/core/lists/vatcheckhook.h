#pragma once
// DICOK, the EU VAT-number check, as the lists reach it: the web-check
// services install their check here, so that the list "Další informace o
// DIČ" needs no knowledge of them. Until one is installed the check does
// nothing and answers "N".

#include <QString>
#include <functional>

namespace veld::core::lists {

// (VAT number with its two-letter country code, no-display flag) -> "A" or "N".
using DicOkCheck = std::function<QString(const QString& vatNumber, bool noDisplay)>;

void setDicOkCheck(DicOkCheck check);  // empty: none again
QString DICOK(const QString& vatNumber, bool noDisplay);

}  // namespace veld::core::lists
