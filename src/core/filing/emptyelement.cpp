/*
 * Builds one empty XML element as bytes from a list of attribute values. Each value passes through
 * attributeBytes, which settles escaping and code page, while names go out as given. formValue is
 * the step before: it picks the conversion that turns a stored field into such a value.
 */
#include "core/filing/emptyelement.h"

#include "core/filing/filingvalues.h"

namespace veld::core::filing {

namespace {

// What follows a value's closing quote when another attribute or a spaced
// closing comes after it.
QByteArray separator(const AttributeValue& a) { return a.lineEnds ? QByteArray(" ") + LineEnd : QByteArray(" "); }

}  // namespace

QByteArray emptyElement(const char* name, const std::vector<AttributeValue>& attributes, Closing closing)
{
    QByteArray out = QByteArray("<") + name;
    if (attributes.empty())
        return out + (closing == Closing::Spaced ? " />" : "/>") + LineEnd;
    out += ' ';
    for (size_t i = 0; i < attributes.size(); ++i) {
        const AttributeValue& a = attributes[i];
        // The break belongs to the value before it, so the previous attribute's lineEnds decides:
        // with it set on a, a="1" is followed by a blank, CR LF and then b.
        if (i > 0)
            out += separator(attributes[i - 1]);
        out += a.name;
        out += a.spaced ? " = \"" : "=\"";
        out += attributeBytes(a.value);
        out += '"';
    }
    if (closing == Closing::Spaced)
        out += separator(attributes.back());
    out += "/>";
    out += LineEnd;
    return out;
}

QString formValue(ValueForm form, const dbf::Value& v)
{
    switch (form) {
    case ValueForm::Integer: return integerValue(v);
    case ValueForm::Amount: return decimalValue(v);
    case ValueForm::Text: return textValue(v);
    case ValueForm::Flag: return flagValue(v);
    case ValueForm::Date: return dateValue(v);
    case ValueForm::Count: return countValue(v);
    default: return {};
    }
}

}  // namespace veld::core::filing
