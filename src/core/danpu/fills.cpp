#include "fills.h"

#include "lines.h"
#include "turnovers.h"
#include "core/schema/layouts.h"

#include "dbf/tableset.h"

namespace veld::core::danpu {

using dbf::Decimal;
using dbf::Value;

namespace {

// The corporate income tax rate of 2017.
constexpr int TaxRate = 19;

// A companion table's text without its padding; numbers as their digits.
QString text(const RecordAccess& r, const char* field)
{
    const Value v = r.get(QString::fromLatin1(field));
    if (v.type() == dbf::ValueType::Text)
        return v.text();
    if (v.type() == dbf::ValueType::Number)
        return QString::fromStdString(v.number().toString(0));
    return {};
}

void putText(RecordAccess& r, const char* field, const QString& value)
{
    const QString name = QString::fromLatin1(field);
    r.set(name, Value(fitText(name, value)));
}

bool emptyText(const RecordAccess& r, const char* field) { return r.text(QString::fromLatin1(field)).trimmed().isEmpty(); }

void putTextWhenEmpty(RecordAccess& r, const char* field, const QString& value)
{
    if (emptyText(r, field))
        putText(r, field, value);
}

void putDateWhenEmpty(RecordAccess& r, const char* field, QDate date)
{
    const Value v = r.get(QString::fromLatin1(field));
    if (v.type() != dbf::ValueType::Date || !v.date().isValid())
        r.set(QString::fromLatin1(field), Value(date));
}

}  // namespace

QString fitText(const QString& field, const QString& text)
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const bool second = dot >= 0 && field.left(dot).compare(QLatin1String(SecondAlias), Qt::CaseInsensitive) == 0;
    const auto& layout = schema::tableLayout(second ? u"17DANPUK" : u"17DANPU");
    const int i = layout.fieldIndex(dot >= 0 ? field.mid(dot + 1) : field);
    if (i < 0 || layout.fields[i].type != 'C')
        return text;
    return text.left(layout.fields[i].width);
}

void fillPage1(RecordAccess& r, int year)
{
    putText(r, "PU01", text(r, "SYS.DICO"));
    r.set(QStringLiteral("PU05"), Value(r.number(u"SYS.ICO")));
    putText(r, "PU02", QStringLiteral("řádné"));
    putTextWhenEmpty(r, "PU03A1", QStringLiteral("     )"));
    putDateWhenEmpty(r, "PU03E", QDate(year, 1, 1));
    putDateWhenEmpty(r, "PU03F", QDate(year, 12, 31));
}

void fillPage2(RecordAccess& r, dbf::TableSet* tables)
{
    putText(r, "PU06A", text(r, "SYS.MESTO"));
    putText(r, "PU06D", text(r, "SYS.ULICE"));
    putText(r, "PU06B", text(r, "SYS.PSC").trimmed().rightJustified(5, QLatin1Char(' ')));
    putText(r, "PU06C", text(r, "SYS.TELEFON"));
    putText(r, "PU06G", QStringLiteral("ČR"));
    for (const char* answer : {"PU08", "PU10", "PU11"})
        putTextWhenEmpty(r, answer, QStringLiteral("Ano"));
    putTextWhenEmpty(r, "PU12", QStringLiteral("Ne"));
    if (tables)
        tables->cursor(u"BUC").top();
    // An empty BUC leaves the account the user typed.
    if (!r.get(u"BUC.UCET").isNull())
        putText(r, "PU07", text(r, "BUC.UCET"));
}

void fillPage3(RecordAccess& r, dbf::TableSet& tables, int year)
{
    const Decimal line10 = profitFromTurnovers(tables, year);
    r.set(QStringLiteral("PULL10B"), Value(line10.rounded(0)));
}

void fillPage5(RecordAccess& r) { putText(r, "PULLA", r.text(u"PU01")); }

void fillPage15(RecordAccess& r)
{
    pull170(r);
    pull200(r);
}

void fillPage16(RecordAccess& r)
{
    r.set(QStringLiteral("PULL280"), Value(TaxRate));
    pull270(r);
    pull290(r);
}

void fillPage18(RecordAccess& r) { pulll2(r); }

void fillPage19(RecordAccess& r, QDate today) { r.set(QStringLiteral("DEN_1"), Value(today)); }

}  // namespace veld::core::danpu
