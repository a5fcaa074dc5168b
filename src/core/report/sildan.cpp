#include "sildan.h"

#include <array>

namespace veld::core::report {

namespace {

struct WorkColumn {
    const char* name;
    char type;
    int width;
    int decimals;
    const char* pattern;  // the sheet's column, '?' standing for a, b or c
};

const std::array<WorkColumn, 25>& workColumns()
{
    static const std::array<WorkColumn, 25> columns = {{
        {"D15", 'C', 9, 0, "d15?"},         {"D15a", 'C', 7, 0, "d15a?"},      {"D16", 'N', 1, 0, "d16?"},
        {"D16A", 'C', 4, 0, "d16?a"},       {"D17", 'N', 5, 0, "d17?"},        {"D18", 'N', 1, 0, "d18?"},
        {"D19", 'N', 4, 1, "d19?"},         {"D20", 'N', 5, 0, "d20?"},        {"D21", 'N', 1, 0, "d21?"},
        {"D21z", 'N', 1, 0, "d21?z"},       {"D22_1", 'N', 5, 0, "d22?1"},     {"D21_1", 'C', 5, 0, "d21?1"},
        {"D21_2", 'C', 5, 0, "d21?2"},      {"D21_3", 'C', 5, 0, "d21?3"},     {"D21_4", 'C', 5, 0, "d21?4"},
        {"D21_5", 'C', 5, 0, "d21?5"},      {"D22", 'N', 6, 0, "d22?"},        {"D23", 'C', 1, 0, "d23?"},
        {"D24", 'N', 2, 0, "d24?"},         {"D25", 'N', 6, 0, "d25?"},        {"D26", 'N', 6, 0, "d26?"},
        {"D27", 'N', 6, 0, "d27?"},         {"D28", 'C', 1, 0, "d28?"},        {"D28_30", 'N', 2, 0, "d28?_30"},
        {"D28_31", 'N', 5, 0, "d28?_31"},
    }};
    return columns;
}

}  // namespace

const dbf::FieldList& sildanWorkFields()
{
    static const dbf::FieldList fields = [] {
        dbf::FieldList list{dbf::FieldDef::numeric(QStringLiteral("DRADEK"), 3)};
        for (const WorkColumn& c : workColumns())
            list.push_back(dbf::FieldDef::make(QString::fromLatin1(c.name), c.type, c.width, c.decimals));
        return list;
    }();
    return fields;
}

QString sheetColumn(int workField, int slot)
{
    QString column = QString::fromLatin1(workColumns().at(size_t(workField - 1)).pattern);
    column.replace(u'?', QChar(u'a' + slot));
    return column;
}

std::vector<AttachmentRow> numberAttachment(PageRun rule, const std::vector<bool>& filled)
{
    std::vector<AttachmentRow> rows;
    int counter = 1;
    if (rule == PageRun::Attachment1) {
        // Only filled vehicles take numbers, and only the first eleven.
        for (size_t slot = 0; slot < filled.size(); ++slot) {
            if (filled[slot] && counter <= AttachmentPage1Rows)
                rows.push_back({counter++, int(slot)});
        }
        for (; counter <= AttachmentPage1Rows; ++counter)
            rows.push_back({counter, -1});
        return rows;
    }
    // Every slot takes a number; the page starts at position 12 and has no end.
    for (size_t slot = 0; slot < filled.size(); ++slot, ++counter) {
        if (filled[slot] && counter > AttachmentPage1Rows)
            rows.push_back({counter, int(slot)});
    }
    for (; counter <= AttachmentPage2Last; ++counter) {
        if (counter > AttachmentPage1Rows)
            rows.push_back({counter, -1});
    }
    return rows;
}

}  // namespace veld::core::report
