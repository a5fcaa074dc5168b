#pragma once
// The companion payroll application's tables as the employer's settlements
// read them, and the month suffixes of the settlements' field names. The
// tables lie in the data folder, opened shared and only read; deleted
// records are hidden.
//   MZDY    payroll items: ROK, MES, KOD, CASTKA, OSCIS (tax withheld negative)
//   PRACT   employees: DATNAST, DATVYST, VYPLATA
//   ROKDAN  the employees' annual tax settlements: ROK, OSCIS, DANZVYH,
//           PREPLPOSLEV, DOPLDANB, DOPLATEK

#include "dbf/decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::payroll {

inline constexpr char ItemsAlias[] = "MZDY";
inline constexpr char EmployeesAlias[] = "PRACT";
inline constexpr char SettlementsAlias[] = "ROKDAN";

// January to December in Czech alphabetical order, "ch" after "h": a, b, c,
// d, e, f, g, h, ch, i, j, k; month 13 is "s", the yearly total.
QString monthSuffix(int month);
// The field of a month: stem, month suffix, tail ("VZ27", 9, "a" -> "VZ27cha").
QString monthField(const char* stem, int month, const char* tail = "");

struct Item {
    int year = 0;
    int month = 0;
    int code = 0;
    dbf::Decimal amount;
    long long employee = 0;  // OSCIS
};

struct Employee {
    QDate entered;  // DATNAST; empty: before any year
    QDate left;     // DATVYST; empty while employed
};

struct Settlement {
    bool bonusSettled = false;     // DANZVYH
    dbf::Decimal overpayment;      // PREPLPOSLEV
    dbf::Decimal bonusSupplement;  // DOPLDANB
    dbf::Decimal refund;           // DOPLATEK
};

// The employee's settlement of the year; nothing when there is none.
using SettlementLookup = std::function<std::optional<Settlement>(int year, long long employee)>;

// The visible records of the open table of the alias, in record order; the
// table's own pointer is left where it was. Error(NoSuchAlias) when the form
// has not opened it.
std::vector<Item> items(dbf::TableSet& set, const char* alias = ItemsAlias);
std::vector<Employee> employees(dbf::TableSet& set, const char* alias = EmployeesAlias);
// The first record of each employee and year, read once.
SettlementLookup settlements(dbf::TableSet& set, const char* alias = SettlementsAlias);

}  // namespace veld::core::payroll
