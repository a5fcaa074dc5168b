// The journal scan the attachments and insurance overviews run: sum the two
// amounts of one year's entries. Used by bench/journal.sh.
//   journal_scan generate FILE COUNT   writes a journal shaped like DENIK
//   journal_scan scan FILE YEAR         sums ZAPP and ODPV of the year's entries
//   journal_scan plain FILE             reads the file's bytes once (the floor)

#include "dbf/error.h"
#include "dbf/table.h"

#include <QDate>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace veld::dbf;

namespace {

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int generate(const char* path, long count)
{
    FieldList fields{FieldDef::date("DATUM"), FieldDef::character("KOD", 3), FieldDef::character("TYP", 3),
                     FieldDef::numeric("ZAPP", 12, 2), FieldDef::numeric("ODPV", 12, 2),
                     FieldDef::character("TEXT", 30)};
    auto t = Table::create(QString::fromLocal8Bit(path), fields);
    for (long i = 0; i < count; ++i) {
        QDate day(2015 + static_cast<int>(i % 4), 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28));
        long cents = (i * 7919) % 10000000;
        t->append({{0, Value(day)},
                   {1, Value(QString::number(i % 100).rightJustified(3, QLatin1Char(' ')))},
                   {2, Value(i % 10 == 0 ? QStringLiteral("PP ") : QStringLiteral("FA "))},
                   {3, Value(Decimal::fromUnits(cents, 2))},
                   {4, Value(Decimal::fromUnits((cents * 3) % 5000000, 2))},
                   {5, Value(QStringLiteral("Položka deníku %1").arg(i))}});
    }
    return 0;
}

int scan(const char* path, int year)
{
    auto start = std::chrono::steady_clock::now();
    auto t = Table::open(QString::fromLocal8Bit(path), OpenOptions{.mode = OpenMode::ReadOnly, .askCodePage = {}, .codePage = {}});
    const int datum = t->fieldIndex(u"DATUM"), zapp = t->fieldIndex(u"ZAPP"), odpv = t->fieldIndex(u"ODPV");
    const int dateOffset = t->field(datum).offset;
    char yearText[5];
    std::snprintf(yearText, sizeof yearText, "%04d", year);
    Decimal income, expenses;
    long matched = 0;
    const quint32 n = t->recordCount();
    for (quint32 r = 1; r <= n; ++r) {
        const char* rec = t->recordData(r);
        if (rec[0] == '*' || std::memcmp(rec + dateOffset, yearText, 4) != 0)
            continue;
        ++matched;
        if (auto v = t->numberFrom(rec, zapp))
            income += *v;
        if (auto v = t->numberFrom(rec, odpv))
            expenses += *v;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("records %u matched %ld zapp %s odpv %s seconds %.4f peak_kb %ld\n", n, matched,
                income.toString().c_str(), expenses.toString().c_str(), secs, peakKb());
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
            return generate(argv[2], std::atol(argv[3]));
        if (argc == 4 && !std::strcmp(argv[1], "scan"))
            return scan(argv[2], std::atoi(argv[3]));
        if (argc == 3 && !std::strcmp(argv[1], "plain"))
            return plain(argv[2]);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: journal_scan generate FILE COUNT | scan FILE YEAR | plain FILE\n");
    return 2;
}
