#include "fills.h"

#include "lines.h"
#include "turnovers.h"
#include "core/firmfill.h"
#include "core/schema/layouts.h"

#include "dbf/tableset.h"

namespace veld::core::danpu {

using dbf::Decimal;
using dbf::Value;

namespace {

// The corporate income tax rate of 2017.
constexpr int TaxRate = 19;

// A text cut to the width of its field of 17DANPU, or of 17DANPUK for a
// field of the second alias.
QString fitText(const QString& field, const QString& text)
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const bool second = dot >= 0 && field.left(dot).compare(QLatin1String(SecondAlias), Qt::CaseInsensitive) == 0;
    return schema::tableLayout(second ? u"17DANPUK" : u"17DANPU").fitText(dot >= 0 ? field.mid(dot + 1) : field, text);
}

void putText(RecordAccess& r, const char* field, const QString& value)
{
    r.set(QString::fromLatin1(field), Value(fitText(QString::fromLatin1(field), value)));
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

taxform::Messages fillPage1(RecordAccess& r, int year)
{
    FirmFill firm(r, QStringLiteral("17DANPU"), QStringLiteral("danpu"));
    firm.put(u"PU01", r.text(u"SYS.DICO"));
    r.set(QStringLiteral("PU05"), Value(r.number(u"SYS.ICO")));
    presetReturnType(r, u"PU02");
    putTextWhenEmpty(r, "PU03A1", QStringLiteral("     )"));
    putDateWhenEmpty(r, "PU03E", QDate(year, 1, 1));
    putDateWhenEmpty(r, "PU03F", QDate(year, 12, 31));
    return firm.messages();
}

taxform::Messages fillPage2(RecordAccess& r, dbf::TableSet* tables)
{
    FirmFill firm(r, QStringLiteral("17DANPU"), QStringLiteral("danpu"));
    firm.put(u"PU06A", r.text(u"SYS.MESTO"));
    firm.put(u"PU06D", r.text(u"SYS.ULICE"));
    // The postcode is a number; five characters, as the printed form has them.
    const Value psc = r.get(u"SYS.PSC");
    firm.put(u"PU06B", psc.type() == dbf::ValueType::Number
                           ? QString::fromStdString(psc.number().toString(0)).rightJustified(5, QLatin1Char(' '))
                           : r.text(u"SYS.PSC").trimmed());
    firm.putNumber(u"PU06C", r.text(u"SYS.TELEFON"));
    putText(r, "PU06G", QStringLiteral("ČR"));
    for (const char* answer : {"PU08", "PU10", "PU11"})
        putTextWhenEmpty(r, answer, QStringLiteral("Ano"));
    putTextWhenEmpty(r, "PU12", QStringLiteral("Ne"));
    if (tables)
        tables->cursor(u"BUC").top();
    // An empty BUC leaves the account the user typed.
    if (!r.get(u"BUC.UCET").isNull())
        firm.put(u"PU07", r.text(u"BUC.UCET"));
    return firm.messages();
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
    // A rate the user typed is his choice: only a line without one gets 19.
    if (r.number(u"PULL280").isZero())
        r.set(QStringLiteral("PULL280"), Value(TaxRate));
    pull270(r);
    pull290(r);
}

void fillPage18(RecordAccess& r) { pulll2(r); }

void fillPage19(RecordAccess& r, QDate today) { r.set(QStringLiteral("DEN_1"), Value(today)); }

}  // namespace veld::core::danpu
