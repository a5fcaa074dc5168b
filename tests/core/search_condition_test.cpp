/*
 * Checks how typed search lines become predicates over record numbers, and how a column is
 * totalled over a cursor. searchItem turns one line into a predicate and searchCondition joins the
 * lines of a request; Firms::matching runs either over a table of six records, so expected results
 * are lists of record numbers. An empty predicate says that there is no condition and has to be
 * tested for before a call. searchTotal takes a Cursor instead, and its effect on the record
 * pointer is checked along with its result.
 */
#include "core/search/searchcondition.h"

#include "dbf/cursor.h"
#include "dbf/table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::core;
using veld::dbf::Cursor;
using veld::dbf::Decimal;
using veld::dbf::FieldDef;
using veld::dbf::Table;
using veld::dbf::Value;

namespace {

// The rows are appended in order, so the first is record 1 and the last record 6. The folder is
// declared before the table because members are destroyed in reverse: the table closes before its
// folder is deleted.
struct Firms {
    QTemporaryDir dir;
    std::shared_ptr<Table> table;
    Firms()
    {
        auto t = Table::create(dir.filePath("firmy.dbf"),
                               {FieldDef::character("NAZEV", 20), FieldDef::numeric("CASTKA", 10, 2),
                                FieldDef::date("DATUM"), FieldDef::logical("ZAPL"), FieldDef::memo("POZN"),
                                FieldDef::numeric("ID", 5)});
        struct Row {
            const char* name;
            const char* amount;
            // A default QDate is stored as an empty date, as in record 4. The years 2053 and 1954
            // lie on either side of the point where a two-digit year changes century.
            QDate date;
            bool paid;
            const char* note;
            int id;
        } rows[] = {
            {"Novák", "10", QDate(2017, 12, 31), true, "Platba za okna", 1},
            {"NOVÁK", "15", QDate(2053, 12, 31), false, "", 1},
            {"Svoboda", "20", QDate(1954, 12, 31), true, "okna a dveře", 2},
            {"Dvořák", "1.5", QDate(), false, "", 2},
            {"", "0", QDate(2017, 1, 5), false, "", 3},
            {"Nov", "5", QDate(2017, 6, 1), false, "", 3},
        };
        for (const Row& r : rows)
            t->append({{0, Value(r.name)},
                       {1, Value(*Decimal::parse(r.amount))},
                       {2, Value(r.date)},
                       {3, Value(r.paid)},
                       {4, Value(r.note)},
                       {5, Value(r.id)}});
        table = std::move(t);
    }
    // The predicate must not be empty. Numbers come out in ascending order, so expected lists have
    // to be written that way too.
    std::vector<quint32> matching(const RecordPredicate& p) const
    {
        std::vector<quint32> out;
        for (quint32 r = 1; r <= table->recordCount(); ++r)
            if (p(r))
                out.push_back(r);
        return out;
    }
};

using Op = SearchOperator;

struct OneLine {
    const char* field;
    Op op;
    const char* value;
    bool caseSensitive;
    std::vector<quint32> found;
};

}  // namespace

