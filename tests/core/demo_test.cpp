// The demo program folder: makedemo builds it from demo/source, every
// companion table carries the fields the forms and the login read, and the
// firm's figures are the ones worked out by hand in demo/source/README.md.

#include "core/danz/lines.h"
#include "core/payroll/payroll.h"
#include "core/dans/fills.h"
#include "core/dans/lines.h"
#include "core/payroll/mzdy.h"
#include "core/danpu/form.h"
#include "core/taxform/form.h"
#include "core/recordaccess.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "taxform_support.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <memory>
#include <set>

namespace veld::dbf {
// A failing comparison shows the amount rather than its bytes.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString(); }
}  // namespace veld::dbf

using veld::dbf::Decimal;
using veld::dbf::OpenMode;
using veld::dbf::OpenOptions;
using veld::dbf::Table;
using veld::dbf::Value;

namespace {

// Both directories are string literals supplied by the build, joined with the path at compile
// time.
const QString Source = QStringLiteral(VELD_SOURCE_DIR "/demo/source");
const QString Tool = QStringLiteral(VELD_BINARY_DIR "/tools/makedemo");
const QStringList DataFolders{"DEMO_HESLO", "NOVAK_TRUHLAR"};

// An exit code of -1 means that the tool gave no result of its own: it was not found, did not
// start, ran too long or crashed.
struct Outcome {
    int exitCode = -1;
    QString errors;
};

// Runs the built makedemo as a separate process and waits up to a minute. Tests judge it by its
// exit code and by what it wrote to standard error, read as UTF-8.
Outcome makedemo(const QStringList& args)
{
    // A missing binary gets a message of its own, since the failing assertion prints the errors
    // and so says which target to build.
    if (!QFile::exists(Tool))
        return {-1, Tool + " chybí: sestavte cíl makedemo."};
    QProcess p;
    p.start(Tool, args);
    if (!p.waitForFinished(60000))
        return {};
    // The exit code has a meaning only after a normal exit; a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// The text must be a valid number, as the parse result is dereferenced without a check.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// Builds the demo folder once for the whole suite, as running the tool for every test would be
// slow. The tests share the result, so anything one of them writes to it is there for the tests
// that run after it.
class DemoFolder : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        work = new QTemporaryDir;
        // The report file lies in a subfolder so that the copy has to descend into it.
        QDir(work->path()).mkpath("reports/sub");
        QFile f(work->filePath("reports/sub/POUCENI.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Poučení");
        f.close();
        // The program folder does not exist yet at this point; makedemo creates it. The folder
        // given with --reports is the one that ends up as reportd17.
        const Outcome r = makedemo({Source, program(), "--reports", work->filePath("reports")});
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder and everything built in it.
        delete work;
        work = nullptr;
    }

    static QString program() { return work->filePath("program"); }
    static QString firm() { return program() + "/NOVAK_TRUHLAR"; }

    // Opens one table read-only through a handle of its own, which the caller owns. The extension
    // is upper case, which matters on file systems that tell case apart.
    static std::unique_ptr<Table> open(const QString& folder, const QString& table)
    {
        OpenOptions o;
        o.mode = OpenMode::ReadOnly;
        return Table::open(folder + "/" + table + ".DBF", o);
    }

    // Free tables keep ten characters of a field name (DP_SESTPRIJ is DP_SESTPRI there).
    static int field(const Table& t, const QString& name) { return t.fieldIndex(name.left(10)); }
    // Record numbers start at 1, as the loops over recordCount() below rely on.
    static Value value(Table& t, quint32 recno, const QString& name) { return t.value(recno, field(t, name)); }
    static Decimal number(Table& t, quint32 recno, const QString& name) { return value(t, recno, name).number(); }
    // Meant for codes, years, accounts and personal numbers; amounts go through number() to keep
    // their decimals.
    static int whole(Table& t, quint32 recno, const QString& name) { return int(number(t, recno, name).toInt64()); }
    // Character fields come back padded with spaces to their width. Only the trailing ones are
    // cut, so a leading space would still show up as a difference. Tests that care about the
    // padding read value() instead.
    static QString text(Table& t, quint32 recno, const QString& name)
    {
        QString s = value(t, recno, name).text();
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }

    static QTemporaryDir* work;
};

// Null outside the suite's run: set by SetUpTestSuite and cleared by TearDownTestSuite.
QTemporaryDir* DemoFolder::work = nullptr;

// One field a companion table must have, with its type letter as the DBF header stores it.
struct Expected {
    const char* table;
    const char* field;
    char type;
    int width;  // 0: what the reading leaves open
};

// The fields the forms, the balances, the imports and the login read.
const Expected CompanionFields[] = {
    {"SYS", "DICO", 'C', 0}, {"SYS", "ICO", 'N', 0}, {"SYS", "NAZEV", 'C', 0}, {"SYS", "NAZEV1", 'C', 0},
    {"SYS", "ULICE", 'C', 0}, {"SYS", "MESTO", 'C', 0}, {"SYS", "PSC", 'N', 5}, {"SYS", "TELEFON", 'C', 0},
    {"SYS", "FAX", 'C', 0}, {"SYS", "EMAIL", 'C', 0}, {"SYS", "DAT_SCHR", 'C', 0},
    {"BUC", "UCET", 'C', 23}, {"BUC", "PORADI", 'N', 0}, {"BUC", "ZALOZENI", 'N', 0}, {"BUC", "BANKA", 'C', 0},
    {"BUC", "MESTO", 'C', 0},
    {"MEMTABLE", "DP_C_UFO", 'C', 3}, {"MEMTABLE", "DP_URAD", 'C', 0}, {"MEMTABLE", "DP_C_PRUFO", 'C', 4},
    {"MEMTABLE", "UZ_PRAC", 'C', 0}, {"MEMTABLE", "DP_PRAV", 'L', 1}, {"MEMTABLE", "DP_OJMENO", 'C', 0},
    {"MEMTABLE", "DP_PRAVOZ", 'C', 0}, {"MEMTABLE", "DP_PRPRIJ", 'C', 0}, {"MEMTABLE", "DP_PRPOST", 'C', 0},
    {"MEMTABLE", "DP_SESTAV", 'C', 0}, {"MEMTABLE", "DP_SESTPRIJ", 'C', 0}, {"MEMTABLE", "DP_TELEFON", 'C', 0},
    {"MEMTABLE", "DP_KODZ", 'C', 0}, {"MEMTABLE", "DP_PRAVZAST", 'L', 1}, {"MEMTABLE", "DP_DATUMNAR", 'D', 8},
    {"MEMTABLE", "DP_DATUMZ", 'C', 0}, {"MEMTABLE", "DP_PRIJMZ", 'C', 0}, {"MEMTABLE", "DP_PRIJMZPR", 'C', 0},
    {"DENIK", "DATUM", 'D', 8}, {"DENIK", "TYP", 'C', 3}, {"DENIK", "KOD", 'N', 0}, {"DENIK", "ZAPP", 'N', 0},
    {"DENIK", "ODPV", 'N', 0}, {"DENIK", "PRIJEM", 'N', 0}, {"DENIK", "VYDEJ", 'N', 0}, {"DENIK", "UCET_P", 'N', 0},
    {"JKODY", "KOD", 'N', 0}, {"JKODY", "VYKAZ", 'N', 0}, {"JVYKAZ", "VYKAZ", 'N', 0},
    {"ZAVAZT", "DOKLAD", 'N', 0}, {"ZAVAZT", "DEN_ODES", 'D', 8}, {"ZAVAZT", "CASTKA", 'N', 0},
    {"POHLEDT", "DOKLAD", 'N', 0}, {"POHLEDT", "DEN_ODES", 'D', 8}, {"POHLEDT", "CASTKA", 'N', 0},
    {"ZAVAZU", "DOKLAD", 'N', 0}, {"ZAVAZU", "DATUM", 'D', 8}, {"ZAVAZU", "TYP", 'C', 3}, {"ZAVAZU", "CASTKA", 'N', 0},
    {"POHLEDU", "DOKLAD", 'N', 0}, {"POHLEDU", "DATUM", 'D', 8}, {"POHLEDU", "TYP", 'C', 3},
    {"POHLEDU", "CASTKA", 'N', 0},
    {"ZAVAZD", "DOKLAD", 'N', 0}, {"POHLEDD", "DOKLAD", 'N', 0}, {"HIMD", "DOKLAD", 'N', 0},
    {"OBRATY", "DATUM", 'D', 8}, {"OBRATY", "UCET", 'N', 0}, {"OBRATY", "MD", 'N', 0}, {"OBRATY", "DAL", 'N', 0},
    {"UCTY", "UCET", 'N', 0}, {"UCTY", "DRUH", 'N', 0},
    {"MZDY", "ROK", 'N', 0}, {"MZDY", "MES", 'N', 0}, {"MZDY", "KOD", 'N', 0}, {"MZDY", "CASTKA", 'N', 0},
    {"MZDY", "OSCIS", 'N', 0},
    {"PRACT", "OSCIS", 'N', 0}, {"PRACT", "DATNAST", 'D', 8}, {"PRACT", "DATVYST", 'D', 8},
    {"PRACT", "VYPLATA", 'N', 0},
    {"ROKDAN", "ROK", 'N', 4}, {"ROKDAN", "OSCIS", 'N', 6}, {"ROKDAN", "DANZVYH", 'L', 1},
    {"ROKDAN", "PREPLPOSLEV", 'N', 0}, {"ROKDAN", "DOPLDANB", 'N', 0}, {"ROKDAN", "DOPLATEK", 'N', 0},
    {"AUTO", "SPZ", 'C', 0}, {"AUTO", "TEXT", 'C', 0}, {"FAUTO", "SPZ", 'C', 0}, {"FAUTO", "NAZEV", 'C', 0},
    {"UZIVATEL", "HESLO", 'C', 10}, {"UZIVATEL", "LOGINUSER", 'C', 0}, {"UZIVATEL", "START", 'C', 0},
};

TEST_F(DemoFolder, CompanionTablesHoldTheFieldsTheFormsRead)
{
    for (const QString& folder : DataFolders) {
        for (const Expected& e : CompanionFields) {
            // The checks run in a double loop, so the trace names the folder, table and field that
            // failed.
            SCOPED_TRACE(QStringLiteral("%1/%2.%3").arg(folder, e.table, e.field).toStdString());
            auto t = open(program() + "/" + folder, e.table);
            const int i = field(*t, e.field);
            // Fatal, because the index is used to read the field's description just below.
            ASSERT_GE(i, 0);
            EXPECT_EQ(t->field(i).type, e.type);
            if (e.width) {
                EXPECT_EQ(t->field(i).width, e.width);
            }
        }
    }
}

TEST_F(DemoFolder, EveryTableIsAFreeVisualFoxProTableInCodePage1250)
{
    const QStringList tables{"AUTO",  "BUC",   "DENIK",   "EXPORT",  "FAUTO",   "HIMD",  "HIMT",   "JKODY",
                             "JVYKAZ", "MEMTABLE", "MZDY", "OBRATY", "POHLEDD", "POHLEDT", "POHLEDU", "PRACT",
                             "ROKDAN", "SESTAVY", "SYS", "UCTY", "UZIVATEL", "ZAVAZD", "ZAVAZT", "ZAVAZU"};
    // The list is exact and includes hidden entries, so a folder left over from building would
    // make it fail.
    EXPECT_EQ(QDir(program()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"DEMO_HESLO", "NOVAK_TRUHLAR", "reportd17", "reports"}));
    // the overviews' records of the year come with the container and its thirteen tables
    const QStringList container{"17DAN",   "17DANPU",   "17DANPUK", "17DANS",   "17DANSOC", "17DANZ",
                                "17DANZAM", "17DANZDR", "17D_PRIL1", "17D_PRIL2", "17D_PRIL5", "17PRILZ",
                                "17SILDAN", "17SILDAN.FPT", "VELD2017.DBC", "VELD2017.DCT"};
    for (const QString& folder : DataFolders) {
        QStringList files = QDir(program() + "/" + folder).entryList(QDir::Files, QDir::Name);
        // Only the .DBF ending is dropped. The container's .DBC and .DCT and the memo .FPT keep
        // theirs, which is why they stand in the list with their extensions.
        files.replaceInStrings(".DBF", "");
        QStringList free;
        for (const QString& f : files)
            if (!container.contains(f))
                free << f;
        // Both sides are in name order, so this fails on a missing table as well as on any extra
        // file, such as an index or a memo.
        EXPECT_EQ(free, tables) << folder.toStdString();  // no memo of their own
        for (const QString& name : container)
            EXPECT_TRUE(files.contains(name)) << folder.toStdString() << " " << name.toStdString();
        for (const QString& name : tables) {
            auto t = open(program() + "/" + folder, name);
            // 0x30 is the version byte of a Visual FoxPro table. A table that belongs to a
            // database carries the path of its container in the backlink, so an empty one marks a
            // free table.
            EXPECT_EQ(t->version(), 0x30) << name.toStdString();
            EXPECT_EQ(t->codePage(), 1250) << name.toStdString();
            EXPECT_TRUE(t->backlink().isEmpty()) << name.toStdString();
        }
    }
}

