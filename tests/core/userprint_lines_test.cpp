// The lines of the user print layouts: titles, a record's line and sums,
// column by column; the field list's order numbers.

#include "core/userprint/fieldchoices.h"
#include "core/userprint/printlines.h"

#include "dbf/error.h"
#include "dbf/expr.h"

#include <gtest/gtest.h>

namespace veld::core::userprint {
namespace {

using dbf::Decimal;

dbf::MapContext record(const QHash<QString, dbf::Value>& fields)
{
    dbf::MapContext c;
    c.setFields([fields](QStringView alias, QStringView name) -> std::optional<dbf::Value> {
        if (!alias.isEmpty() || !fields.contains(name.toString().toUpper()))
            return std::nullopt;
        return fields.value(name.toString().toUpper());
    });
    return c;
}

struct ColumnCase {
    const char* what;
    PrintColumn column;
    dbf::Value value;
    Decimal sum;
    const char* title;
    const char* detail;
    const char* sums;
};

TEST(UserPrintLines, EachColumnIsOneBlankAndTheLongerOfTitleAndField)
{
    const ColumnCase cases[] = {
        {"number, title longer: value under the title's end", {"CASTKA", 'N', 6, 2, "Celková částka", true},
         dbf::Value(Decimal::fromUnits(1250, 2)), Decimal::fromUnits(99950, 2),
         " Celková částka", "          12.50", "         999.50"},
        {"number, title shorter: title over the value's end", {"CASTKA", 'N', 10, 2, "Kč", false},
         dbf::Value(Decimal::fromUnits(-31415, 2)), Decimal(), "         Kč", "    -314.15", "           "},
        {"a sum wider than its field widens the column", {"POCET", 'N', 3, 0, "Po", true}, dbf::Value(7),
         Decimal(12345), "    Po", "     7", " 12345"},
        {"a sum wider than its field takes the title's room", {"POCET", 'N', 1, 0, "Počet", true}, dbf::Value(5),
         Decimal(105), " Počet", "     5", "   105"},
        {"a sum with decimals widens by its whole digits", {"CASTKA", 'N', 5, 2, "Kč", true},
         dbf::Value(Decimal::fromUnits(5000, 2)), Decimal::fromUnits(1000000, 2), "       Kč", "    50.00",
         " 10000.00"},
        {"text, title longer: value padded to the title", {"JMENO", 'C', 5, 0, "Příjmení", true},
         dbf::Value("Šťá"), Decimal(), " Příjmení", " Šťá     ", "         "},
        {"text, title shorter: title padded to the field", {"JMENO", 'C', 8, 0, "Jm", false},
         dbf::Value("Jiří    "), Decimal(), " Jm      ", " Jiří    ", "         "},
        {"date in the date format", {"DATUM", 'D', 8, 0, "Datum", false}, dbf::Value(QDate(2017, 3, 9)), Decimal(),
         " Datum   ", " 09.03.17", "         "},
        {"logical as A", {"PLATCE", 'L', 1, 0, "Plátce", true}, dbf::Value(true), Decimal(), " Plátce", " A     ",
         "       "},
        {"logical as N", {"PLATCE", 'L', 1, 0, "P", false}, dbf::Value(false), Decimal(), " P", " N", "  "},
        {"another type adds nothing", {"OBRAZ", 'G', 4, 0, "Obrázek", false}, dbf::Value(), Decimal(), "", "", ""},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.what);
        // As the print builds them: the columns fitted to their sums first.
        std::vector<PrintColumn> columns{c.column};
        widenForSums(columns, {{c.column.field, c.sum}});
        EXPECT_EQ(titleLine(columns), QString::fromUtf8(c.title));
        EXPECT_EQ(detailLine(columns, record({{c.column.field, c.value}})), QString::fromUtf8(c.detail));
        EXPECT_EQ(sumLine(columns, {{c.column.field, c.sum}}), QString::fromUtf8(c.sums));
    }
}

TEST(UserPrintLines, ColumnsFollowEachOtherInOneLine)
{
    const std::vector<PrintColumn> columns{{"JMENO", 'C', 4, 0, "Jméno", false}, {"CASTKA", 'N', 5, 0, "Kč", true}};
    EXPECT_EQ(titleLine(columns), QStringLiteral(" Jméno    Kč"));
    EXPECT_EQ(detailLine(columns, record({{"JMENO", dbf::Value("Eva ")}, {"CASTKA", dbf::Value(120)}})),
              QStringLiteral(" Eva     120"));
    EXPECT_EQ(sumLine(columns, {{"CASTKA", Decimal(1500)}}), QStringLiteral("        1500"));
}

TEST(UserPrintLines, AFieldTheTableLacksIsReported)
{
    const std::vector<PrintColumn> columns{{"CHYBI", 'C', 4, 0, "X", false}};
    EXPECT_THROW(detailLine(columns, record({})), dbf::Error);
}

TEST(UserPrintChoices, OrderNumbersAreNeverRenumbered)
{
    FieldChoices choices({dbf::FieldDef::character("A", 5), dbf::FieldDef::memo("POZN"),
                          dbf::FieldDef::numeric("B", 5), dbf::FieldDef::date("C")});
    ASSERT_EQ(choices.size(), 3) << "memo fields are not offered";
    int next = choices.nextOrder();
    for (int i : {0, 1, 2})
        choices.toggle(i, next);
    choices.toggle(0, next);
    EXPECT_FALSE(choices.rows()[0].chosen);
    EXPECT_TRUE(choices.rows()[0].title.isEmpty());
    choices.toggle(0, next);
    std::vector<QString> order;
    std::vector<int> numbers;
    for (const PrintColumn& c : choices.columns())
        order.push_back(c.field);
    for (const FieldChoice& c : choices.rows())
        numbers.push_back(c.order);
    EXPECT_EQ(order, (std::vector<QString>{"B", "C", "A"}));
    EXPECT_EQ(numbers, (std::vector<int>{4, 2, 3}));
    EXPECT_EQ(choices.rows()[0].title, "A") << "a chosen field takes its name as title";
    EXPECT_EQ(next, 5);
}

TEST(UserPrintChoices, AStoredLayoutSetsOnlyTheFieldsItNames)
{
    FieldChoices choices({dbf::FieldDef::character("A", 5), dbf::FieldDef::numeric("B", 5)});
    int next = 1;
    choices.toggle(1, next);
    choices.apply({{"a", true, 7, "Titulek", false}});
    EXPECT_TRUE(choices.rows()[0].chosen);
    EXPECT_EQ(choices.rows()[0].order, 7);
    EXPECT_TRUE(choices.rows()[1].chosen) << "a field the layout lacks keeps its mark";
    EXPECT_EQ(choices.nextOrder(), 8);
}

}  // namespace
}  // namespace veld::core::userprint
