#include "layouts.h"

#include "dbf/error.h"

#include <QFile>

// Q_INIT_RESOURCE must be used outside a namespace; the resource lives in a
// static library, so nothing would pull it in otherwise.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace veld::core::schema {

namespace {

const char* const LayoutsPath = ":/veld/schema/layouts.tsv";
enum Column { Table, Position, Name, Type, Width, Decimals, Default, Page, Line, Attribute, Meaning, ColumnCount };

[[noreturn]] void damaged(int lineNo, const QString& what)
{
    throw dbf::Error(dbf::ErrorKind::Damaged,
                     QStringLiteral("Popis tabulek layouts.tsv, řádek %1: %2").arg(lineNo).arg(what));
}

int number(const QString& text, int lineNo, const char* column)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        damaged(lineNo, QStringLiteral("%1 \"%2\" není číslo").arg(QLatin1String(column), text));
    return n;
}

QStringList list(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(u',');
}

dbf::Value defaultValue(const dbf::FieldDef& f, const QString& text, int lineNo)
{
    if (text.isEmpty())
        return {};
    if (f.type == 'N') {
        const auto d = dbf::Decimal::parse(text.toStdString());
        if (!d)
            damaged(lineNo, QStringLiteral("výchozí hodnota \"%1\" není číslo").arg(text));
        return *d;
    }
    if (f.type == 'C')
        return text;
    damaged(lineNo, QStringLiteral("výchozí hodnota u pole typu %1").arg(QChar::fromLatin1(f.type)));
}

std::vector<TableLayout> load()
{
    initSchemaResource();
    QFile file(QString::fromLatin1(LayoutsPath));
    if (!file.open(QIODevice::ReadOnly))
        throw dbf::Error(dbf::ErrorKind::NoSuchTable, QStringLiteral("Popis tabulek layouts.tsv chybí v programu."));
    const QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);

    std::vector<TableLayout> tables;
    for (int i = 1; i < rows.size(); ++i) {  // row 0 names the columns
        const int lineNo = i + 1;
        const QStringList c = rows[i].split(u'\t');
        if (c.size() != ColumnCount)
            damaged(lineNo, QStringLiteral("%1 sloupců místo %2").arg(c.size()).arg(int(ColumnCount)));
        if (tables.empty() || tables.back().name != c[Table])
            tables.push_back({c[Table], {}, {}});
        TableLayout& t = tables.back();
        if (number(c[Position], lineNo, "pořadí") != int(t.fields.size()) + 1)
            damaged(lineNo, QStringLiteral("pole %1 není v pořadí").arg(c[Name]));
        if (c[Type].size() != 1 || !QStringLiteral("CNDLM").contains(c[Type]))
            damaged(lineNo, QStringLiteral("neznámý typ \"%1\"").arg(c[Type]));

        dbf::FieldDef f;
        f.name = c[Name];
        f.type = c[Type].at(0).toLatin1();
        f.width = number(c[Width], lineNo, "šířka");
        f.decimals = number(c[Decimals], lineNo, "desetinná místa");
        f.nullable = false;
        f.defaultValue = defaultValue(f, c[Default], lineNo);
        t.fields.push_back(f);
        t.notes.push_back({list(c[Page]), list(c[Line]), list(c[Attribute]), c[Meaning]});
    }
    return tables;
}

}  // namespace

int TableLayout::fieldIndex(QStringView field) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TableLayout::fitText(QStringView field, const QString& text) const
{
    const int i = fieldIndex(field);
    return i >= 0 && fields[size_t(i)].type == 'C' ? text.left(fields[size_t(i)].width) : text;
}

const std::vector<TableLayout>& tableLayouts()
{
    static const std::vector<TableLayout> layouts = load();
    return layouts;
}

const TableLayout& tableLayout(QStringView name)
{
    for (const TableLayout& t : tableLayouts())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw dbf::Error(dbf::ErrorKind::NoSuchTable,
                     QStringLiteral("Tabulka %1 není tabulkou formulářů.").arg(name.toString()));
}

}  // namespace veld::core::schema