TEST_F(DemoFolder, ReportFilesAreCopied)
{
    // The file SetUpTestSuite put under reports/sub must arrive at the same relative path.
    QFile f(program() + "/reportd17/sub/POUCENI.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "Poučení");
}

TEST_F(DemoFolder, GenericLayoutsAndTheTablesToTryThemAreThere)
{
    // Every layout the user print layouts and the lists look up in reports/.
    for (const char* name : {"R_PRINT.vlr", "R_PRINTS.vlr", "R_FYZKREDIT.vlr", "R_STITKY.vlr"}) {
        // The shipped layout in the source tree is compared with the copy byte by byte.
        QFile copied(program() + "/reports/" + name), shipped(QStringLiteral(VELD_SOURCE_DIR "/reports/") + name);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(copied.readAll(), shipped.readAll()) << name;
    }
    // The rows of SESTAVY describe a print layout of the table UCTY, one field to a row; the third
    // is DRUH and is marked for summing.
    auto layouts = open(firm(), "SESTAVY");
    ASSERT_EQ(layouts->recordCount(), 3u) << "one row per field of UCTY";
    for (quint32 r = 1; r <= 3; ++r) {
        EXPECT_EQ(text(*layouts, r, "F_SOUBOR"), "UCTY");
        EXPECT_EQ(text(*layouts, r, "F_KLIC"), "PŘEHLED ÚČTŮ");
        EXPECT_EQ(text(*layouts, r, "F_VYBER"), "X");
    }
    EXPECT_EQ(text(*layouts, 3, "F_NAZEV"), "DRUH");
    EXPECT_EQ(value(*layouts, 3, "F_SUM"), Value(true));
    auto selections = open(firm(), "EXPORT");
    ASSERT_EQ(selections->recordCount(), 2u);
    EXPECT_EQ(text(*selections, 2, "POL"), "NAZEV");
}

TEST_F(DemoFolder, OnlyTheSecondFolderAsksForAPassword)
{
    // The firm's folder has the table too, but without a record; only DEMO_HESLO lists users.
    EXPECT_EQ(open(firm(), "UZIVATEL")->recordCount(), 0u);
    auto users = open(program() + "/DEMO_HESLO", "UZIVATEL");
    ASSERT_EQ(users->recordCount(), 2u);
    // Read without trimming on purpose: the password field is ten characters wide, so "jana17"
    // comes back with four spaces behind it.
    EXPECT_EQ(value(*users, 1, "HESLO").text(), "jana17    ");
    EXPECT_EQ(text(*users, 1, "LOGINUSER"), "Jana Nováková");
    EXPECT_EQ(text(*users, 1, "START"), "");
    EXPECT_EQ(text(*users, 2, "HESLO"), "novak");
    EXPECT_EQ(text(*users, 2, "LOGINUSER"), "Jan Novák");
}

TEST_F(DemoFolder, FirmIdentityAndBankAccounts)
{
    auto sys = open(firm(), "SYS");
    ASSERT_EQ(sys->recordCount(), 1u);
    EXPECT_EQ(text(*sys, 1, "DICO"), "CZ7504121240");
    EXPECT_EQ(whole(*sys, 1, "ICO"), 74512633);
    // NAZEV, ULICE and MESTO feed the first page of the settlements.
    EXPECT_EQ(text(*sys, 1, "NAZEV"), "Jan Novák - truhlářství");
    EXPECT_EQ(text(*sys, 1, "ULICE"), "Palackého 1254/18");
    EXPECT_EQ(text(*sys, 1, "MESTO"), "Kolín");
    EXPECT_EQ(whole(*sys, 1, "PSC"), 28002);

    auto buc = open(firm(), "BUC");
    ASSERT_EQ(buc->recordCount(), 2u);
    EXPECT_EQ(text(*buc, 1, "UCET"), "2101234567/2010");
    EXPECT_EQ(whole(*buc, 1, "PORADI"), 1);
    EXPECT_EQ(text(*buc, 2, "UCET"), "19-1234560287/0100");
    EXPECT_EQ(whole(*buc, 2, "PORADI"), 2);
    // The opening balances of both accounts together. The balances test starts its bank figure
    // from the same sum and expects it unchanged on 1 January.
    EXPECT_EQ(number(*buc, 1, "ZALOZENI") + number(*buc, 2, "ZALOZENI"), dec("116030.50"));

    auto memo = open(firm(), "MEMTABLE");
    EXPECT_EQ(text(*memo, 1, "DP_C_UFO"), "452");
    EXPECT_EQ(text(*memo, 1, "DP_URAD"), "Středočeský kraj");
    EXPECT_EQ(text(*memo, 1, "DP_C_PRUFO"), "2109");
    // The table knows this field as DP_SESTPRI; field() shortens the name before looking it up.
    EXPECT_EQ(text(*memo, 1, "DP_SESTPRIJ"), "Nováková");
    EXPECT_FALSE(value(*memo, 1, "DP_PRAV").logical());
}

// Income and expenses of the tax year by the categories of the entry codes.
TEST_F(DemoFolder, JournalTotalsOfTheTaxYear)
{
    auto codes = open(firm(), "JKODY");
    // Maps each entry code of JKODY to its category in VYKAZ, by which the journal entries are
    // sorted into income and expenses below.
    std::map<int, int> category;
    for (quint32 r = 1; r <= codes->recordCount(); ++r)
        category[whole(*codes, r, "KOD")] = whole(*codes, r, "VYKAZ");
    auto cats = open(firm(), "JVYKAZ");
    std::set<int> listed;
    for (quint32 r = 1; r <= cats->recordCount(); ++r)
        listed.insert(whole(*cats, r, "VYKAZ"));
    // The whole set is compared, so a category added to JVYKAZ or dropped from it fails here
    // before it can shift the totals.
    EXPECT_EQ(listed, (std::set<int>{1, 2, 3, 4, 91, 92, 93, 94, 95, 96, 99}));

    auto journal = open(firm(), "DENIK");
    Decimal income, expenses;
    QSet<int> years;
    QSet<QString> types;
    for (quint32 r = 1; r <= journal->recordCount(); ++r) {
        // Years and types are collected before the filter below, so they describe the whole
        // journal and not just the entries that count.
        years.insert(value(*journal, r, "DATUM").date().year());
        // Kept with its padding, since TYP is three characters wide and is compared as "PP " or "H
        // ".
        const QString typ = value(*journal, r, "TYP").text();
        types.insert(typ);
        const int kod = whole(*journal, r, "KOD");
        const auto c = category.find(kod);
        // Left out are entries of other years, those of type "PP ", codes missing from JKODY and
        // codes whose category JVYKAZ does not list.
        if (value(*journal, r, "DATUM").date().year() != 2017 || typ == "PP " || c == category.end() ||
            !listed.count(c->second))
            continue;
        // Categories 1 to 4 add ZAPP to income and 91 to 96 add ODPV to expenses. Category 99 is
        // listed but falls into neither range.
        if (c->second >= 1 && c->second <= 4)
            income += number(*journal, r, "ZAPP");
        if (c->second >= 91 && c->second <= 96)
            expenses += number(*journal, r, "ODPV");
        // Codes 77 and 78 take their ZAPP off income. If such a code has a category from 1 to 4,
        // the amount was added just above and the two cancel out.
        if (kod == 77 || kod == 78)
            income -= number(*journal, r, "ZAPP");
    }
    // Entries of 2016 must be present, otherwise the year filter above would have nothing to leave
    // out.
    EXPECT_EQ(years, (QSet<int>{2016, 2017}));
    for (const char* typ : {"PP ", "H  ", "HS ", "B01", "B02"})
        EXPECT_TRUE(types.contains(typ)) << typ;
    EXPECT_EQ(income, dec("1194900.00"));
    EXPECT_EQ(expenses, dec("1084710.00"));
}

// What is left of the documents dated up to a day, payments "PRK" and
// advance documents (100000 and above) aside.
Decimal openDocuments(Table& docs, Table& payments, QDate day)
{
    Decimal left;
    // The column numbers are looked up once, ahead of the nested loops.
    const int docNo = docs.fieldIndex(u"DOKLAD"), sent = docs.fieldIndex(u"DEN_ODES"), amount = docs.fieldIndex(u"CASTKA");
    const int payNo = payments.fieldIndex(u"DOKLAD"), paid = payments.fieldIndex(u"DATUM"),
              typ = payments.fieldIndex(u"TYP"), sum = payments.fieldIndex(u"CASTKA");
    for (quint32 d = 1; d <= docs.recordCount(); ++d) {
        const Decimal no = docs.value(d, docNo).number();
        // A document sent on the day itself still counts. One that is skipped has its payments
        // skipped too, since payments are only looked for under a document that was taken.
        if (no >= Decimal(100000) || docs.value(d, sent).date() > day)
            continue;
        left += docs.value(d, amount).number();
        // Every payment is tried against every document, so a document may be paid in parts. A
        // payment dated after the day is not deducted: an invoice of 1000 with 400 paid by then
        // and 600 later leaves 1000 - 400 = 600.
        for (quint32 p = 1; p <= payments.recordCount(); ++p)
            if (payments.value(p, payNo).number() == no && payments.value(p, paid).date() <= day &&
                payments.value(p, typ).text() != "PRK")
                left -= payments.value(p, sum).number();
    }
    return left;
}

TEST_F(DemoFolder, BalancesOnTheFirstAndLastDayOfTheYear)
{
    // The expected figures for one day, compared as exact decimals.
    struct Balance {
        QDate day;
        const char *cash, *banks, *receivables, *liabilities;
    };
    const Balance cases[] = {
        {QDate(2017, 1, 1), "12500.00", "116030.50", "38500.00", "18750.00"},
        {QDate(2017, 12, 31), "30640.00", "208178.05", "117800.00", "16400.00"},
    };
    auto journal = open(firm(), "DENIK");
    auto buc = open(firm(), "BUC");
    for (const Balance& b : cases) {
        SCOPED_TRACE(b.day.toString(Qt::ISODate).toStdString());
        // The banks start from their opening balances in BUC, whereas cash starts from zero, so
        // the cash of 1 January must come from journal entries dated that day.
        Decimal cash, banks = number(*buc, 1, "ZALOZENI") + number(*buc, 2, "ZALOZENI");
        for (quint32 r = 1; r <= journal->recordCount(); ++r) {
            const QDate d = value(*journal, r, "DATUM").date();
            // Entries of 2016 are dropped, and so is everything after the day asked for; the day
            // itself is included.
            if (d < QDate(2017, 1, 1) || d > b.day)
                continue;
            const QString typ = value(*journal, r, "TYP").text();
            const int kod = whole(*journal, r, "KOD");
            const Decimal in = number(*journal, r, "PRIJEM"), out = number(*journal, r, "VYDEJ");
            if (typ == "H  " || typ == "HS ")
                cash += in - out;
            // The types B01 and B02 both count here, so the result is the sum over the two bank
            // accounts.
            if (typ.startsWith(u'B'))
                banks += in - out;
            // Entries of type "PP " are recorded by code: 81, 84 and 85 bring PRIJEM into cash and
            // 80 takes VYDEJ out of it, while 83 adds VYDEJ to the banks and 82 takes PRIJEM away.
            // Any other code changes neither.
            if (typ == "PP ") {
                cash += kod == 81 || kod == 84 || kod == 85 ? in : kod == 80 ? -out : Decimal();
                banks += kod == 83 ? out : kod == 82 ? -in : Decimal();
            }
            // Applied whatever the type is. For a cash entry of code 8 it puts back the VYDEJ
            // deducted above, and for code 72 it takes off the PRIJEM just added.
            cash += kod == 8 ? out : kod == 17 ? -out : kod == 72 ? -in : Decimal();  // valuables
        }
        EXPECT_EQ(cash, dec(b.cash));
        EXPECT_EQ(banks, dec(b.banks));
        // The tables opened here are temporaries that live until the end of the statement, long
        // enough for the references passed on.
        EXPECT_EQ(openDocuments(*open(firm(), "POHLEDT"), *open(firm(), "POHLEDU"), b.day), dec(b.receivables));
        EXPECT_EQ(openDocuments(*open(firm(), "ZAVAZT"), *open(firm(), "ZAVAZU"), b.day), dec(b.liabilities));
    }
}

// The year's record of the withholding settlement is what the form makes of
// it: the payroll's tax at source taken in, the rows and totals of Part I and
// Part II worked out.
TEST_F(DemoFolder, TheWithholdingSettlementComesComputedFromThePayroll)
{
    namespace dans = veld::core::dans;
    auto settlement = open(firm(), "17DANS");
    ASSERT_EQ(settlement->recordCount(), 1u);
    veld::core::MemoryRecord stored(settlement->fields());
    // Copies the only record field by field into memory, so that the calculation can run without
    // touching the table.
    for (size_t i = 0; i < settlement->fields().size(); ++i)
        stored.set(settlement->fields()[i].name, settlement->value(1, int(i)));
    // The recalculation starts from the stored values, so a field that none of the steps writes
    // agrees by itself; the comparison bears on the fields they do write.
    veld::core::MemoryRecord again = stored;
    veld::dbf::TableSet set;
    OpenOptions readOnly;
    readOnly.mode = OpenMode::ReadOnly;
    auto& items = set.use(firm() + "/MZDY.DBF", "MZDY", readOnly);
    // The order follows the flow of the figures: first the payroll's monthly sums, then the
    // totals, and only then the two copies, which would otherwise pick up VZ131 and VZ140 before
    // they were worked out.
    dans::importPayroll(again, veld::core::payroll::monthSums(items, 2017, dans::WithheldAtSourceCode));
    dans::suma(again, 13);
    dans::sumas(again, 11);
    dans::sumas(again, 12);
    again.set(u"VZ_R_1", again.get(u"VZ131"));
    again.set(u"VZ_R_4", again.get(u"VZ140"));
    dans::vz3(again);
    for (const auto& f : settlement->fields())
        EXPECT_EQ(again.get(f.name), stored.get(f.name)) << f.name.toStdString();
    // The year's payroll items of code 76 sum to -4050.00 in the payroll test; the settlement
    // shows the amount with the sign turned.
    EXPECT_EQ(stored.number(u"VZ131"), dec("4050"));
    EXPECT_EQ(text(*settlement, 1, "VZ1"), text(*open(firm(), "SYS"), 1, "DICO"));
}

TEST_F(DemoFolder, PayrollOfTheYear)
{
    auto items = open(firm(), "MZDY");
    Decimal atSource, januaryWithheld, januaryBonus;
    int settlements = 0;
    for (quint32 r = 1; r <= items->recordCount(); ++r) {
        // The table may hold other years, and only 2017 enters the sums.
        if (whole(*items, r, "ROK") != 2017)
            continue;
        const int kod = whole(*items, r, "KOD");
        const Decimal amount = number(*items, r, "CASTKA");
        if (kod == 76)
            atSource += amount;
        // January's items of code 75 are split by sign: positive amounts go to one sum and
        // negative ones to the other. A zero would land among the withheld ones and change
        // nothing.
        if (kod == 75 && whole(*items, r, "MES") == 1)
            (amount.sign() > 0 ? januaryBonus : januaryWithheld) += amount;
        // The condition yields 0 or 1, so this counts the items of code 71 with a positive amount.
        settlements += kod == 71 && amount.sign() > 0;
    }
    EXPECT_EQ(atSource, dec("-4050.00"));
    EXPECT_EQ(januaryWithheld, dec("-2048.00"));
    EXPECT_EQ(januaryBonus, dec("772.00"));
    EXPECT_EQ(settlements, 2);

    // The order ROK's key: the year in four places, the personal number in six.
    auto annual = open(firm(), "ROKDAN");
    QStringList keys;
    // Both numbers are padded on the left, so each key has ten characters: 2017 and employee 1
    // give "2017", five spaces and "1". Comparing the list also fixes the order of the records.
    for (quint32 r = 1; r <= annual->recordCount(); ++r)
        keys << QStringLiteral("%1%2").arg(whole(*annual, r, "ROK"), 4).arg(whole(*annual, r, "OSCIS"), 6);
    EXPECT_EQ(keys, (QStringList{"2016     1", "2017     1", "2017     2"}));

    auto staff = open(firm(), "PRACT");
    ASSERT_EQ(staff->recordCount(), 4u);
    EXPECT_EQ(text(*staff, 1, "PRIJMENI"), "Dvořák");
    // An empty DATVYST stands for someone who has not left; the third employee left at the end of
    // October.
    EXPECT_TRUE(value(*staff, 1, "DATVYST").date().isNull());
    EXPECT_EQ(value(*staff, 3, "DATVYST").date(), QDate(2017, 10, 31));
    // The last record's VYPLATA is the 15 that the settlement test below puts into its record by
    // hand.
    EXPECT_EQ(whole(*staff, 4, "VYPLATA"), 15);
}

// The employment settlement of the demo is what its pages fill in and
// compute from the demo payroll: entering pages 1a, 2 and 3a changes nothing.
TEST_F(DemoFolder, EmploymentSettlementAsItsPagesComputeIt)
{
    veld::dbf::TableSet set;
    // Each table is opened under its own name as alias, through which the payroll readers and the
    // copies from SYS and MEMTABLE find it.
    for (const char* t : {"MZDY", "PRACT", "ROKDAN", "SYS", "MEMTABLE"}) {
        OpenOptions o;
        o.mode = OpenMode::ReadOnly;
        set.use(firm() + "/" + t + ".DBF", QString::fromLatin1(t), o);
    }
    auto danz = open(firm(), "17DANZ");
    ASSERT_EQ(danz->recordCount(), 1u);
    veld::core::MemoryRecord stored, computed;
    for (int i = 0; i < danz->fieldCount(); ++i) {
        // Two copies of the same record: stored stays as the reference, computed is run through
        // the page fills.
        stored.set(danz->field(i).name, danz->value(1, i));
        computed.set(danz->field(i).name, danz->value(1, i));
    }
    for (const char* f : {"DICO", "NAZEV", "ULICE", "MESTO"})
        computed.set(QStringLiteral("SYS.") + f, set.cursor(u"SYS").value(QString::fromLatin1(f)));
    computed.set(u"MEMTABLE.DP_PRAV", set.cursor(u"MEMTABLE").value(u"DP_PRAV"));  // a natural person
    computed.set(u"PRACT.VYPLATA", Value(15));  // the last employee's, as goLast would read it
    // The date is the one already stored in VZ21, so the result does not depend on the day the
    // test runs.
    veld::core::danz::fillPage1(computed, 2017, stored.get(u"VZ21").date(),
                                [&] { return veld::core::payroll::employees(set); });
    // It has to follow fillPage1, which sets the year in VZ3 that selects the items, and to
    // precede fillPage4, which copies the column totals into part II.
    veld::core::danz::importPayroll(computed, veld::core::payroll::items(set), veld::core::payroll::settlements(set));
    veld::core::danz::fillPage4(computed);
    int numbers = 0;
    for (int i = 0; i < danz->fieldCount(); ++i) {
        const QString name = danz->field(i).name;
        if (danz->field(i).type == 'C') {  // the table keeps a text at its full width
            EXPECT_EQ(computed.text(name).trimmed(), stored.text(name).trimmed()) << name.toStdString();
            continue;
        }
        EXPECT_EQ(computed.get(name), stored.get(name)) << name.toStdString();
        numbers += danz->field(i).type == 'N';
    }
    // Guards the loop itself: if fields went missing from the table, the comparison would cover
    // less and still pass.
    EXPECT_EQ(numbers, 184);
    EXPECT_EQ(stored.number(u"VZ39"), dec("24202"));
    // VZ41 is VZ40 less VZ39, so zero means that VZ40 holds the same 24202.
    EXPECT_EQ(stored.number(u"VZ41"), dec("0"));
}

// Every choice of a form's demo record is made: each option group of its
// pages holds one of its options (the kind of return, of activity in the
// coming year, of advance), as a user leaves a finished form.
TEST_F(DemoFolder, EveryFormRecordHasItsChoicesMade)
{
    int checked = 0;
    // Goes through every registered form rather than a fixed list, so a form added later is
    // checked as well.
    for (const veld::core::taxform::Form* form : veld::core::taxform::registeredForms())
        for (const veld::core::taxform::FormBox& box : form->boxes) {
            if (box.kind != veld::core::taxform::BoxKind::Option)
                continue;
            // Pages are numbered from 1 in the boxes but stored from 0. A box belongs to its
            // page's table unless its binding names another one before a dot.
            QString alias = form->pages[size_t(box.page - 1)].table;
            QString name = box.binding;
            if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
                alias = name.left(dot);
                name = name.mid(dot + 1);
            }
            // Drops the alias's first character and puts 17 in front: _danpu becomes 17DANPU.
            const QString table = QStringLiteral("17") + alias.mid(1).toUpper();
            // A form whose table the demo does not contain has nothing to check.
            if (!QFile::exists(firm() + "/" + table + ".DBF"))
                continue;
            auto t = open(firm(), table);
            if (t->recordCount() == 0)
                continue;  // the program makes the year's record
            const Value v = value(*t, 1, name);
            // A numeric option counts as chosen when it is not 0, any other type when its text is
            // not blank.
            const bool chosen = v.type() == veld::dbf::ValueType::Number ? !v.number().isZero() : !text(*t, 1, name).trimmed().isEmpty();
            EXPECT_TRUE(chosen) << table.toStdString() << "." << name.toStdString();
            ++checked;
        }
    // Since the loop skips boxes for several reasons, a lower bound keeps the test from passing
    // with nothing checked.
    EXPECT_GE(checked, 14);
}

