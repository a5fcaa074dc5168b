#pragma once
// A record of the employer's settlements' filing files: an empty element
// "<Name a="1" b="2" />" whose attributes may run over several lines, a line
// ending after a value's closing quote and a blank.

#include <QByteArray>
#include <QString>
#include <vector>

namespace veld::core::filing {

struct AttributeValue {
    const char* name;
    QString value;
    bool lineEnds = false;  // the record goes on in the next line
};

// The element and its CR LF; the values escaped and in windows-1250.
QByteArray emptyElement(const char* name, const std::vector<AttributeValue>& attributes);

}  // namespace veld::core::filing
