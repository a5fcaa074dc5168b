/*
 * Turns the tab-separated tables of a tax form into boxes, pages and line rules, and works out
 * what follows from them: the order of the page buttons, whether a `while` condition holds, and
 * where each box stands on its page's grid. The three parsers share one reader, Rows, which finds
 * cells by their header names and moves through the text one row at a time. A parser copies the
 * cells of a row into its structure and checks them as it goes. The first row it cannot accept
 * ends the parse with an exception, so a caller gets the whole table or nothing.
 */
#include "fieldtable.h"
#include "linegraph.h"

#include "dbf/error.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace veld::core::taxform {

namespace {

[[noreturn]] void bad(const QString& table, int line, const QString& why)
{
    throw dbf::Error(dbf::ErrorKind::Syntax,
                     QStringLiteral("Tabulka %1 formuláře, řádek %2: %3").arg(table).arg(line).arg(why));
}

// The rows of a table by the names its header gives the columns.
class Rows {
public:
    // Columns may come in any order and any of `known` may be absent. A name outside `known` is
    // refused, because a misspelt column would otherwise read as empty in every row.
    Rows(const QString& tsv, const QString& table, const QStringList& known) : m_table(table)
    {
        m_lines = tsv.split(QLatin1Char('\n'));
        const QStringList header = m_lines.value(0).trimmed().split(QLatin1Char('\t'));
        for (int i = 0; i < header.size(); ++i) {
            if (!known.contains(header[i]))
                bad(m_table, 1, QStringLiteral("neznámý sloupec „%1“").arg(header[i]));
            m_columns.insert(header[i], i);
        }
    }
    // Moves to the next row that is not empty; false at the end.
    bool next()
    {
        // m_line starts at 0, the header, so the increment before the test makes the first call
        // look at the line below it.
        while (++m_line < m_lines.size()) {
            QString text = m_lines[m_line];
            // Only the carriage return is cut off, not other trailing blanks, since blanks in a
            // cell such as a caption count as written.
            if (text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            if (text.trimmed().isEmpty())
                continue;
            m_cells = text.split(QLatin1Char('\t'));
            // Fewer cells than columns are allowed: the ones left out at the end read as empty.
            // More cells mean a stray tab, which would have shifted the values after it.
            if (m_cells.size() > m_columns.size())
                fail(QStringLiteral("%1 sloupců místo %2").arg(m_cells.size()).arg(m_columns.size()));
            return true;
        }
        return false;
    }
    // An absent column and an empty cell both give an empty string, so leaving a column out means
    // the same as leaving it blank in every row. Needs a next() that returned true.
    QString operator[](const char* column) const
    {
        const int i = m_columns.value(QString::fromLatin1(column), -1);
        return i < 0 ? QString() : m_cells.value(i);
    }
    // An empty cell gives 0 whatever `least` is, so 0 stands for "not given" and a caller that
    // requires a number has to test for it.
    int number(const char* column, int least) const
    {
        const QString text = (*this)[column];
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok || n < least)
            fail(QStringLiteral("%1 „%2“").arg(QLatin1String(column), text));
        return n;
    }
    [[noreturn]] void fail(const QString& why) const { bad(m_table, m_line + 1, why); }

private:
    QString m_table;
    QStringList m_lines;
    QHash<QString, int> m_columns;
    QStringList m_cells;
    int m_line = 0;
};

BoxKind kindOf(const QString& kind, const Rows& row)
{
    if (kind == QLatin1String("head")) return BoxKind::Heading;
    if (kind == QLatin1String("text")) return BoxKind::Text;
    if (kind == QLatin1String("check")) return BoxKind::Check;
    if (kind == QLatin1String("option")) return BoxKind::Option;
    if (kind == QLatin1String("combo")) return BoxKind::Combo;
    if (kind == QLatin1String("list")) return BoxKind::List;
    if (kind == QLatin1String("edit")) return BoxKind::Edit;
    row.fail(QStringLiteral("neznámý druh „%1“").arg(kind));
}

// Splitting an empty text would give a list with one empty entry, which for `accept` would mean a
// box that takes nothing but blank. Empty entries within a text are kept: "Z;D;" gives three, the
// last one for blank.
QStringList listOf(const QString& text, QChar separator)
{
    return text.isEmpty() ? QStringList() : text.split(separator);
}

}  // namespace

