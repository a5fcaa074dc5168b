// Orders and seeks: opening a 2,000-record table beside a 40,000-record
// journal, building an order on a text key, 10,000 seeks, and the journal
// totals joined by key through JKODY and JVYKAZ. Each figure comes with a
// plain scan of the same records (counters *_vs_scan) for the ratio.
// Attachment no. 1's balances page over documents and payments of 100,000
// rows each (both computations, the tables opened once).
// At scale: a text order over 1,000,000 records (build time, bytes a key
// beyond the key's own), and a write followed by a seek at 10,000 and
// 1,000,000 records.

#include "core/dpril1/balances.h"

#include "dbf/error.h"
#include "dbf/tableset.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>

using namespace veld::dbf;

namespace {

constexpr int AccountCount = 2000;
constexpr int JournalCount = 40000;
constexpr int SeekCount = 10000;

QString accountText(int i)
{
    // prefix-number/bank code, spread so that keys do not come in record order
    const int n = (i * 7919) % 1000003;
    return QStringLiteral("%1-%2/0800").arg(i % 97).arg(n, 10, 10, QLatin1Char('0'));
}

// The tables, generated once in a folder that lives as long as the program.
struct Data {
    QTemporaryDir dir;
    QString buc, denik, jkody, jvykaz;

    Data()
    {
        buc = dir.filePath(QStringLiteral("BUC.DBF"));
        denik = dir.filePath(QStringLiteral("DENIK.DBF"));
        jkody = dir.filePath(QStringLiteral("JKODY.DBF"));
        jvykaz = dir.filePath(QStringLiteral("JVYKAZ.DBF"));
        {
            auto t = Table::create(buc, {FieldDef::character(QStringLiteral("UCET"), 23),
                                         FieldDef::numeric(QStringLiteral("PORADI"), 3),
                                         FieldDef::character(QStringLiteral("BANKA"), 30)});
            for (int i = 0; i < AccountCount; ++i)
                t->append({{0, accountText(i)}, {1, i % 1000}, {2, QStringLiteral("Banka %1").arg(i % 40)}});
        }
        {
            auto t = Table::create(jvykaz, {FieldDef::numeric(QStringLiteral("VYKAZ"), 3),
                                            FieldDef::character(QStringLiteral("NAZEV"), 30)});
            for (int v : {1, 2, 3, 4, 5, 91, 92, 93, 94, 95, 96})
                t->append({{0, v}, {1, QStringLiteral("Výkaz %1").arg(v)}});
        }
        {
            // Codes 1..99; every ninth code's category is missing from JVYKAZ.
            auto t = Table::create(jkody, {FieldDef::numeric(QStringLiteral("KOD"), 3),
                                           FieldDef::numeric(QStringLiteral("VYKAZ"), 3)});
            for (int k = 99; k >= 1; --k)
                t->append({{0, k}, {1, k % 9 == 0 ? 50 : (k % 2 ? 1 + k % 4 : 91 + k % 6)}});
        }
        {
            auto t = Table::create(denik, {FieldDef::date(QStringLiteral("DATUM")),
                                           FieldDef::numeric(QStringLiteral("KOD"), 3),
                                           FieldDef::character(QStringLiteral("TYP"), 3),
                                           FieldDef::numeric(QStringLiteral("ZAPP"), 12, 2),
                                           FieldDef::numeric(QStringLiteral("ODPV"), 12, 2)});
            for (int i = 0; i < JournalCount; ++i) {
                const long cents = (long(i) * 7919) % 10000000;
                t->append({{0, QDate(2015 + i % 4, 1 + i % 12, 1 + i % 28)},
                           {1, 1 + (i * 37) % 120},  // codes above 99 are missing from JKODY
                           {2, i % 10 == 0 ? QStringLiteral("PP ") : QStringLiteral("FA ")},
                           {3, Decimal::fromUnits(cents, 2)},
                           {4, Decimal::fromUnits((cents * 3) % 5000000, 2)}});
            }
        }
    }
};

Data& data()
{
    static Data d;
    return d;
}

// Wall time of one run of f, the mean of five.
double averageSeconds(const std::function<void()>& f)
{
    constexpr int Runs = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Runs; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Runs;
}

// The figure, the plain scan of the same records and their ratio, in the bench output.
void report(benchmark::State& state, double seconds, double scanSeconds)
{
    state.counters["ms"] = seconds * 1e3;
    state.counters["scan_ms"] = scanSeconds * 1e3;
    state.counters["vs_scan"] = scanSeconds > 0 ? seconds / scanSeconds : 0;
}

// A plain scan of a table: every record's raw bytes once.
long plainScan(Table& t)
{
    long check = 0;
    for (quint32 r = 1; r <= t.recordCount(); ++r)
        check += t.recordData(r)[1];
    return check;
}

void BM_OpenTables(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        TableSet set;
        set.use(d.buc);
        set.use(d.denik);
        benchmark::DoNotOptimize(set.cursor().recno());
    }
    const double open = averageSeconds([&] {
        TableSet set;
        set.use(d.buc);
        set.use(d.denik);
    });
    TableSet set;
    Table& buc = set.use(d.buc).table();
    Table& denik = set.use(d.denik).table();
    const double scan = averageSeconds([&] { benchmark::DoNotOptimize(plainScan(buc) + plainScan(denik)); });
    report(state, open, scan);
    state.counters["records"] = AccountCount + JournalCount;
}

