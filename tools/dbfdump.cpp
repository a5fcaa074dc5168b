// dbfdump: prints a table's structure and records, for tests, benchmarks and
// people looking at a data folder.

#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

using namespace veld::dbf;

namespace {

// Goes to stdout with status 0 for --help and to stderr with status 2 for wrong arguments. Scripts
// depend on the output forms and exit statuses it promises, so a change in plain(), csvCell(),
// jsonValue() or main() has to be matched here.
const char* const Usage =
    "Usage: dbfdump FILE [--json] [--codepage N] [--structure]\n"
    "\n"
    "Prints the table's version byte (hex), code page, record count and fields\n"
    "(name, type, width, decimals), then its records as CSV with a heading row:\n"
    "the first column is the record number, the second '*' for a deleted record\n"
    "and empty otherwise, then every field in order. Character fields lose their\n"
    "trailing blanks; numbers are exact with '.'; dates yyyy-mm-dd; datetimes\n"
    "yyyy-mm-ddThh:mm:ss.zzz; logicals T or F; binary values hex; null is an empty\n"
    "cell. Cells holding a comma, quote, line break or outer blank are quoted.\n"
    "\n"
    "  --json        the same as one JSON object: version, codePage, recordCount,\n"
    "                fields [{name, type, width, decimals}], records [{recno,\n"
    "                deleted, values [...]}]; numbers as JSON numbers, null as null\n"
    "  --codepage N  read the text in code page N whatever the header says;\n"
    "                without it a table whose header names no code page, or\n"
    "                one we do not know, is read as 437 and a note saying so\n"
    "                is the first line on stderr\n"
    "  --structure   leave the records out\n"
    "\n"
    "Exit status 0, or 1 with the error on stderr (a damaged value among them,\n"
    "after the records before it; whole records beyond the header's count,\n"
    "after the records counted), 2 for wrong arguments.\n";

// Writes UTF-8 whatever the locale and adds no line break; callers put their own "\n" in the text.
void out(const QString& s) { std::fputs(s.toUtf8().constData(), stdout); }

// Drops only the blank U+0020, not tabs or line breaks. "ab  " goes from n = 4 to 2 and gives
// "ab"; a text of blanks alone gives an empty string.
QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The unquoted form of a value, shared by both outputs: csvCell() or jsonString() must still be
// applied to it.
QString plain(const FieldDef& f, const Value& v)
{
    // The choice goes by the value's type, so a null in a character field takes the default
    // branch. The field's type matters only for text: 'C' is padded to its width and gets trimmed,
    // while other text, such as a memo, keeps its trailing blanks.
    switch (v.type()) {
    case ValueType::Text: return f.type == 'C' ? rtrim(v.text()) : v.text();
    case ValueType::DateTime:
        return v.dateTime().isValid() ? v.dateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) : QString();
    default: return v.toDisplayString();
    }
}

// Quotes only where a reader would otherwise split or trim the cell. An empty string stays bare,
// so in CSV a blank character field looks the same as a null; the JSON output tells them apart.
QString csvCell(const QString& s)
{
    const bool quote = s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
                       s.contains(QLatin1Char('\r')) || s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' '));
    if (!quote)
        return s;
    QString q = s;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b". The other
    // order would double the outer quotes too.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Returns the text with its surrounding quotes. Letters outside ASCII pass through unescaped,
// which is valid JSON because out() writes UTF-8.
QString jsonString(const QString& s)
{
    QString r = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': r += QLatin1String("\\\""); break;
        case '\\': r += QLatin1String("\\\\"); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    return r + QLatin1Char('"');
}

// Returns a finished JSON token that dumpJson() inserts as it is. Numbers go in unquoted to keep
// their exact digits, without a detour through a double.
QString jsonValue(const FieldDef& f, const Value& v)
{
    switch (v.type()) {
    case ValueType::Null: return QStringLiteral("null");
    case ValueType::Number: return v.toDisplayString();
    case ValueType::Logical: return v.logical() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueType::Date:
    case ValueType::DateTime:
        // A date with nothing to show becomes null rather than "", so a reader need not handle an
        // empty string as a date.
        return plain(f, v).isEmpty() ? QStringLiteral("null") : jsonString(plain(f, v));
    default: return jsonString(plain(f, v));
    }
}

// Most dBase III tables name no code page; DOS's own is the likeliest.
constexpr int AssumedCodePage = 437;

// The code page byte of the header; nullopt when the file has no header to read
// (the opening then reports it).
std::optional<unsigned char> headerCodePageMark(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The fixed part of a dBase header is 32 bytes, with the code page mark at offset 29. A
    // shorter file has no complete header, and the size check also keeps the index below in range.
    const QByteArray head = f.read(32);
    if (head.size() < 32)
        return std::nullopt;
    return static_cast<unsigned char>(head[29]);
}

