#pragma once
// PRINT_FORM, the modal dialog "Tisk formulářů": a tax form opens it with its
// print code, and it previews or prints one page at a time through the
// page's layout in reportd17, opens the layout in the designer ("Úprava"),
// and marks the pages printed while it is open. It works on the caller's set
// of open tables and writes no table. After a preview or print the printed
// table stands on the record it stood on before.

#include "ui/framework/mainformmodal.h"

#ifndef Q_MOC_RUN
#include "core/report/printcodes.h"
#endif

#include <array>

namespace veld::ui {

class MainBtnPrintModal;
class MainButton;
class MainLabel;
class MainOptionGroup;

class PrintForm : public MainFormModal {
    Q_OBJECT
public:
    explicit PrintForm(dbf::TableSet& callerTables, QWidget* parent = nullptr);

    // Init(print code): OdKud, the framework's start-up, then the pages.
    void init(const QVariant& parameter) override;

    QString odKud() const { return m_odKud; }
    // The chosen page, 1..8.
    int chosenPage() const;
    void choosePage(int page);
    bool pageEnabled(int page) const;
    QString pageCaption(int page) const;
    bool printedMark(int page) const;  // the "x" beside the page is shown

    // The layouts' folder: the program folder and "reportd17/".
    QString reportPath() const;
    void setReportPath(const QString& folder);

    // true prints the chosen page, false previews it.
    void mainPrint(bool print);
    // "Úprava": the chosen page's layout in the layout designer.
    void uprava();

private:
    const core::report::PrintCode& code() const;
    QString layoutFile(const core::report::PrintPage& page) const;
    void printTable(const core::report::PrintPage& page, bool print);
    void printFirstSheet(const core::report::PrintPage& page, bool print);
    void printAttachment(const core::report::PrintPage& page, bool print);
    void showMark(int page);

    dbf::TableSet& m_tables;
    QString m_odKud;
    const core::report::PrintCode* m_code = nullptr;
    MainOptionGroup* m_optStrana;
    std::array<MainLabel*, core::report::PrintPageCount> m_marks{};
    MainBtnPrintModal* m_printButtons;
    MainButton* m_btnUprava;
};

// Runs the dialog with the print code and returns when it is closed.
void PRINT_FORM(dbf::TableSet& callerTables, const QString& printCode, QWidget* parent = nullptr);

}  // namespace veld::ui