void BM_BuildTextOrder(benchmark::State& state)
{
    Data& d = data();
    TableSet set;
    Cursor& c = set.use(d.buc);
    for (auto _ : state) {
        set.setOrder({}, u"UCET");
        c.top();  // builds it
        benchmark::DoNotOptimize(c.recno());
    }
    const double build = averageSeconds([&] {
        set.setOrder({}, u"UCET");
        c.top();
    });
    report(state, build, averageSeconds([&] { benchmark::DoNotOptimize(plainScan(c.table())); }));
    state.counters["records"] = AccountCount;
}

void BM_Seeks(benchmark::State& state)
{
    Data& d = data();
    TableSet set;
    Cursor& c = set.use(d.buc);
    set.setOrder({}, u"UCET");
    c.top();
    std::vector<Value> keys;
    for (int i = 0; i < SeekCount; ++i)  // two in three exist; the rest fail
        keys.emplace_back(i % 3 ? accountText((i * 13) % AccountCount) : QStringLiteral("99-%1").arg(i));
    long found = 0;
    const auto seekAll = [&] {
        found = 0;
        for (const Value& k : keys)
            found += set.seek(k);
    };
    for (auto _ : state)
        seekAll();
    if (found != SeekCount - (SeekCount + 2) / 3)
        state.SkipWithError("wrong number of keys found");
    // Against the same lookups without an order: one scan of the records per key.
    report(state, averageSeconds(seekAll),
           averageSeconds([&] { benchmark::DoNotOptimize(plainScan(c.table())); }) * SeekCount);
    state.counters["seeks"] = SeekCount;
    state.counters["found"] = double(found);
}

struct Totals {
    Decimal zapp;
    long entries = 0;
};

// Entries of 2017, transfers ("PP ") aside, whose code's category is in JVYKAZ with 1 <= VYKAZ <= 4.
Totals joinedTotals(TableSet& set)
{
    Totals t;
    Table& denik = set.cursor(u"DENIK").table();
    const int datum = denik.fieldIndex(u"DATUM"), kod = denik.fieldIndex(u"KOD"), typ = denik.fieldIndex(u"TYP"),
              zapp = denik.fieldIndex(u"ZAPP");
    const int dateOffset = denik.field(datum).offset, typOffset = denik.field(typ).offset;
    Cursor& codes = set.cursor(u"JKODY");
    for (quint32 r = 1; r <= denik.recordCount(); ++r) {
        const char* rec = denik.recordData(r);
        if (rec[0] == '*' || std::memcmp(rec + dateOffset, "2017", 4) != 0 || std::memcmp(rec + typOffset, "PP ", 3) == 0)
            continue;
        const Decimal code = denik.numberFrom(rec, kod).value_or(Decimal());
        const Value vykaz = set.seek(code, u"JKODY") ? codes.value(1) : Value(Decimal());
        if (!set.seek(vykaz, u"JVYKAZ"))
            continue;
        const Decimal v = vykaz.number();
        if (v < Decimal(1) || v > Decimal(4))
            continue;
        t.zapp += denik.numberFrom(denik.recordData(r), zapp).value_or(Decimal());
        ++t.entries;
    }
    return t;
}

