// The library's procedures for the companion applications: rounding, month
// ends, coins, counters, locks, closed periods, invoices and history.

#include "core/services/procedures.h"
#include "dbf/tableset.h"
#include "services_fixture.h"

#include "../support/child_process.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <set>

using namespace veld::core;
using namespace veld::dbf;

namespace {

// Dereferences the parsed result unchecked, so it is meant for well-formed number literals.
Decimal dec(const char* s) { return *Decimal::parse(s); }

// Amounts are kept as text and parsed as decimals, so no binary fraction blurs cases that sit
// exactly on a rounding limit, such as 2.75.
struct RoundCase {
    const char* amount;
    int mode;
    const char* direction;
    const char* expected;
};

class VRound : public ::testing::TestWithParam<RoundCase> {};

// The size is rounded first and the sign put back after. So -12.34 in mode 1 with "nahoru" goes
// from 12.34 to 12.4 and ends as -12.4, where rounding up on the number line would give -12.3.
TEST_P(VRound, RoundsTheAbsoluteValueAndPutsTheSignBack)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(V_ROUND(dec(c.amount), c.mode, QString::fromUtf8(c.direction)), dec(c.expected))
        << c.amount << " " << c.mode << " " << c.direction;
}

// In these cases mode 1 rounds to tenths, 2 to hundredths, 3 to whole units, 4 to tens, 5 to
// halves and 6 to hundreds. Mode 5 ignores the direction: 2.24 with "nahoru" still gives 2, and a
// tie such as 2.75 goes up to 3. An unknown direction leaves 12.34 as it is, blanks after the
// direction do not matter, and modes 0 and 9 round 12.1 to whole units.
INSTANTIATE_TEST_SUITE_P(Cases, VRound,
                         ::testing::Values(RoundCase{"-12.34", 1, "nahoru", "-12.4"},
                                           RoundCase{"12.34", 1, "dolu", "12.3"},
                                           RoundCase{"1234", 4, "matematicky", "1230"},
                                           RoundCase{"1235", 4, "matematicky", "1240"},
                                           RoundCase{"2.74", 5, "cokoli", "2.5"},
                                           RoundCase{"2.75", 5, "", "3"},
                                           RoundCase{"2.24", 5, "nahoru", "2"},
                                           RoundCase{"-2.25", 5, "dolu", "-2.5"},
                                           RoundCase{"12.341", 2, "nahoru", "12.35"},
                                           RoundCase{"12.5", 3, "matematicky", "13"},
                                           RoundCase{"-12.5", 3, "matematicky", "-13"},
                                           RoundCase{"1201", 6, "nahoru", "1300"},
                                           RoundCase{"1299", 6, "dolu", "1200"},
                                           RoundCase{"12.34", 1, "jinak", "12.34"},
                                           RoundCase{"0", 1, "nahoru", "0"},
                                           RoundCase{"12.1", 9, "nahoru", "13"},
                                           RoundCase{"12.1", 0, "dolu", "12"},
                                           RoundCase{"12.345", 2, "matematicky", "12.35"},
                                           RoundCase{"12.3456", 7, "matematicky", "12.3456"},
                                           RoundCase{"12.34", 1, "nahoru     ", "12.4"}));

