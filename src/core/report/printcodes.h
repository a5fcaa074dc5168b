#pragma once
// The print codes with which the tax forms open the print dialog: the table
// alias each code prints, and its pages with their layouts and captions.

#include <QString>
#include <QStringView>
#include <vector>

namespace veld::core::report {

enum class PageRun {
    Table,        // over the records the code's alias shows
    FirstSheet,   // over the year's first sheet alone
    Attachment1,  // over the work table X_SILDAN, first numbering rule
    Attachment2,  // over the work table X_SILDAN, second numbering rule
};

struct PrintPage {
    int number = 0;  // 1..8
    QString layout;  // in reportd17, without extension
    QString caption;
    PageRun run = PageRun::Table;
};

struct PrintCode {
    QString code;
    QString form;   // the tax form that passes it; empty when none does
    QString alias;  // printed alias in the form's set of open tables
    QString table;  // its table, e.g. "17DAN"
    bool fourDigitYears = true;  // while previewing and printing
    std::vector<PrintPage> pages;

    const PrintPage* page(int number) const;  // null for a disabled page
};

inline constexpr int PrintPageCount = 8;

// The caption of an enabled or disabled page button: "3. strana".
QString standardPageCaption(int number);

const std::vector<PrintCode>& printCodes();
// Without regard to case; null for an unknown code.
const PrintCode* findPrintCode(QStringView code);

}  // namespace veld::core::report
