// makedemo SOURCEDIR PROGRAMFOLDER [--reports DIR] [--layouts DIR]: builds the demo program
// folder from its data description (demo/source): one subfolder per data
// folder of folders.tsv with its tables as free tables, and a copy of the
// report files. A set may also hold records of the form tables (17DAN.tsv,
// 17DANSOC.tsv, ...: their first line names fields of the table, without
// types); a folder that gets any is given the container VELD2017 with its
// thirteen tables, as the program's first start makes it, and those records.
// Otherwise the container is left to the program's first start.
// The tables of the report folder (the instruction tables POUCENI and the
// like) are kept as reportd17/source/NAME.tsv and built into
// reportd17/NAME.DBF; the source folder itself is not copied. The generic
// layouts (--layouts, else reports two levels above SOURCEDIR) go to reports.
//
// A table is one file NAME.tsv: lines beginning with "#" are notes, the first
// other line names the fields ("UCET C 23", "ZALOZENI N 15 2", "DATUM D",
// "DANZVYH L", "POZN M"), every further line is one record, cells separated by
// tabs. Numbers are written with a point, dates yyyy-mm-dd, logicals T or F; an
// empty cell leaves the field empty. Free tables keep ten characters of a name.
//
// The folder is built beside its final place and renamed into it at the end,
// so a failed run leaves nothing that looks finished.

#include "core/schema/veld2017.h"
#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/table.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <vector>

using namespace veld::dbf;

namespace {

const char* const Usage =
    "Použití: makedemo ZDROJ PROGRAMOVÁ_SLOŽKA [--reports SLOŽKA] [--layouts SLOŽKA]\n"
    "\n"
    "Vytvoří ukázkovou programovou složku z popisu dat ve složce ZDROJ\n"
    "(folders.tsv a jedna podsložka na sadu tabulek). Programová složka nesmí\n"
    "existovat, nebo musí být prázdná. Soubory sestav se zkopírují ze složky\n"
    "--reports, bez ní ze složky reportd17 dvě úrovně nad ZDROJEM; její tabulky\n"
    "source/JMÉNO.tsv se v ní sestaví do JMÉNO.DBF. Obecné sestavy se zkopírují\n"
    "do složky reports ze složky --layouts, bez ní ze složky reports dvě úrovně\n"
    "nad ZDROJEM.\n";

const int CodePage = 1250;
const int MaxNameLength = 10;

[[noreturn]] void fail(const QString& file, int line, const QString& what)
{
    throw Error(ErrorKind::Damaged, line > 0 ? QStringLiteral("Soubor %1, řádek %2: %3").arg(file).arg(line).arg(what)
                                             : QStringLiteral("Soubor %1: %2").arg(file, what));
}

struct Line {
    int number = 0;
    QStringList cells;
};

// The lines of a tab-separated file that are not notes, split into cells.
std::vector<Line> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString()));
    const QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n');
    std::vector<Line> lines;
    for (int i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (row.endsWith(u'\r'))
            row.chop(1);
        if (row.isEmpty() || row.startsWith(u'#'))
            continue;
        lines.push_back({i + 1, row.split(u'\t')});
    }
    return lines;
}

int wholeNumber(const QString& text, const QString& file, int line, const QString& what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        fail(file, line, QStringLiteral("%1 \"%2\" není celé číslo").arg(what, text));
    return n;
}

