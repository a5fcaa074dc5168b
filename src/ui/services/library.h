#pragma once
// Library procedures that need the screen: the screen picture on the
// clipboard and the barcode import with its list of lines left out.

#include "core/services/barcode.h"

#include <QString>
#include <functional>

class QWidget;

namespace veld::dbf {
class TableSet;
}

namespace veld::ui {

// Puts a picture of the screen on the clipboard, as the Print Screen key does.
void CaptureScreen();

// The title of the list of lines without a warehouse item.
QString unmatchedListTitle();
// The list window of those lines, read-only, columns "Číslo", "Množství", "Název".
QWidget* unmatchedList(const std::vector<core::ReadItem>& rows, QWidget* parent = nullptr);

// OFFCarKod on the screen: the import, then the list of lines left out (Esc
// closes it).
void OFFCarKod(dbf::TableSet& tables, const QString& documentType);

}  // namespace veld::ui
