#include "core/report/sildan.h"

#include "core/schema/layouts.h"
#include "dbf/tableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

using dbf::Value;

// A road-tax table of sheets; each sheet gives its year and its three plates.
struct Sheets {
    QTemporaryDir dir;
    dbf::TableSet set;

    explicit Sheets(const std::vector<std::tuple<int, const char*, const char*, const char*>>& sheets)
    {
        const QString path = dir.filePath(QStringLiteral("17SILDAN.DBF"));
        auto table = dbf::Table::create(path, schema::tableLayout(u"17SILDAN").fields);
        const auto at = [&](const QString& name) { return table->fieldIndex(name); };
        int n = 0;
        for (const auto& [year, a, b, c] : sheets) {
            ++n;
            std::vector<std::pair<int, Value>> values = {
                {at("rok"), Value(year)}, {at("d2"), Value(QStringLiteral("CZ%1").arg(n))}, {at("d3"), Value("25596641")}};
            const char* plates[] = {a, b, c};
            for (int slot = 0; slot < 3; ++slot) {
                const QChar s(u'a' + slot);
                values.emplace_back(at(QStringLiteral("d15") + s), Value(plates[slot]));
                values.emplace_back(at(QStringLiteral("d19") + s), Value(*dbf::Decimal::parse("2.5")));
                values.emplace_back(at(QStringLiteral("d21") + s + u'z'), Value(slot + 1));
                values.emplace_back(at(QStringLiteral("d28") + s + QStringLiteral("_31")), Value(n * 10 + slot));
            }
            table->append(values);
        }
        table.reset();
        set.use(path, QStringLiteral("_SILDAN"));
        set.setVariable(QStringLiteral("Z_DROK"), Value(2017));
        set.setFilter(u"_SILDAN", QStringLiteral("ROK = Z_DROK"));
    }

    // DRADEK and D15 of every row of the work table built by the rule.
    std::vector<std::pair<int, QString>> rows(PageRun rule, AttachmentData* data = nullptr)
    {
        const QString work = dir.filePath(rule == PageRun::Attachment1 ? "X1.DBF" : "X2.DBF");
        AttachmentData built = buildSildanWorkTable(set, rule, work);
        if (data)
            *data = built;
        auto table = dbf::Table::open(work);
        std::vector<std::pair<int, QString>> out;
        for (quint32 r = 1; r <= table->recordCount(); ++r)
            out.emplace_back(int(table->value(r, u"DRADEK").number().toInt64()), table->value(r, u"D15").text().trimmed());
        EXPECT_EQ(out.size(), built.rows.size());
        return out;
    }
};

using Rows = std::vector<std::pair<int, QString>>;

Rows empty(int from, int to)
{
    Rows rows;
    for (int n = from; n <= to; ++n)
        rows.emplace_back(n, QString());
    return rows;
}

Rows operator+(Rows a, const Rows& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SildanWorkTableBuild, OneSheetGivesOnlyFillers)
{
    Sheets s({{2017, "1A1", "1A2", "1A3"}, {2016, "9X1", "9X2", "9X3"}});
    AttachmentData data;
    EXPECT_EQ(s.rows(PageRun::Attachment1, &data), empty(1, 11));
    EXPECT_EQ(data.xdic, Value("CZ1                 "));
    EXPECT_EQ(data.xico, Value("25596641            "));
    EXPECT_EQ(s.rows(PageRun::Attachment2), empty(12, 24));
}

TEST(SildanWorkTableBuild, FurtherSheetsOfTheYearOnlyInRecordOrder)
{
    Sheets s({{2016, "0X1", "0X2", "0X3"},
              {2017, "1A1", "1A2", "1A3"},
              {2017, "", "2B", "2C"},
              {2016, "9X1", "9X2", "9X3"},
              {2017, "3A", "3B", "3C"},
              {2017, "4A", "4B", "4C"},
              {2017, "5A", "5B", "5C"}});
    const Rows page1 = {{1, "2B"}, {2, "2C"}, {3, "3A"}, {4, "3B"}, {5, "3C"}, {6, "4A"},
                        {7, "4B"}, {8, "4C"}, {9, "5A"}, {10, "5B"}, {11, "5C"}};
    EXPECT_EQ(s.rows(PageRun::Attachment1), page1);
    EXPECT_EQ(s.rows(PageRun::Attachment2), (Rows{{12, "5C"}} + empty(13, 24)));
}

TEST(SildanWorkTableBuild, VehicleColumnsComeFromTheirSlot)
{
    Sheets s({{2017, "1A1", "", ""}, {2017, "", "2B", ""}});
    const QString work = s.dir.filePath("X.DBF");
    buildSildanWorkTable(s.set, PageRun::Attachment1, work);
    auto table = dbf::Table::open(work);
    ASSERT_EQ(table->recordCount(), 11u);
    EXPECT_EQ(table->value(1, u"D15").text().trimmed(), QStringLiteral("2B"));
    EXPECT_EQ(table->value(1, u"D19").number(), *dbf::Decimal::parse("2.5"));
    EXPECT_EQ(table->value(1, u"D21z").number(), dbf::Decimal(2));
    EXPECT_EQ(table->value(1, u"D28_31").number(), dbf::Decimal(21));
    EXPECT_TRUE(table->value(2, u"D19").number().isZero());
}

TEST(SildanWorkTableBuild, NoSheetGivesNoRowAtAll)
{
    Sheets s({{2016, "9X1", "", ""}});
    EXPECT_EQ(s.rows(PageRun::Attachment1), Rows());
    EXPECT_EQ(s.rows(PageRun::Attachment2), Rows());
}

}  // namespace
}  // namespace veld::core::report