FieldDef parseField(const QString& column, const QString& file, int line)
{
    const QStringList p = column.split(u' ', Qt::SkipEmptyParts);
    if (p.size() < 2 || p[1].size() != 1)
        fail(file, line, QStringLiteral("pole \"%1\" nemá tvar JMÉNO TYP [ŠÍŘKA [DESETINY]]").arg(column));
    const QString& name = p[0];
    const char type = p[1].at(0).toLatin1();
    auto size = [&](int i) { return i < p.size() ? wholeNumber(p[i], file, line, QStringLiteral("šířka pole %1").arg(name)) : -1; };
    switch (type) {
    case 'C':
        if (p.size() != 3 || size(2) < 1 || size(2) > 254)
            fail(file, line, QStringLiteral("textové pole %1 potřebuje šířku 1 až 254").arg(name));
        return FieldDef::character(name, size(2));
    case 'N': {
        if (p.size() < 3 || p.size() > 4 || size(2) < 1 || size(2) > 20)
            fail(file, line, QStringLiteral("číselné pole %1 potřebuje šířku 1 až 20").arg(name));
        const int decimals = p.size() == 4 ? size(3) : 0;
        if (decimals > 0 && decimals > size(2) - 2)
            fail(file, line, QStringLiteral("číselné pole %1 má příliš mnoho desetinných míst").arg(name));
        return FieldDef::numeric(name, size(2), decimals);
    }
    case 'D':
    case 'L':
    case 'M':
        if (p.size() != 2)
            fail(file, line, QStringLiteral("pole %1 typu %2 nemá šířku").arg(name, p[1]));
        return type == 'D' ? FieldDef::date(name) : type == 'L' ? FieldDef::logical(name) : FieldDef::memo(name);
    default:
        fail(file, line, QStringLiteral("pole %1 má neznámý typ %2").arg(name, p[1]));
    }
}

[[noreturn]] void badCell(const FieldDef& f, const QString& text, const QString& file, int line, const char* what)
{
    fail(file, line, QStringLiteral("pole %1: \"%2\" %3").arg(f.name, text, QString::fromUtf8(what)));
}

Value parseCell(const FieldDef& f, const QString& text, const QString& file, int line)
{
    switch (f.type) {
    case 'N': {
        const auto d = Decimal::parse(text.toStdString());
        if (!d)
            badCell(f, text, file, line, "není číslo");
        if (d->normalized().scale() > f.decimals)
            badCell(f, text, file, line, "má víc desetinných míst, než pole dovoluje");
        return *d;
    }
    case 'D': {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            badCell(f, text, file, line, "není datum ve tvaru rrrr-mm-dd");
        return d;
    }
    case 'L':
        if (text != QLatin1String("T") && text != QLatin1String("F"))
            badCell(f, text, file, line, "není T ani F");
        return text == QLatin1String("T");
    default:
        if (!canEncode(text, CodePage))
            badCell(f, text, file, line, "obsahuje znak, který kódová stránka 1250 nemá");
        // The table would cut a longer text short without a word.
        if (f.type == 'C' && encode(text, CodePage).size() > f.width)
            badCell(f, text, file, line, "je delší, než pole dovoluje");
        return text;
    }
}

// Creates NAME.DBF in folder from NAME.tsv; returns the number of records written.
int makeTable(const QString& tsvPath, const QString& folder, bool withRows)
{
    const QString file = QFileInfo(tsvPath).fileName();
    const std::vector<Line> lines = readLines(tsvPath);
    if (lines.empty())
        fail(file, 0, QStringLiteral("chybí řádek s poli"));

    FieldList fields;
    QSet<QString> shortNames;
    for (const QString& column : lines[0].cells) {
        fields.push_back(parseField(column, file, lines[0].number));
        const QString shortName = fields.back().name.left(MaxNameLength).toUpper();
        if (shortNames.contains(shortName))
            fail(file, lines[0].number, QStringLiteral("pole %1 má stejných prvních deset znaků jako jiné pole").arg(fields.back().name));
        shortNames.insert(shortName);
    }

    const QString path = QDir(folder).filePath(QFileInfo(tsvPath).completeBaseName().toUpper() + QStringLiteral(".DBF"));
    auto table = Table::create(path, fields);
    if (!withRows)
        return 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.cells.size() != qsizetype(fields.size()))
            fail(file, l.number, QStringLiteral("%1 buněk místo %2").arg(l.cells.size()).arg(fields.size()));
        std::vector<std::pair<int, Value>> values;
        for (int c = 0; c < int(fields.size()); ++c)
            if (!l.cells[c].isEmpty())
                values.emplace_back(c, parseCell(fields[size_t(c)], l.cells[c], file, l.number));
        try {
            table->append(values);
        } catch (const Error& e) {
            fail(file, l.number, e.message());
        }
    }
    return int(lines.size()) - 1;
}

