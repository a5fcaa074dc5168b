#pragma once
// A record of the tax administration's filing files: an empty element
// "<Name a="1" b="2" />" whose attributes may run over several lines, a line
// ending after a value's closing quote and a blank. The attribute tables of
// the writers give the values: a constant, a stored field in one of the value
// forms, or a value worked out from the writer's context.

#include "dbf/value.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace veld::core::filing {

struct AttributeValue {
    const char* name;
    QString value;
    bool lineEnds = false;  // the record goes on in the next line
    bool spaced = false;    // blanks around "="
};

enum class Closing {
    Spaced,  // a blank (and the last value's line end) before "/>"
    Tight,   // "/>" right after the last value's closing quote
};

// The element and its CR LF; the values escaped and in windows-1250.
QByteArray emptyElement(const char* name, const std::vector<AttributeValue>& attributes,
                        Closing closing = Closing::Spaced);

enum class ValueForm {
    Integer,
    Amount,    // two places after a comma
    Text,      // trimmed
    Flag,      // "A" or "N"
    Date,
    Count,     // integer, empty when zero
    Constant,  // the rule's `field` holds the text
    Computed,  // the rule's `compute` gives the text
};

// A stored value in one of the value forms Integer to Count; "" for the others.
QString formValue(ValueForm form, const dbf::Value& v);

// One row of a record's attribute table; Context is what the writer works
// the values out from.
template <class Context>
struct AttributeRule {
    const char* name;
    ValueForm form;
    const char* field = nullptr;
    QString (*compute)(const Context&) = nullptr;
    bool lineEnds = false;  // the record goes on in the next line
    bool spaced = false;    // blanks around "="
};

// The values of the rules in order; `read(context, field)` gives a stored
// field's value.
template <class Context, class Read>
std::vector<AttributeValue> attributeValues(const std::vector<AttributeRule<Context>>& rules, const Context& c,
                                            Read read)
{
    std::vector<AttributeValue> out;
    out.reserve(rules.size());
    for (const AttributeRule<Context>& rule : rules) {
        QString value;
        if (rule.form == ValueForm::Constant)
            value = QString::fromLatin1(rule.field);
        else if (rule.form == ValueForm::Computed)
            value = rule.compute(c);
        else
            value = formValue(rule.form, read(c, rule.field));
        out.push_back({rule.name, value, rule.lineEnds, rule.spaced});
    }
    return out;
}

}  // namespace veld::core::filing
