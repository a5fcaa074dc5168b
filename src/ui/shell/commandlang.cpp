#include "commandlang.h"

#include "dbf/error.h"
#include "dbf/expr.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"
#include "ui/framework/fieldtext.h"
#include "ui/framework/foreignindex.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace veld::ui::shell {

namespace {

using dbf::Error;
using dbf::ErrorKind;

struct Word {
    qsizetype start;
    qsizetype end;
    QString upper;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The words outside quotes and brackets, where clauses and keywords can stand.
std::vector<Word> topLevelWords(const QString& text)
{
    std::vector<Word> words;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            ++i;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            ++i;
        } else if (c == u'[') {
            quote = u']';
            ++i;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (depth == 0 && isWordChar(c) && (i == 0 || !isWordChar(text.at(i - 1)))) {
            qsizetype e = i;
            while (e < text.size() && isWordChar(text.at(e)))
                ++e;
            // "x.y" and "x->y" are one name, not two words.
            const bool qualified = i > 0 && (text.at(i - 1) == u'.' || text.at(i - 1) == u'>');
            if (!qualified)
                words.push_back({i, e, text.mid(i, e - i).toUpper()});
            i = e;
        } else {
            ++i;
        }
    }
    return words;
}

// A keyword written in full or cut to four letters.
bool isKeyword(const QString& upperWord, const char* keyword)
{
    const QString full = QString::fromLatin1(keyword);
    const qsizetype least = std::min<qsizetype>(4, full.size());
    return upperWord.size() >= least && full.startsWith(upperWord);
}

// Splits at commas outside quotes and brackets.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    QChar quote;
    int depth = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << text.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    parts << text.mid(from).trimmed();
    return parts;
}

// ALL and FOR at the end of a command; what stands before them is returned.
struct Scope {
    bool all = false;
    QString forCondition;
    bool whole() const { return all || !forCondition.isEmpty(); }
};

QString takeScope(const QString& text, Scope& scope)
{
    QString rest = text;
    const std::vector<Word> words = topLevelWords(text);
    // FOR takes the rest of the line; ALL may stand anywhere.
    for (const Word& w : words) {
        if (w.upper == QLatin1String("FOR")) {
            scope.forCondition = text.mid(w.end).trimmed();
            if (scope.forCondition.isEmpty())
                throw Error(ErrorKind::Syntax, QStringLiteral("Za FOR chybí podmínka."));
            rest = text.left(w.start);
            break;
        }
    }
    for (auto w = words.rbegin(); w != words.rend(); ++w)
        if (w->upper == QLatin1String("ALL") && w->end <= rest.size()) {
            scope.all = true;
            rest.remove(w->start, w->end - w->start);
        }
    return rest.trimmed();
}

QString unquoted(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

dbf::Cursor& selectedCursor(dbf::TableSet& tables)
{
    dbf::Cursor* c = tables.selected();
    if (!c)
        throw Error(ErrorKind::NoSuchAlias, QStringLiteral("Není vybrána žádná tabulka (USE nebo SELECT)."));
    return *c;
}

void atRecord(const dbf::Cursor& c)
{
    if (c.eof())
        throw Error(ErrorKind::RecordOutOfRange, QStringLiteral("Ukazatel stojí za posledním záznamem tabulky."));
}

// Runs act on the current record, or with ALL or FOR on every record shown
// that the condition takes.
void forScope(dbf::TableSet& tables, const Scope& scope, const std::function<void(dbf::Cursor&)>& act)
{
    dbf::Cursor& c = selectedCursor(tables);
    if (!scope.whole()) {
        atRecord(c);
        act(c);
        return;
    }
    const dbf::Expr condition = scope.forCondition.isEmpty() ? dbf::Expr() : dbf::Expr::parse(scope.forCondition);
    for (c.top(); !c.eof(); c.skip(1))
        if (condition.isEmpty() || condition.test(tables))
            act(c);
}

// Writes the current record under its lock, as every writer of shared tables does.
void underLock(dbf::Cursor& c, const std::function<void()>& write)
{
    dbf::Table& t = c.table();
    const quint32 recno = c.recno();
    if (!t.lockRecord(recno))
        throw Error(ErrorKind::RecordInUse,
                    QStringLiteral("Záznam %1 tabulky %2 právě upravuje jiný uživatel.").arg(recno).arg(t.name()));
    try {
        write();
    } catch (...) {
        t.unlockRecord(recno);
        throw;
    }
    t.unlockRecord(recno);
}

qint64 wholeNumber(dbf::TableSet& tables, const QString& text)
{
    const dbf::Value v = dbf::Expr::parse(text).evaluate(tables);
    if (v.type() != dbf::ValueType::Number)
        throw Error(ErrorKind::TypeMismatch, QStringLiteral("Výraz %1 nedává číslo.").arg(text));
    const dbf::Decimal& d = v.number();
    if (d.rounded(0) != d)
        throw Error(ErrorKind::TypeMismatch, QStringLiteral("Výraz %1 nedává celé číslo.").arg(text));
    return d.toInt64();
}

QString shown(const dbf::Value& v) { return showValue(v, FieldShape::forValue(v)); }

}  // namespace

