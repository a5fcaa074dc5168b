/*
 * Exports the chosen fields of an open table to a worksheet, a DBF table or tab-separated text.
 * exportTable resolves the field names to indexes through sourceOf and picks a writer, and the
 * three writers all walk the records through eachRecord, which settles what is skipped, counted
 * and restored. Text and worksheet are built in memory and written after the walk by writeFile,
 * while the DBF table is appended to record by record. Memo fields go only into the DBF table.
 */
#include "exportfile.h"

#include "excel5.h"

#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/tableset.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QSaveFile>
#include <functional>

namespace veld::core::exportfile {

namespace {

constexpr int ProgramCodePage = 1250;

struct Source {
    dbf::Cursor& cursor;
    std::vector<int> fields;  // indexes into the table's fields
};

// Goes through the table's fields rather than the given names, so the result is in table order,
// and a name that is repeated or matches no field has no effect. The Source only refers to the
// set's cursor and must not outlive it.
Source sourceOf(dbf::TableSet& set, const QString& alias, const QStringList& names)
{
    dbf::Cursor& c = set.cursor(alias);
    Source s{c, {}};
    const dbf::FieldList& all = c.table().fields();
    for (int i = 0; i < int(all.size()); ++i)
        if (names.contains(all[size_t(i)].name, Qt::CaseInsensitive))
            s.fields.push_back(i);
    return s;
}

// Walks the records the cursor shows, deleted ones left out, and puts the pointer back.
int eachRecord(dbf::Cursor& c, const std::function<void()>& fn)
{
    // The position is noted before the walk moves the pointer. A cursor that stood at the end
    // needs no move back, since a complete walk stops only there. fn must leave this cursor where
    // it is, because skip goes on from that record.
    const bool wasEof = c.eof();
    const quint32 was = c.recno();
    int n = 0;
    try {
        for (c.top(); !c.eof(); c.skip()) {
            if (c.isDeleted())
                continue;
            fn();
            ++n;
        }
    } catch (...) {
        if (!wasEof)
            c.goTo(was);
        throw;
    }
    if (!wasEof)
        c.goTo(was);
    return n;
}

[[noreturn]] void cannotWrite(const QString& path, const QString& why)
{
    throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, why));
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves an existing file as it was.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        cannotWrite(path, f.errorString());
}

bool isMemo(char type) { return type == 'M' || type == 'G' || type == 'W' || type == 'Q'; }

// Tab-separated text as the engine writes delimited text: character values
// in double quotes without trailing blanks, numbers with their decimals,
// dates as yyyymmdd, logical values T or F; memo fields are left out.
QString textField(const dbf::FieldDef& f, const dbf::Value& v)
{
    // A null leaves the cell empty, without quotes, whereas an empty text gives a pair of quotes.
    if (v.isNull())
        return {};
    switch (v.type()) {
    case dbf::ValueType::Text:
    {
        QString text = v.text();
        while (text.endsWith(u' '))
            text.chop(1);
        return u'"' + text + u'"';
    }
    case dbf::ValueType::Number:
        return QString::fromStdString(v.number().toString(f.type == 'N' || f.type == 'F' ? f.decimals : -1));
    case dbf::ValueType::Date:
        return v.date().isValid() ? v.date().toString(QStringLiteral("yyyyMMdd")) : QString();
    case dbf::ValueType::DateTime:
        return v.dateTime().isValid() ? v.dateTime().toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
    case dbf::ValueType::Logical:
        return v.logical() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return {};
    }
}

int writeText(Source& s, const QString& path)
{
    const dbf::FieldList& defs = s.cursor.table().fields();
    QByteArray out;
    const int n = eachRecord(s.cursor, [&] {
        QStringList cells;
        for (int i : s.fields) {
            const dbf::FieldDef& f = defs[size_t(i)];
            if (!isMemo(f.type))
                cells.append(textField(f, s.cursor.value(i)));
        }
        out += dbf::encode(cells.join(u'\t'), ProgramCodePage) + "\r\n";
    });
    writeFile(path, out);
    return n;
}

// Walks the records instead of asking the table for its count, because the filter and deleted
// records change the number.
int countRecords(dbf::Cursor& c)
{
    return eachRecord(c, [] {});
}

int writeSheet(Source& s, const QString& alias, const QString& path)
{
    const dbf::FieldList& defs = s.cursor.table().fields();
    Excel5Writer sheet(alias, ProgramCodePage);
    std::vector<dbf::Value> header;
    for (int i : s.fields)
        if (!isMemo(defs[size_t(i)].type))
            header.emplace_back(defs[size_t(i)].name.toUpper());
    // The header row is not part of the returned count. Header and rows leave out memo fields by
    // the same test, which keeps each value under its name; nulls are passed on for the same
    // reason.
    sheet.addRow(header);
    const int n = eachRecord(s.cursor, [&] {
        std::vector<dbf::Value> row;
        for (int i : s.fields)
            if (!isMemo(defs[size_t(i)].type))
                row.push_back(s.cursor.value(i));
        sheet.addRow(row);
    });
    writeFile(path, sheet.file());
    return n;
}