TEST_F(DemoFolder, TurnoversOfTheYearByAccountKind)
{
    auto accounts = open(firm(), "UCTY");
    std::map<int, int> kind;
    // Maps each account to its DRUH, which decides below whether a turnover is a cost or a
    // revenue.
    for (quint32 r = 1; r <= accounts->recordCount(); ++r)
        kind[whole(*accounts, r, "UCET")] = whole(*accounts, r, "DRUH");
    auto turnovers = open(firm(), "OBRATY");
    Decimal costs, revenues;
    for (quint32 r = 1; r <= turnovers->recordCount(); ++r) {
        if (value(*turnovers, r, "DATUM").date().year() != 2017)
            continue;
        const int account = whole(*turnovers, r, "UCET");
        const Decimal md = number(*turnovers, r, "MD"), dal = number(*turnovers, r, "DAL");
        // Costs grow on the MD side and revenues on the DAL side, hence the opposite subtractions.
        // Accounts 591 to 596 are left out of the costs. An account missing from UCTY gets kind 0
        // from the map and enters neither sum.
        if (kind[account] == 7 && (account <= 590 || account >= 597))
            costs += md - dal;
        if (kind[account] == 6)
            revenues += dal - md;
    }
    EXPECT_EQ(costs, dec("1239873.00"));
    // The difference of the two, 1277797.55 - 1239873.00 = 37924.55, is in whole crowns the 37925
    // that the legal-person return shows in PULL10B.
    EXPECT_EQ(revenues, dec("1277797.55"));
}

