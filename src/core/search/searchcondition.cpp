#include "searchcondition.h"

#include "core/textrules.h"

#include "dbf/collation.h"
#include "dbf/cursor.h"
#include "dbf/table.h"

#include <limits>
#include <vector>

namespace veld::core {

using dbf::Decimal;
using dbf::FieldDef;
using dbf::Value;
using dbf::ValueType;

const QStringList& searchOperatorCaptions()
{
    static const QStringList captions{
        QStringLiteral("rovná se"),          QStringLiteral("nerovná se"),        QStringLiteral("větší než"),
        QStringLiteral("menší než"),         QStringLiteral("je prázdný"),        QStringLiteral("je NULL"),
        QStringLiteral("obsahuje"),          QStringLiteral("je v množině"),      QStringLiteral("v rozmezí"),
        QStringLiteral("je přesně"),         QStringLiteral("větší a rovno než"), QStringLiteral("menší a rovno než")};
    return captions;
}

bool operatorTakesNoValue(SearchOperator op) { return op == SearchOperator::IsEmpty || op == SearchOperator::IsNull; }

bool isNumberType(char type)
{
    return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

// Currency fields hold money too: they are added up like the other numbers.
bool isSummedType(char type) { return isNumberType(type); }

namespace {

bool isTextType(char type) { return type == 'C' || type == 'V'; }
bool isLongText(char type) { return type == 'M'; }
bool foldsCase(char type, bool caseSensitive) { return !caseSensitive && (isTextType(type) || isLongText(type)); }

// VAL(): blanks, a sign, digits and one decimal point; whatever follows is ignored.
Decimal leadingNumber(QString text)
{
    text.replace(u',', u'.');
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (text[i].isDigit() && text[i].unicode() < 128)
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return Decimal(0);
    const auto parsed = Decimal::parse(text.mid(start, i - start).toStdString());
    return parsed ? parsed->rounded(4) : Decimal(0);
}

QString textOf(const Value& v)
{
    return v.type() == ValueType::Text ? v.text() : QString();
}

// Orders of two values of one kind: <0, 0, >0 (text by the prefix rule's ordering).
int compareValues(const Value& field, const Value& value)
{
    switch (value.type()) {
    case ValueType::Text: {
        const dbf::CompareSettings settings{false, dbf::Collation::Czech};
        return dbf::orderTexts(textOf(field), value.text(), settings);
    }
    case ValueType::Number: {
        const Decimal f = field.type() == ValueType::Number ? field.number() : Decimal(0);
        const auto c = f <=> value.number();
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case ValueType::Date: {
        // The empty date comes before every date.
        const qint64 f = field.type() == ValueType::Date && field.date().isValid() ? field.date().toJulianDay() : 0;
        const qint64 v = value.date().isValid() ? value.date().toJulianDay() : 0;
        return f < v ? -1 : f > v ? 1 : 0;
    }
    case ValueType::DateTime: {
        const qint64 f = field.type() == ValueType::DateTime && field.dateTime().isValid()
                             ? field.dateTime().toMSecsSinceEpoch()
                             : std::numeric_limits<qint64>::min();
        const qint64 v = value.dateTime().isValid() ? value.dateTime().toMSecsSinceEpoch()
                                                    : std::numeric_limits<qint64>::min();
        return f < v ? -1 : f > v ? 1 : 0;
    }
    case ValueType::Logical: {
        const int f = field.type() == ValueType::Logical && field.logical() ? 1 : 0;
        const int v = value.logical() ? 1 : 0;
        return f - v;
    }
    default:
        return 1;
    }
}

bool equalsValue(const Value& field, const Value& value)
{
    if (value.type() == ValueType::Text)
        return dbf::textEquals(textOf(field), value.text(), false);
    return compareValues(field, value) == 0;
}

bool byOperator(SearchOperator op, const Value& field, const Value& value)
{
    switch (op) {
    case SearchOperator::Equals:
        return equalsValue(field, value);
    case SearchOperator::NotEquals:
        return !equalsValue(field, value);
    case SearchOperator::Greater:
        return compareValues(field, value) > 0;
    case SearchOperator::Less:
        return compareValues(field, value) < 0;
    case SearchOperator::GreaterEqual:
        return compareValues(field, value) >= 0;
    case SearchOperator::LessEqual:
        return compareValues(field, value) <= 0;
    default:
        return false;
    }
}

// The field's text for "obsahuje".
QString containedText(const FieldDef& def, const Value& v)
{
    switch (v.type()) {
    case ValueType::Text:
        return v.text();
    case ValueType::Date:
        return v.date().isValid() ? formatShortDate(v.date()) : QString();
    case ValueType::DateTime:
        return v.dateTime().isValid()
                   ? formatShortDate(v.dateTime().date()) + v.dateTime().time().toString(QStringLiteral(" hh:mm:ss"))
                   : QString();
    case ValueType::Number:
        return QString::fromStdString(v.number().rounded(0).toString(0));
    default:
        Q_UNUSED(def);
        return QString();
    }
}

Value fieldValue(dbf::Table& table, quint32 recno, int index, bool fold)
{
    Value v = table.value(recno, index);
    if (fold && v.type() == ValueType::Text)
        return Value(v.text().toUpper());
    return v;
}

RecordPredicate logicalItem(dbf::Table* table, int index, SearchOperator op, const QString& text)
{
    auto isTrue = [table, index](quint32 r) {
        const Value v = table->value(r, index);
        return v.type() == ValueType::Logical && v.logical();
    };
    const QString upper = text.toUpper();
    if (upper == QLatin1String(".T.") || upper == QLatin1String(".F.")) {
        const Value wanted(upper == QLatin1String(".T."));
        return [table, index, op, wanted](quint32 r) { return byOperator(op, table->value(r, index), wanted); };
    }
    const bool wantsFalse = (QStringLiteral("fFnN").contains(text) && op != SearchOperator::NotEquals) ||
                            (QStringLiteral("tTyY").contains(text) && op == SearchOperator::NotEquals);
    if (wantsFalse)
        return [isTrue](quint32 r) { return !isTrue(r); };
    return isTrue;
}

// The condition lets go of the table when the table closes: it then meets no record.
RecordPredicate whileOpen(const std::shared_ptr<dbf::Table>& owner, RecordPredicate p)
{
    if (!p)
        return {};
    return [weak = std::weak_ptr<dbf::Table>(owner), p = std::move(p)](quint32 r) { return !weak.expired() && p(r); };
}

RecordPredicate lineCondition(dbf::Table* table, const SearchLine& line, bool caseSensitive);

}  // namespace

std::optional<Value> typedValue(const FieldDef& field, const QString& text, bool caseSensitive)
{
    const char type = field.type;
    if (isTextType(type))
        return Value(caseSensitive ? text : text.toUpper());
    if (isNumberType(type))
        return Value(leadingNumber(text));
    if (type == 'D' || type == 'T') {
        QString t = text;
        t.remove(u'{').remove(u'}');
        const QDate date = parseShortDate(t.trimmed());
        if (type == 'D')
            return Value(date);
        return Value(date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
    }
    if (type == 'L')
        return Value(text.trimmed().toUpper() == QLatin1String(".T."));
    return std::nullopt;
}

RecordPredicate searchItem(const std::shared_ptr<dbf::Table>& table, const SearchLine& line, bool caseSensitive)
{
    return whileOpen(table, lineCondition(table.get(), line, caseSensitive));
}

namespace {

RecordPredicate lineCondition(dbf::Table* table, const SearchLine& line, bool caseSensitive)
{
    const int index = line.field.isEmpty() ? -1 : table->fieldIndex(line.field);
    if (index < 0)
        return {};
    const FieldDef def = table->field(index);
    const QString value = line.value.trimmed();
    SearchOperator op = line.op;
    if (value.isEmpty() && !operatorTakesNoValue(op))
        return {};
    if (op == SearchOperator::IsEmpty)
        return [table, index](quint32 r) { return table->value(r, index).isEmpty(); };
    if (op == SearchOperator::IsNull)
        return [table, index](quint32 r) { return table->value(r, index).isNull(); };
    if (def.type == 'L')
        return logicalItem(table, index, op == SearchOperator::NotEquals || op == SearchOperator::Greater ||
                                                     op == SearchOperator::Less
                                                 ? op
                                                 : SearchOperator::Equals,
                           value);
    const bool fold = foldsCase(def.type, caseSensitive);
    if (op == SearchOperator::Contains) {
        const QString wanted = fold ? value.toUpper() : value;
        return [table, index, def, wanted, fold](quint32 r) {
            QString text = containedText(def, table->value(r, index));
            if (fold)
                text = text.toUpper();
            return text.contains(wanted);
        };
    }
    if (op == SearchOperator::InSet || op == SearchOperator::Between) {
        // Cut at every comma as typed: a comma is no decimal separator here.
        std::vector<Value> pieces;
        for (const QString& piece : value.split(u',')) {
            auto v = typedValue(def, piece, caseSensitive);
            if (!v)
                return {};
            pieces.push_back(*v);
        }
        if (op == SearchOperator::InSet)
            return [table, index, fold, pieces](quint32 r) {
                const Value f = fieldValue(*table, r, index, fold);
                for (const Value& p : pieces)
                    if (equalsValue(f, p))
                        return true;
                return false;
            };
        const Value low = pieces[0];
        const Value high = pieces.size() > 1 ? pieces[1] : pieces[0];
        return [table, index, fold, low, high](quint32 r) {
            const Value f = fieldValue(*table, r, index, fold);
            return compareValues(f, low) >= 0 && compareValues(f, high) <= 0;
        };
    }
    const auto typed = typedValue(def, value, caseSensitive);
    if (!typed)
        return {};
    if (op == SearchOperator::Exactly) {
        if (!isTextType(def.type))
            op = SearchOperator::Equals;
        else {
            const QString whole = typed->text().leftJustified(def.width, u' ', true);
            return [table, index, fold, whole](quint32 r) {
                const QString f = textOf(fieldValue(*table, r, index, fold));
                return f.leftJustified(whole.size(), u' ', true) == whole;
            };
        }
    }
    const Value wanted = *typed;
    return [table, index, fold, op, wanted](quint32 r) { return byOperator(op, fieldValue(*table, r, index, fold), wanted); };
}

}  // namespace

RecordPredicate searchCondition(const std::shared_ptr<dbf::Table>& owner, const SearchRequest& request)
{
    dbf::Table* table = owner.get();
    // Or of and-groups: "1 or 2 and 3" is 1, or both 2 and 3.
    std::vector<std::vector<RecordPredicate>> groups;
    const std::array<SearchJoin, 3> joinBefore{SearchJoin::And, request.join12, request.join23};
    bool secondGave = false;
    for (size_t i = 0; i < request.lines.size(); ++i) {
        RecordPredicate item = lineCondition(table, request.lines[i], request.caseSensitive);
        if (i == 1)
            secondGave = bool(item);
        if (!item)
            continue;
        // Line 2 gives none: lines 1 and 3 are joined by the first choice.
        const SearchJoin join = i == 2 && !secondGave ? request.join12 : joinBefore[i];
        if (groups.empty() || join == SearchJoin::Or)
            groups.emplace_back();
        groups.back().push_back(std::move(item));
    }
    if (groups.empty())
        return {};
    RecordPredicate joined = [groups](quint32 r) {
        for (const auto& group : groups) {
            bool all = true;
            for (const auto& p : group)
                if (!(all = p(r)))
                    break;
            if (all)
                return true;
        }
        return false;
    };
    if (request.forId <= 0)
        return whileOpen(owner, std::move(joined));
    const int id = table->fieldIndex(u"ID");
    const Decimal forId(request.forId);
    // The restriction holds for the whole condition, or-ed lines included.
    return whileOpen(owner, [table, id, forId, joined](quint32 r) {
        if (id < 0)
            return false;
        const Value v = table->value(r, id);
        return v.type() == ValueType::Number && v.number() == forId && joined(r);
    });
}

QString SearchTotal::text() const
{
    if (isSum)
        return QStringLiteral("Suma ") + formatNumber(sum, 4, false).rightJustified(17);
    return QStringLiteral("Počet záznamů  ") + QString::number(count).rightJustified(7);
}

SearchTotal searchTotal(dbf::Cursor& cursor, const QString& field, const RecordPredicate& rows)
{
    SearchTotal total;
    const int index = field.isEmpty() ? -1 : cursor.table().fieldIndex(field);
    total.isSum = index >= 0 && isSummedType(cursor.table().field(index).type);
    const quint32 back = cursor.recno();
    for (cursor.top(); !cursor.eof(); cursor.skip(1)) {
        if (rows && !rows(cursor.recno()))
            continue;
        ++total.count;
        if (total.isSum) {
            const Value v = cursor.value(index);
            if (v.type() == ValueType::Number)
                total.sum += v.number();
        }
    }
    // A pointer that stood past the end comes back on the first record.
    if (back == 0 || back > cursor.table().recordCount())
        cursor.top();
    else
        cursor.goTo(back);
    return total;
}

}  // namespace veld::core
