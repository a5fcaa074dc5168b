#pragma once
// xBase expressions as index keys, filters and report lines write them:
// parsed once into a tree, evaluated many times against a context that gives
// field and memory values. An expression reaches data and functions of data,
// nothing else: no command, macro (&), file or program.
//
// Numbers are exact decimals. + - keep the larger scale, * adds the scales,
// / gives the quotient rounded half away from zero to 8 decimals (more when an
// operand has more) with trailing zero decimals dropped; ^ takes whole
// exponents only. date + n and date - n move by whole days (the empty date
// stays empty), date - date counts days (the empty date is day 0 of the Julian
// count). Text comparisons follow collation.h: = is the prefix rule
// unless the settings say exact, == is always exact (trailing blanks count),
// < > and the rest order by the settings' collation. .AND. and .OR. evaluate
// their right side only when needed, and so does IIF() its branches.
// .NULL. follows three-valued logic in .AND. and .OR. (.F. .AND. .NULL. is
// .F.); any other operator or function (except ISNULL, NVL, EMPTY, IIF,
// INLIST) gives .NULL. when an operand is .NULL. Function names may be shortened to four or more
// letters (SUBS, ALLT) as long as they stay unambiguous.
//
// Errors: Syntax (malformed text, wrong argument count, '&'), UnknownName
// (function, field or variable), TypeMismatch (e.g. "a" + 1), ValueTooLarge.

#include "collation.h"
#include "value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veld::dbf {

struct EvalSettings {
    CompareSettings compare;       // SET EXACT and the order of < > for texts
    bool fourDigitYears = false;   // DTOC and TRANSFORM of dates: dd.mm.yyyy instead of dd.mm.yy
    QChar point = u'.';            // decimal point that STR and TRANSFORM write and VAL also reads
};

// What an expression can reach. Names arrive as written; compare them
// without regard to case.
class EvalContext {
public:
    virtual ~EvalContext();
    // A field by name; alias empty for an unqualified name ("x"), else as written
    // ("_danpuk" of "_danpuk.x" or "_danpuk->x"). nullopt when unknown.
    virtual std::optional<Value> field(QStringView alias, QStringView name) const = 0;
    // A memory variable (e.g. Z_DROK); nullopt when unknown.
    virtual std::optional<Value> variable(QStringView name) const = 0;
    virtual const EvalSettings& settings() const;  // default: not exact, machine order, dd.mm.yy
    virtual QDate today() const;                   // DATE(); default the system date
    // DELETED([alias]) and RECNO([alias]); empty alias: the current table.
    // nullopt: no such alias. Defaults: not deleted, record 0.
    virtual std::optional<bool> deleted(QStringView alias) const;
    virtual std::optional<qint64> recno(QStringView alias) const;
    // A procedure of the program that an expression calls by name, such as
    // P_TRADEK(), the print line of the user print layouts. nullopt: the
    // context offers none (the default), and the call is an UnknownName.
    virtual std::optional<Value> procedure(QStringView name) const;
};

// A context from a map of variables and a field lookup, for tests and for
// callers whose data is at hand.
class MapContext : public EvalContext {
public:
    using FieldLookup = std::function<std::optional<Value>(QStringView alias, QStringView name)>;

    MapContext() = default;
    explicit MapContext(const QHash<QString, Value>& variables, FieldLookup fields = {});

    void setVariable(const QString& name, const Value& value);
    void setFields(FieldLookup fields) { m_fields = std::move(fields); }
    void setSettings(const EvalSettings& settings) { m_settings = settings; }
    void setToday(QDate today) { m_today = today; }
    void setRecord(qint64 recno, bool deleted) { m_recno = recno; m_deleted = deleted; }

    std::optional<Value> field(QStringView alias, QStringView name) const override;
    std::optional<Value> variable(QStringView name) const override;
    const EvalSettings& settings() const override { return m_settings; }
    QDate today() const override;
    std::optional<bool> deleted(QStringView alias) const override;
    std::optional<qint64> recno(QStringView alias) const override;

private:
    QHash<QString, Value> m_variables;  // keys in capitals
    FieldLookup m_fields;
    EvalSettings m_settings;
    QDate m_today;  // invalid: the system date
    qint64 m_recno = 0;
    bool m_deleted = false;
};

namespace expr {
struct Node;
}

// A name that an expression may read from a table: qualified names with
// their alias, and every unqualified name (it is a field when the table has
// one of that name, else a variable). m.x and m->x are variables only and are
// not listed.
struct FieldRef {
    QString alias;  // empty when unqualified
    QString name;
    friend bool operator==(const FieldRef&, const FieldRef&) = default;
};

class Expr {
public:
    Expr() = default;  // empty: evaluating it is a syntax error
    // Throws Error(Syntax) for malformed text and Error(UnknownName) for an unknown function.
    static Expr parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    const QString& text() const { return m_text; }
    const std::vector<FieldRef>& fieldRefs() const { return m_fields; }

    Value evaluate(const EvalContext& context) const;
    // For filters: the logical result, .NULL. counting as false; any other type
    // is a TypeMismatch.
    bool test(const EvalContext& context) const;

private:
    QString m_text;
    std::shared_ptr<const expr::Node> m_root;  // immutable, so copies share it
    std::vector<FieldRef> m_fields;
};

}  // namespace veld::dbf