TEST(SearchCondition, TwelveOperatorsOnOneLine)
{
    Firms f;
    // Equals on text matches the beginning, so "Nov" finds three names, while Exactly finds only
    // record 6. A comma depends on the operator: Equals reads "1,5" as one and a half, Between
    // reads it as the bounds 1 and 5. A lone bound serves as both ends, and a third part is
    // ignored. An empty date sorts before all others, so Less finds record 4. Two-digit years
    // split at 53 and 54, giving 2053 and 1954.
    const OneLine cases[] = {
        {"NAZEV", Op::Equals, "Nov", false, {1, 2, 6}},
        {"NAZEV", Op::Exactly, "Nov", false, {6}},
        {"NAZEV", Op::NotEquals, "Nov", false, {3, 4, 5}},
        {"NAZEV", Op::Contains, "nov", false, {1, 2, 6}},
        {"NAZEV", Op::Contains, "nov", true, {}},
        {"NAZEV", Op::Equals, "Nov", true, {1, 6}},
        {"NAZEV", Op::InSet, "Svob,Dvo", false, {3, 4}},
        {"NAZEV", Op::IsEmpty, "", false, {5}},
        {"NAZEV", Op::IsNull, "", false, {}},
        {"CASTKA", Op::Between, "10,20", false, {1, 2, 3}},
        {"CASTKA", Op::Between, "10", false, {1}},
        {"CASTKA", Op::Between, "1,5", false, {4, 6}},
        {"CASTKA", Op::Between, "1,5,100", false, {4, 6}},
        {"CASTKA", Op::Equals, "1,5", false, {4}},
        {"CASTKA", Op::InSet, "10,20", false, {1, 3}},
        {"CASTKA", Op::Greater, "10", false, {2, 3}},
        {"CASTKA", Op::Less, "1,5", false, {5}},
        {"CASTKA", Op::GreaterEqual, "15", false, {2, 3}},
        {"CASTKA", Op::LessEqual, "10", false, {1, 4, 5, 6}},
        {"CASTKA", Op::Contains, "1", false, {1, 2}},
        {"CASTKA", Op::Equals, "abc", false, {5}},  // text that is no number reads 0
        {"DATUM", Op::Equals, "31.12.17", false, {1}},
        {"DATUM", Op::Equals, "31.12.53", false, {2}},
        {"DATUM", Op::Equals, "{31.12.54}", false, {3}},
        {"DATUM", Op::IsEmpty, "", false, {4}},
        {"DATUM", Op::Contains, "12.17", false, {1}},
        {"DATUM", Op::Less, "1.1.17", false, {3, 4}},
        {"ZAPL", Op::Equals, "N", false, {2, 4, 5, 6}},
        {"ZAPL", Op::Equals, "ano", false, {1, 3}},
        {"ZAPL", Op::Equals, ".t.", false, {1, 3}},
        {"ZAPL", Op::NotEquals, ".T.", false, {2, 4, 5, 6}},
        {"ZAPL", Op::NotEquals, "n", false, {1, 3}},
        {"ZAPL", Op::NotEquals, "y", false, {2, 4, 5, 6}},
        {"ZAPL", Op::Contains, "f", false, {2, 4, 5, 6}},  // counts as "rovná se"
        {"POZN", Op::Contains, "OKNA", false, {1, 3}},
        {"POZN", Op::IsEmpty, "", false, {2, 4, 5, 6}},
    };
    for (const OneLine& c : cases) {
        const RecordPredicate p = searchItem(f.table, {c.field, c.op, c.value}, c.caseSensitive);
        // IsEmpty and IsNull must give a condition although their value is empty. Stopping here
        // also keeps matching() from calling an empty predicate.
        ASSERT_TRUE(p) << c.field << " " << int(c.op) << " " << c.value;
        EXPECT_EQ(f.matching(p), c.found) << c.field << " " << int(c.op) << " " << c.value;
    }
}

// These lines must give no predicate at all, which differs from one that matches nothing:
// searchCondition can leave such a line out of the join instead of letting it rule out records.
TEST(SearchCondition, LinesThatGiveNoCondition)
{
    Firms f;
    const SearchLine none[] = {
        {"NAZEV", Op::Equals, "   "},     // an empty value
        {"POZN", Op::Equals, "okna"},     // a memo has no value but for "obsahuje"
        {"POZN", Op::Between, "a,b"},
        {"NEEXISTUJE", Op::Equals, "x"},  // no such field
        {"", Op::IsEmpty, ""},
    };
    for (const SearchLine& line : none)
        EXPECT_FALSE(searchItem(f.table, line, false)) << line.field.toStdString();
    // A request whose lines are all blank gives no condition either.
    EXPECT_FALSE(searchCondition(f.table, {}));
}