CommandInterpreter::CommandInterpreter(dbf::TableSet& tables, QString dataFolder)
    : m_tables(tables), m_dataFolder(std::move(dataFolder))
{
}

QString CommandInterpreter::run(const QString& text)
{
    QStringList printed;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'*') || line.startsWith(QLatin1String("&&")))
            continue;
        const QString out = runLine(line);
        if (!out.isEmpty())
            printed << out;
    }
    return printed.join(u'\n');
}

QString CommandInterpreter::runLine(const QString& line)
{
    if (line.startsWith(u'?'))
        return print(line.mid(1));
    const std::vector<Word> words = topLevelWords(line);
    if (words.empty() || words.front().start != 0)
        throw Error(ErrorKind::Syntax, QStringLiteral("Neznámý příkaz: %1").arg(line));
    const QString verb = words.front().upper;
    const QString rest = line.mid(words.front().end).trimmed();
    if (isKeyword(verb, "USE"))
        return use(rest);
    if (isKeyword(verb, "SELECT")) {
        m_tables.select(unquoted(rest));
        return {};
    }
    if (isKeyword(verb, "BROWSE")) {
        selectedCursor(m_tables);
        if (!m_browse)
            throw Error(ErrorKind::Unsupported, QStringLiteral("BROWSE zde nelze použít."));
        m_browse();
        return {};
    }
    if (isKeyword(verb, "EDIT") || isKeyword(verb, "CHANGE")) {
        selectedCursor(m_tables);
        if (!m_edit)
            throw Error(ErrorKind::Unsupported, QStringLiteral("EDIT zde nelze použít."));
        m_edit();
        return {};
    }
    if (isKeyword(verb, "LIST"))
        return list(rest);
    if (verb == QLatin1String("GO") || isKeyword(verb, "GOTO")) {
        go(rest);
        return {};
    }
    if (isKeyword(verb, "SKIP")) {
        skip(rest);
        return {};
    }
    if (verb == QLatin1String("SET")) {
        set(rest);
        return {};
    }
    if (isKeyword(verb, "REPLACE")) {
        replace(rest);
        return {};
    }
    if (isKeyword(verb, "APPEND")) {
        append(rest);
        return {};
    }
    if (isKeyword(verb, "DELETE")) {
        markDeleted(rest, true);
        return {};
    }
    if (isKeyword(verb, "RECALL")) {
        markDeleted(rest, false);
        return {};
    }
    if (isKeyword(verb, "PACK")) {
        pack();
        return {};
    }
    throw Error(ErrorKind::Syntax, QStringLiteral("Neznámý příkaz: %1").arg(words.front().upper));
}