// The same entries' ZAPP summed without the join.
Totals plainTotals(Table& denik)
{
    Totals t;
    const int zapp = denik.fieldIndex(u"ZAPP");
    const int dateOffset = denik.field(denik.fieldIndex(u"DATUM")).offset;
    const int typOffset = denik.field(denik.fieldIndex(u"TYP")).offset;
    for (quint32 r = 1; r <= denik.recordCount(); ++r) {
        const char* rec = denik.recordData(r);
        if (rec[0] == '*' || std::memcmp(rec + dateOffset, "2017", 4) != 0 || std::memcmp(rec + typOffset, "PP ", 3) == 0)
            continue;
        t.zapp += denik.numberFrom(rec, zapp).value_or(Decimal());
        ++t.entries;
    }
    return t;
}

void BM_JournalTotalsJoined(benchmark::State& state)
{
    Data& d = data();
    TableSet set;
    set.use(d.jvykaz);
    set.setOrder({}, u"VYKAZ");
    set.use(d.jkody);
    set.setOrder({}, u"KOD");
    set.use(d.denik);
    Totals t;
    for (auto _ : state)
        t = joinedTotals(set);
    Totals all;
    const double join = averageSeconds([&] { t = joinedTotals(set); });
    const double scan = averageSeconds([&] { all = plainTotals(set.cursor(u"DENIK").table()); });
    if (t.entries == 0 || t.entries >= all.entries)
        state.SkipWithError("the join should keep some entries and drop others");
    report(state, join, scan);
    state.counters["entries"] = double(t.entries);
    state.counters["zapp"] = t.zapp.toDouble();
    state.counters["scan_entries"] = double(all.entries);
}

// A table of `records` account-like texts, made once per size.
const QString& largeTable(int records)
{
    static std::map<int, QString> made;
    auto it = made.find(records);
    if (it != made.end())
        return it->second;
    const QString path = data().dir.filePath(QStringLiteral("LARGE%1.DBF").arg(records));
    {
        auto t = Table::create(path, {FieldDef::character(QStringLiteral("UCET"), 23),
                                      FieldDef::numeric(QStringLiteral("CASTKA"), 12, 2)});
        for (int i = 0; i < records; ++i)
            t->append({{0, accountText(i)}, {1, Decimal::fromUnits(i, 2)}});
    }
    return made.emplace(records, path).first->second;
}

// Small blocks and the large ones malloc maps apart.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_BuildLargeTextOrder(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QString& path = largeTable(records);
    TableSet set;
    Cursor& c = set.use(path);
    plainScan(c.table());  // the records into the page cache
    double seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        set.setOrder({}, {});
        const size_t before = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        set.setOrder({}, u"UCET");
        c.top();  // builds it
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = heapInUse() - before;
        state.SetIterationTime(seconds);
    }
    // The sort key of a 23-character text under Czech rules, the key's own bytes.
    const qsizetype keyBytes = sortKey(accountText(1), set.tableSettings().collation).size();
    state.counters["records"] = records;
    state.counters["build_ms"] = seconds * 1e3;  // target < 1000 at 1,000,000
    state.counters["bytes_per_key"] = double(bytes) / records;
    state.counters["beyond_key"] = double(bytes) / records - double(keyBytes);  // target < 64
}

