// The journal totals attachment no. 1 and the insurance overviews run
// (core::journalTotals over DENIK with its JKODY and JVYKAZ lookups), on
// tables shaped like the demo firm's. Used by bench/journal.sh.
//   journal_scan generate FOLDER COUNT  writes DENIK (COUNT entries), JKODY and JVYKAZ
//   journal_scan scan FOLDER YEAR        the year's income and expenses
//   journal_scan plain FILE              reads the file's bytes once (the floor)

#include "core/journal/journaltotals.h"

#include "dbf/error.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QDate>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace veld;
using namespace veld::dbf;

namespace {

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The demo firm's entry codes with their categories (0: transfers, not in JVYKAZ).
constexpr int Codes[][2] = {{1, 1},   {2, 2},   {3, 3},   {8, 99},  {10, 91}, {11, 92}, {17, 95},
                            {20, 93}, {21, 94}, {30, 95}, {31, 95}, {32, 95}, {33, 95}, {34, 95},
                            {40, 4},  {41, 96}, {50, 99}, {72, 99}, {77, 3},  {78, 3},  {80, 0},
                            {81, 0},  {82, 0},  {83, 0},  {84, 0},  {85, 0}};
constexpr int Categories[] = {1, 2, 3, 4, 91, 92, 93, 94, 95, 96, 99};
constexpr const char* Types[] = {"B01", "B01", "B01", "B02", "H  ", "H  ", "HS ", "PP ", "C  ", "U  "};

int generate(const QString& folder, long count)
{
    QDir().mkpath(folder);
    {
        auto t = Table::create(folder + "/JVYKAZ.DBF", {FieldDef::numeric("VYKAZ", 2), FieldDef::character("NAZEV", 40)});
        for (int v : Categories)
            t->append({{0, v}, {1, QStringLiteral("Výkaz %1").arg(v)}});
    }
    {
        auto t = Table::create(folder + "/JKODY.DBF", {FieldDef::numeric("KOD", 3), FieldDef::character("NAZEV", 40),
                                                      FieldDef::numeric("VYKAZ", 2)});
        for (const auto& [kod, vykaz] : Codes)
            t->append({{0, kod}, {1, QStringLiteral("Kód %1").arg(kod)}, {2, vykaz}});
    }
    const FieldList fields{FieldDef::date("DATUM"),          FieldDef::character("DOKLAD", 10),
                           FieldDef::character("TYP", 3),    FieldDef::numeric("KOD", 3),
                           FieldDef::character("TEXT", 40),  FieldDef::numeric("PRIJEM", 12, 2),
                           FieldDef::numeric("VYDEJ", 12, 2), FieldDef::numeric("ZAPP", 12, 2),
                           FieldDef::numeric("ODPV", 12, 2),  FieldDef::numeric("UCET_P", 2)};
    auto t = Table::create(folder + "/DENIK.DBF", fields);
    constexpr long CodeCount = sizeof Codes / sizeof Codes[0];
    for (long i = 0; i < count; ++i) {
        const QDate day(2015 + int(i % 4), 1 + int(i % 12), 1 + int(i % 28));
        const long cents = (i * 7919) % 10000000;
        // Every 41st entry carries a code the codes table lacks.
        const int kod = i % 41 == 0 ? 99 : Codes[(i * 7) % CodeCount][0];
        const bool income = i % 3 != 0;
        t->append({{0, day},
                   {1, QStringLiteral("D%1").arg(i)},
                   {2, QString::fromLatin1(Types[i % 10])},
                   {3, kod},
                   {4, QStringLiteral("Položka deníku %1").arg(i)},
                   {5, income ? Decimal::fromUnits(cents, 2) : Decimal()},
                   {6, income ? Decimal() : Decimal::fromUnits(cents, 2)},
                   {7, income ? Decimal::fromUnits(cents, 2) : Decimal()},
                   {8, income ? Decimal() : Decimal::fromUnits((cents * 3) % 5000000, 2)},
                   {9, i % 10 == 7 ? 1 : 0}});
    }
    return 0;
}

int scan(const QString& folder, int year)
{
    const auto start = std::chrono::steady_clock::now();
    TableSet set;
    core::openJournalTables(set, folder);
    const std::optional<core::JournalTotals> totals = core::journalTotals(set, year);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const quint32 n = set.cursor(u"DENIK").table().recordCount();
    std::printf("records %u income %s expenses %s seconds %.4f peak_kb %ld\n", n,
                totals ? totals->income.toString().c_str() : "-", totals ? totals->expenses.toString().c_str() : "-",
                secs, peakKb());
    return 0;
}

int plain(const char* path)
{
    auto start = std::chrono::steady_clock::now();
    int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return 1;
    static char buf[1 << 20];
    long total = 0, sum = 0;
    ssize_t got;
    while ((got = ::read(fd, buf, sizeof buf)) > 0) {
        total += got;
        sum += buf[got - 1];
    }
    ::close(fd);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("bytes %ld check %ld seconds %.4f\n", total, sum, secs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && !std::strcmp(argv[1], "generate"))
            return generate(QString::fromLocal8Bit(argv[2]), std::atol(argv[3]));
        if (argc == 4 && !std::strcmp(argv[1], "scan"))
            return scan(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        if (argc == 3 && !std::strcmp(argv[1], "plain"))
            return plain(argv[2]);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: journal_scan generate FOLDER COUNT | scan FOLDER YEAR | plain FILE\n");
    return 2;
}