std::vector<FormBox> parseFormBoxes(const QString& tsv, const QString& tableName)
{
    Rows row(tsv, tableName,
             {"page", "kind", "binding", "caption", "mask", "max", "leave", "enter", "countdown", "choices",
              "control", "col", "least", "most", "while", "change", "plain", "tip", "accept", "key", "valid",
              "hint", "list", "at", "date"});
    std::vector<FormBox> boxes;
    while (row.next()) {
        FormBox b;
        b.page = row.number("page", 1);
        // Catches the empty cell, which number() lets through as 0.
        if (b.page < 1)
            row.fail(QStringLiteral("stránka „%1“").arg(row["page"]));
        QString kind = row["kind"];
        // The "+" has to come off before kindOf(), which compares whole words: "head+" becomes a
        // Heading with besidePrevious set.
        if (kind.endsWith(QLatin1Char('+'))) {
            b.besidePrevious = true;
            kind.chop(1);
        }
        b.kind = kindOf(kind, row);
        b.binding = row["binding"];
        // The table holds a backslash and an "n", as a real line break would end the row.
        b.caption = row["caption"].replace(QLatin1String("\\n"), QLatin1String("\n"));
        b.mask = row["mask"];
        b.maxLength = row.number("max", 0);
        b.leave = listOf(row["leave"], QLatin1Char(','));
        b.enter = row["enter"];
        b.countdown = row["countdown"] == QLatin1String("1");
        b.plain = row["plain"] == QLatin1String("1");
        b.choices = listOf(row["choices"].replace(QLatin1String("\\n"), QLatin1String("\n")), QLatin1Char(';'));
        b.control = row["control"];
        b.column = row.number("col", 1);
        for (const auto& [column, bound] : {std::pair{"least", &b.least}, std::pair{"most", &b.most}}) {
            // An empty cell leaves the bound unset, which keeps that side of the range open.
            if (const QString limit = row[column]; !limit.isEmpty()) {
                *bound = dbf::Decimal::parse(limit.toStdString());
                if (!*bound)
                    row.fail(QStringLiteral("%1 „%2“").arg(QLatin1String(column), limit));
            }
        }
        b.enabledWhile = row["while"].trimmed();
        b.change = listOf(row["change"], QLatin1Char(','));
        b.tip = row["tip"];
        b.accepted = listOf(row["accept"], QLatin1Char(';'));
        b.instructionKey = row["key"].trimmed();
        b.valid = row["valid"];
        b.hint = row["hint"];
        b.list = row["list"];
        if (const QString at = row["at"].trimmed(); !at.isEmpty()) {
            if (at != QLatin1String("caption"))
                row.fail(QStringLiteral("at „%1“").arg(at));
            b.inCaption = true;
        }
        if (const QString date = row["date"].trimmed(); date == QLatin1String("birth"))
            b.birthDate = true;
        else if (!date.isEmpty())
            row.fail(QStringLiteral("date „%1“").arg(date));
        if (b.kind == BoxKind::List && b.choices.isEmpty())
            row.fail(QStringLiteral("seznam bez sloupců"));
        if (b.kind != BoxKind::Heading && b.binding.isEmpty())
            row.fail(QStringLiteral("pole bez vazby"));
        boxes.push_back(std::move(b));
    }
    return boxes;
}

std::vector<FormPage> parseFormPages(const QString& tsv, const QString& tableName)
{
    Rows row(tsv, tableName,
             {"caption", "table", "first", "focus", "fill", "off", "when", "order", "lock", "nav", "sheets", "tab"});
    std::vector<FormPage> pages;
    while (row.next()) {
        FormPage p;
        p.caption = row["caption"];
        p.table = row["table"];
        p.firstField = row["first"];
        p.focusControl = row["focus"];
        p.fill = row["fill"];
        p.off = row["off"] == QLatin1String("1");
        p.order = row.number("order", 1);
        p.lockTable = row["lock"].trimmed();
        p.navigation = row["nav"].trimmed();
        if (!p.navigation.isEmpty() && p.navigation != QLatin1String("main") && p.navigation != QLatin1String("both"))
            row.fail(QStringLiteral("nav „%1“").arg(p.navigation));
        p.sheets = row["sheets"];
        p.tabByColumns = row["tab"] == QLatin1String("columns");
        if (p.caption.isEmpty() || p.table.isEmpty())
            row.fail(QStringLiteral("stránka bez titulku nebo tabulky"));
        // "TYP=2,3" gives the field TYP and the values 2 and 3. "TYP" or "TYP=" yields no values
        // and fails after the loop, "=2" fails inside it for want of a field; a page with a
        // whenField therefore has at least one value.
        if (const QString when = row["when"].trimmed(); !when.isEmpty()) {
            p.whenField = when.section(QLatin1Char('='), 0, 0).trimmed();
            for (const QString& v : listOf(when.section(QLatin1Char('='), 1), QLatin1Char(','))) {
                const auto value = dbf::Decimal::parse(v.trimmed().toStdString());
                if (!value || p.whenField.isEmpty())
                    row.fail(QStringLiteral("when „%1“").arg(when));
                p.whenValues.push_back(*value);
            }
            if (p.whenValues.empty())
                row.fail(QStringLiteral("when „%1“").arg(when));
        }
        pages.push_back(std::move(p));
    }
    return pages;
}