TEST(DayLast, GivesTheMonthsLastDay)
{
    // The cases cover a date that is already the last day, February in a leap year and in a common
    // one, and December, where the next month falls in another year. An invalid date comes back
    // invalid.
    const std::vector<std::pair<QDate, QDate>> cases = {
        {QDate(2017, 1, 31), QDate(2017, 1, 31)},
        {QDate(2016, 2, 15), QDate(2016, 2, 29)},
        {QDate(2017, 2, 1), QDate(2017, 2, 28)},
        {QDate(2017, 12, 10), QDate(2017, 12, 31)},
        {QDate(), QDate()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DAYLAST(in), out) << in.toString().toStdString();
}

TEST(MainNull, ReplacesOnlyNull)
{
    // The flag picks the replacement for a null: an empty text when true, the number 0 when false.
    EXPECT_EQ(MainNull(Value(), true), Value(QString()));
    EXPECT_EQ(MainNull(Value(), false), Value(0));
    // A value that is not null passes unchanged even if its type does not match the flag.
    EXPECT_EQ(MainNull(Value(QStringLiteral("x")), false), Value(QStringLiteral("x")));
    EXPECT_EQ(MainNull(Value(5), true), Value(5));
}

TEST(NominalMin, WarnsByTheCoinsOfTheDate)
{
    struct Case {
        const char* amount;
        QDate date;
        bool warns;
    };
    // Up to 31 August 2008 an amount may end in a half, so 10.50 passes and 10.30 warns. From 1
    // September 2008 it must be whole, and a missing date is judged by that later rule. The sign
    // plays no part: -1.50 passes or warns just as 1.50 would.
    const std::vector<Case> cases = {
        {"10.50", QDate(2008, 8, 31), false}, {"10.50", QDate(2008, 9, 1), true},
        {"10.30", QDate(2008, 8, 31), true},  {"10", QDate(2017, 1, 1), false},
        {"-1.50", QDate(2008, 8, 1), false},  {"-1.50", QDate(), true},
        {"0.01", QDate(), true},
    };
    for (const Case& c : cases) {
        RecordingPrompts prompts;
        // The result stays true even when a warning is shown: the check informs and does not
        // refuse the amount.
        EXPECT_TRUE(NOMINAL_MIN(prompts, dec(c.amount), c.date));
        // An ASSERT, because the lines below index the first call and must not run when there is
        // none.
        ASSERT_EQ(prompts.calls().size(), c.warns ? 1 : 0) << c.amount;
        if (c.warns) {
            EXPECT_EQ(prompts.calls()[0].text, QStringLiteral("Zadaná částka nekončí nejnižší nominální hodnotou..."));
            EXPECT_EQ(prompts.calls()[0].title, QStringLiteral("KONTROLA NEJNIŽŠÍ NOMINÁLNÍ HODNOTY"));
        }
    }
}

TEST(NotYet, ShowsUnderConstruction)
{
    RecordingPrompts prompts;
    NotYet(prompts);
    ASSERT_EQ(prompts.calls().size(), 1);
    EXPECT_EQ(prompts.calls()[0].box, PromptBox::Info);
    EXPECT_EQ(prompts.calls()[0].text, QStringLiteral("Under Construction"));
    EXPECT_TRUE(prompts.calls()[0].title.isEmpty());
}

// Adds the DATA folder to the library fixture. The procedures find their tables through
// context.dataDir, and data() builds the same path for the tests, so the folder name must be the
// same in both.
class Companion : public veld::core::test::LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        context.dataDir = QStringLiteral("DATA");
        QDir(dir.path()).mkdir(QStringLiteral("DATA"));
    }
    // Another user who holds the table's first record locked until he is gone.
    static std::unique_ptr<veld::test::Child> holdFirstRecord(const QString& path)
    {
        // The lambda takes its own copy of the path. The child reports the outcome of its lock,
        // and a test has to check that report before it goes on, or it might reach the record
        // before the child does.
        return std::make_unique<veld::test::Child>([path] {
            // The table stays open in the child, and so does its lock.
            Table* t = Table::open(path).release();
            return QByteArray(t->lockRecord(1) ? "locked" : "free");
        });
    }
    QString data(const QString& name) const { return QDir(dir.path()).filePath(QStringLiteral("DATA/") + name); }
    // Creates the counter table without records; NewID adds the record for a key when it first
    // meets it.
    void makeSetup()
    {
        Table::create(data(QStringLiteral("Setup.dbf")),
                      {FieldDef::character(QStringLiteral("key_name"), 20), FieldDef::numeric(QStringLiteral("value"), 10)});
    }
};

TEST_F(Companion, NewIdCountsPerAliasAndKeepsTheSelection)
{
    makeSetup();
    auto f = Table::create(data(QStringLiteral("faktt.dbf")), {FieldDef::numeric(QStringLiteral("n"), 3)});
    f.reset();
    set.use(data(QStringLiteral("faktt.dbf")), QStringLiteral("faktt"));
    // Without a key the alias of the selected table is the key, so this counts for FAKTT. The call
    // with "FAKTT" further down therefore continues the same counter and gives 3.
    EXPECT_EQ(NewID(context), 1);
    EXPECT_EQ(NewID(context), 2);
    EXPECT_EQ(NewID(context, QStringLiteral("fak")), 1);  // a shorter key is a counter of its own
    EXPECT_EQ(NewID(context, QStringLiteral("FAKTT")), 3);
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("faktt"));
    // The test did not open this table itself: NewID did, left it open under this alias, and set
    // the selection back to faktt.
    Cursor& setup = set.cursor(u"SETUP");
    std::set<QString> keys;
    for (setup.top(); !setup.eof(); setup.skip())
        keys.insert(setup.value(u"key_name").text().trimmed());
    EXPECT_EQ(keys, (std::set<QString>{QStringLiteral("FAKTT"), QStringLiteral("FAK")}));
}