// The records of a form table (NAME.tsv whose name begins with "17") into the
// container's table of that name; returns the number of records written.
int fillFormTable(const QString& tsvPath, const QString& folder)
{
    const QString file = QFileInfo(tsvPath).fileName();
    const std::vector<Line> lines = readLines(tsvPath);
    if (lines.empty())
        fail(file, 0, QStringLiteral("chybí řádek s poli"));
    auto table = Table::open(QDir(folder).filePath(QFileInfo(tsvPath).completeBaseName().toUpper() + QStringLiteral(".DBF")));
    std::vector<int> columns;
    for (const QString& name : lines[0].cells) {
        const int i = table->fieldIndex(name);
        if (i < 0)
            fail(file, lines[0].number, QStringLiteral("tabulka nemá pole %1").arg(name));
        columns.push_back(i);
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.cells.size() != qsizetype(columns.size()))
            fail(file, l.number, QStringLiteral("%1 buněk místo %2").arg(l.cells.size()).arg(columns.size()));
        std::vector<std::pair<int, Value>> values;
        for (size_t c = 0; c < columns.size(); ++c)
            if (!l.cells[qsizetype(c)].isEmpty())
                values.emplace_back(columns[c], parseCell(table->field(columns[c]), l.cells[qsizetype(c)], file, l.number));
        try {
            table->append(values);
        } catch (const Error& e) {
            fail(file, l.number, e.message());
        }
    }
    return int(lines.size()) - 1;
}

bool isFormTable(const QString& tsvPath) { return QFileInfo(tsvPath).fileName().startsWith(QLatin1String("17")); }

// The tables of one set: every NAME.tsv of its folder, in name order.
QStringList tablesOfSet(const QString& sourceDir, const QString& set)
{
    const QDir dir(QDir(sourceDir).filePath(set));
    if (set.isEmpty() || !dir.exists())
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("Sada tabulek %1 ve složce %2 neexistuje.").arg(set, sourceDir));
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QStringList setList(const QString& cell)
{
    return cell.isEmpty() ? QStringList() : cell.split(u',');
}

void makeDataFolder(const QString& sourceDir, const Line& entry, const QString& programDir)
{
    const QString folderName = entry.cells[0];
    if (folderName.isEmpty() || folderName.contains(u'/') || folderName.startsWith(u'.'))
        fail(QStringLiteral("folders.tsv"), entry.number, QStringLiteral("neplatné jméno složky \"%1\"").arg(folderName));
    const QString folder = QDir(programDir).filePath(folderName);
    if (!QDir().mkdir(folder))
        fail(QStringLiteral("folders.tsv"), entry.number, QStringLiteral("složku %1 nelze vytvořit").arg(folder));

    QSet<QString> made;
    QStringList formTables;
    int tables = 0, records = 0;
    for (const bool withRows : {true, false}) {
        for (const QString& set : setList(entry.cells[withRows ? 1 : 2])) {
            for (const QString& tsv : tablesOfSet(sourceDir, set)) {
                if (isFormTable(tsv)) {
                    if (withRows)
                        formTables << tsv;
                    continue;
                }
                const QString table = QFileInfo(tsv).completeBaseName().toUpper();
                if (made.contains(table))
                    fail(QStringLiteral("folders.tsv"), entry.number,
                         QStringLiteral("tabulka %1 je ve složce %2 dvakrát").arg(table, folderName));
                made.insert(table);
                records += makeTable(tsv, folder, withRows);
                ++tables;
            }
        }
    }
    if (!formTables.isEmpty()) {
        veld::core::schema::VELD2017(folder, [](const QString&) {});
        for (const QString& tsv : formTables)
            records += fillFormTable(tsv, folder);
    }
    std::printf("%s: %d tabulek, %d záznamů\n", folderName.toUtf8().constData(), tables, records);
}

const char* const TableSources = "source";

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir base(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (relative == QLatin1String(TableSources) || relative.startsWith(QLatin1String(TableSources) + u'/'))
            continue;
        const QString target = QDir(to).filePath(relative);
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(path, target);
        if (!ok)
            throw Error(ErrorKind::Io, QStringLiteral("Soubor %1 nelze zkopírovat do %2.").arg(path, target));
    }
}