QString CommandInterpreter::use(const QString& rest)
{
    if (rest.isEmpty()) {
        if (!m_tables.selectedAlias().isEmpty())
            m_tables.close(m_tables.selectedAlias());
        return {};
    }
    QString name = rest;
    QString alias;
    QString order;
    dbf::OpenOptions options;
    const std::vector<Word> words = topLevelWords(rest);
    qsizetype cut = rest.size();
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        const bool takesName = w.upper == QLatin1String("ALIAS") || w.upper == QLatin1String("ORDER");
        if (!takesName && !isKeyword(w.upper, "EXCLUSIVE") && !isKeyword(w.upper, "SHARED"))
            continue;
        if (i == 0)
            throw Error(ErrorKind::Syntax, QStringLiteral("Za USE chybí jméno tabulky."));
        cut = std::min(cut, w.start);
        if (takesName) {
            if (i + 1 >= words.size())
                throw Error(ErrorKind::Syntax, QStringLiteral("Za %1 chybí jméno.").arg(w.upper));
            QString value = words[i + 1].upper;
            if (value == QLatin1String("TAG") && i + 2 < words.size())
                value = words[++i + 1].upper;
            (w.upper == QLatin1String("ALIAS") ? alias : order) = value;
            ++i;
        } else if (isKeyword(w.upper, "EXCLUSIVE")) {
            options.mode = dbf::OpenMode::Exclusive;
        }
    }
    name = unquoted(rest.left(cut));
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".DBF");
    const QString path = dbf::resolvePathNoCase(m_dataFolder, name);
    if (path.isEmpty())
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("Tabulka %1 neexistuje.").arg(name));
    if (alias.isEmpty())
        alias = QFileInfo(path).completeBaseName().toUpper();
    if (m_tables.isUsed(alias))
        m_tables.close(alias);
    m_tables.use(path, alias, options);
    if (!order.isEmpty())
        m_tables.setOrder(alias, order);
    return {};
}

QString CommandInterpreter::list(const QString& rest)
{
    Scope scope;
    scope.all = true;
    const QString what = takeScope(rest, scope);
    dbf::Cursor& c = selectedCursor(m_tables);
    const dbf::Table& t = c.table();
    QStringList columns;
    std::vector<dbf::Expr> expressions;
    if (!what.isEmpty()) {
        for (const QString& e : splitTopLevel(what)) {
            columns << e.toUpper();
            expressions.push_back(dbf::Expr::parse(e));
        }
    } else {
        for (const dbf::FieldDef& f : t.fields())
            columns << f.name.toUpper();
    }
    QStringList lines{QStringLiteral("Záznam#  ") + columns.join(QStringLiteral("  "))};
    forScope(m_tables, scope, [&](dbf::Cursor& at) {
        QStringList cells;
        if (!expressions.empty()) {
            for (const dbf::Expr& e : expressions)
                cells << shown(e.evaluate(m_tables));
        } else {
            for (int i = 0; i < t.fieldCount(); ++i) {
                const dbf::FieldDef& f = t.field(i);
                const dbf::Value v = at.value(i);
                if (f.type == 'M')
                    cells << (v.isEmpty() ? QStringLiteral("memo") : QStringLiteral("Memo"));
                else
                    cells << showValue(v, FieldShape::forField(f));
            }
        }
        lines << QStringLiteral("%1%2  %3")
                     .arg(QString(at.isDeleted() ? u'*' : u' '))
                     .arg(at.recno(), 6)
                     .arg(cells.join(QStringLiteral("  ")));
    });
    return lines.join(u'\n');
}

QString CommandInterpreter::print(const QString& rest)
{
    QStringList values;
    for (const QString& e : splitTopLevel(rest))
        if (!e.isEmpty())
            values << shown(dbf::Expr::parse(e).evaluate(m_tables));
    return values.join(u' ');
}

void CommandInterpreter::go(const QString& rest)
{
    dbf::Cursor& c = selectedCursor(m_tables);
    const QString where = rest.trimmed().toUpper();
    if (isKeyword(where, "TOP")) {
        c.top();
        return;
    }
    if (isKeyword(where, "BOTTOM")) {
        c.bottom();
        return;
    }
    const QString number = where.startsWith(QLatin1String("RECORD ")) ? rest.trimmed().mid(7) : rest;
    const qint64 n = wholeNumber(m_tables, number);
    c.table().refresh();
    if (n < 1 || n > qint64(c.table().recordCount()))
        throw Error(ErrorKind::RecordOutOfRange,
                    QStringLiteral("Záznam %1 v tabulce %2 není (má %3 záznamů).")
                        .arg(n)
                        .arg(c.table().name())
                        .arg(c.table().recordCount()));
    c.goTo(quint32(n));
}

