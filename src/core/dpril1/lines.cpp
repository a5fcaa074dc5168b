#include "core/dpril1/lines.h"

#include "core/journal/journaltotals.h"

#include <initializer_list>

namespace veld::core::dpril1 {

using dbf::Decimal;

namespace {

Decimal sum(const RecordAccess& r, std::initializer_list<std::pair<int, const char16_t*>> terms)
{
    Decimal s;
    for (const auto& [sign, field] : terms)
        s += sign > 0 ? r.number(field) : -r.number(field);
    return s;
}

}  // namespace

bool tabulka3(dbf::TableSet& journal, int year, RecordAccess& pril1, bool startedByRovak)
{
    if (startedByRovak)
        return false;
    const auto totals = journalTotals(journal, year);
    if (!totals)
        return false;
    pril1.set(u"D101", totals->income.rounded(0));
    pril1.set(u"D102", totals->expenses.rounded(0));
    return true;
}

void d104(RecordAccess& r)
{
    r.set(u"D104", sum(r, {{1, u"D101"}, {-1, u"D102"}, {-1, u"D103"}}));
}

void d113(RecordAccess& r)
{
    const Decimal d113 = sum(r, {{1, u"D104"}, {1, u"D105"}, {-1, u"D106"}, {-1, u"D107"}, {1, u"D108"},
                                 {1, u"D109"}, {-1, u"D110"}, {-1, u"D111"}, {1, u"D112"}});
    r.set(u"D113", d113);
    r.set(u"D114", d113);
}

void b_prijem(RecordAccess& r)
{
    r.set(u"B5_2", sum(r, {{1, u"B2_2"}, {1, u"B3_2"}, {1, u"B4_2"}}));
}

void b_vydej(RecordAccess& r)
{
    r.set(u"B5_3", sum(r, {{1, u"B2_3"}, {1, u"B3_3"}, {1, u"B4_3"}}));
}

}  // namespace veld::core::dpril1
