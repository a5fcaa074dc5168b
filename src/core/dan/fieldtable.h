#pragma once
// The pages and boxes of a tax form as data that the tax-form frame lays out
// and binds: which box stands on which page, what it is bound to, its caption
// and mask, and what entering and leaving it runs.

#include <QString>
#include <QStringList>
#include <vector>

namespace veld::core::dan {

enum class BoxKind { Heading, Text, Check, Option, Combo };

struct FormBox {
    int page = 0;            // 1-based
    BoxKind kind = BoxKind::Text;
    bool besidePrevious = false;  // on the row of the box before
    QString binding;         // as the control writes it: "d47_2", "_d_pril2.d201"
    QString caption;
    QString mask;
    int maxLength = 0;
    QStringList leave;       // actions run on leaving, in order: "d53:d47_2", "month", "dt75"
    QString enter;           // action run on entering the box
    bool countdown = false;  // the character countdown while typing
    QStringList choices;     // option captions, combo rows "code name"; or the note beside
    QString control;         // the control's name where it is not made from the binding
};

struct FormPage {
    QString caption;     // "Strana 1a"
    QString table;       // the page table's alias
    QString firstField;  // binding of the box that gets the focus on entry
    QString focusControl;  // or a control's name when the focus goes to a button
};

// Reads the tab-separated rows (a header line first). Throws Error(Syntax)
// naming the line of a row it cannot read.
std::vector<FormBox> parseFormBoxes(const QString& tsv);

// The personal return.
const char* danFieldsTsv();
const std::vector<FormBox>& danBoxes();
const std::vector<FormPage>& danPages();

}  // namespace veld::core::dan

// The attachments keep their tables in the same format.
namespace veld::core::dpril1 {
const char* fieldsTsv();
const std::vector<dan::FormBox>& boxes();
const std::vector<dan::FormPage>& pages();
}  // namespace veld::core::dpril1

namespace veld::core::dpril2 {
const char* fieldsTsv();
const std::vector<dan::FormBox>& boxes();
const std::vector<dan::FormPage>& pages();
}  // namespace veld::core::dpril2