void CommandInterpreter::skip(const QString& rest)
{
    dbf::Cursor& c = selectedCursor(m_tables);
    const qint64 n = rest.trimmed().isEmpty() ? 1 : wholeNumber(m_tables, rest);
    if (n > 0 && c.eof())
        throw Error(ErrorKind::RecordOutOfRange, QStringLiteral("Konec tabulky."));
    if (n < 0 && c.bof())
        throw Error(ErrorKind::RecordOutOfRange, QStringLiteral("Začátek tabulky."));
    c.skip(n);
}

void CommandInterpreter::set(const QString& rest)
{
    const std::vector<Word> words = topLevelWords(rest);
    if (words.size() < 2 || words[1].upper != QLatin1String("TO"))
        throw Error(ErrorKind::Syntax, QStringLiteral("Podporováno je jen SET FILTER TO a SET ORDER TO."));
    const QString value = rest.mid(words[1].end).trimmed();
    const QString alias = m_tables.selectedAlias();
    selectedCursor(m_tables);
    if (isKeyword(words[0].upper, "FILTER")) {
        m_tables.setFilter(alias, value);
        return;
    }
    if (isKeyword(words[0].upper, "ORDER")) {
        QString name = value;
        if (name.toUpper().startsWith(QLatin1String("TAG ")))
            name = name.mid(4).trimmed();
        if (name == QLatin1String("0"))
            name.clear();
        m_tables.setOrder(alias, unquoted(name));
        return;
    }
    throw Error(ErrorKind::Syntax, QStringLiteral("Podporováno je jen SET FILTER TO a SET ORDER TO."));
}

void CommandInterpreter::replace(const QString& rest)
{
    Scope scope;
    const QString assignments = takeScope(rest, scope);
    struct Assignment {
        QString field;
        dbf::Expr value;
    };
    std::vector<Assignment> list;
    for (const QString& part : splitTopLevel(assignments)) {
        const std::vector<Word> words = topLevelWords(part);
        auto with = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.upper == QLatin1String("WITH"); });
        if (with == words.end() || with == words.begin())
            throw Error(ErrorKind::Syntax, QStringLiteral("REPLACE potřebuje tvar: pole WITH výraz."));
        QString field = part.left(with->start).trimmed();
        if (const qsizetype dot = field.lastIndexOf(u'.'); dot >= 0)
            field = field.mid(dot + 1);
        list.push_back({field, dbf::Expr::parse(part.mid(with->end).trimmed())});
    }
    refuseForeignIndex(selectedCursor(m_tables).table());
    forScope(m_tables, scope, [&](dbf::Cursor& c) {
        std::vector<std::pair<QString, dbf::Value>> values;
        for (const Assignment& a : list) {
            if (c.table().fieldIndex(a.field) < 0)
                throw Error(ErrorKind::NoSuchField,
                            QStringLiteral("Tabulka %1 nemá pole %2.").arg(c.table().name(), a.field));
            values.emplace_back(a.field, a.value.evaluate(m_tables));
        }
        underLock(c, [&] {
            for (const auto& [field, value] : values)
                c.setValue(field, value);
        });
    });
}

void CommandInterpreter::append(const QString& rest)
{
    if (!isKeyword(rest.trimmed().toUpper(), "BLANK"))
        throw Error(ErrorKind::Syntax, QStringLiteral("Podporováno je jen APPEND BLANK."));
    dbf::Cursor& c = selectedCursor(m_tables);
    refuseForeignIndex(c.table());
    c.goTo(c.table().append());
}

void CommandInterpreter::markDeleted(const QString& rest, bool deleted)
{
    Scope scope;
    if (!takeScope(rest, scope).isEmpty())
        throw Error(ErrorKind::Syntax, QStringLiteral("Za příkazem smí stát jen ALL nebo FOR podmínka."));
    refuseForeignIndex(selectedCursor(m_tables).table());
    forScope(m_tables, scope, [&](dbf::Cursor& c) { underLock(c, [&] { c.setDeleted(deleted); }); });
}

void CommandInterpreter::pack()
{
    dbf::Cursor& c = selectedCursor(m_tables);
    refuseForeignIndex(c.table());
    if (c.table().mode() != dbf::OpenMode::Exclusive)
        throw Error(ErrorKind::ExclusiveRefused,
                    QStringLiteral("PACK potřebuje tabulku otevřenou výhradně: USE %1 EXCLUSIVE.").arg(c.table().name()));
    c.table().pack();
    c.top();
}

}  // namespace veld::ui::shell
