// Which records the filing file writes, and in what order, for each condition
// of the record table.

#include "dpfdp5_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veld;
using dbf::Decimal;
using dbf::Value;
using fixture::ReturnRecords;

namespace {

const QStringList Always{"VetaD", "VetaP", "VetaO", "VetaS", "VetaB", "VetaT", "VetaV"};

// Always with the extra records inserted where the record table puts them.
QStringList withRecords(const QStringList& extra)
{
    static const QStringList order{"VetaD", "VetaP", "VetaO", "VetaS", "VetaA", "VetaB", "VetaT", "Vetac",
                                   "VetaU", "VetaC", "VetaE", "VetaF", "VetaG", "VetaH", "VetaI", "VetaV",
                                   "VetaJ", "VetaN"};
    QStringList all = Always + extra;
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return order.indexOf(a.left(5)) < order.indexOf(b.left(5));
    });
    return all;
}

struct Case {
    const char* name;
    std::function<void(ReturnRecords&)> fill;
    QStringList extra;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Conditions : public ::testing::TestWithParam<Case> {};

TEST_P(Conditions, WritesTheseRecords)
{
    ReturnRecords r;
    GetParam().fill(r);
    EXPECT_EQ(core::dpfdp5::recordsWritten(r.sources()), withRecords(GetParam().extra));
}

const Case Cases[] = {
    {"only_the_return_type", [](ReturnRecords&) {}, {}},
    {"child_1_and_3_named", [](ReturnRecords& r) { r.dan.set(u"T_1_11", "Jan"); r.dan.set(u"T_1_13", "Eva"); },
     {"VetaA1", "VetaA3"}},
    {"child_with_surname_only", [](ReturnRecords& r) { r.dan.set(u"T_1_12a", "Nováková"); }, {}},
    {"child_name_of_blanks", [](ReturnRecords& r) { r.dan.set(u"T_1_14", "    "); }, {}},
    {"all_four_children", [](ReturnRecords& r) {
         for (auto f : {u"T_1_11", u"T_1_12", u"T_1_13", u"T_1_14"}) r.dan.set(f, "X");
     }, {"VetaA1", "VetaA2", "VetaA3", "VetaA4"}},
    {"activity_rows_2_and_4", [](ReturnRecords& r) { r.pril1.set(u"B2", "Truhlářství"); r.pril1.set(u"B4", "Opravy"); },
     {"Vetac2", "Vetac4"}},
    {"main_activity_alone_writes_no_row", [](ReturnRecords& r) { r.pril1.set(u"B1", "Hlavní"); }, {}},
    {"tax_records", [](ReturnRecords& r) { r.pril1.set(u"JU", true); }, {"VetaU"}},
    {"accounts", [](ReturnRecords& r) { r.pril1.set(u"PU", true); }, {}},
    {"tax_records_and_accounts", [](ReturnRecords& r) { r.pril1.set(u"JU", true); r.pril1.set(u"PU", true); }, {}},
    {"increase_rows_1_and_4", [](ReturnRecords& r) { r.pril1.set(u"EZ11", "a"); r.pril1.set(u"EZ41", "b"); },
     {"VetaC1", "VetaC4"}},
    {"increase_amount_without_text", [](ReturnRecords& r) { r.pril1.set(u"EZ22", 500); }, {}},
    {"decrease_row_2", [](ReturnRecords& r) { r.pril1.set(u"ES21", "c"); }, {"VetaE2"}},
    {"partner_3_by_surname", [](ReturnRecords& r) { r.pril1.set(u"F32", "Dvořák"); }, {"VetaF3"}},
    {"partner_with_first_name_only", [](ReturnRecords& r) { r.pril1.set(u"F11", "Petr"); }, {}},
    {"cooperating_person_2", [](ReturnRecords& r) { r.pril1.set(u"G22", "Malá"); }, {"VetaG2"}},
    {"distributor", [](ReturnRecords& r) { r.pril1.set(u"H12", "Veselý"); }, {"VetaH"}},
    {"distributor_first_name_only", [](ReturnRecords& r) { r.pril1.set(u"H11", "Karel"); }, {}},
    {"partnership", [](ReturnRecords& r) { r.pril1.set(u"I1", "12345678"); }, {"VetaI"}},
    {"section_10_rows_1_and_3", [](ReturnRecords& r) { r.pril2.set(u"D_3_11", "a"); r.pril2.set(u"D_3_13", "b"); },
     {"VetaJ1", "VetaJ3"}},
    {"section_10_amounts_without_kind", [](ReturnRecords& r) { r.pril2.set(u"D_3_21", 1000); }, {}},
    {"refund_to_account", [](ReturnRecords& r) { r.dan.set(u"CASTKA", 100); r.dan.set(u"BANKA_3", "123/0100"); },
     {"VetaN"}},
    {"refund_without_account", [](ReturnRecords& r) { r.dan.set(u"CASTKA", 100); }, {}},
    {"account_without_refund", [](ReturnRecords& r) { r.dan.set(u"BANKA_3", "123/0100"); }, {}},
    {"negative_refund", [](ReturnRecords& r) { r.dan.set(u"CASTKA", -5); r.dan.set(u"BANKA_3", "123/0100"); }, {}},
    {"every_record", [](ReturnRecords& r) {
         r.dan.set(u"T_1_12", "Jan");
         r.pril1.set(u"B3", "x");
         r.pril1.set(u"JU", true);
         r.pril1.set(u"EZ31", "x");
         r.pril1.set(u"ES11", "x");
         r.pril1.set(u"F12", "x");
         r.pril1.set(u"G12", "x");
         r.pril1.set(u"H12", "x");
         r.pril1.set(u"I1", "x");
         r.pril2.set(u"D_3_14", "x");
         r.dan.set(u"CASTKA", 1);
         r.dan.set(u"BANKA_3", "1");
     }, {"VetaA2", "Vetac3", "VetaU", "VetaC3", "VetaE1", "VetaF1", "VetaG1", "VetaH", "VetaI", "VetaJ4", "VetaN"}},
};

INSTANTIATE_TEST_SUITE_P(Dpfdp5, Conditions, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