std::vector<int> buttonSequence(const std::vector<FormPage>& pages)
{
    std::vector<int> sequence(pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        sequence[i] = int(i);
    // A page without an order counts by its one-based row. With orders empty, 3 and 2 the places
    // are 1, 3, 2 and the sequence is 0, 2, 1. Pages with equal places keep their table order,
    // which is why the sort is stable.
    auto place = [&](int i) { return pages[size_t(i)].order > 0 ? pages[size_t(i)].order : i + 1; };
    std::stable_sort(sequence.begin(), sequence.end(), [&](int a, int b) { return place(a) < place(b); });
    return sequence;
}

QString whileField(const QString& enabledWhile)
{
    if (enabledWhile == QLatin1String("never"))
        return {};
    // "!TYP=2" loses its "!" first and then everything from the "=", leaving "TYP".
    const QString field = enabledWhile.startsWith(QLatin1Char('!')) ? enabledWhile.mid(1) : enabledWhile;
    return field.section(QLatin1Char('='), 0, 0).trimmed();
}

// The answer ignores the "!", so it is meant to go through usableWhile(), which turns it round.
// For "!TYP=2" and a record with TYP 2 this gives true and usableWhile() then gives false.
bool whileHolds(const QString& enabledWhile, const RecordAccess& record)
{
    const QString field = whileField(enabledWhile);
    if (field.isEmpty())
        return false;
    const qsizetype eq = enabledWhile.indexOf(QLatin1Char('='));
    if (eq < 0)
        return record.flag(field);
    // A number that cannot be parsed counts as not held; no error is raised here.
    const auto wanted = dbf::Decimal::parse(enabledWhile.mid(eq + 1).trimmed().toStdString());
    return wanted && record.number(field) == *wanted;
}

bool usableWhile(const QString& enabledWhile, bool set)
{
    if (enabledWhile.isEmpty())
        return true;
    if (enabledWhile == QLatin1String("never"))
        return false;
    return enabledWhile.startsWith(QLatin1Char('!')) ? !set : set;
}

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw dbf::Error(dbf::ErrorKind::NoSuchTable, QStringLiteral("Tabulka %1 chybí v programu.").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Walks the boxes in table order with one cursor per page, so rows of different pages may be mixed
// in the table. The result has one place per box at the same index, and every branch must push
// exactly one to keep the two lists in step.
std::vector<Place> placeBoxes(const std::vector<FormBox>& boxes)
{
    QHash<int, Place> cursor;  // per page: the current row and the next free column
    // per page: the columns that have a column head since the page's last heading
    QHash<int, QSet<int>> headed;
    std::vector<Place> places;
    places.reserve(boxes.size());
    for (const FormBox& b : boxes) {
        if (!cursor.contains(b.page))
            cursor.insert(b.page, Place{-1, 1});
        // The row starts at -1 because a box that does not stand beside another moves down first,
        // which puts the first one in row 0.
        Place& at = cursor[b.page];
        Place here;
        if (!b.besidePrevious) {
            ++at.row;
            at.column = 1;
            if (b.kind == BoxKind::Heading) {
                // A captioned heading opens a new section, where the column heads above it no
                // longer apply; a heading without a caption leaves them in force.
                if (!b.caption.isEmpty())
                    headed[b.page].clear();
                places.push_back({at.row, 0});
                continue;
            }
        } else if (b.kind == BoxKind::Heading) {
            // An explicit column moves the cursor too, so later heads without one continue from
            // there: after a head in column 3 the next takes column 4.
            if (b.column > 0)
                at.column = b.column;
            if (!b.caption.isEmpty())
                headed[b.page].insert(at.column);
            places.push_back({at.row, at.column++});
            continue;
        } else if (!b.caption.isEmpty()) {
            ++at.column;  // its caption stands before it
        }
        // The cursor stays at column 1, leaving that column to the box beside.
        if (b.inCaption && !b.besidePrevious) {
            places.push_back({at.row, 0});
            continue;
        }
        if (b.column > 0)
            at.column = b.column;
        here = {at.row, at.column++};
        // A box captioned "10" in column 2, under a head in column 1, gets caption column 1.
        // Without that head, or with a caption of five characters or more, `caption` stays 0.
        if (!b.besidePrevious && here.column >= 2 && !b.caption.isEmpty() && b.caption.trimmed().size() <= 4 &&
            headed.value(b.page).contains(here.column - 1))
            here.caption = here.column - 1;
        // With the box in column 1 its note takes column 2, so the next box beside starts from
        // column 3.
        if (b.kind == BoxKind::Text && b.choices.size() == 1)
            ++at.column;  // the note beside
        places.push_back(here);
    }
    return places;
}

std::vector<LineRule> parseLineRules(const QString& tsv, const QString& tableName)
{
    Rows row(tsv, tableName, {"rule", "reads", "writes", "table"});
    std::vector<LineRule> rules;
    // Trims the names and drops empty ones, so "a, b," gives "a" and "b"; the action lists of the
    // field table are split without this.
    const auto fields = [](const QString& text) {
        QStringList list;
        for (const QString& f : listOf(text, QLatin1Char(',')))
            if (!f.trimmed().isEmpty())
                list << f.trimmed();
        return list;
    };
    while (row.next()) {
        LineRule r;
        r.call = row["rule"].trimmed();
        r.reads = fields(row["reads"]);
        r.writes = fields(row["writes"]);
        r.table = row["table"].trimmed();
        if (r.call.isEmpty())
            row.fail(QStringLiteral("pravidlo bez jména"));
        rules.push_back(std::move(r));
    }
    return rules;
}

}  // namespace veld::core::taxform
