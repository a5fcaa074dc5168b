// Text to tree: a tokenizer and a recursive-descent parser with the xBase
// precedence, lowest first: .OR.; .AND.; .NOT. and !; comparisons and $;
// + -; * / %; unary - +; ^ and **. Operators of one level group from the left.

#include "expr_node.h"

#include <QDateTime>

namespace veld::dbf {

namespace {

using expr::Node;
using expr::Op;

enum class Tok { Number, String, Literal, Ident, Operator, LParen, RParen, Comma, Qualifier, End };

struct Token {
    Tok kind = Tok::End;
    int pos = 0;
    QString text;  // identifier or the operator as written
    Value value;   // literals
    Op op = Op::Add;
};

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) { tokenize(); }

    std::shared_ptr<const Node> parseAll(std::vector<FieldRef>& fields)
    {
        if (m_tokens.front().kind == Tok::End)
            fail(0, QStringLiteral("výraz je prázdný"));
        auto root = orExpr();
        if (peek().kind != Tok::End)
            fail(peek().pos, QStringLiteral("nečekané „%1“").arg(tokenText(peek())));
        fields = std::move(m_fields);
        return std::shared_ptr<const Node>(std::move(root));
    }

private:
    // ---- tokens ----

    [[noreturn]] void fail(int pos, const QString& detail) const
    {
        throw Error(ErrorKind::Syntax, QStringLiteral("Chyba ve výrazu „%1“ na pozici %2: %3.")
                                           .arg(m_text).arg(pos + 1).arg(detail));
    }

    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    void push(Tok kind, int pos, QString text = {}, Value value = {}, Op op = Op::Add)
    {
        m_tokens.push_back(Token{kind, pos, std::move(text), std::move(value), op});
    }