// reportd17/source/NAME.tsv -> reportd17/NAME.DBF.
void makeReportTables(const QString& reports, const QString& target)
{
    const QDir sources(QDir(reports).filePath(QLatin1String(TableSources)));
    int tables = 0, records = 0;
    for (const QString& name : sources.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        records += makeTable(sources.filePath(name), target, true);
        ++tables;
    }
    if (tables > 0)
        std::printf("reportd17: %d tabulek, %d záznamů\n", tables, records);
}

bool removeOurFolder(const QString& path)
{
    QDir dir(path);
    return !dir.exists() || dir.removeRecursively();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto option = [&args](const char* name) {
        QString value;
        const qsizetype r = args.indexOf(QLatin1String(name));
        if (r >= 0 && r + 1 < args.size()) {
            value = args.at(r + 1);
            args.remove(r, 2);
        }
        return value;
    };
    QString reports = option("--reports");
    QString generic = option("--layouts");
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) || args[1].startsWith(QLatin1String("--"))) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QString sourceDir = QDir(args[0]).absolutePath();
    const QString programDir = QDir(args[1]).absolutePath();
    reports = reports.isEmpty() ? QDir(sourceDir).filePath(QStringLiteral("../../reportd17"))
                                : QDir(reports).absolutePath();
    generic = QDir::cleanPath(generic.isEmpty() ? QDir(sourceDir).filePath(QStringLiteral("../../reports"))
                                                : QDir(generic).absolutePath());

    const QDir existing(programDir);
    if (existing.exists() && !existing.isEmpty()) {
        std::fprintf(stderr, "makedemo: Složka %s už existuje a není prázdná.\n", programDir.toUtf8().constData());
        return 1;
    }
    const QFileInfo target(programDir);
    const QString work = QDir(target.absolutePath()).filePath(QStringLiteral(".%1.part").arg(target.fileName()));
    try {
        if (!removeOurFolder(work) || !QDir().mkpath(work))
            throw Error(ErrorKind::Io, QStringLiteral("Složku %1 nelze vytvořit.").arg(work));

        const QString folders = QDir(sourceDir).filePath(QStringLiteral("folders.tsv"));
        const std::vector<Line> entries = readLines(folders);
        if (entries.size() < 2)
            fail(QStringLiteral("folders.tsv"), 0, QStringLiteral("nejmenuje žádnou datovou složku"));
        for (size_t i = 1; i < entries.size(); ++i) {  // entries[0] names the columns
            if (entries[i].cells.size() != 4)
                fail(QStringLiteral("folders.tsv"), entries[i].number,
                     QStringLiteral("%1 buněk místo 4").arg(entries[i].cells.size()));
            makeDataFolder(sourceDir, entries[i], work);
        }

        const QString reportsTarget = QDir(work).filePath(QStringLiteral("reportd17"));
        if (QFileInfo(reports).isDir()) {
            copyFolder(reports, reportsTarget);
            makeReportTables(reports, reportsTarget);
        } else {
            QDir().mkdir(reportsTarget);
            std::fprintf(stderr, "makedemo: Složka sestav %s chybí, reportd17 zůstává prázdná.\n",
                         QDir::cleanPath(reports).toUtf8().constData());
        }
        // The generic layouts (user print layouts, the lists' prints): the
        // program looks for them in reports/ of the program folder.
        if (QFileInfo(generic).isDir())
            copyFolder(generic, QDir(work).filePath(QStringLiteral("reports")));
        else
            std::fprintf(stderr, "makedemo: Složka obecných sestav %s chybí.\n",
                         QDir::cleanPath(generic).toUtf8().constData());

        if (existing.exists() && !QDir().rmdir(programDir))
            throw Error(ErrorKind::Io, QStringLiteral("Prázdnou složku %1 nelze nahradit.").arg(programDir));
        if (!QDir().rename(work, programDir))
            throw Error(ErrorKind::Io, QStringLiteral("Složku %1 nelze přejmenovat na %2.").arg(work, programDir));
    } catch (const Error& e) {
        removeOurFolder(work);
        std::fprintf(stderr, "makedemo: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