// The demo's legal-person return as the form leaves it after a start by the
// accounting program: page 3 gives the same line 10, the page fills and the
// line methods give the same lines.
TEST_F(DemoFolder, LegalPersonReturnIsAsTheFormComputesIt)
{
    veld::dbf::TableSet set;
    for (const char* t : {"OBRATY", "UCTY", "SYS", "BUC"})
        set.use(firm() + "/" + t + ".DBF", QString::fromLatin1(t));
    // the order the form gives BUC: the account that sorts first
    veld::dbf::OrderDefinition byAccount;
    byAccount.name = QStringLiteral("UCET");
    byAccount.keyExpression = QStringLiteral("UCET");
    // The order must be defined and made current before the fills run, as it decides which account
    // of BUC comes first.
    set.defineOrder(QStringLiteral("BUC"), byAccount);
    set.setOrder(QStringLiteral("BUC"), QStringLiteral("UCET"));
    // The aliases with an underscore are the ones the form uses for its tables; the record below
    // is bound to _danpu.
    set.use(firm() + "/17DANPUK.DBF", QStringLiteral("_danpuk"));
    set.use(firm() + "/17DANPU.DBF", QStringLiteral("_danpu"));
    veld::core::TableSetRecord r(set, QStringLiteral("_danpu"));
    const QStringList lines{"PU01", "PU05",   "PU02",   "PU06A",  "PU06D",   "PU07",   "PULL10B", "PULL70",
                            "PULL170", "PULL200", "PULL220", "PULL250", "PULL270", "PULL280", "PULL290", "PULL310",
                            "PULL330", "PULL340", "PULL360", "PULLL2", "PUV4",    "PULLA",  "PULLA13B", "PULLB9"};
    // Taken before any call, because the fills and methods write into the same record.
    std::vector<Value> before;
    for (const QString& f : lines)
        before.push_back(r.get(f));
    EXPECT_EQ(r.number(u"PULL10B"), Decimal(37925));
    const veld::core::taxform::Form& form = veld::core::danpu::form();
    // The page fills run first and the line methods after them, since the methods work on what the
    // fills have put in.
    for (const char* fill : {"fill_1a", "fill_1b", "fill_2a", "fill_3a", "fill_7a", "fill_7b", "fill_8a"})
        veld::core::test::runCall(form, QString::fromLatin1(fill), r, {}, &set, true);
    for (const char* method : {"pull70", "pull220", "pull250", "pull310", "pull330", "pull340", "pull360", "puv3",
                               "pulla13b", "pullb9"})
        veld::core::test::runCall(form, QString::fromLatin1(method), r, {}, &set, true);
    // Running everything again on a finished return must change none of these lines.
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(r.get(lines[i]), before[size_t(i)]) << lines[i].toStdString();
}