// The page to read a table in when none was asked for: the header's, or 437
// with a note when the header names none or one we cannot read.
std::optional<int> assumedCodePage(const QString& path)
{
    // An empty result has two meanings, both leaving the choice to Table::open(): there was no
    // header to read, or the header's own page will do. A number is returned only when that page
    // must override the header.
    const std::optional<unsigned char> mark = headerCodePageMark(path);
    if (!mark)
        return std::nullopt;
    if (*mark == 0) {
        std::fprintf(stderr, "dbfdump: note: the header names no code page; read as code page %d\n", AssumedCodePage);
        return AssumedCodePage;
    }
    // Two cases fall through to the warning: a mark that maps to no page, and one that maps to a
    // page we cannot decode. Only the second adds the page number after the hex mark.
    const std::optional<int> page = codePageFromHeaderByte(*mark);
    if (page && isSupportedCodePage(*page))
        return std::nullopt;  // the header's own
    std::fprintf(stderr, "dbfdump: warning: the header names a code page we do not know (0x%02X%s); read as code page %d\n",
                 unsigned(*mark), page ? QStringLiteral(", %1").arg(*page).toUtf8().constData() : "", AssumedCodePage);
    return AssumedCodePage;
}

// Pads to two hex digits, so version 3 prints as 0x03.
QString versionHex(const Table& t) { return QStringLiteral("0x%1").arg(t.version(), 2, 16, QLatin1Char('0')); }

// The structure lines come first; without records the output ends there, before the CSV heading
// row.
void dumpText(Table& t, bool records)
{
    out(QStringLiteral("version %1\ncodepage %2\nrecords %3\n").arg(versionHex(t)).arg(t.codePage()).arg(t.recordCount()));
    for (const FieldDef& f : t.fields())
        out(QStringLiteral("field %1 %2 %3 %4\n").arg(f.name, QString(QLatin1Char(f.type))).arg(f.width).arg(f.decimals));
    if (!records)
        return;
    QStringList head{QStringLiteral("recno"), QStringLiteral("deleted")};
    for (const FieldDef& f : t.fields())
        head << csvCell(f.name);
    out(head.join(QLatin1Char(',')) + QLatin1Char('\n'));
    // Record numbers start at 1, field indexes at 0. Each row is put together in full before it is
    // written, so an error thrown while reading record 5 leaves records 1 to 4 on stdout and no
    // part of the fifth.
    for (quint32 r = 1; r <= t.recordCount(); ++r) {
        // Deleted records are printed too, marked with '*', so the rows still add up to the record
        // count.
        QStringList row{QString::number(r), t.isDeleted(r) ? QStringLiteral("*") : QString()};
        for (int i = 0; i < t.fieldCount(); ++i)
            row << csvCell(plain(t.field(i), t.value(r, i)));
        out(row.join(QLatin1Char(',')) + QLatin1Char('\n'));
    }
}

void dumpJson(Table& t, bool records)
{
    out(QStringLiteral("{\"version\": \"%1\", \"codePage\": %2, \"recordCount\": %3,\n \"fields\": [")
            .arg(versionHex(t)).arg(t.codePage()).arg(t.recordCount()));
    for (int i = 0; i < t.fieldCount(); ++i) {
        const FieldDef& f = t.field(i);
        out(QStringLiteral("%1{\"name\": %2, \"type\": \"%3\", \"width\": %4, \"decimals\": %5}")
                .arg(i ? QStringLiteral(", ") : QString(), jsonString(f.name), QString(QLatin1Char(f.type)))
                .arg(f.width).arg(f.decimals));
    }
    // The array is present even with --structure, then empty, while recordCount still gives the
    // table's real count.
    out(QStringLiteral("],\n \"records\": ["));
    if (records) {
        for (quint32 r = 1; r <= t.recordCount(); ++r) {
            QStringList values;
            for (int i = 0; i < t.fieldCount(); ++i)
                values << jsonValue(t.field(i), t.value(r, i));
            // The values go in with the last arg() call, which replaces its places in one pass.
            // Passed earlier, a text holding something like "%3" would have been taken for a place
            // to fill.
            out(QStringLiteral("%1\n  {\"recno\": %2, \"deleted\": %3, \"values\": [%4]}")
                    .arg(r > 1 ? QStringLiteral(",") : QString()).arg(r)
                    .arg(t.isDeleted(r) ? QStringLiteral("true") : QStringLiteral("false"), values.join(QStringLiteral(", "))));
        }
    }
    out(QStringLiteral("]}\n"));
}

