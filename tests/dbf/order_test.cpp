#include "dbf/error.h"
#include "dbf/order.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veld::dbf;

namespace {

// Records 1..n held in memory: their keys, and a stamp the test moves when it
// changes one.
struct Records {
    std::vector<Value> keys;
    quint64 stamp = 0;
    std::function<bool(quint32)> covers;

    Order::Source source()
    {
        Order::Source s;
        s.recordCount = [this] { return quint32(keys.size()); };
        s.key = [this](quint32 r) { return keys[r - 1]; };
        if (covers)
            s.covers = [this](quint32 r) { return covers(r); };
        s.stamp = [this] { return stamp; };
        return s;
    }
};

std::vector<quint32> walk(Order& o)
{
    std::vector<quint32> out;
    for (qsizetype i = 0; i < o.size(); ++i)
        out.push_back(o.recnoAt(i));
    return out;
}

// The record a seek lands on: the first of the run; for a nearest seek that
// found nothing, the record after the searched key; 0 for the end.
quint32 landing(Order& o, const Value& v, SeekMode mode)
{
    const Order::Run run = o.find(v, mode);
    if (!run.empty())
        return o.recnoAt(run.first);
    if (mode == SeekMode::Nearest && run.first < o.size())
        return o.recnoAt(run.first);
    return 0;
}

OrderDefinition def(const char* name, bool descending = false, const char* filter = "")
{
    OrderDefinition d;
    d.name = QString::fromUtf8(name);
    d.keyExpression = d.name;
    d.forExpression = QString::fromUtf8(filter);
    d.descending = descending;
    return d;
}

QString padded(const char* s) { return QString::fromUtf8(s).leftJustified(10); }

Records names()
{
    Records r;
    for (const char* s : {"NOVAK", "NOVOTNY", "ADAM", "NOVAK", "ZEMAN", "BENES"})
        r.keys.emplace_back(padded(s));
    return r;
}

struct SeekCase {
    const char* searched;
    SeekMode mode;
    bool descending;
    quint32 landsOn;  // 0: the end
    int matches;
};

// Ascending: ADAM 3, BENES 6, NOVAK 1, NOVAK 4, NOVOTNY 2, ZEMAN 5.
// Descending walks that backwards: ZEMAN 5, NOVOTNY 2, NOVAK 4, NOVAK 1, BENES 6, ADAM 3.
const SeekCase seekCases[] = {
    {"NOV", SeekMode::Prefix, false, 1, 3},
    {"NOVAK", SeekMode::Prefix, false, 1, 2},
    {"NOVAK ", SeekMode::Prefix, false, 1, 2},
    {"NOVAKOVA", SeekMode::Prefix, false, 0, 0},
    {"X", SeekMode::Prefix, false, 0, 0},
    {"", SeekMode::Prefix, false, 3, 6},
    {"nov", SeekMode::Prefix, false, 0, 0},  // machine order tells case apart
    {"NOVAK", SeekMode::Exact, false, 1, 2},
    {"NOVAK   ", SeekMode::Exact, false, 1, 2},
    {"NOV", SeekMode::Exact, false, 0, 0},
    {"NOVAKX", SeekMode::Exact, false, 0, 0},
    {"NOVAK      X", SeekMode::Exact, false, 0, 0},
    {"NOVAKOVA", SeekMode::Nearest, false, 2, 0},
    {"C", SeekMode::Nearest, false, 1, 0},
    {"ZZ", SeekMode::Nearest, false, 0, 0},
    {"BEN", SeekMode::Nearest, false, 6, 1},
    {"NOV", SeekMode::Prefix, true, 2, 3},
    {"NOVAK", SeekMode::Prefix, true, 4, 2},
    {"NOVAK", SeekMode::Exact, true, 4, 2},
    {"NOVAKOVA", SeekMode::Nearest, true, 4, 0},
    {"A", SeekMode::Nearest, true, 3, 1},
    {"0", SeekMode::Nearest, true, 0, 0},
};

TEST(Order, SeekCasesOnText)
{
    for (const SeekCase& c : seekCases) {
        SCOPED_TRACE(std::string(c.searched) + (c.descending ? " descending" : "") + " mode "
                     + std::to_string(int(c.mode)));
        Records r = names();
        Order o(def("JMENO", c.descending), Collation::Machine,
                r.source());
        EXPECT_EQ(landing(o, QString::fromUtf8(c.searched), c.mode), c.landsOn);
        const Order::Run run = o.find(QString::fromUtf8(c.searched), c.mode);
        EXPECT_EQ(run.end - run.first, c.matches);
    }
}

TEST(Order, WalksAscendingAndDescending)
{
    Records r = names();
    Order up(def("JMENO"), Collation::Machine, r.source());
    Order down(def("JMENO", true), Collation::Machine, r.source());
    EXPECT_EQ(walk(up), (std::vector<quint32>{3, 6, 1, 4, 2, 5}));
    EXPECT_EQ(walk(down), (std::vector<quint32>{5, 2, 4, 1, 6, 3}));
    EXPECT_EQ(up.positionOf(4), 3);
    EXPECT_EQ(down.positionOf(4), 2);
    EXPECT_EQ(up.positionOf(7), -1);
    EXPECT_EQ(up.positionOf(0), -1);
}

Records czechWords()
{
    Records r;
    for (const char* s : {"chata", "hrad", "cukr", "čaj", "Čech", "dům", "hora", "Chrudim", "ibis"})
        r.keys.emplace_back(padded(s));
    return r;
}

TEST(Order, CzechOrderPutsChAfterHAndCaronAfterC)
{
    Records r = czechWords();
    Order czech(def("SLOVO"), Collation::Czech, r.source());
    Order machine(def("SLOVO"), Collation::Machine, r.source());
    // cukr čaj Čech dům hora hrad chata Chrudim ibis
    EXPECT_EQ(walk(czech), (std::vector<quint32>{3, 4, 5, 6, 7, 2, 1, 8, 9}));
    // Chrudim chata cukr dům hora hrad ibis Čech čaj
    EXPECT_EQ(walk(machine), (std::vector<quint32>{8, 1, 3, 6, 7, 2, 9, 5, 4}));
}

struct CzechSeekCase {
    const char* searched;
    SeekMode mode;
    quint32 landsOn;
    int matches;
};

const CzechSeekCase czechSeekCases[] = {
    {"c", SeekMode::Prefix, 3, 1},   // not č..., not ch...
    {"č", SeekMode::Prefix, 4, 2},
    {"Č", SeekMode::Prefix, 4, 2},   // letters compare without case
    {"ch", SeekMode::Prefix, 1, 2},
    {"CH", SeekMode::Prefix, 1, 2},
    {"h", SeekMode::Prefix, 7, 2},   // hora hrad, not chata
    {"dum", SeekMode::Prefix, 6, 1}, // nor accents
    {"čaj", SeekMode::Exact, 4, 1},
    {"Čaj", SeekMode::Exact, 0, 0},  // exact means exact
    {"ch", SeekMode::Exact, 0, 0},
    {"cz", SeekMode::Nearest, 4, 0},  // after cukr comes čaj
    {"hz", SeekMode::Nearest, 1, 0},  // after hrad comes chata
};

TEST(Order, CzechSeekCases)
{
    for (const CzechSeekCase& c : czechSeekCases) {
        SCOPED_TRACE(c.searched);
        Records r = czechWords();
        Order o(def("SLOVO"), Collation::Czech, r.source());
        EXPECT_EQ(landing(o, QString::fromUtf8(c.searched), c.mode), c.landsOn);
        const Order::Run run = o.find(QString::fromUtf8(c.searched), c.mode);
        EXPECT_EQ(run.end - run.first, c.matches);
    }
}

struct NumberCase {
    long long searched;
    SeekMode mode;
    quint32 landsOn;
    int matches;
};

// DOKLAD 10, 2, 30, 2, 100: ascending 2 (2), 2 (4), 10 (1), 30 (3), 100 (5).
const NumberCase numberCases[] = {
    {2, SeekMode::Prefix, 2, 2},  {2, SeekMode::Exact, 2, 2},   {30, SeekMode::Prefix, 3, 1},
    {3, SeekMode::Prefix, 0, 0},  {25, SeekMode::Nearest, 3, 0}, {200, SeekMode::Nearest, 0, 0},
    {-5, SeekMode::Nearest, 2, 0}, {100, SeekMode::Exact, 5, 1},
};

TEST(Order, NumericKeysSeekByValue)
{
    Records r;
    for (long long n : {10, 2, 30, 2, 100})
        r.keys.emplace_back(n);
    Order o(def("DOKLAD"), Collation::Czech, r.source());
    EXPECT_EQ(walk(o), (std::vector<quint32>{2, 4, 1, 3, 5}));
    for (const NumberCase& c : numberCases) {
        SCOPED_TRACE(c.searched);
        EXPECT_EQ(landing(o, Value(c.searched), c.mode), c.landsOn);
        const Order::Run run = o.find(Value(c.searched), c.mode);
        EXPECT_EQ(run.end - run.first, c.matches);
    }
    // 2.50 and 2.5 are one value
    r.keys[0] = Value(Decimal::fromUnits(250, 2));
    r.stamp++;
    EXPECT_EQ(landing(o, Value(Decimal::fromUnits(25, 1)), SeekMode::Exact), 1u);
}

TEST(Order, DateKeysSeekByDate)
{
    Records r;
    r.keys = {Value(QDate(2017, 3, 1)), Value(QDate()), Value(QDate(2016, 12, 31)), Value(QDate(2017, 1, 15))};
    Order o(def("DATUM"), Collation::Machine, r.source());
    EXPECT_EQ(walk(o), (std::vector<quint32>{2, 3, 4, 1}));  // the empty date first
    EXPECT_EQ(landing(o, Value(QDate(2017, 1, 15)), SeekMode::Prefix), 4u);
    EXPECT_EQ(landing(o, Value(QDate(2017, 1, 1)), SeekMode::Prefix), 0u);
    EXPECT_EQ(landing(o, Value(QDate(2017, 1, 1)), SeekMode::Nearest), 4u);
}

TEST(Order, ForFilterLeavesRecordsOut)
{
    Records r = names();
    r.covers = [](quint32 recno) { return recno % 2 == 0; };  // NOVOTNY 2, NOVAK 4, BENES 6
    Order o(def("JMENO", false, "MOD(RECNO(),2)=0"),
            Collation::Machine, r.source());
    EXPECT_EQ(walk(o), (std::vector<quint32>{6, 4, 2}));
    EXPECT_EQ(o.positionOf(1), -1);
    EXPECT_EQ(landing(o, QStringLiteral("NOVAK"), SeekMode::Exact), 4u);
    EXPECT_EQ(landing(o, QStringLiteral("ADAM"), SeekMode::Prefix), 0u);
}

TEST(Order, UniqueKeepsTheFirstRecordOfEachKey)
{
    Records r = names();
    OrderDefinition unique = def("JMENO");
    unique.unique = true;
    Order o(unique, Collation::Machine, r.source());
    EXPECT_EQ(walk(o), (std::vector<quint32>{3, 6, 1, 2, 5}));
    EXPECT_EQ(o.positionOf(4), -1);
}

TEST(Order, RebuildsOnceTheStampMoves)
{
    Records r = names();
    Order o(def("JMENO"), Collation::Machine, r.source());
    EXPECT_EQ(landing(o, QStringLiteral("ADAM"), SeekMode::Prefix), 3u);
    r.keys[2] = Value(padded("ZUZANA"));
    r.keys.emplace_back(padded("ADAMEC"));
    EXPECT_EQ(o.size(), 6);  // not told yet: the built order stands
    r.stamp++;
    EXPECT_EQ(walk(o), (std::vector<quint32>{7, 6, 1, 4, 2, 5, 3}));
    EXPECT_EQ(landing(o, QStringLiteral("ADAM"), SeekMode::Prefix), 7u);
    r.keys[6] = Value(padded("AARON"));
    o.invalidate();
    EXPECT_EQ(o.recnoAt(0), 7u);
    EXPECT_EQ(landing(o, QStringLiteral("ADAM"), SeekMode::Prefix), 0u);
}

TEST(Order, TypeErrors)
{
    Records r;
    r.keys = {Value(1), Value(2)};
    Order o(def("KOD"), Collation::Machine, r.source());
    try {
        o.find(QStringLiteral("1"), SeekMode::Prefix);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::TypeMismatch);
        EXPECT_TRUE(e.message().contains(QStringLiteral("KOD")));
    }
    r.keys.emplace_back(QStringLiteral("3"));
    r.stamp++;
    try {
        o.size();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::TypeMismatch);
    }
    EXPECT_THROW(o.recnoAt(5), Error);
}

