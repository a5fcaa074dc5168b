#include "core/services/textconv.h"

#include "core/textrules.h"
#include "dbf/error.h"
#include "dbf/expr.h"
#include "dbf/tableset.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace veld::core {

using dbf::Value;
using dbf::ValueType;

QString StrNoCZ(const QString& text)
{
    static const QString from = QStringLiteral("ěéščřžýáíúůĚÉŠČŘŽÝÁÍÚŮ");
    static const QString to = QStringLiteral("eescrzyaiuuEESCRZYAIUU");
    QString out = text;
    for (QChar& c : out) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
    }
    return out;
}

dbf::Decimal AlfaToDigit(const QString& text)
{
    QString digits;
    for (QChar c : text.trimmed())
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.isEmpty())
        return 0;
    // Leading zeros add nothing and must not count against the width.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    const auto number = digits.size() <= 36 ? dbf::Decimal::parse(digits.toStdString()) : std::nullopt;
    if (!number)
        throw dbf::Error(dbf::ErrorKind::ValueTooLarge, QStringLiteral("Číslo %1 je příliš velké.").arg(digits));
    return *number;
}

QString xmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

namespace {

bool isTextOrLogical(const Value& v) { return v.type() == ValueType::Text || v.type() == ValueType::Logical; }

// The display form of a field's value, trimmed; empty leaves the field out.
QString displayText(const dbf::FieldDef& field, const Value& v)
{
    switch (v.type()) {
    case ValueType::Null:
        return {};
    case ValueType::Text:
        return v.text().trimmed();
    case ValueType::Number:
        return formatNumber(v.number(), field.type == 'N' || field.type == 'F' || field.type == 'Y' ? field.decimals : -1,
                            false)
            .trimmed();
    case ValueType::Date:
        // The empty date has no text worth writing.
        return v.date().isValid() ? formatShortDate(v.date()) : QString();
    case ValueType::DateTime:
        return v.dateTime().isValid() ? formatShortDate(v.dateTime().date()) + u' ' +
                                            v.dateTime().time().toString(u"hh:mm:ss")
                                      : QString();
    case ValueType::Logical:
        return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case ValueType::Binary:
        return {};
    }
    return {};
}

// A record scope of the engine.
struct Scope {
    enum Kind { All, Next, Rest, Record } kind = All;
    qint64 count = 0;
    dbf::Expr forCondition;
    dbf::Expr whileCondition;
};

Scope parseScope(const QString& text)
{
    Scope scope;
    QString rest = text.trimmed();
    static const QRegularExpression head(QStringLiteral("^(ALL|REST|NEXT\\s+(\\d+)|RECORD\\s+(\\d+))\\b\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const auto m = head.match(rest); m.hasMatch()) {
        const QString word = m.captured(1).left(3).toUpper();
        if (word == u"ALL")
            scope.kind = Scope::All;
        else if (word == u"RES")
            scope.kind = Scope::Rest;
        else if (word == u"NEX")
            scope.kind = Scope::Next, scope.count = m.captured(2).toLongLong();
        else
            scope.kind = Scope::Record, scope.count = m.captured(3).toLongLong();
        rest = rest.mid(m.capturedLength());
    }
    static const QRegularExpression clause(QStringLiteral("^(FOR|WHILE)\\s+(.*?)(?=\\s+(?:FOR|WHILE)\\s|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    while (!rest.isEmpty()) {
        const auto m = clause.match(rest);
        if (!m.hasMatch())
            throw dbf::Error(dbf::ErrorKind::Syntax, QStringLiteral("Chybný rozsah záznamů: %1").arg(text));
        dbf::Expr e = dbf::Expr::parse(m.captured(2));
        if (m.captured(1).toUpper() == u"FOR")
            scope.forCondition = e;
        else
            scope.whileCondition = e;
        rest = rest.mid(m.capturedLength()).trimmed();
    }
    return scope;
}

QString uniqueAlias(const dbf::TableSet& set)
{
    for (int n = 1;; ++n) {
        const QString alias = QStringLiteral("XMLTAB%1").arg(n);
        if (!set.isUsed(alias))
            return alias;
    }
}

}  // namespace

QString MyDBFToXML(dbf::TableSet& set, const Value& table, const Value& scopeArg, const Value& indentArg)
{
    if (!isTextOrLogical(table) || !isTextOrLogical(scopeArg))
        return {};
    const QString indent(indentArg.type() == ValueType::Number ? qMax(0LL, indentArg.number().toInt64()) : 0, u'\t');
    const QString wanted = table.type() == ValueType::Text ? table.text().trimmed().toLower() : QString();
    const QString callerAlias = set.selectedAlias();

    QString alias;
    QString tableName;
    bool opened = false;
    if (wanted.isEmpty()) {
        alias = callerAlias;
        tableName = alias.toLower();
        if (alias.isEmpty())
            return {};
    } else if (wanted.contains(u'.')) {
        if (!QFileInfo::exists(wanted) && !QFileInfo::exists(table.text().trimmed()))
            return {};
        const QString path = QFileInfo::exists(table.text().trimmed()) ? table.text().trimmed() : wanted;
        alias = uniqueAlias(set);
        set.use(path, alias);
        opened = true;
        tableName = QFileInfo(path).completeBaseName().toLower();
    } else {
        if (!set.isUsed(wanted))
            return {};
        alias = wanted;
        tableName = wanted;
    }

    const QString scopeText = scopeArg.type() == ValueType::Text ? scopeArg.text().trimmed() : QString();
    dbf::Cursor& cursor = set.cursor(alias);
    const quint32 remembered = cursor.recno();
    const bool wasEof = cursor.eof();
    set.select(alias);

    QString out;
    auto finish = [&] {
        if (opened)
            set.close(alias);
        else if (wasEof)
            cursor.bottom(), cursor.skip();
        else
            cursor.goTo(remembered);
        if (!callerAlias.isEmpty() && set.isUsed(callerAlias))
            set.select(callerAlias);
    };
    try {
        const Scope scope = parseScope(scopeText);
        const dbf::Table& t = cursor.table();
        QString recordName = tableName;
        while (t.fieldIndex(recordName) >= 0 || set.variable(recordName))
            recordName += u'1';

        out = u'<' + tableName + QStringLiteral("_table>\r\n");
        auto writeRecord = [&] {
            out += indent + u'<' + recordName + QStringLiteral(">\r\n");
            for (int i = 0; i < t.fieldCount(); ++i) {
                const dbf::FieldDef& f = t.field(i);
                const QString shown = displayText(f, cursor.value(i));
                if (shown.isEmpty())
                    continue;
                const QString name = f.name.toLower();
                out += indent + u'\t' + u'<' + name + u'>' + xmlEscaped(shown) + QStringLiteral("</") + name +
                       QStringLiteral(">\r\n");
            }
            out += indent + QStringLiteral("</") + recordName + QStringLiteral(">\r\n");
        };
        auto passes = [&] { return scope.forCondition.isEmpty() || scope.forCondition.test(set); };
        auto goesOn = [&] { return scope.whileCondition.isEmpty() || scope.whileCondition.test(set); };

        switch (scope.kind) {
        case Scope::All:
            if (scope.whileCondition.isEmpty())
                cursor.top();
            [[fallthrough]];
        case Scope::Rest:
            for (; !cursor.eof() && goesOn(); cursor.skip())
                if (passes())
                    writeRecord();
            break;
        case Scope::Next:
            for (qint64 n = 0; n < scope.count && !cursor.eof() && goesOn(); ++n, cursor.skip())
                if (passes())
                    writeRecord();
            break;
        case Scope::Record:
            if (scope.count >= 1 && scope.count <= qint64(t.recordCount())) {
                cursor.goTo(quint32(scope.count));
                if (passes())
                    writeRecord();
            }
            break;
        }
        out += QStringLiteral("\r\n</") + tableName + QStringLiteral("_table>");
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return out;
}

}  // namespace veld::core
