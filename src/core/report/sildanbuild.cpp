#include "sildan.h"

#include "dbf/error.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <algorithm>

namespace veld::core::report {

AttachmentData buildSildanWorkTable(dbf::TableSet& set, PageRun rule, const QString& workPath)
{
    dbf::Cursor& sheets = set.cursor(QString::fromLatin1(SildanAlias));
    AttachmentData data;
    auto work = dbf::Table::create(workPath, sildanWorkFields());

    sheets.top();
    if (sheets.eof())
        return data;  // no sheet: no rows, not even fillers
    const quint32 first = sheets.recno();
    data.xdic = sheets.value(u"d2");
    data.xico = sheets.value(u"d3");

    std::vector<quint32> further;
    for (sheets.skip(); !sheets.eof(); sheets.skip())
        if (sheets.recno() > first)
            further.push_back(sheets.recno());
    std::sort(further.begin(), further.end());

    const int columns = int(sildanWorkFields().size()) - 1;
    std::vector<std::vector<dbf::Value>> vehicles;  // per slot: the 25 vehicle values
    std::vector<bool> filled;
    dbf::Table& table = sheets.table();
    for (quint32 recno : further) {
        for (int slot = 0; slot < 3; ++slot) {
            std::vector<dbf::Value> values;
            for (int f = 1; f <= columns; ++f) {
                const QString column = sheetColumn(f, slot);
                if (table.fieldIndex(column) < 0)
                    throw dbf::Error(dbf::ErrorKind::NoSuchField,
                                     QStringLiteral("Tabulka %1 nemá pole %2.").arg(table.path(), column));
                values.push_back(table.value(recno, column));
            }
            filled.push_back(!values.front().isEmpty());
            vehicles.push_back(std::move(values));
        }
    }

    data.rows = numberAttachment(rule, filled);
    for (const AttachmentRow& row : data.rows) {
        std::vector<std::pair<int, dbf::Value>> values{{0, dbf::Value(row.dradek)}};
        if (row.slot >= 0)
            for (int f = 1; f <= columns; ++f)
                values.emplace_back(f, vehicles[size_t(row.slot)][size_t(f - 1)]);
        work->append(values);
    }
    return data;
}

}  // namespace veld::core::report
