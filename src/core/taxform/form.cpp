/*
 * Builds a Form from its embedded tables and the actions handed in, and looks up forms by their
 * code. loadForm() does the reading through the parsers and lets their exceptions pass to its
 * caller. It does not compare the tables with the registry; unknownCalls() does that on the
 * finished form.
 */
#include "form.h"

#include <QFile>

#include <algorithm>

namespace veld::core::taxform {

QStringList Form::unknownCalls() const
{
    QStringList unknown;
    const auto check = [&](const QString& where, const QString& call) {
        // An empty cell means that nothing is to run, so it is not reported.
        if (!call.isEmpty() && !actions.has(call))
            unknown << where + QStringLiteral(": ") + call;
    };
    for (const FormBox& b : boxes) {
        const QString where = QStringLiteral("strana %1, %2").arg(b.page).arg(b.binding);
        for (const QString& call : b.leave)
            check(where, call);
        for (const QString& call : b.change)
            check(where, call);
        check(where, b.enter);
        check(where, b.valid);
    }
    for (const FormPage& p : pages) {
        check(p.caption, p.fill);
        check(p.caption, p.sheets);
    }
    return unknown;
}

// Looks only at the `when` condition; a page's `off` mark is not considered here.
bool pageChoosable(const FormPage& page, const RecordAccess& record)
{
    if (page.whenField.isEmpty())
        return true;
    const dbf::Decimal value = record.number(page.whenField);
    return std::find(page.whenValues.begin(), page.whenValues.end(), value) != page.whenValues.end();
}

Form loadForm(const QString& name, Actions actions, void (*initResource)())
{
    // Must come before the first resourceText(), which throws if the tables are not yet
    // registered.
    if (initResource)
        initResource();
    const QString folder = QStringLiteral(":/veld/forms/") + name + QLatin1Char('/');
    Form form;
    form.name = name;
    form.boxes = parseFormBoxes(resourceText(folder + QStringLiteral("fields.tsv")), name + QStringLiteral("/fields.tsv"));
    form.pages = parseFormPages(resourceText(folder + QStringLiteral("pages.tsv")), name + QStringLiteral("/pages.tsv"));
    form.actions = std::move(actions);
    // rules.tsv is optional, hence the test before reading. The pages and actions are filled in
    // first because the graph is built from the first page's table and the address of
    // form.actions.
    if (const QString rules = folder + QStringLiteral("rules.tsv"); QFile::exists(rules))
        form.lines = LineGraph(parseLineRules(resourceText(rules), name + QStringLiteral("/rules.tsv")),
                               form.pages.empty() ? QString() : form.pages.front().table, &form.actions);
    return form;
}

// Letter case does not matter, so "DAN" finds "dan".
const Form* registeredForm(const QString& name)
{
    for (const Form* f : registeredForms())
        if (f->name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

}  // namespace veld::core::taxform