    void tokenize()
    {
        qsizetype i = 0;
        const qsizetype n = m_text.size();
        while (i < n) {
            const QChar c = m_text[i];
            const int pos = static_cast<int>(i);
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                ++i;
            } else if (c.isDigit() || (c == u'.' && at(i + 1).isDigit())) {
                i = number(i);
            } else if (c == u'"' || c == u'\'' || c == u'[') {
                const QChar close = c == u'[' ? QChar(u']') : c;
                const qsizetype end = m_text.indexOf(close, i + 1);
                if (end < 0)
                    fail(pos, QStringLiteral("neukončený text"));
                push(Tok::String, pos, {}, Value(m_text.mid(i + 1, end - i - 1)));
                i = end + 1;
            } else if (c == u'{') {
                const qsizetype end = m_text.indexOf(u'}', i + 1);
                if (end < 0)
                    fail(pos, QStringLiteral("neukončené datum"));
                push(Tok::Literal, pos, {}, dateLiteral(QStringView(m_text).mid(i + 1, end - i - 1), pos));
                i = end + 1;
            } else if (c == u'.' && isNameStart(at(i + 1))) {
                i = dotted(i);
            } else if (isNameStart(c)) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(m_text[j]))
                    ++j;
                push(Tok::Ident, pos, m_text.mid(i, j - i));
                i = j;
            } else if (c == u'&') {
                fail(pos, QStringLiteral("makro (&) ve výrazu není dovoleno"));
            } else {
                i = symbol(i);
            }
        }
        push(Tok::End, static_cast<int>(n));
    }

    qsizetype number(qsizetype i)
    {
        const qsizetype start = i;
        while (at(i).isDigit())
            ++i;
        // "1.5" and "1." are numbers; in "1.AND." the point opens the operator.
        if (at(i) == u'.' && !isNameStart(at(i + 1))) {
            ++i;
            while (at(i).isDigit())
                ++i;
        }
        const QString digits = m_text.mid(start, i - start);
        if (isNameStart(at(i)))
            fail(static_cast<int>(start), QStringLiteral("chybné číslo „%1“").arg(m_text.mid(start, i - start + 1)));
        std::optional<Decimal> d;
        try {
            d = Decimal::parse(digits.toStdString());
        } catch (const Error&) {
            throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Číslo %1 ve výrazu „%2“ je příliš velké.").arg(digits, m_text));
        }
        if (!d)
            fail(static_cast<int>(start), QStringLiteral("chybné číslo „%1“").arg(digits));
        push(Tok::Number, static_cast<int>(start), digits, Value(*d));
        return i;
    }

    // .T. .F. .Y. .N. .NULL. .AND. .OR. .NOT., or the point between an alias and a field.
    qsizetype dotted(qsizetype i)
    {
        qsizetype j = i + 1;
        while (isNameChar(at(j)))
            ++j;
        const int pos = static_cast<int>(i);
        if (at(j) == u'.') {
            const QString word = m_text.mid(i + 1, j - i - 1).toUpper();
            const QString written = m_text.mid(i, j - i + 1);
            if (word == u"T" || word == u"Y")
                return push(Tok::Literal, pos, written, Value(true)), j + 1;
            if (word == u"F" || word == u"N")
                return push(Tok::Literal, pos, written, Value(false)), j + 1;
            if (word == u"NULL")
                return push(Tok::Literal, pos, written, Value()), j + 1;
            if (word == u"AND")
                return push(Tok::Operator, pos, written, {}, Op::And), j + 1;
            if (word == u"OR")
                return push(Tok::Operator, pos, written, {}, Op::Or), j + 1;
            if (word == u"NOT")
                return push(Tok::Operator, pos, written, {}, Op::Not), j + 1;
        }
        if (!m_tokens.empty() && m_tokens.back().kind == Tok::Ident) {
            push(Tok::Qualifier, pos, QStringLiteral("."));
            return i + 1;
        }
        fail(pos, QStringLiteral("nečekané „%1“").arg(m_text.mid(i, j - i + (at(j) == u'.' ? 1 : 0))));
    }

    qsizetype symbol(qsizetype i)
    {
        static const struct {
            const char16_t* text;
            Op op;
        } ops[] = {
            {u"**", Op::Pow}, {u"==", Op::ExactEq}, {u"<>", Op::Ne}, {u"<=", Op::Le}, {u">=", Op::Ge},
            {u"!=", Op::Ne},  {u"+", Op::Add},      {u"-", Op::Sub}, {u"*", Op::Mul}, {u"/", Op::Div},
            {u"%", Op::Mod},  {u"^", Op::Pow},      {u"=", Op::Eq},  {u"<", Op::Lt},  {u">", Op::Gt},
            {u"#", Op::Ne},   {u"$", Op::Contains}, {u"!", Op::Not},
        };
        const int pos = static_cast<int>(i);
        const QStringView rest = QStringView(m_text).mid(i);
        if (rest.startsWith(u"->")) {
            if (m_tokens.empty() || m_tokens.back().kind != Tok::Ident)
                fail(pos, QStringLiteral("nečekané „->“"));
            push(Tok::Qualifier, pos, QStringLiteral("->"));
            return i + 2;
        }
        for (const auto& o : ops) {
            const QStringView t(o.text);
            if (rest.startsWith(t)) {
                push(Tok::Operator, pos, t.toString(), {}, o.op);
                return i + t.size();
            }
        }
        switch (m_text[i].unicode()) {
        case u'(': push(Tok::LParen, pos, QStringLiteral("(")); return i + 1;
        case u')': push(Tok::RParen, pos, QStringLiteral(")")); return i + 1;
        case u',': push(Tok::Comma, pos, QStringLiteral(",")); return i + 1;
        default: break;
        }
        fail(pos, QStringLiteral("nečekaný znak „%1“").arg(m_text[i]));
    }

    // {^yyyy-mm-dd}, {^yyyy-mm-dd hh:mm[:ss]}, {dd.mm.yy}, {dd.mm.yyyy}, {} (the empty date).
    Value dateLiteral(QStringView body, int pos) const
    {
        const QStringView t = body.trimmed();
        bool onlyBlanks = true;
        for (QChar c : t)
            onlyBlanks = onlyBlanks && (c == u' ' || c == u'.' || c == u'/' || c == u'-' || c == u'^');
        if (onlyBlanks)
            return Value(QDate());
        const auto bad = [&]() { fail(pos, QStringLiteral("chybné datum {%1}").arg(body)); };
        if (t.startsWith(u'^')) {
            const QStringView s = t.mid(1).trimmed();
            const QStringView datePart = s.left(10);
            if (datePart.size() != 10 || datePart[4] != datePart[7] ||
                (datePart[4] != u'-' && datePart[4] != u'/' && datePart[4] != u'.'))
                bad();
            bool okY = false, okM = false, okD = false;
            const QDate d(datePart.left(4).toInt(&okY), datePart.mid(5, 2).toInt(&okM), datePart.mid(8, 2).toInt(&okD));
            if (!okY || !okM || !okD || !d.isValid() || d.year() < 1)
                bad();
            const QStringView timePart = s.mid(10).trimmed();
            if (timePart.isEmpty())
                return Value(d);
            QTime time = QTime::fromString(timePart.toString(), QStringLiteral("H:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(timePart.toString(), QStringLiteral("H:mm"));
            if (!time.isValid())
                bad();
            return Value(QDateTime(d, time));
        }
        const QDate d = expr::parseDate(t);
        if (!d.isValid())
            bad();
        return Value(d);
    }

    static QString tokenText(const Token& t)
    {
        if (t.kind == Tok::String)
            return t.value.text();
        return t.text;
    }

    // ---- tree ----

    const Token& peek() const { return m_tokens[m_pos]; }
    const Token& next() { return m_tokens[m_pos++]; }
    bool isOp(std::initializer_list<Op> ops) const
    {
        if (peek().kind != Tok::Operator)
            return false;
        for (Op o : ops)
            if (peek().op == o)
                return true;
        return false;
    }

    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser, int pos) : p(parser)
        {
            if (++p.m_depth > expr::MaxDepth)
                p.fail(pos, QStringLiteral("výraz je příliš hluboko vnořený"));
        }
        ~DepthGuard() { --p.m_depth; }
    };

    std::unique_ptr<Node> make(Node::Kind kind, int pos, std::vector<std::unique_ptr<Node>> args = {})
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        for (const auto& a : args)
            node->depth = std::max(node->depth, a->depth + 1);
        if (node->depth > expr::MaxDepth)
            fail(pos, QStringLiteral("výraz je příliš dlouhý nebo hluboko vnořený"));
        node->args = std::move(args);
        return node;
    }

    std::unique_ptr<Node> binary(Op op, int pos, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        std::vector<std::unique_ptr<Node>> args;
        args.push_back(std::move(l));
        args.push_back(std::move(r));
        auto node = make(Node::Kind::Binary, pos, std::move(args));
        node->op = op;
        return node;
    }

    std::unique_ptr<Node> unary(Op op, int pos, std::unique_ptr<Node> operand)
    {
        std::vector<std::unique_ptr<Node>> args;
        args.push_back(std::move(operand));
        auto node = make(Node::Kind::Unary, pos, std::move(args));
        node->op = op;
        return node;
    }

    template <typename Next>
    std::unique_ptr<Node> leftAssoc(std::initializer_list<Op> ops, Next nextLevel)
    {
        auto left = (this->*nextLevel)();
        while (isOp(ops)) {
            const Token& t = next();
            auto right = (this->*nextLevel)();
            left = binary(t.op, t.pos, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> orExpr() { return leftAssoc({Op::Or}, &Parser::andExpr); }
    std::unique_ptr<Node> andExpr() { return leftAssoc({Op::And}, &Parser::notExpr); }

    std::unique_ptr<Node> notExpr()
    {
        if (isOp({Op::Not})) {
            const Token& t = next();
            DepthGuard guard(*this, t.pos);
            return unary(Op::Not, t.pos, notExpr());
        }
        return relExpr();
    }

    std::unique_ptr<Node> relExpr()
    {
        return leftAssoc({Op::Eq, Op::ExactEq, Op::Ne, Op::Lt, Op::Le, Op::Gt, Op::Ge, Op::Contains}, &Parser::addExpr);
    }
    std::unique_ptr<Node> addExpr() { return leftAssoc({Op::Add, Op::Sub}, &Parser::mulExpr); }
    std::unique_ptr<Node> mulExpr() { return leftAssoc({Op::Mul, Op::Div, Op::Mod}, &Parser::signExpr); }

    std::unique_ptr<Node> signExpr()
    {
        if (isOp({Op::Sub, Op::Add})) {
            const Token& t = next();
            DepthGuard guard(*this, t.pos);
            return unary(t.op == Op::Sub ? Op::Neg : Op::Plus, t.pos, signExpr());
        }
        return powExpr();
    }

    std::unique_ptr<Node> powExpr()
    {
        auto left = primary();
        while (isOp({Op::Pow})) {
            const Token& t = next();
            // 2^-1: a sign may open the exponent.
            std::unique_ptr<Node> right;
            if (isOp({Op::Sub, Op::Add})) {
                const Token& s = next();
                DepthGuard guard(*this, s.pos);
                right = unary(s.op == Op::Sub ? Op::Neg : Op::Plus, s.pos, primary());
            } else {
                right = primary();
            }
            left = binary(Op::Pow, t.pos, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> primary()
    {
        const Token& t = next();
        switch (t.kind) {
        case Tok::Number:
        case Tok::String:
        case Tok::Literal: {
            auto node = make(Node::Kind::Literal, t.pos);
            node->value = t.value;
            return node;
        }
        case Tok::LParen: {
            DepthGuard guard(*this, t.pos);
            auto inner = orExpr();
            expect(Tok::RParen, QStringLiteral(")"));
            return inner;
        }
        case Tok::Ident:
            if (peek().kind == Tok::LParen)
                return call(t);
            if (peek().kind == Tok::Qualifier) {
                next();
                const Token& field = next();
                if (field.kind != Tok::Ident)
                    fail(field.pos, QStringLiteral("za „%1%2“ chybí jméno pole").arg(t.text, m_tokens[m_pos - 2].text));
                return name(t.text, field.text);
            }
            return name({}, t.text);
        case Tok::End:
            fail(t.pos, QStringLiteral("výraz nečekaně končí"));
        default:
            fail(t.pos, QStringLiteral("nečekané „%1“").arg(tokenText(t)));
        }
    }

    void expect(Tok kind, const QString& what)
    {
        if (peek().kind != kind) {
            if (peek().kind == Tok::End)
                fail(peek().pos, QStringLiteral("chybí „%1“").arg(what));
            fail(peek().pos, QStringLiteral("místo „%1“ má být „%2“").arg(tokenText(peek()), what));
        }
        next();
    }

    std::unique_ptr<Node> name(const QString& alias, const QString& field)
    {
        auto node = make(Node::Kind::Name, 0);
        node->variableOnly = alias.compare(u"M", Qt::CaseInsensitive) == 0;
        node->alias = node->variableOnly ? QString() : alias;
        node->name = field;
        if (!node->variableOnly) {
            FieldRef ref{node->alias, node->name};
            const bool known = std::any_of(m_fields.begin(), m_fields.end(), [&](const FieldRef& f) {
                return f.alias.compare(ref.alias, Qt::CaseInsensitive) == 0 &&
                       f.name.compare(ref.name, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                m_fields.push_back(std::move(ref));
        }
        return node;
    }

    std::unique_ptr<Node> call(const Token& nameToken)
    {
        const expr::Function* fn = expr::findFunction(nameToken.text);
        if (!fn)
            throw Error(ErrorKind::UnknownName, QStringLiteral("Neznámá funkce %1() ve výrazu „%2“.")
                                                    .arg(nameToken.text.toUpper(), m_text));
        DepthGuard guard(*this, nameToken.pos);
        next();  // (
        std::vector<std::unique_ptr<Node>> args;
        if (peek().kind != Tok::RParen) {
            for (;;) {
                args.push_back(orExpr());
                if (peek().kind != Tok::Comma)
                    break;
                next();
            }
        }
        expect(Tok::RParen, QStringLiteral(")"));
        const int n = static_cast<int>(args.size());
        const bool dateArity = QLatin1String(fn->name) != QLatin1String("DATE") || n == 0 || n == 3;
        if (n < fn->minArgs || n > fn->maxArgs || !dateArity) {
            QString wanted = fn->minArgs == fn->maxArgs ? QString::number(fn->minArgs)
                             : fn->maxArgs >= 100   ? QStringLiteral("alespoň %1").arg(fn->minArgs)
                             : !dateArity          ? QStringLiteral("0 nebo 3")
                                                    : QStringLiteral("%1 až %2").arg(fn->minArgs).arg(fn->maxArgs);
            fail(nameToken.pos, QStringLiteral("funkce %1() má mít %2 argumenty, ne %3")
                                    .arg(QLatin1String(fn->name), wanted).arg(n));
        }
        auto node = make(Node::Kind::Call, nameToken.pos, std::move(args));
        node->function = fn;
        node->name = nameToken.text;
        return node;
    }

    const QString& m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
    std::vector<FieldRef> m_fields;
};

}  // namespace

Expr Expr::parse(const QString& text)
{
    Expr e;
    e.m_text = text;
    Parser parser(text);
    e.m_root = parser.parseAll(e.m_fields);
    return e;
}

}  // namespace veld::dbf