TEST_F(DemoFolder, VehicleRegisterInPlateOrder)
{
    QStringList plates;
    for (const char* table : {"AUTO", "FAUTO"}) {
        auto t = open(firm(), table);
        for (quint32 r = 1; r <= t->recordCount(); ++r)
            plates << text(*t, r, "SPZ");
    }
    // Sorted here because the plates come from two tables; the order of the records within each is
    // not tested.
    plates.sort();
    EXPECT_EQ(plates, (QStringList{"1SR2231", "2SB4512", "2SC0815", "3SK7790"}));
}

// orders.tsv tells the order layer which keys to build; each must name fields of its table.
TEST_F(DemoFolder, OrderKeysNameFieldsOfTheirTables)
{
    QFile f(Source + "/orders.tsv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int orders = 0;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QStringList c = line.split(u'\t');
        // Skips comments, the header row and any line without exactly four cells. A damaged line
        // would therefore go unnoticed here, but the count at the end would fall short of 16.
        if (line.startsWith(u'#') || c.size() != 4 || c[0] == "table")
            continue;
        // Opened before the key is looked at, so a row with an empty key still has to name an
        // existing table.
        auto t = open(firm(), c[0]);
        if (c[2].isEmpty())
            continue;
        ++orders;
        QString key = c[2];
        // Reduces a key to its field names: STR(ROK,4)+STR(OSCIS,6) becomes ROK and OSCIS. Any
        // other function in a key would be left standing and be reported as an unknown field.
        key.replace(QRegularExpression("STR\\(|,\\d+\\)"), " ").replace(u'+', u' ');
        for (const QString& name : key.split(u' ', Qt::SkipEmptyParts))
            EXPECT_GE(field(*t, name), 0) << c[0].toStdString() << " " << c[1].toStdString();
    }
    EXPECT_EQ(orders, 16);
}

