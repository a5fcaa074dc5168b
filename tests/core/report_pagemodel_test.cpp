#include "core/report/layoutfile.h"
#include "core/report/pagemodel.h"

#include "dbf/error.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

using dbf::Decimal;
using dbf::Value;

TEST(ReportFormat, ValuesPrintAsTheirFormatSays)
{
    const Format text;
    const Format number2{FormatKind::Number, 2, true, false};
    const Format number0{FormatKind::Number, 0, false, true};
    const Format date{FormatKind::Date};
    const Format check{FormatKind::Check};
    struct Case {
        Value value;
        Format format;
        bool fourDigitYears;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {Value("Žluťoučký   "), text, false, "Žluťoučký"},
        {Value(*Decimal::parse("-1234567.5")), number2, false, "-1 234 567,50"},
        {Value(*Decimal::parse("1234.5")), number0, false, "1235"},
        {Value(0), number0, false, ""},
        {Value(0), number2, false, "0,00"},
        {Value(*Decimal::parse("12.30")), text, false, "12,30"},
        {Value(QDate(2017, 3, 9)), date, true, "09.03.2017"},
        {Value(QDate(2017, 3, 9)), date, false, "09.03.17"},
        {Value(QDate(2017, 3, 9)), text, true, "09.03.2017"},
        {Value(QDate()), date, true, ""},
        {Value(true), check, false, "x"},
        {Value(false), check, false, ""},
        {Value(1), check, false, "x"},
        {Value(0), check, false, ""},
        {Value("  "), check, false, ""},
        {Value("A"), check, false, "x"},
        {Value(), text, false, ""},
        {Value("12"), number2, false, "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.format, c.fourDigitYears), QString::fromUtf8(c.printed)) << c.printed;
}

// Rows of a list of records, each a map of field values.
class ListRows : public RowSource {
public:
    explicit ListRows(std::vector<QHash<QString, Value>> rows) : m_rows(std::move(rows))
    {
        m_context.setFields([this](QStringView alias, QStringView name) -> std::optional<Value> {
            if (!alias.isEmpty() && alias.compare(u"_other", Qt::CaseInsensitive) == 0)
                return Value("jinde");
            if (!alias.isEmpty() && alias.compare(u"x_sildan", Qt::CaseInsensitive) != 0)
                return std::nullopt;
            static const QStringList known = {"dradek", "d15", "d6a"};
            if (!known.contains(name.toString().toLower()))
                return std::nullopt;
            if (m_at >= m_rows.size())
                return Value(QString());
            return m_rows[m_at].value(name.toString().toLower(), Value(QString()));
        });
        m_context.setVariable(QStringLiteral("XICO"), Value("wrong"));
    }
    bool first() override { return (m_at = 0) < m_rows.size(); }
    bool next() override { return ++m_at < m_rows.size(); }
    const dbf::EvalContext& context() const override { return m_context; }

private:
    std::vector<QHash<QString, Value>> m_rows;
    size_t m_at = 0;
    dbf::MapContext m_context;
};

const char* const rowsLayout =
    "[layout]\nformat = 1\ntable = X_SILDAN\n"
    "[detail]\ntop = 50\nheight = 10\nbottom = 80\n"  // three rows a page
    "[item]\nkind = text\nrect = 10 10 50 5\ntext = Příloha\n"
    "[item]\nkind = field\nrect = 70 10 50 5\nexpr = XICO\n"
    "[item]\nkind = field\nrect = 120 10 50 5\nexpr = d15\n"
    "[item]\nkind = field\nband = detail\nrect = 10 1 10 5\nexpr = dradek\nformat = number 0\nalign = right\n"
    "[item]\nkind = field\nband = detail\nrect = 30 1 30 5\nexpr = _other.x\n"
    "[item]\nkind = line\nband = detail\nrect = 10 9 100 0\n";

std::vector<QString> texts(const Page& page)
{
    std::vector<QString> out;
    for (const DrawOp& op : page.ops)
        if (op.kind == DrawOp::Text)
            out.push_back(op.text);
    return out;
}

TEST(ReportRun, RowsFillTheBandPageAfterPage)
{
    std::vector<QHash<QString, Value>> rows;
    for (int i = 1; i <= 7; ++i)
        rows.push_back({{"dradek", Value(i)}, {"d15", Value(QStringLiteral("1A%1").arg(i))}});
    ListRows source(rows);
    RunOptions options;
    options.variables.insert(QStringLiteral("xico"), Value("12345678"));
    const Document doc = runLayout(parseLayout(rowsLayout, QStringLiteral("R_ROWS")), source, options);
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(doc.title, QStringLiteral("R_ROWS"));
    using V = std::vector<QString>;
    EXPECT_EQ(texts(doc.pages[0]), (V{"Příloha", "12345678", "1A1", "1", "jinde", "2", "jinde", "3", "jinde"}));
    EXPECT_EQ(texts(doc.pages[2]), (V{"Příloha", "12345678", "1A7", "7", "jinde"}));
    // The second row of a page stands one row height below the first.
    const auto& ops = doc.pages[1].ops;
    ASSERT_EQ(ops.size(), 3u + 3u * 3u);
    EXPECT_EQ(ops[3].rect, (Rect{100, 510, 100, 50}));
    EXPECT_EQ(ops[6].rect, (Rect{100, 610, 100, 50}));
    EXPECT_EQ(ops[5].kind, DrawOp::Line);
    EXPECT_EQ(ops[5].rect, (Rect{100, 590, 1000, 0}));
    EXPECT_EQ(ops[3].align, Align::Right);
}

TEST(ReportRun, WithoutRowsOnePageWithEmptyFields)
{
    ListRows none({});
    const Document doc = runLayout(parseLayout(rowsLayout, QStringLiteral("R_ROWS")), none, {});
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(texts(doc.pages[0]), (std::vector<QString>{"Příloha", "wrong"}));
}

TEST(ReportRun, WithoutBandEachRowIsAPage)
{
    const char* text =
        "[layout]\nformat = 1\ntable = X_SILDAN\npage = A4 landscape\n"
        "[item]\nkind = field\nrect = 10 10 50 5\nexpr = DTOC(d6a) + \" \" + d15\n"
        "[item]\nkind = field\nrect = 10 20 50 5\nexpr = d6a\nformat = date\n";
    ListRows two({{{"d6a", Value(QDate(2017, 12, 31))}, {"d15", Value("A")}},
                  {{"d6a", Value(QDate(2018, 1, 2))}, {"d15", Value("B")}}});
    RunOptions four;
    four.fourDigitYears = true;
    const Document doc = runLayout(parseLayout(text, QStringLiteral("R_X")), two, four);
    EXPECT_EQ(doc.width, 2970);
    EXPECT_EQ(doc.height, 2100);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(texts(doc.pages[0]), (std::vector<QString>{"31.12.2017 A", "31.12.2017"}));
    EXPECT_EQ(texts(doc.pages[1]), (std::vector<QString>{"02.01.2018 B", "02.01.2018"}));
    const Document two_digit = runLayout(parseLayout(text, QStringLiteral("R_X")), two, {});
    EXPECT_EQ(texts(two_digit.pages[1]), (std::vector<QString>{"02.01.18 B", "02.01.18"}));
}

TEST(ReportRun, ProgramYearSwitchHoldsForItsScope)
{
    EXPECT_FALSE(fourDigitYears());
    {
        const FourDigitYears on(true);
        EXPECT_TRUE(fourDigitYears());
        EXPECT_TRUE(RunOptions().fourDigitYears);
        {
            const FourDigitYears off(false);
            EXPECT_FALSE(RunOptions().fourDigitYears);
        }
        EXPECT_TRUE(fourDigitYears());
    }
    EXPECT_FALSE(fourDigitYears());
    EXPECT_FALSE(RunOptions().fourDigitYears);
}

TEST(ReportRun, EvaluationErrorsNameTheItem)
{
    const char* text = "[layout]\nformat = 1\ntable = X_SILDAN\n[item]\nkind = field\nrect = 1 1 1 1\nexpr = d15 + 1\n";
    ListRows one({{{"d15", Value("A")}}});
    try {
        runLayout(parseLayout(text, QStringLiteral("R_ERR")), one, {});
        FAIL();
    } catch (const dbf::Error& e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::TypeMismatch);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Sestava R_ERR, řádek 4 (d15 + 1): "))) << e.message().toStdString();
    }
}

}  // namespace
}  // namespace veld::core::report