// The older layout lacks the Visual FoxPro types: they become numbers or text.
dbf::FieldDef olderField(const dbf::FieldDef& f)
{
    // The widths below hold the longest values: -2147483648 has 11 characters,
    // -922337203685477.5808 has 21, and a time written as dd.MM.yyyy HH:mm:ss has 19. For B, 18
    // decimals leave room in 20 for the point and one digit.
    dbf::FieldDef o = dbf::FieldDef::make(f.name.left(10).toUpper(), f.type, f.width, f.decimals);
    switch (f.type) {
    case 'I':
        o = dbf::FieldDef::numeric(o.name, 11);
        break;
    case 'Y':
        o = dbf::FieldDef::numeric(o.name, 21, 4);
        break;
    case 'B':
        o = dbf::FieldDef::numeric(o.name, 20, std::min(f.decimals, 18));
        break;
    case 'T':
        o = dbf::FieldDef::character(o.name, 19);
        break;
    case 'V':
        o = dbf::FieldDef::character(o.name, f.width);
        break;
    case 'Q':
    case 'G':
    case 'W':
        o = dbf::FieldDef::memo(o.name);
        break;
    default:
        break;
    }
    return o;
}

// Fits a value to the field olderField chose: a date with time becomes text for a C field, an
// invalid one an empty text. Binary values come back as null, and writeTable leaves nulls out of
// the record.
dbf::Value olderValue(const dbf::FieldDef& to, const dbf::Value& v)
{
    if (v.isNull())
        return {};
    if (v.type() == dbf::ValueType::DateTime && to.type == 'C')
        return v.dateTime().isValid() ? dbf::Value(v.dateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                                      : dbf::Value(QString());
    if (v.type() == dbf::ValueType::Binary)
        return {};
    return v;
}

int writeTable(Source& s, ExportCodePage choice, const QString& path)
{
    const dbf::FieldList& defs = s.cursor.table().fields();
    dbf::FieldList out;
    for (int i : s.fields) {
        // Of three names that begin with CISLOFAKTU, the first stays, the second becomes
        // CISLOFAKT1 and the third CISLOFAKT2; from 10 on the number takes two places.
        dbf::FieldDef f = olderField(defs[size_t(i)]);
        // Names cut to the layout's ten characters must stay apart.
        for (int n = 1; std::any_of(out.begin(), out.end(), [&](const dbf::FieldDef& o) { return o.name == f.name; }); ++n)
            f.name = f.name.left(10 - QString::number(n).size()) + QString::number(n);
        out.push_back(f);
    }
    dbf::CreateOptions options;
    options.version = 0x03;
    options.codePage = exportCodePage(choice);
    std::unique_ptr<dbf::Table> t = dbf::Table::create(path, out, options);
    return eachRecord(s.cursor, [&] {
        std::vector<std::pair<int, dbf::Value>> values;
        for (size_t k = 0; k < s.fields.size(); ++k) {
            const dbf::Value v = olderValue(out[k], s.cursor.value(s.fields[k]));
            if (!v.isNull())
                values.emplace_back(int(k), v);
        }
        t->append(values);
    });
}

}  // namespace

int exportCodePage(ExportCodePage choice)
{
    switch (choice) {
    case ExportCodePage::Cp852:
        return 852;
    case ExportCodePage::Cp895:
        return 895;
    // Preset and Cp1250 both end here.
    default:
        return ProgramCodePage;
    }
}

QString textFileFor(const QString& xlsPath)
{
    // completeBaseName drops only the last extension: data.2.xls becomes data.2.txt in the same
    // directory.
    const QFileInfo info(xlsPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

ExportResult exportTable(dbf::TableSet& set, const QString& alias, const QStringList& fields, ExportType type,
                         ExportCodePage codePage, const QString& path)
{
    Source s = sourceOf(set, alias, fields);
    switch (type) {
    case ExportType::Xls:
        if (countRecords(s.cursor) > Excel5MaxRows) {
            const QString text = textFileFor(path);
            return {text, ExportType::Txt, writeText(s, text)};
        }
        return {path, ExportType::Xls, writeSheet(s, alias, path)};
    case ExportType::Dbf:
        return {path, ExportType::Dbf, writeTable(s, codePage, path)};
    case ExportType::Txt:
        break;
    }
    return {path, ExportType::Txt, writeText(s, path)};
}

}  // namespace veld::core::exportfile
