#include "core/filing/emptyelement.h"

#include "core/filing/filingvalues.h"

namespace veld::core::filing {

QByteArray emptyElement(const char* name, const std::vector<AttributeValue>& attributes)
{
    QByteArray out = QByteArray("<") + name;
    bool lineStart = false;
    for (const AttributeValue& a : attributes) {
        if (!lineStart)
            out += ' ';
        out += a.name;
        out += "=\"";
        out += attributeBytes(a.value);
        out += '"';
        lineStart = a.lineEnds;
        if (a.lineEnds)
            out += QByteArray(" ") + LineEnd;
    }
    out += lineStart ? "/>" : " />";
    out += LineEnd;
    return out;
}

}  // namespace veld::core::filing
