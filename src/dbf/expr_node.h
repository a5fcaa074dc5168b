#pragma once
// Inside of the expression evaluator: the tree the parser builds, the
// function table and the helpers that operators and functions share.

#include "error.h"
#include "expr.h"

#include <memory>
#include <vector>

namespace veld::dbf::expr {

// Deeper trees are refused when parsing, so evaluation cannot exhaust the stack.
constexpr int MaxDepth = 256;
// The longest text an expression may build (the xBase limit).
constexpr qsizetype MaxTextLength = 16777184;

enum class Op {
    Add, Sub, Mul, Div, Mod, Pow,
    Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains,
    And, Or,
    Neg, Plus, Not,
};

struct Function;

struct Node {
    enum class Kind { Literal, Name, Unary, Binary, Call } kind = Kind::Literal;
    Value value;                 // Literal
    QString alias;               // Name: empty, or the alias as written ("M" reads variables)
    QString name;                // Name; Call: the name as written
    bool variableOnly = false;   // Name: m.x / m->x
    Op op = Op::Add;             // Unary, Binary
    const Function* function = nullptr;  // Call
    std::vector<std::unique_ptr<Node>> args;  // operands or arguments
    int depth = 1;
};

class Evaluator {
public:
    explicit Evaluator(const EvalContext& context) : m_context(context) {}
    Value eval(const Node& node);
    const EvalContext& context() const { return m_context; }
    const EvalSettings& settings() const { return m_context.settings(); }

private:
    Value name(const Node& node);
    Value unary(const Node& node);
    Value binary(const Node& node);
    Value logic(const Node& node);
    Value call(const Node& node);

    const EvalContext& m_context;
};

// Evaluated arguments of a call, with typed access that names the function and
// the argument in its errors.
struct Args {
    const Function& function;
    std::vector<Value> values;
    Evaluator& evaluator;

    int count() const { return static_cast<int>(values.size()); }
    const Value& at(int i) const { return values[static_cast<size_t>(i)]; }
    const QString& text(int i) const;
    const Decimal& number(int i) const;
    // A whole number argument (fractions dropped), clamped to what fits an int.
    int integer(int i) const;
    QDate date(int i) const;  // a date, or the date of a datetime
    [[noreturn]] void wrongType(int i, const char* wanted) const;
};

struct Function {
    const char* name;
    int minArgs;
    int maxArgs;
    Value (*strict)(const Args&);               // arguments evaluated first
    Value (*lazy)(Evaluator&, const Node&);     // or evaluated by the function itself
    bool takesNull = false;                     // otherwise a .NULL. argument gives .NULL.
};

// A function by name without regard to case; a name of four or more letters
// may stand for the one function it begins (SUBS for SUBSTR). nullptr when unknown.
const Function* findFunction(QStringView name);

// Shared helpers.
QString typeName(ValueType type);
[[noreturn]] void operandMismatch(const char* op, const Value& a, const Value& b);
void checkTextLength(qsizetype length);
// <0, 0, >0; texts by the settings (the prefix rule unless exact). Throws on types that cannot be compared.
int orderValues(const Value& a, const Value& b, const EvalSettings& settings, const char* op);
// The = rule for any two values.
bool equalValues(const Value& a, const Value& b, const EvalSettings& settings, const char* op);
// The remainder with the sign of the divisor, as MOD() and % give it.
Decimal modulo(const Decimal& a, const Decimal& b);
// The text xBase shows for a value when no picture is given (TRANSFORM, PADL of a number).
QString plainText(const Value& v, const EvalSettings& settings);
QString formatDate(QDate date, bool fourDigitYears);
QDate parseDate(QStringView text);  // dd.mm.yy or dd.mm.yyyy; invalid date when it is none
// A checked date for arithmetic results: years 1..9999 or a ValueTooLarge error.
QDate checkedDate(QDate base, qint64 days);

}  // namespace veld::dbf::expr
