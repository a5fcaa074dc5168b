#pragma once
// Writing a table, or chosen fields of it, to a new file: an Excel 5
// worksheet, a DBF table in the older layout in a chosen code page, or
// tab-separated text. The records written are those the table shows in its
// filter and order, from the first, deleted records left out; the table's
// pointer is put back where it was.

#include <QString>
#include <QStringList>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::exportfile {

enum class ExportType { Xls = 1, Dbf = 2, Txt = 3 };
// The code-page choice of a DBF export: 1 keeps the program's page (1250).
enum class ExportCodePage { Preset = 1, Cp852 = 2, Cp895 = 3, Cp1250 = 4 };

struct ExportResult {
    QString path;        // the file written
    ExportType written = ExportType::Txt;  // also for an xls export with too many records
    int records = 0;
};

// The page a DBF export writes and marks in its header.
int exportCodePage(ExportCodePage choice);

// fields: the field names to write, in the table's field order. An xls export
// of more records than a worksheet holds writes tab-separated text into a
// file of the same name with the extension txt. Throws dbf::Error(Io) when
// the file cannot be written.
ExportResult exportTable(dbf::TableSet& set, const QString& alias, const QStringList& fields, ExportType type,
                         ExportCodePage codePage, const QString& path);

// The file a too large xls export goes to: the name with ".txt" for its extension.
QString textFileFor(const QString& xlsPath);

}  // namespace veld::core::exportfile
