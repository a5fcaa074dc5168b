#pragma once
// One tax form as data: its field table, its page table and the registry of
// the actions those tables name. A form's folder src/core/<form>/ holds the
// two tables as embedded data files and registers its rules and fills; the
// frame in src/ui/taxform lays the form out and runs it (README.md here says
// how a form is added).

#include "actions.h"
#include "fieldtable.h"
#include "linegraph.h"

#include <QStringList>
#include <vector>

namespace veld::core::taxform {

struct Form {
    QString name;  // the form code: "dan"
    std::vector<FormBox> boxes;
    std::vector<FormPage> pages;
    Actions actions;
    // Its line rules as a graph (rules.tsv beside the field table; none: empty).
    LineGraph lines;

    // Every call of the two tables that no registered action answers to, as
    // "page N, binding: call"; empty when the tables and the registry agree.
    QStringList unknownCalls() const;
};

// Whether the page can be chosen with the record as it stands (its `when`).
bool pageChoosable(const FormPage& page, const RecordAccess& record);

// Reads the form's tables from :/veld/forms/<name>/fields.tsv and pages.tsv
// (and its line rules from rules.tsv where the form has them),
// after `initResource` has brought in the form's embedded files.
Form loadForm(const QString& name, Actions actions, void (*initResource)() = nullptr);

// Every tax form the program has, in menu order.
const std::vector<const Form*>& registeredForms();
// The registered form of that code; nullptr when there is none.
const Form* registeredForm(const QString& name);

}  // namespace veld::core::taxform