// Three processes draw 40 numbers each from one counter at the same time and write them to files
// of their own, since they share no memory with the test. The parent then looks for duplicates and
// gaps.
TEST_F(Companion, NewIdNeverHandsOutOneNumberTwice)
{
    makeSetup();
    constexpr int Workers = 3;
    constexpr int Each = 40;
    QString outFiles[Workers];
    pid_t pids[Workers];
    for (int w = 0; w < Workers; ++w) {
        outFiles[w] = dir.filePath(QStringLiteral("out%1.txt").arg(w));
        // The worker number is captured by value, because the loop changes it; the rest is
        // captured by reference.
        pids[w] = veld::test::spawn([&, w] {
            // Each worker opens the tables through a set of its own, as a separate user would, so
            // what they share is the file and its locks.
            TableSet own;
            RecordingPrompts none;
            LibraryContext c{own, none, dir.path(), QStringLiteral("DATA")};
            QString numbers;
            for (int i = 0; i < Each; ++i)
                numbers += QString::number(NewID(c, QStringLiteral("doklad"))) + u'\n';
            QFile out(outFiles[w]);
            // The result becomes the exit code, and a failed write shows up as 1 when the parent
            // waits.
            return out.open(QIODevice::WriteOnly) && out.write(numbers.toUtf8()) > 0 ? 0 : 1;
        });
    }
    // The files are complete only once their writers have ended, so the wait comes before the
    // reading.
    for (pid_t pid : pids)
        ASSERT_EQ(veld::test::finish(pid), 0);
    std::set<int> seen;
    for (const QString& path : outFiles) {
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        for (const QByteArray& line : in.readAll().split('\n')) {
            // The text ends with a line feed, so the split yields an empty last piece.
            if (line.isEmpty())
                continue;
            const int n = line.toInt();
            // Zero is what NewID gives when it cannot lock the counter, so it must not appear
            // among the numbers.
            EXPECT_GT(n, 0);
            EXPECT_TRUE(seen.insert(n).second) << "twice: " << n;
        }
    }
    EXPECT_EQ(seen.size(), size_t(Workers * Each));
    // 120 different numbers above zero with 120 as the largest can only be 1 to 120, so no number
    // was skipped either.
    EXPECT_EQ(*seen.rbegin(), Workers * Each);
}

TEST_F(Companion, NewIdGivesZeroWhileAnotherUserHoldsTheCounter)
{
    makeSetup();
    {
        // The block closes this handle before the child opens the file.
        auto t = Table::open(data(QStringLiteral("Setup.dbf")));
        t->append({{0, Value(QStringLiteral("X"))}, {1, Value(7)}});
    }
    auto holder = holdFirstRecord(data(QStringLiteral("Setup.dbf")));
    ASSERT_EQ(holder->report(), QByteArray("locked"));
    // With no waiting time the call gives up at once and the test does not stall.
    context.counterLockMs = 0;
    EXPECT_EQ(NewID(context, QStringLiteral("x")), 0);
    holder.reset();
    // The counter stood at 7, so 8 shows that the failed attempt used up no number. The stored key
    // "X" is found by the lower-case "x".
    EXPECT_EQ(NewID(context, QStringLiteral("x")), 8);
}