// Tables the interop tests hand to outside readers; the tests know these values.
void createSamples(const QString& folder)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    // 55 characters repeated 40 times make 2200, more than one 512-byte dBase III memo block
    // holds, so readers must follow a memo across blocks.
    const QString longMemo = QStringLiteral("Řádek s háčky a čárkami: ěščřžýáíé ĚŠČŘŽÝÁÍÉ ůú ťď ň.\r\n").repeated(40);
    {
        FieldDef count;
        count.name = QStringLiteral("pocet");
        count.type = 'I';
        count.width = 4;
        FieldList fields{FieldDef::character(QStringLiteral("nazev"), 40),
                         FieldDef::numeric(QStringLiteral("castka"), 10, 2), count,
                         FieldDef::date(QStringLiteral("datum")),
                         FieldDef::logical(QStringLiteral("platny")),
                         FieldDef::memo(QStringLiteral("poznamka"))};
        auto t = Table::create(QDir(folder).filePath(QStringLiteral("vfp_sample.dbf")), fields);
        // Each pair is a field index and its value, and fields left out are not set. The records
        // cover a full row, a deleted one with negative numbers, and one with a leap day and three
        // decimals offered to a field of two.
        t->append({{0, czech}, {1, Decimal::fromUnits(123450, 2)}, {2, 42}, {3, QDate(2017, 12, 31)}, {4, true},
                   {5, QStringLiteral("Řádek 1\r\nŘádek 2 – ďábelské ódy")}});
        t->append({{0, QStringLiteral("Škoda & syn, s.r.o.")}, {1, Decimal::fromUnits(-5, 1)}, {2, -7}});
        t->setDeleted(2, true);
        t->append({{1, Decimal::fromUnits(1005, 3)}, {3, QDate(2000, 2, 29)}, {4, true}, {5, longMemo}});
    }
    {
        // There is no integer field here, so the indexes after castka are one lower than in the
        // first table: datum is 2, not 3.
        FieldList fields{FieldDef::character(QStringLiteral("nazev"), 40),
                         FieldDef::numeric(QStringLiteral("castka"), 10, 2), FieldDef::date(QStringLiteral("datum")),
                         FieldDef::logical(QStringLiteral("platny")), FieldDef::memo(QStringLiteral("poznamka"))};
        CreateOptions o;
        o.version = 0x03;
        auto t = Table::create(QDir(folder).filePath(QStringLiteral("db3_sample.dbf")), fields, o);
        t->append({{0, czech}, {1, Decimal::fromUnits(-25, 1)}, {2, QDate(2017, 1, 2)}, {3, true},
                   {4, QStringLiteral("Žlutá poznámka")}});
        t->append({{0, QStringLiteral("Druhý")}, {4, longMemo}});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QString path, sampleFolder;
    bool json = false, records = true;
    std::optional<int> codePage;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--structure")) {
            records = false;
        } else if (a == QLatin1String("--codepage") && i + 1 < argc) {
            // A --codepage or --create-sample given last, with no value, fails its i + 1 < argc
            // test, reaches the final branch and ends with status 2.
            bool ok = false;
            codePage = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok) {
                std::fputs(Usage, stderr);
                return 2;
            }
        } else if (a == QLatin1String("--create-sample") && i + 1 < argc) {
            sampleFolder = QString::fromLocal8Bit(argv[++i]);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(Usage, stdout);
            return 0;
        } else if (path.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            path = a;
        } else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    try {
        // Creating samples takes precedence over a file named on the same command line, which is
        // then not read.
        if (!sampleFolder.isEmpty()) {
            createSamples(sampleFolder);
            return 0;
        }
        if (path.isEmpty()) {
            std::fputs(Usage, stderr);
            return 2;
        }
        OpenOptions o;
        o.mode = OpenMode::ReadOnly;
        // The user's page wins and keeps assumedCodePage() from running, so no note appears.
        // Otherwise the note is printed before the table is opened, which puts it first on stderr.
        o.codePage = codePage ? codePage : assumedCodePage(path);
        auto t = Table::open(path, o);
        if (json)
            dumpJson(*t, records);
        else
            dumpText(*t, records);
        // Checked after the dump so that the counted records still come out; the status is 1 all
        // the same, to tell scripts the output does not cover the whole file.
        if (const qint64 beyond = t->recordsBeyondCountAtOpen(); beyond > 0) {
            // The program takes such a record into the count when it opens
            // the table for writing; until then an append would land on it.
            std::fflush(stdout);
            std::fprintf(stderr,
                         "dbfdump: the file holds %lld whole record(s) beyond the header's count %u, not shown\n",
                         static_cast<long long>(beyond), t->recordCount());
            return 1;
        }
    } catch (const Error& e) {
        // Buffered records are pushed out first, so that the error follows them when both streams
        // go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "dbfdump: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
