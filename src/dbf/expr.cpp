// Evaluation of the tree: names, operators and the contexts.

#include "expr.h"

#include "expr_node.h"

namespace veld::dbf {

namespace expr {

QString typeName(ValueType type)
{
    switch (type) {
    case ValueType::Null: return QStringLiteral(".NULL.");
    case ValueType::Text: return QStringLiteral("text");
    case ValueType::Number: return QStringLiteral("číslo");
    case ValueType::Date: return QStringLiteral("datum");
    case ValueType::Logical: return QStringLiteral("logická hodnota");
    case ValueType::DateTime: return QStringLiteral("datum a čas");
    case ValueType::Binary: return QStringLiteral("binární data");
    }
    return {};
}

void operandMismatch(const char* op, const Value& a, const Value& b)
{
    throw Error(ErrorKind::TypeMismatch, QStringLiteral("Operátor %1 nelze použít na %2 a %3.")
                                             .arg(QLatin1String(op), typeName(a.type()), typeName(b.type())));
}

void checkTextLength(qsizetype length)
{
    if (length > MaxTextLength)
        throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Text výrazu by měl víc než %1 znaků.").arg(MaxTextLength));
}

int orderValues(const Value& a, const Value& b, const EvalSettings& settings, const char* op)
{
    if (a.type() != b.type())
        operandMismatch(op, a, b);
    switch (a.type()) {
    case ValueType::Text: return orderTexts(a.text(), b.text(), settings.compare);
    case ValueType::Number: {
        const auto c = a.number() <=> b.number();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueType::Date: {
        // The empty date is the smallest.
        const qint64 x = a.date().isValid() ? a.date().toJulianDay() : 0;
        const qint64 y = b.date().isValid() ? b.date().toJulianDay() : 0;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ValueType::DateTime: {
        const QDateTime x = a.dateTime(), y = b.dateTime();
        if (x.isValid() != y.isValid())
            return x.isValid() ? 1 : -1;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case ValueType::Logical: return int(a.logical()) - int(b.logical());
    default: operandMismatch(op, a, b);
    }
}

bool equalValues(const Value& a, const Value& b, const EvalSettings& settings, const char* op)
{
    if (a.type() == ValueType::Text && b.type() == ValueType::Text)
        return textEquals(a.text(), b.text(), settings.compare.exact);
    return orderValues(a, b, settings, op) == 0;
}

QString formatDate(QDate date, bool fourDigitYears)
{
    if (!date.isValid())
        return fourDigitYears ? QStringLiteral("  .  .    ") : QStringLiteral("  .  .  ");
    return date.toString(fourDigitYears ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yy"));
}

QDate parseDate(QStringView text)
{
    text = text.trimmed();
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (++digits[part] > 4)
                return {};
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        } else if ((c == u'.' || c == u'/' || c == u'-') && part < 2 && digits[part] > 0) {
            ++part;
        } else {
            return {};
        }
    }
    if (part != 2 || digits[2] == 0 || digits[0] > 2 || digits[1] > 2)
        return {};
    int year = parts[2];
    if (digits[2] <= 2)
        year += year >= 54 ? 1900 : 2000;  // two-digit years: 54..99 -> 19xx, 00..53 -> 20xx
    if (year < 1)
        return {};
    return QDate(year, parts[1], parts[0]);  // invalid when the day or month is out of range
}

QDate checkedDate(QDate base, qint64 days)
{
    if (!base.isValid())
        return base;  // the empty date stays empty
    const QDate d = (days > 4000000 || days < -4000000) ? QDate() : base.addDays(days);
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Datum je mimo rozsah (posun o %1 dní).").arg(days));
    return d;
}

QString plainText(const Value& v, const EvalSettings& settings)
{
    switch (v.type()) {
    case ValueType::Null: return QStringLiteral(".NULL.");
    case ValueType::Text: return v.text();
    case ValueType::Number:
        return QString::fromStdString(v.number().toString(-1, static_cast<char>(settings.point.toLatin1())));
    case ValueType::Date: return formatDate(v.date(), settings.fourDigitYears);
    case ValueType::DateTime: {
        const QDateTime t = v.dateTime();
        if (!t.isValid())
            return formatDate(QDate(), settings.fourDigitYears) + QStringLiteral(" :  :  ");
        return formatDate(t.date(), settings.fourDigitYears) + u' ' + t.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case ValueType::Logical: return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case ValueType::Binary: return QString::fromLatin1(v.bytes().toHex());
    }
    return {};
}

Decimal modulo(const Decimal& a, const Decimal& b)
{
    if (b.isZero())
        throw Error(ErrorKind::TypeMismatch, QStringLiteral("Dělení nulou."));
    const int scale = std::max(a.scale(), b.scale());
    const Decimal::Units x = a.withScale(scale).units(), y = b.withScale(scale).units();
    Decimal::Units r = y == -1 ? 0 : x % y;
    if (r != 0 && ((r < 0) != (y < 0)))
        r += y;
    return Decimal::fromUnits(r, scale);
}

namespace {

const char* opName(Op op)
{
    switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "%";
    case Op::Pow: return "^";
    case Op::Eq: return "=";
    case Op::ExactEq: return "==";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Contains: return "$";
    case Op::And: return ".AND.";
    case Op::Or: return ".OR.";
    case Op::Neg: return "-";
    case Op::Plus: return "+";
    case Op::Not: return ".NOT.";
    }
    return "?";
}

[[noreturn]] void unaryMismatch(Op op, const Value& v)
{
    throw Error(ErrorKind::TypeMismatch, QStringLiteral("Operátor %1 nelze použít na %2.")
                                             .arg(QLatin1String(opName(op)), typeName(v.type())));
}

qint64 wholeNumber(const Decimal& n) { return n.truncated(0).toInt64(); }

Decimal power(const Decimal& base, const Decimal& exponent)
{
    if (exponent.normalized().scale() > 0)
        throw Error(ErrorKind::TypeMismatch,
                    QStringLiteral("Mocnina s neceločíselným exponentem %1 není dovolena.")
                        .arg(QString::fromStdString(exponent.toString())));
    long long e = exponent.toInt64();
    const bool negative = e < 0;
    unsigned long long left = negative ? 0ULL - static_cast<unsigned long long>(e) : static_cast<unsigned long long>(e);
    Decimal result(1), b = base;
    while (left > 0) {
        if (left & 1)
            result = result * b;
        left >>= 1;
        if (left > 0)
            b = b * b;
    }
    if (!negative)
        return result;
    return Decimal::divide(Decimal(1), result, std::max(8, result.scale())).normalized();
}

QString minusText(const QString& l, const QString& r)
{
    qsizetype n = l.size();
    while (n > 0 && l[n - 1] == u' ')
        --n;
    checkTextLength(l.size() + r.size());
    return l.left(n) + r + QString(l.size() - n, u' ');
}

}  // namespace

Value Evaluator::eval(const Node& node)
{
    switch (node.kind) {
    case Node::Kind::Literal: return node.value;
    case Node::Kind::Name: return name(node);
    case Node::Kind::Unary: return unary(node);
    case Node::Kind::Binary: return node.op == Op::And || node.op == Op::Or ? logic(node) : binary(node);
    case Node::Kind::Call: return call(node);
    }
    return {};
}

Value Evaluator::name(const Node& node)
{
    if (node.variableOnly) {
        if (auto v = m_context.variable(node.name))
            return *v;
        throw Error(ErrorKind::UnknownName, QStringLiteral("Neznámá proměnná m.%1.").arg(node.name));
    }
    if (!node.alias.isEmpty()) {
        if (auto v = m_context.field(node.alias, node.name))
            return *v;
        throw Error(ErrorKind::UnknownName, QStringLiteral("Neznámé pole %1.%2.").arg(node.alias, node.name));
    }
    if (auto v = m_context.field({}, node.name))
        return *v;
    if (auto v = m_context.variable(node.name))
        return *v;
    throw Error(ErrorKind::UnknownName, QStringLiteral("Neznámé pole nebo proměnná %1.").arg(node.name));
}

Value Evaluator::unary(const Node& node)
{
    const Value v = eval(*node.args[0]);
    if (v.isNull())
        return v;
    switch (node.op) {
    case Op::Neg:
        if (v.type() == ValueType::Number)
            return Value(-v.number());
        break;
    case Op::Plus:
        if (v.type() == ValueType::Number)
            return v;
        break;
    case Op::Not:
        if (v.type() == ValueType::Logical)
            return Value(!v.logical());
        break;
    default: break;
    }
    unaryMismatch(node.op, v);
}

Value Evaluator::logic(const Node& node)
{
    const bool isAnd = node.op == Op::And;
    auto side = [&](const Node& n) {
        Value v = eval(n);
        if (!v.isNull() && v.type() != ValueType::Logical)
            unaryMismatch(node.op, v);
        return v;
    };
    const Value l = side(*node.args[0]);
    // .F. .AND. x and .T. .OR. x never look at x.
    if (!l.isNull() && l.logical() != isAnd)
        return l;
    const Value r = side(*node.args[1]);
    if (!r.isNull() && r.logical() != isAnd)
        return r;
    if (l.isNull() || r.isNull())
        return {};
    return Value(isAnd);
}

Value Evaluator::binary(const Node& node)
{
    const Value l = eval(*node.args[0]);
    const Value r = eval(*node.args[1]);
    if (l.isNull() || r.isNull())
        return {};
    const ValueType lt = l.type(), rt = r.type();
    const char* op = opName(node.op);
    const bool numbers = lt == ValueType::Number && rt == ValueType::Number;
    const bool texts = lt == ValueType::Text && rt == ValueType::Text;
    switch (node.op) {
    case Op::Add:
        if (numbers)
            return Value(l.number() + r.number());
        if (texts) {
            checkTextLength(l.text().size() + r.text().size());
            return Value(l.text() + r.text());
        }
        if (lt == ValueType::Date && rt == ValueType::Number)
            return Value(checkedDate(l.date(), wholeNumber(r.number())));
        if (lt == ValueType::Number && rt == ValueType::Date)
            return Value(checkedDate(r.date(), wholeNumber(l.number())));
        if (lt == ValueType::DateTime && rt == ValueType::Number && l.dateTime().isValid())
            return Value(l.dateTime().addSecs(wholeNumber(r.number())));
        break;
    case Op::Sub:
        if (numbers)
            return Value(l.number() - r.number());
        if (texts)
            return Value(minusText(l.text(), r.text()));
        if (lt == ValueType::Date && rt == ValueType::Number)
            return Value(checkedDate(l.date(), -wholeNumber(r.number())));
        if (lt == ValueType::Date && rt == ValueType::Date) {
            // The empty date counts as day 0 of the Julian count.
            const qint64 x = l.date().isValid() ? l.date().toJulianDay() : 0;
            const qint64 y = r.date().isValid() ? r.date().toJulianDay() : 0;
            return Value(static_cast<long long>(x - y));
        }
        if (lt == ValueType::DateTime && rt == ValueType::DateTime && l.dateTime().isValid() && r.dateTime().isValid())
            return Value(static_cast<long long>(r.dateTime().secsTo(l.dateTime())));
        if (lt == ValueType::DateTime && rt == ValueType::Number && l.dateTime().isValid())
            return Value(l.dateTime().addSecs(-wholeNumber(r.number())));
        break;
    case Op::Mul:
        if (numbers)
            return Value(l.number() * r.number());
        break;
    case Op::Div:
        if (numbers) {
            const int scale = std::max({8, l.number().scale(), r.number().scale()});
            return Value(Decimal::divide(l.number(), r.number(), scale).normalized());
        }
        break;
    case Op::Mod:
        if (numbers)
            return Value(modulo(l.number(), r.number()));
        break;
    case Op::Pow:
        if (numbers)
            return Value(power(l.number(), r.number()));
        break;
    case Op::Eq:
    case Op::Ne:
    case Op::ExactEq: {
        const bool equal = texts && node.op == Op::ExactEq ? l.text() == r.text()
                                                           : equalValues(l, r, settings(), op);
        return Value(node.op == Op::Ne ? !equal : equal);
    }
    case Op::Lt: return Value(orderValues(l, r, settings(), op) < 0);
    case Op::Le: return Value(orderValues(l, r, settings(), op) <= 0);
    case Op::Gt: return Value(orderValues(l, r, settings(), op) > 0);
    case Op::Ge: return Value(orderValues(l, r, settings(), op) >= 0);
    case Op::Contains:
        if (texts)
            return Value(!l.text().isEmpty() && r.text().contains(l.text()));
        break;
    default: break;
    }
    operandMismatch(op, l, r);
}

Value Evaluator::call(const Node& node)
{
    const Function& fn = *node.function;
    if (fn.lazy)
        return fn.lazy(*this, node);
    Args args{fn, {}, *this};
    args.values.reserve(node.args.size());
    for (const auto& a : node.args) {
        args.values.push_back(eval(*a));
        if (!fn.takesNull && args.values.back().isNull())
            return {};
    }
    return fn.strict(args);
}

}  // namespace expr

// ---- contexts ----

EvalContext::~EvalContext() = default;

const EvalSettings& EvalContext::settings() const
{
    static const EvalSettings defaults;
    return defaults;
}

QDate EvalContext::today() const { return QDate::currentDate(); }
std::optional<bool> EvalContext::deleted(QStringView) const { return false; }
std::optional<qint64> EvalContext::recno(QStringView) const { return 0; }
std::optional<Value> EvalContext::procedure(QStringView) const { return std::nullopt; }

MapContext::MapContext(const QHash<QString, Value>& variables, FieldLookup fields)
    : m_fields(std::move(fields))
{
    for (auto it = variables.begin(); it != variables.end(); ++it)
        m_variables.insert(it.key().toUpper(), it.value());
}

void MapContext::setVariable(const QString& name, const Value& value) { m_variables.insert(name.toUpper(), value); }

std::optional<Value> MapContext::field(QStringView alias, QStringView name) const
{
    if (!m_fields)
        return std::nullopt;
    return m_fields(alias, name);
}

std::optional<Value> MapContext::variable(QStringView name) const
{
    auto it = m_variables.constFind(name.toString().toUpper());
    if (it == m_variables.constEnd())
        return std::nullopt;
    return *it;
}

QDate MapContext::today() const { return m_today.isValid() ? m_today : EvalContext::today(); }

std::optional<bool> MapContext::deleted(QStringView alias) const
{
    if (!alias.isEmpty())
        return std::nullopt;
    return m_deleted;
}

std::optional<qint64> MapContext::recno(QStringView alias) const
{
    if (!alias.isEmpty())
        return std::nullopt;
    return m_recno;
}

// ---- Expr ----

Value Expr::evaluate(const EvalContext& context) const
{
    if (!m_root)
        throw Error(ErrorKind::Syntax, QStringLiteral("Výraz je prázdný."));
    expr::Evaluator evaluator(context);
    return evaluator.eval(*m_root);
}

bool Expr::test(const EvalContext& context) const
{
    const Value v = evaluate(context);
    if (v.isNull())
        return false;
    if (v.type() != ValueType::Logical)
        throw Error(ErrorKind::TypeMismatch, QStringLiteral("Výraz „%1“ nedává logickou hodnotu, ale %2.")
                                                 .arg(m_text, expr::typeName(v.type())));
    return v.logical();
}

}  // namespace veld::dbf