TEST_F(Companion, UrlockAsksAgainUntilTheUserGivesUp)
{
    // The table handle is a temporary, gone at the end of the statement, so the file is closed
    // before the child locks its record.
    Table::create(data(QStringLiteral("t.dbf")), {FieldDef::numeric(QStringLiteral("n"), 3)})->append({{0, 1}});
    auto holder = holdFirstRecord(data(QStringLiteral("t.dbf")));
    ASSERT_EQ(holder->report(), QByteArray("locked"));
    set.use(data(QStringLiteral("t.dbf")), QStringLiteral("t"));
    // The first attempt fails and asks, answer 1 leads to a second attempt, which fails and asks
    // again, and answer 2 ends it with false. That makes two prompts.
    prompts.script({1, 2});  // try again, then no
    EXPECT_FALSE(URLOCK(context, 0, true));
    ASSERT_EQ(prompts.calls().size(), 2);
    EXPECT_EQ(prompts.calls()[0].box, PromptBox::Yes);
    EXPECT_EQ(prompts.calls()[0].text, QStringLiteral("Další pokus o uzamknutí záznamu ?"));
    EXPECT_EQ(prompts.calls()[0].title, QStringLiteral("ZÁZNAM POUŽÍVÁ JINÝ UŽIVATEL"));
    holder.reset();
    // Once the holder is gone the default arguments do, and the lock succeeds without a further
    // question, as the unchanged count of two shows.
    EXPECT_TRUE(URLOCK(context));
    EXPECT_TRUE(set.cursor().table().isRecordLocked(1));
    EXPECT_EQ(prompts.calls().size(), 2);
}

// The user confirms the warning; meanwhile the other user lets go.
class ReleasingPrompts : public RecordingPrompts {
public:
    // Runs at the start of each ask, before the call is recorded.
    std::function<void()> onAsk;
    int ask(PromptBox box, const QString& text, const QString& title) override
    {
        // An empty std::function throws when called, so the hook is optional.
        if (onAsk)
            onAsk();
        return RecordingPrompts::ask(box, text, title);
    }
};

TEST_F(Companion, UrlockWithoutAskWarnsUntilTheRecordIsFree)
{
    Table::create(data(QStringLiteral("t.dbf")), {FieldDef::numeric(QStringLiteral("n"), 3)})->append({{0, 1}});
    auto holder = holdFirstRecord(data(QStringLiteral("t.dbf")));
    ASSERT_EQ(holder->report(), QByteArray("locked"));
    set.use(data(QStringLiteral("t.dbf")), QStringLiteral("t"));
    ReleasingPrompts warned;
    int asks = 0;
    warned.onAsk = [&] {
        // The first warning leaves the record locked, so the next attempt fails as well. The
        // second ends the child, and the attempt after it succeeds. This release is what ends the
        // repetition.
        if (++asks == 2)
            holder.reset();
    };
    // The fixture's context carries its own prompts, so a second context over the same tables
    // brings in the releasing ones.
    LibraryContext c{set, warned, dir.path(), QStringLiteral("DATA")};
    EXPECT_TRUE(URLOCK(c, 0));
    ASSERT_EQ(warned.calls().size(), 2);
    EXPECT_EQ(warned.calls()[0].box, PromptBox::OK);
    EXPECT_TRUE(warned.calls()[0].text.startsWith(QStringLiteral("Zkontrolujte, zda se záznamem nepracuje jiný uživatel")));
    EXPECT_TRUE(set.cursor().table().isRecordLocked(1));
}

