// Arbitrary text through the expression parser and evaluator: any input must
// end in a value or a veld::dbf::Error, never a crash, a hang or a leak.

#include "dbf/error.h"
#include "dbf/expr.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace veld::dbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    // The first byte picks the settings, the rest is the expression.
    EvalSettings settings;
    settings.compare.exact = data[0] & 1;
    settings.compare.collation = (data[0] & 2) ? Collation::Czech : Collation::Machine;
    settings.fourDigitYears = data[0] & 4;
    settings.point = (data[0] & 8) ? u',' : u'.';

    static const QHash<QString, Value> variables = {
        {QStringLiteral("Z_DROK"), Value(2017)},
        {QStringLiteral("TEXT"), Value(QStringLiteral("Novák  "))},
        {QStringLiteral("NIC"), Value()},
    };
    MapContext ctx(variables, [](QStringView alias, QStringView name) -> std::optional<Value> {
        if (!alias.isEmpty() && alias.compare(u"_danpuk", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (name.compare(u"ROK", Qt::CaseInsensitive) == 0)
            return Value(2017);
        if (name.compare(u"CASTKA", Qt::CaseInsensitive) == 0)
            return Value(*Decimal::parse("1234.50"));
        if (name.compare(u"DATUM", Qt::CaseInsensitive) == 0)
            return Value(QDate(2017, 1, 31));
        if (name.compare(u"BLOKZ", Qt::CaseInsensitive) == 0)
            return Value(false);
        return std::nullopt;
    });
    ctx.setSettings(settings);
    ctx.setToday(QDate(2018, 3, 15));

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        const Expr e = Expr::parse(text);
        const Value v = e.evaluate(ctx);
        (void)v.toDisplayString();
        (void)e.test(ctx);
    } catch (const Error&) {
        // Refused input or a value error: both are fine.
    }
    return 0;
}
