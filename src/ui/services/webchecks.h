#pragma once
// The web-service checks and the sales registration on the screen:
// PlatceInfo, DICOK and V_EET. The register's answer goes to the cursor
// XPLATCEDIC and the EU service's to XDIC, shown by the list and memo views.

#include "core/services/webservices.h"

#include <QString>

namespace veld::dbf {
class TableSet;
class Value;
}

namespace veld::ui {

// The two windows that show the answers: the multi-purpose list in the mode
// PLATCEDIC and the memo form, read-only.
class ResultViews {
public:
    virtual ~ResultViews() = default;
    // Shows the selected table with the caption; returns when it closes.
    virtual void showList(dbf::TableSet& tables, const QString& caption, const QString& formName);
    // Shows the memo poznamka of the selected table, read-only.
    virtual void showMemo(dbf::TableSet& tables, const QString& caption);
    static ResultViews& standard();
};

// The settings of the services: the program's INI file over the defaults.
core::WebServiceSettings webServiceSettings();

// The register's answer for the VAT digits (without "CZ"); false when the
// register could not be asked or gave no answer worth showing.
bool PlatceInfo(dbf::TableSet& tables, const QString& vatDigits);
// "A" when the EU service knows the number as valid, "N" otherwise; shows
// the answer unless noDisplay.
QString DICOK(dbf::TableSet& tables, const QString& vatNumber, bool noDisplay = false);

// The sales registration: always an empty code here (the component is missing).
QString V_EET(dbf::TableSet& tables, const dbf::Value& documentNumber);

}  // namespace veld::ui
