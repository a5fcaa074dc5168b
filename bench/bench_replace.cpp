// REPLACE ... ALL through the command window's own interpreter, under an
// order and without one, at growing table sizes. The figure is the ratio of
// the two (counter under_order_vs_plain): a write under an order should cost
// about what it costs without one, whatever the table's size.

#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/shell/commandlang.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace veld;
using dbf::Decimal;
using dbf::FieldDef;

namespace {

QString makeTable(const QTemporaryDir& dir, int records)
{
    const QString path = dir.filePath(QStringLiteral("DOKL%1.DBF").arg(records));
    auto t = dbf::Table::create(path, {FieldDef::numeric(QStringLiteral("DOKLAD"), 7),
                                       FieldDef::character(QStringLiteral("TEXT"), 30),
                                       FieldDef::numeric(QStringLiteral("CASTKA"), 12, 2)});
    for (int i = 0; i < records; ++i)  // documents not in record order
        t->append({{0, Decimal((long long)(i * 7919) % 1000003)},
                   {1, QStringLiteral("Doklad %1").arg(i)},
                   {2, Decimal::fromUnits(i * 13, 2)}});
    return path;
}

double secondsOf(const QString& folder, const QString& use, const QString& replace)
{
    dbf::TableSet set;
    ui::shell::CommandInterpreter shell(set, folder);
    shell.run(use);
    const auto start = std::chrono::steady_clock::now();
    shell.run(replace);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReplaceAllUnderOrder(benchmark::State& state)
{
    const int records = int(state.range(0));
    QTemporaryDir dir;
    const QString path = makeTable(dir, records);
    const QString name = QStringLiteral("DOKL%1").arg(records);
    const QString replace = QStringLiteral("REPLACE TEXT WITH 'y' ALL");
    double ordered = 0, plain = 0;
    for (auto _ : state) {
        ordered = secondsOf(dir.path(), QStringLiteral("USE %1 ORDER DOKLAD").arg(name), replace);
        plain = secondsOf(dir.path(), QStringLiteral("USE %1").arg(name), replace);
        state.SetIterationTime(ordered);
    }
    state.counters["records"] = records;
    state.counters["ordered_ms"] = ordered * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["under_order_vs_plain"] = plain > 0 ? ordered / plain : 0;  // target <= 2, flat
}

}  // namespace

BENCHMARK(BM_ReplaceAllUnderOrder)->Arg(1000)->Arg(4000)->Arg(16000)->UseManualTime()->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
