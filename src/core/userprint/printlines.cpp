#include "printlines.h"

#include "dbf/error.h"

#include <algorithm>

namespace veld::core::userprint {

namespace {

QString blanks(qsizetype n)
{
    return n > 0 ? QString(n, u' ') : QString();
}

// The engine's own conversions, so a printed number or date reads as the
// table engine writes it elsewhere.
QString convert(const char* expression, const dbf::Value& value, int width, int decimals,
                const dbf::EvalSettings& settings)
{
    static const dbf::Expr str = dbf::Expr::parse(QStringLiteral("STR(m.v, m.w, m.d)"));
    static const dbf::Expr dtoc = dbf::Expr::parse(QStringLiteral("DTOC(m.v)"));
    dbf::MapContext c;
    c.setSettings(settings);
    c.setVariable(QStringLiteral("v"), value);
    c.setVariable(QStringLiteral("w"), dbf::Value(width));
    c.setVariable(QStringLiteral("d"), dbf::Value(decimals));
    const dbf::Expr& e = expression[0] == 'S' ? str : dtoc;
    return e.evaluate(c).text();
}

dbf::Value fieldOf(const PrintColumn& column, const dbf::EvalContext& record)
{
    if (auto v = record.field({}, column.field))
        return *v;
    throw dbf::Error(dbf::ErrorKind::UnknownName,
                     QStringLiteral("Tisková sestava: položka %1 v tabulce není.").arg(column.field));
}

}  // namespace

QString numberText(const dbf::Decimal& value, int width, int decimals)
{
    return convert("STR", dbf::Value(value), width, decimals, dbf::EvalSettings{});
}

QString titleLine(const std::vector<PrintColumn>& columns)
{
    QString line;
    for (const PrintColumn& c : columns) {
        if (!c.printed())
            continue;
        const qsizetype n = c.title.size();
        if (c.type == 'N')
            line += (n >= c.width ? blanks(1) : blanks(c.width - n + 1)) + c.title;
        else
            line += blanks(1) + c.title + blanks(c.width - n);
    }
    return line;
}

QString detailLine(const std::vector<PrintColumn>& columns, const dbf::EvalContext& record)
{
    QString line;
    for (const PrintColumn& c : columns) {
        if (!c.printed())
            continue;
        const qsizetype n = c.title.size();
        const dbf::Value v = fieldOf(c, record);
        if (c.type == 'N') {
            const dbf::Decimal number = v.isNull() ? dbf::Decimal() : v.number();
            line += blanks(n >= c.width ? n - c.width + 1 : 1) +
                    convert("STR", dbf::Value(number), c.width, c.decimals, record.settings());
            continue;
        }
        QString text;
        if (c.type == 'D')
            text = v.isNull() ? QString() : convert("DTOC", v, 0, 0, record.settings());
        else if (c.type == 'L')
            text = !v.isNull() && v.logical() ? QStringLiteral("A") : QStringLiteral("N");
        else
            text = v.isNull() ? QString() : v.text().leftJustified(c.width);
        line += blanks(1) + text + blanks(n - c.width);
    }
    return line;
}

QString sumLine(const std::vector<PrintColumn>& columns, const QHash<QString, dbf::Decimal>& sums)
{
    QString line;
    for (const PrintColumn& c : columns) {
        if (!c.printed())
            continue;
        const qsizetype n = c.title.size();
        if (c.summed()) {
            line += blanks(n >= c.width ? n - c.width + 1 : 1) +
                    numberText(sums.value(c.field.toUpper()), c.width, c.decimals);
        } else {
            line += blanks(std::max<qsizetype>(n, c.width) + 1);
        }
    }
    return line;
}

void widenForSums(std::vector<PrintColumn>& columns, const QHash<QString, dbf::Decimal>& sums)
{
    // Wide enough for any sum of the engine's numbers.
    constexpr int Widest = 20;
    for (PrintColumn& c : columns) {
        if (!c.summed())
            continue;
        const int needed = int(numberText(sums.value(c.field.toUpper()), Widest, c.decimals).trimmed().size());
        c.width = std::max(c.width, needed);
    }
}

}  // namespace veld::core::userprint