TEST(SearchCondition, AndBindsTighterThanOr)
{
    Firms f;
    struct Case {
        SearchRequest request;
        std::vector<quint32> found;
    } cases[] = {
        // line 1 or (line 2 and line 3)
        {{{{{"NAZEV", Op::Equals, "Svob"}, {"CASTKA", Op::Greater, "10"}, {"ZAPL", Op::Equals, ".F."}}},
          SearchJoin::Or, SearchJoin::And},
         {2, 3}},
        // (line 1 and line 2) or line 3
        {{{{{"NAZEV", Op::Equals, "Nov"}, {"ZAPL", Op::Equals, "a"}, {"CASTKA", Op::Equals, "20"}}},
          SearchJoin::And, SearchJoin::Or},
         {1, 3}},
        // line 2 gives none: lines 1 and 3 by the first choice
        {{{{{"NAZEV", Op::Equals, "Svob"}, {"NAZEV", Op::Equals, ""}, {"NAZEV", Op::Equals, "Dvo"}}},
          SearchJoin::Or, SearchJoin::And},
         {3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.matching(searchCondition(f.table, c.request)), c.found);

    // The ID restriction holds for or-ed lines too.
    SearchRequest byId{{{{"NAZEV", Op::Equals, "Nov"}, {"NAZEV", Op::Equals, "Svob"}, {}}}, SearchJoin::Or};
    // Records 1 and 2 have ID 1. If the restriction were tied to the last line alone, record 6
    // would slip in through the "Nov" line, although its ID is 3.
    byId.forId = 1;
    EXPECT_EQ(f.matching(searchCondition(f.table, byId)), (std::vector<quint32>{1, 2}));
}

// Evaluated as an expression, NAZEV would equal itself in each record and the text with .T. would
// be true throughout. Taken as plain text, no name begins with any of these, so nothing may be
// found.
TEST(SearchCondition, TypedTextIsNeverAnExpression)
{
    Firms f;
    // Text that would be a name or a call in an expression is only a text.
    for (const char* typed : {"NAZEV", "\"x\" or .T.", "upper(nazev)", "'"})
        EXPECT_EQ(f.matching(searchItem(f.table, {"NAZEV", Op::Equals, typed}, false)), std::vector<quint32>{})
            << typed;
}

TEST(SearchCondition, SumOfANumberColumnCountOfAnyOther)
{
    Firms f;
    Cursor cursor(f.table);
    // Totalling walks the records, so the pointer is put on record 3 first to see that it is back
    // there afterwards.
    cursor.goTo(3);
    const SearchTotal sum = searchTotal(cursor, "CASTKA");
    EXPECT_TRUE(sum.isSum);
    // 10 + 15 + 20 + 1.5 + 0 + 5 = 51.5. The text shows it with four decimals and a decimal comma,
    // right-aligned to 17 characters.
    EXPECT_EQ(sum.sum, *Decimal::parse("51.5"));
    EXPECT_EQ(sum.text(), QStringLiteral("Suma ") + QStringLiteral("51,5000").rightJustified(17));
    EXPECT_EQ(cursor.recno(), 3u);

    const SearchTotal count = searchTotal(cursor, "NAZEV");
    EXPECT_FALSE(count.isSum);
    EXPECT_EQ(count.text(), QStringLiteral("Počet záznamů        6"));
    // Without a column name the records are counted.
    EXPECT_EQ(searchTotal(cursor, {}).count, 6);

    // Within the cursor's filter and the rows asked for.
    cursor.setFilter([](quint32 r) { return r != 2; });
    // The filter drops record 2 with its 15, so 51.5 becomes 36.5. The row predicate in the next
    // call narrows this further to records 5 and 6, with amounts 0 and 5.
    EXPECT_EQ(searchTotal(cursor, "CASTKA").sum, *Decimal::parse("36.5"));
    const SearchTotal rows = searchTotal(cursor, "CASTKA", [](quint32 r) { return r >= 5; });
    EXPECT_EQ(rows.sum, Decimal(5));
    EXPECT_EQ(rows.count, 2);

    // From past the end the pointer comes back on the first record.
    cursor.bottom();
    // One step past the last record sets eof, a position with no record to return to.
    cursor.skip(1);
    ASSERT_TRUE(cursor.eof());
    searchTotal(cursor, "CASTKA");
    EXPECT_EQ(cursor.recno(), 1u);
}

TEST(SearchCondition, ACurrencyColumnIsAddedUpToo)
{
    QTemporaryDir dir;
    // Type Y is a separate field type from N, stored in 8 bytes with 4 decimals, so it has to be
    // recognised as a number column on its own account.
    std::shared_ptr<Table> t = Table::create(dir.filePath("ceny.dbf"), {FieldDef::make("CENA", 'Y', 8, 4)});
    t->append({{0, Value(*Decimal::parse("12.5"))}});
    t->append({{0, Value(*Decimal::parse("7.25"))}});
    Cursor cursor(t);
    const SearchTotal total = searchTotal(cursor, "CENA");
    EXPECT_TRUE(total.isSum);
    EXPECT_EQ(total.sum, *Decimal::parse("19.75"));
}

// A predicate may outlive its table. It must not keep the file open, and once the table is gone it
// answers false instead of failing.
TEST(SearchCondition, AConditionKeepsNoTableOpen)
{
    Firms f;
    const RecordPredicate line = searchItem(f.table, {"NAZEV", Op::Equals, "Nov"}, false);
    const RecordPredicate joined = searchCondition(f.table, {{{{"NAZEV", Op::Equals, "Nov"}, {}, {}}}});
    // Both match record 1 while the table is open, so the later false can come only from the
    // closing.
    ASSERT_TRUE(line(1) && joined(1));
    // A weak reference, so that the test does not itself keep the table alive. After the reset,
    // expired() shows that neither predicate holds a share of it.
    std::weak_ptr<Table> held = f.table;
    f.table.reset();
    EXPECT_TRUE(held.expired());
    EXPECT_FALSE(line(1));
    EXPECT_FALSE(joined(1));
}