// Rewrites the key of one record and seeks another, a hundred times (ten at the largest size).
void BM_WriteThenSeek(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QString& path = largeTable(records);
    TableSet set;
    Cursor& c = set.use(path);
    set.setOrder({}, u"UCET");
    c.top();
    const int Rounds = records >= 1000000 ? 10 : 100;
    double seconds = 0;
    long found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Rounds; ++i) {
            const int r = 1 + (i * 104729) % records;
            c.goTo(quint32(r));
            c.setValue(0, accountText((r + i) % records));
            found += set.seek(accountText((r * 31 + i) % records));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Rounds;
        state.SetIterationTime(seconds * Rounds);
    }
    if (found == 0)
        state.SkipWithError("no seek found its key");
    state.counters["records"] = records;
    state.counters["write_seek_ms"] = seconds * 1e3;
}

// The bookkeeping of a firm with many documents: a small journal and bank
// table, and `rows` documents and payments of each kind.
QString balancesFolder(int rows)
{
    const QString folder = data().dir.filePath(QStringLiteral("balances%1").arg(rows));
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    {
        auto t = Table::create(folder + "/DENIK.DBF", {FieldDef::date("DATUM"), FieldDef::character("TYP", 3),
                                                      FieldDef::numeric("KOD", 3), FieldDef::numeric("PRIJEM", 12, 2),
                                                      FieldDef::numeric("VYDEJ", 12, 2), FieldDef::numeric("UCET_P", 2)});
        for (int i = 0; i < 1000; ++i)
            t->append({{0, QDate(2017, 1 + i % 12, 1 + i % 28)}, {1, QStringLiteral("H  ")}, {2, 10},
                       {3, Decimal(i)}, {4, Decimal(i % 7)}, {5, 0}});
        auto b = Table::create(folder + "/BUC.DBF", {FieldDef::numeric("PORADI", 2), FieldDef::character("UCET", 23),
                                                    FieldDef::numeric("ZALOZENI", 12, 2)});
        b->append({{0, 1}, {1, QStringLiteral("1000/0100")}, {2, 500}});
    }
    for (const char* kind : {"ZAVAZ", "POHLED"}) {
        auto docs = Table::create(folder + "/" + kind + "T.DBF", {FieldDef::numeric("DOKLAD", 6), FieldDef::date("DEN_ODES"),
                                                                   FieldDef::numeric("CASTKA", 12, 2)});
        auto pays = Table::create(folder + "/" + kind + "U.DBF",
                                  {FieldDef::numeric("DOKLAD", 6), FieldDef::date("DATUM"), FieldDef::character("TYP", 3),
                                   FieldDef::numeric("CASTKA", 12, 2)});
        for (int i = 0; i < rows; ++i) {
            docs->append({{0, Decimal(1 + i)}, {1, QDate(2010 + i % 8, 1 + i % 12, 1 + i % 28)},
                          {2, Decimal::fromUnits(100000 + i, 2)}});
            pays->append({{0, Decimal(1 + (i * 7919) % rows)}, {1, QDate(2010 + i % 9, 1 + i % 12, 1 + i % 28)},
                          {2, i % 5 ? QStringLiteral("BAN") : QStringLiteral("PRK")}, {3, Decimal::fromUnits(5000 + i, 2)}});
        }
    }
    return folder;
}

void BM_BalancesPage(benchmark::State& state)
{
    const QString folder = balancesFolder(int(state.range(0)));
    double first = 0, again = 0;
    Decimal liabilities;
    const auto page = [&](TableSet& set) {
        for (const QDate closing : {QDate(2017, 1, 1), QDate(2017, 12, 31)})
            liabilities = veld::core::dpril1::balancesAsOf(set, 2017, closing).liabilities();
    };
    for (auto _ : state) {
        // The first entry of the page opens the tables; the next ones find them open.
        auto start = std::chrono::steady_clock::now();
        TableSet set;
        veld::core::dpril1::openBalanceTables(set, folder);
        page(set);
        first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        page(set);
        again = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(first);
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["first_entry_ms"] = first * 1e3;
    state.counters["next_entry_ms"] = again * 1e3;
    state.counters["liabilities"] = liabilities.toDouble();
}

}  // namespace

BENCHMARK(BM_BalancesPage)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLargeTextOrder)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteThenSeek)->Arg(10000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTextOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seeks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalTotalsJoined)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