TEST(Order, NullKeysComeFirstAndNeverMatch)
{
    Records r;
    r.keys = {Value(QStringLiteral("B")), Value(), Value(QStringLiteral("A"))};
    Order o(def("K"), Collation::Machine, r.source());
    EXPECT_EQ(walk(o), (std::vector<quint32>{2, 3, 1}));
    EXPECT_EQ(landing(o, QString(), SeekMode::Prefix), 3u);
}

}  // namespace

namespace {

// Numbers of every sign, length and scale walk in the order of their values.
TEST(Order, NumbersWalkByValueWhateverTheirSignAndScale)
{
    const char* texts[] = {"-12", "-123", "-1.25", "-1.2", "0", "0.50", "12", "1.2", "123", "-0.001",
                           "99999999999999.99", "-99999999999999.99", "0.000001", "1.20", "-0"};
    Records r;
    for (const char* t : texts)
        r.keys.emplace_back(*Decimal::parse(t));
    Order o(def("CASTKA"), Collation::Machine, r.source());
    const std::vector<quint32> walked = walk(o);
    ASSERT_EQ(walked.size(), r.keys.size());
    for (size_t i = 1; i < walked.size(); ++i) {
        const Decimal& a = r.keys[walked[i - 1] - 1].number();
        const Decimal& b = r.keys[walked[i] - 1].number();
        EXPECT_TRUE(a < b || (a == b && walked[i - 1] < walked[i])) << a.toString() << " before " << b.toString();
    }
    EXPECT_EQ(o.find(Value(Decimal(0)), SeekMode::Exact).end - o.find(Value(Decimal(0)), SeekMode::Exact).first, 2);
    EXPECT_EQ(o.find(Value(*Decimal::parse("1.2")), SeekMode::Exact).end -
                  o.find(Value(*Decimal::parse("1.2")), SeekMode::Exact).first,
              2);
}

}  // namespace
