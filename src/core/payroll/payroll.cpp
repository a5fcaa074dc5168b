#include "core/payroll/payroll.h"

#include "dbf/cursor.h"
#include "dbf/tableset.h"

#include <QHash>
#include <array>
#include <memory>

namespace veld::core::payroll {

using dbf::Value;

namespace {

// A cursor of its own over the alias's table, so that the form's pointer stays.
dbf::Cursor reader(dbf::TableSet& set, const char* alias)
{
    dbf::Cursor c(set.cursor(QString::fromLatin1(alias)).sharedTable());
    c.top();
    return c;
}

dbf::Decimal numberOf(const dbf::Cursor& c, QStringView field)
{
    const Value v = c.value(field);
    return v.type() == dbf::ValueType::Number ? v.number() : dbf::Decimal();
}

// Whole numbers as the tables keep them; a fraction goes.
long long wholeOf(const dbf::Cursor& c, QStringView field) { return numberOf(c, field).truncated(0).toInt64(); }

QDate dateOf(const dbf::Cursor& c, QStringView field)
{
    const Value v = c.value(field);
    return v.type() == dbf::ValueType::Date ? v.date() : QDate();
}

}  // namespace

QString monthSuffix(int month)
{
    static const std::array<const char*, 13> suffixes{"a", "b", "c", "d", "e", "f", "g",
                                                      "h", "ch", "i", "j", "k", "s"};
    return month >= 1 && month <= 13 ? QString::fromLatin1(suffixes[size_t(month - 1)]) : QString();
}

QString monthField(const char* stem, int month, const char* tail)
{
    return QString::fromLatin1(stem) + monthSuffix(month) + QString::fromLatin1(tail);
}

std::vector<Item> items(dbf::TableSet& set, const char* alias)
{
    std::vector<Item> out;
    for (dbf::Cursor c = reader(set, alias); !c.eof(); c.skip()) {
        Item i;
        i.year = int(wholeOf(c, u"ROK"));
        i.month = int(wholeOf(c, u"MES"));
        i.code = int(wholeOf(c, u"KOD"));
        i.amount = numberOf(c, u"CASTKA");
        i.employee = wholeOf(c, u"OSCIS");
        out.push_back(i);
    }
    return out;
}

std::vector<Employee> employees(dbf::TableSet& set, const char* alias)
{
    std::vector<Employee> out;
    for (dbf::Cursor c = reader(set, alias); !c.eof(); c.skip())
        out.push_back({dateOf(c, u"DATNAST"), dateOf(c, u"DATVYST")});
    return out;
}

SettlementLookup settlements(dbf::TableSet& set, const char* alias)
{
    auto found = std::make_shared<QHash<QPair<int, long long>, Settlement>>();
    for (dbf::Cursor c = reader(set, alias); !c.eof(); c.skip()) {
        const QPair<int, long long> key(int(wholeOf(c, u"ROK")), wholeOf(c, u"OSCIS"));
        if (found->contains(key))
            continue;
        const Value settled = c.value(u"DANZVYH");
        found->insert(key, {settled.type() == dbf::ValueType::Logical && settled.logical(),
                            numberOf(c, u"PREPLPOSLEV"), numberOf(c, u"DOPLDANB"), numberOf(c, u"DOPLATEK")});
    }
    return [found](int year, long long employee) -> std::optional<Settlement> {
        const auto it = found->constFind(qMakePair(year, employee));
        if (it == found->constEnd())
            return std::nullopt;
        return *it;
    };
}

}  // namespace veld::core::payroll