// ---------------------------------------------------------------- bad input

struct BadSource {
    const char* name;
    const char* table;      // the content of T.tsv
    const char* message;    // part of the error
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const BadSource& b, std::ostream* os) { *os << b.name; }

class MakedemoRefuses : public testing::TestWithParam<BadSource> {};

TEST_P(MakedemoRefuses, NamesFileAndLineAndLeavesNothing)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("source/sada");
    QFile folders(dir.filePath("source/folders.tsv"));
    ASSERT_TRUE(folders.open(QIODevice::WriteOnly));
    // The smallest valid folder list: one folder, FIRMA, filled from the table set sada. Any error
    // must therefore come from T.tsv.
    folders.write("folder\ttables\tstructure only\tmeaning\nFIRMA\tsada\t\tzkouška\n");
    folders.close();
    QFile t(dir.filePath("source/sada/T.tsv"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(QByteArray("# poznámka\n") + GetParam().table);
    t.close();

    const Outcome r = makedemo({dir.filePath("source"), dir.filePath("program"), "--reports", dir.filePath("source")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errors.contains(QString::fromUtf8(GetParam().message))) << r.errors.toStdString();
    // Neither the target nor the .program.part folder beside it may remain after a failure.
    EXPECT_FALSE(QDir(dir.filePath("program")).exists());
    EXPECT_FALSE(QDir(dir.filePath(".program.part")).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakedemoRefuses,
    testing::Values(
        BadSource{"NotANumber", "KOD N 3\nabc\n", "T.tsv, řádek 3: pole KOD: \"abc\" není číslo"},
        BadSource{"TooManyDecimals", "CASTKA N 8 2\n1.005\n", "T.tsv, řádek 3: pole CASTKA: \"1.005\" má víc desetinných míst"},
        BadSource{"NotADate", "DATUM D\n2017-02-30\n", "T.tsv, řádek 3: pole DATUM: \"2017-02-30\" není datum"},
        BadSource{"NotALogical", "DANZVYH L\nA\n", "T.tsv, řádek 3: pole DANZVYH: \"A\" není T ani F"},
        BadSource{"CellCount", "A C 2\tB C 2\nx\n", "T.tsv, řádek 3: 1 buněk místo 2"},
        BadSource{"TextTooLong", "A C 3\nabcd\n", "T.tsv, řádek 3: pole A: \"abcd\" je delší, než pole dovoluje"},
        BadSource{"NumberTooLarge", "A N 3\n1000\n", "T.tsv, řádek 3: Hodnota 1000 se nevejde do pole A"},
        BadSource{"OutsideCodePage", "A C 5\nЖук\n", "T.tsv, řádek 3: pole A: \"Жук\" obsahuje znak"},
        BadSource{"UnknownType", "A X 3\n", "T.tsv, řádek 2: pole A má neznámý typ X"},
        BadSource{"NoWidth", "A C\n", "T.tsv, řádek 2: textové pole A potřebuje šířku"},
        BadSource{"SameShortName", "DP_PRAVZAST1 L\tDP_PRAVZAST2 L\n", "T.tsv, řádek 2: pole DP_PRAVZAST2 má stejných prvních deset znaků"},
        BadSource{"NoFields", "", "T.tsv: chybí řádek s poli"}),
    [](const testing::TestParamInfo<BadSource>& p) { return p.param.name; });

TEST(Makedemo, RefusesAProgramFolderThatIsNotEmpty)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("program/NOVAK_TRUHLAR");
    // The content is no real table; it only has to be recognisable afterwards as untouched.
    QFile mine(dir.filePath("program/NOVAK_TRUHLAR/SYS.DBF"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("changed by the user");
    mine.close();

    const Outcome r = makedemo({Source, dir.filePath("program"), "--reports", dir.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errors.contains("už existuje a není prázdná")) << r.errors.toStdString();
    // Reopened after the run, to read what is on the disk now.
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "changed by the user");
}

// An existing folder is accepted as long as it is empty. A missing reports folder is only a
// warning: the exit code stays 0, the message goes to standard error, and reportd17 is created
// without content.
TEST(Makedemo, FillsAnEmptyProgramFolderAndWarnsWithoutReports)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("program");
    const Outcome r = makedemo({Source, dir.filePath("program"), "--reports", dir.filePath("none")});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("reportd17 zůstává prázdná")) << r.errors.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("program/NOVAK_TRUHLAR/DENIK.DBF")));
    EXPECT_TRUE(QDir(dir.filePath("program/reportd17")).isEmpty());
}

TEST(Makedemo, WrongArgumentsShowTheUsage)
{
    // The target folder is missing from the arguments. Wrong usage ends with 2, which callers can
    // tell from the 1 given for bad sources or an occupied folder.
    const Outcome r = makedemo({Source});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.errors.startsWith("Použití: makedemo")) << r.errors.toStdString();
}

}  // namespace