TEST_F(Companion, ZaverSearchesTheMonthWithABlank)
{
    // The key has six characters: the year, then the month right-aligned in two places. January is
    // "2017 1", so it cannot be taken for the start of October's "201710".
    EXPECT_EQ(periodKey(QDate(2017, 1, 5)), QStringLiteral("2017 1"));
    EXPECT_EQ(periodKey(QDate(2017, 11, 5)), QStringLiteral("201711"));
    auto z = Table::create(data(QStringLiteral("zaver.dbf")), {FieldDef::character(QStringLiteral("obdobi"), 6)});
    z->append({{0, Value(QStringLiteral("2017 1"))}});
    z.reset();
    auto s = Table::create(data(QStringLiteral("sys.dbf")), {FieldDef::numeric(QStringLiteral("ROK"), 4)});
    s->append({{0, 2017}});
    s.reset();
    auto zs = Table::create(data(QStringLiteral("zavers.dbf")), {FieldDef::character(QStringLiteral("obdobi"), 6)});
    zs->append({{0, Value(QStringLiteral("2017 1"))}});
    zs->append({{0, Value(QStringLiteral("2016 3"))}});
    zs.reset();
    set.use(data(QStringLiteral("zaver.dbf")), QStringLiteral("ZAVER"));
    // The period is looked up by its key, so both tables of closed periods need their order on
    // obdobi.
    set.setOrder(u"ZAVER", u"obdobi");
    set.use(data(QStringLiteral("sys.dbf")), QStringLiteral("SYS"));
    set.use(data(QStringLiteral("zavers.dbf")), QStringLiteral("ZAVERS"));
    set.setOrder(u"ZAVERS", u"obdobi");

    struct Case {
        QDate date;
        bool stores;
        bool result;
        QStringList titles;
    };
    // January 2017 is closed in both tables and gives one title, or two when stores are checked
    // too. October is open. March 2016 lies outside the year 2017 held in SYS: that alone warns
    // and still returns true, and the closed stores period is what turns the result to false.
    const std::vector<Case> cases = {
        {QDate(2017, 1, 20), false, false, {QStringLiteral("UZAVŘENÉ OBDOBÍ")}},
        {QDate(2017, 1, 20), true, false, {QStringLiteral("UZAVŘENÉ OBDOBÍ"), QStringLiteral("UZAVŘENÉ SKLADOVÉ OBDOBÍ")}},
        {QDate(2017, 10, 1), true, true, {}},
        {QDate(2016, 3, 1), false, true, {QStringLiteral("DATUM NESPADÁ DO ÚČETNÍHO ROKU")}},
        {QDate(2016, 3, 1), true, false,
         {QStringLiteral("DATUM NESPADÁ DO ÚČETNÍHO ROKU"), QStringLiteral("UZAVŘENÉ SKLADOVÉ OBDOBÍ")}},
    };
    for (const Case& c : cases) {
        RecordingPrompts p;
        LibraryContext ctx{set, p, dir.path(), QStringLiteral("DATA")};
        EXPECT_EQ(V_ZAVER(ctx, c.date, c.stores), c.result) << c.date.toString().toStdString();
        QStringList titles;
        for (const auto& call : p.calls())
            titles << call.title;
        // The lists are compared in order, so the message on the accounting period or year has to
        // come before the one on the stores.
        EXPECT_EQ(titles, c.titles) << c.date.toString().toStdString();
    }
}

TEST_F(Companion, ZaverdFindsTheClosedRangeAndKeepsTheSelection)
{
    auto z = Table::create(data(QStringLiteral("zaverd.dbf")),
                           {FieldDef::date(QStringLiteral("datumod")), FieldDef::date(QStringLiteral("datumdo"))});
    // Both ends belong to the closed range: 1 January and 30 June are refused below, while 1
    // April, the day after the first range, is accepted.
    z->append({{0, QDate(2017, 1, 1)}, {1, QDate(2017, 3, 31)}});
    z->append({{0, QDate(2017, 6, 1)}, {1, QDate(2017, 6, 30)}});
    z.reset();
    Table::create(data(QStringLiteral("other.dbf")), {FieldDef::numeric(QStringLiteral("n"), 1)});
    set.use(data(QStringLiteral("zaverd.dbf")), QStringLiteral("ZAVERD"));
    // Opened last and so selected, which lets the test see that the search in ZAVERD puts the
    // selection back.
    set.use(data(QStringLiteral("other.dbf")), QStringLiteral("other"));
    EXPECT_FALSE(V_ZAVERD(context, QDate(2017, 6, 30)));
    // The search stays on the range it found, here the second record.
    EXPECT_EQ(set.cursor(u"ZAVERD").recno(), 2u);
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("other"));
    EXPECT_TRUE(V_ZAVERD(context, QDate(2017, 4, 1)));
    EXPECT_FALSE(V_ZAVERD(context, QDate(2017, 1, 1)));
    // Two of the three dates were refused, with one message each.
    ASSERT_EQ(prompts.calls().size(), 2);
    EXPECT_EQ(prompts.calls()[0].text, QStringLiteral("Zadané období bylo již účetně uzavřeno..."));
}

