#pragma once

#include "value.h"

#include <QString>
#include <vector>

namespace veld::dbf {

// One field of a table as its header (and, for container members, the container) describes it.
struct FieldDef {
    QString name;        // as stored; looked up without regard to case
    char type = 'C';     // C N F L D M and the Visual FoxPro I B Y T G V Q
    int width = 1;       // bytes in the record
    int decimals = 0;
    bool nullable = false;    // Visual FoxPro null flag
    bool binary = false;      // NOCPTRANS: text stored without code-page translation
    bool autoIncrement = false;
    Value defaultValue;       // applied on append; null = the type's empty value
    // Filled by the table when it opens or creates the file:
    int offset = 0;           // from the record's start (byte 0 is the deletion mark)
    int nullBit = -1;         // bit in the null-flags field, -1 none
    int varLengthBit = -1;    // bit marking a V or Q field shorter than its width

    static FieldDef make(const QString& name, char type, int width, int decimals = 0)
    {
        FieldDef f;
        f.name = name;
        f.type = type;
        f.width = width;
        f.decimals = decimals;
        return f;
    }
    static FieldDef character(const QString& name, int width) { return make(name, 'C', width); }
    static FieldDef numeric(const QString& name, int width, int decimals = 0) { return make(name, 'N', width, decimals); }
    static FieldDef date(const QString& name) { return make(name, 'D', 8); }
    static FieldDef logical(const QString& name) { return make(name, 'L', 1); }
    static FieldDef memo(const QString& name) { return make(name, 'M', 4); }
};

using FieldList = std::vector<FieldDef>;

}  // namespace veld::dbf
