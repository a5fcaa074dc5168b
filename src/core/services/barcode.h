#pragma once
// OFFCarKod: a barcode reader's file DATA.TXT into a warehouse document (the
// open goods receipt or issue) or a stock-take of the warehouse items.

#include "dbf/decimal.h"

#include <QString>
#include <vector>

namespace veld::core {

struct LibraryContext;

// One line of the reader's file: code, quantity and an optional name.
struct ReadItem {
    QString code;
    dbf::Decimal quantity;
    QString name;
    friend bool operator==(const ReadItem&, const ReadItem&) = default;
};
// "code,quantity[,name]"; a code longer than 15 characters keeps its last 15.
ReadItem parseReadLine(const QString& line);

struct BarcodeImport {
    bool opened = false;              // DATA.TXT could be read
    std::vector<ReadItem> unmatched;  // lines without a warehouse item (the list ERROR)
};

// The import for the document type "PR" (receipt), "SK_INV" (stock-take) or
// any other (issue). The message "Soubor nelze otevřít..." is shown here; the
// unmatched lines are the caller's to show.
BarcodeImport OFFCarKod(LibraryContext& context, const QString& documentType);

}  // namespace veld::core