TEST_F(Companion, InvoiceHeadingsAndThePrintMark)
{
    auto f = Table::create(data(QStringLiteral("faktt.dbf")),
                           {FieldDef::numeric(QStringLiteral("faktura"), 10), FieldDef::numeric(QStringLiteral("TYPF"), 1),
                            FieldDef::numeric(QStringLiteral("TYPZAL"), 1), FieldDef::numeric(QStringLiteral("SUMA"), 10, 2),
                            FieldDef::logical(QStringLiteral("TISK"))});
    // The numbers in braces are field positions: 0 faktura, 1 TYPF, 2 TYPZAL, 3 SUMA. The first
    // two records differ in the sign of the sum alone, and a negative sum turns the invoice of
    // type 1 into a corrective document. Type 2 with TYPZAL 1 gives the advance invoice, type 3
    // with TYPZAL 0 the plain tax document.
    f->append({{0, 125}, {1, 1}, {3, -500}});
    f->append({{0, 126}, {1, 1}, {3, 500}});
    f->append({{0, 127}, {1, 2}, {2, 1}});
    f->append({{0, 128}, {1, 3}, {2, 0}});
    f.reset();
    set.use(data(QStringLiteral("faktt.dbf")), QStringLiteral("FAKTT"));
    const QStringList expected = {QStringLiteral("OPRAVNÝ DAŇOVÝ DOKLAD č. 125"),
                                  QStringLiteral("DAŇOVÝ DOKLAD - Faktura č. 126"),
                                  QStringLiteral("Zálohová faktura č. 127"), QStringLiteral("DAŇOVÝ DOKLAD č. 128")};
    Cursor& c = set.cursor(u"FAKTT");
    c.top();
    for (const QString& heading : expected) {
        // The heading is built from the record on which the cursor stands, so the loop moves the
        // cursor along with the expected texts.
        EXPECT_EQ(FakttNazevHead(context), heading);
        EXPECT_FALSE(c.value(u"TISK").logical());  // f_tisk unset
        c.skip();
    }
    // With the variable set, P_FTISK marks the current record as printed. It returns a single
    // blank rather than an empty text.
    set.setVariable(QStringLiteral("f_tisk"), Value(true));
    c.goTo(2);
    EXPECT_EQ(P_FTISK(set), QStringLiteral(" "));
    EXPECT_TRUE(c.value(u"TISK").logical());
}

TEST_F(Companion, OznacTogglesTheMark)
{
    // Appends a record without values, so the mark starts out blank: the first call sets "X", the
    // second takes it away.
    Table::create(data(QStringLiteral("m.dbf")), {FieldDef::character(QStringLiteral("znak"), 1)})->append({});
    set.use(data(QStringLiteral("m.dbf")), QStringLiteral("m"));
    OZNAC(set);
    EXPECT_EQ(set.cursor().value(u"znak").text(), QStringLiteral("X"));
    OZNAC(set);
    EXPECT_EQ(set.cursor().value(u"znak").text(), QStringLiteral(" "));
}

TEST_F(Companion, SaveHistoryWritesOnlyWhenSwitchedOn)
{
    Table::create(data(QStringLiteral("History.dbf")),
                  {FieldDef::character(QStringLiteral("soubor"), 20), FieldDef::make(QStringLiteral("datum"), 'T', 8),
                   FieldDef::character(QStringLiteral("akce"), 20), FieldDef::memo(QStringLiteral("obrat"))});
    auto t = Table::create(data(QStringLiteral("firmy.dbf")),
                           {FieldDef::character(QStringLiteral("FIRMA"), 5), FieldDef::numeric(QStringLiteral("CASTKA"), 8, 2),
                            FieldDef::logical(QStringLiteral("PLATCE")), FieldDef::date(QStringLiteral("DATUM")),
                            FieldDef::memo(QStringLiteral("POZN"))});
    // POZN gets no value, and the expected history text has no line for it.
    t->append({{0, Value(QStringLiteral("Ab"))}, {1, dec("12.5")}, {2, true}, {3, QDate(2017, 3, 4)}});
    t.reset();
    set.use(data(QStringLiteral("firmy.dbf")), QStringLiteral("firmy"));
    SaveHistory(context, QStringLiteral("Oprava"));
    // While history is off the call returns without even opening the history table.
    EXPECT_FALSE(set.isUsed(u"HISTORY"));
    context.historyOn = true;
    SaveHistory(context, QStringLiteral("Oprava"));
    // The call opens HISTORY and writes to it, yet firmy is selected again afterwards.
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("firmy"));
    Cursor& h = set.cursor(u"HISTORY");
    EXPECT_EQ(h.value(u"soubor").text().trimmed(), QStringLiteral("FIRMY"));
    EXPECT_EQ(h.value(u"akce").text().trimmed(), QStringLiteral("Oprava"));
    // One "NAME = value" per field, each closed by a lone CR. Text keeps its padding to five
    // characters, 12.5 is written with four decimals although the field has two, true becomes "A",
    // and the date is day, month and two-digit year.
    EXPECT_EQ(h.value(u"obrat").text(),
              QStringLiteral("FIRMA = Ab   \rCASTKA = 12.5000\rPLATCE = A\rDATUM = 04.03.17\r"));
}

}  // namespace
