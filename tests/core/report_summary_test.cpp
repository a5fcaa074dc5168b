// The summary band below the last row, and procedures a run gives its
// expressions (the user print layouts' P_TRADEK).

#include "core/report/layoutfile.h"
#include "core/report/pagemodel.h"

#include "dbf/error.h"

#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

class Numbers : public RowSource {
public:
    explicit Numbers(int count) : m_count(count)
    {
        m_context.setFields([this](QStringView, QStringView name) -> std::optional<dbf::Value> {
            if (name.compare(u"n", Qt::CaseInsensitive) != 0)
                return std::nullopt;
            return dbf::Value(m_at <= m_count ? m_at : 0);
        });
    }
    bool first() override { return (m_at = 1) <= m_count; }
    bool next() override { return ++m_at <= m_count; }
    const dbf::EvalContext& context() const override { return m_context; }

private:
    int m_count;
    int m_at = 1;
    dbf::MapContext m_context;
};

const char* const Listing = R"([layout]
format = 1
table = *
[detail]
top = 20
height = 10
bottom = 60

[item]
kind = field
band = detail
rect = 10 0 100 5
expr = P_TRADEK()

[item]
kind = field
band = summary
rect = 10 2 100 5
expr = SUMA
)";

struct Drawn {
    size_t page;
    int y;
    QString text;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::vector<Drawn> run(int rows)
{
    const Layout layout = parseLayout(Listing, "LISTING");
    Numbers source(rows);
    RunOptions options;
    options.variables.insert("SUMA", dbf::Value("celkem"));
    options.procedures.insert("P_TRADEK", [](const dbf::EvalContext& c) {
        return dbf::Value(QStringLiteral("řádek %1").arg(c.field({}, u"N")->number().toInt64()));
    });
    const Document doc = runLayout(layout, source, options);
    std::vector<Drawn> out;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const DrawOp& op : doc.pages[p].ops)
            out.push_back({p, op.rect.y, op.text});
    return out;
}

TEST(ReportSummary, FollowsTheLastRowOnceAndTakesANewPageWhenFull)
{
    EXPECT_EQ(run(2), (std::vector<Drawn>{{0, 200, "řádek 1"}, {0, 300, "řádek 2"}, {0, 420, "celkem"}}));
    // Four rows fill the band to its bottom: the summary goes to a page of its own.
    const auto full = run(4);
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full.back(), (Drawn{1, 220, "celkem"}));
    EXPECT_EQ(run(0), (std::vector<Drawn>{{0, 220, "celkem"}}));
}

TEST(ReportSummary, ASummaryNeedsADetailBandAndSurvivesWriting)
{
    const Layout layout = parseLayout(Listing, "LISTING");
    EXPECT_EQ(layout.items[1].band, Band::Summary);
    EXPECT_EQ(writeLayout(layout), QByteArray(Listing));
    EXPECT_THROW(parseLayout("[layout]\nformat = 1\n[item]\nkind = line\nband = summary\nrect = 0 0 1 1\n", "X"),
                 dbf::Error);
}

TEST(ReportSummary, PTradekWithoutAPrintLineIsUnknown)
{
    const dbf::Expr e = dbf::Expr::parse("P_TRADEK()");
    dbf::MapContext none;
    EXPECT_THROW(e.evaluate(none), dbf::Error);
}

}  // namespace
}  // namespace veld::core::report
