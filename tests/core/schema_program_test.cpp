/*
 * Runs the schema program against temporary folders and checks what it leaves there: the
 * container, its tables, the notices and any backup folder. Most expected names and fields come
 * from schema::tableLayouts(), while a few literal counts (13 tables, 255 and 44 fields) pin the
 * layouts themselves. The longer tests create the tables through runSchema, change them through a
 * container opened in an inner block, let that block close the files, then call the schema code
 * again and reopen the result. Results are read through fresh handles, so they show what reached
 * the disk.
 */
#include "core/schema/layouts.h"
#include "core/schema/veld2017.h"

#include "dbf/container.h"
#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace schema = veld::core::schema;
using veld::dbf::Container;
using veld::dbf::Decimal;
using veld::dbf::Table;
using veld::dbf::Value;

namespace {

// The notices are kept in the order in which they arrive, because the tests compare the whole list
// and not just its contents.
QStringList runSchema(const QString& folder)
{
    QStringList notices;
    schema::VELD2017(folder, [&](const QString& m) { notices << m; });
    return notices;
}

// Built from the layouts, so the order of tableLayouts() is also the required order of creation.
// Thirteen layouts give 15 notices: the opening one, one per table and the closing one.
QStringList expectedNotices()
{
    QStringList n{"Creating database..."};
    for (const auto& t : schema::tableLayouts())
        n << QStringLiteral("Creating table %1...").arg(t.name);
    n << "Finished.";
    return n;
}

// Each call opens the container anew and hands ownership to the caller. Tests that go on to run
// the schema code drop it first.
std::unique_ptr<Container> openContainer(const QString& folder)
{
    return Container::open(QDir(folder).filePath("VELD2017.DBC"));
}

// Returns bare folder names, not paths, so callers join them to the folder again. The list is
// empty when nothing was moved aside.
QStringList backupFolders(const QString& folder)
{
    return QDir(folder).entryList({"ZALOHA_*"}, QDir::Dirs);
}

// A value that fills the field to its last character, different per field.
Value fullValue(const veld::dbf::FieldDef& f, int i)
{
    switch (f.type) {
    case 'C': {
        // The index makes neighbouring fields differ and the accented letter takes a non-ASCII
        // character through writing and reading. With i = 3 and width 6 the text starts as "Ř3"
        // and grows to "Ř3cdef".
        QString s = QStringLiteral("Ř%1").arg(i);
        while (s.size() < f.width)
            s += QChar(char16_t(u'a' + s.size() % 26));
        // The cut matters for narrow fields, where the start is already too long: i = 12 with
        // width 2 gives "Ř12", stored as "Ř1".
        return s.left(f.width);
    }
    case 'N': {
        // All digits but the sign's place: -99...9 with the field's decimals.
        const int digits = f.width - 1 - (f.decimals ? f.decimals + 1 : 0);
        // A field of width 10 with 2 decimals leaves 10 - 1 - 3 = 6 digits, which gives -999999.77
        // after the decimals are added. Width 12 without decimals gives eleven nines.
        std::string text = "-" + std::string(size_t(digits), '9');
        // Sevens after the point tell the decimals from the whole digits, so a misplaced point
        // shows in the comparison.
        if (f.decimals)
            text += "." + std::string(size_t(f.decimals), '7');
        return *Decimal::parse(text);
    }
    // The day stays within 1 to 28 and the month within 1 to 12, so the date exists in any month.
    // Index 13 gives 14 February 2017.
    case 'D': return QDate(2017, 1 + i % 12, 1 + i % 28);
    case 'L': return true;
    // arg() replaces each of the 100 markers, not just the first. A one-digit index gives 1100
    // characters, far more than a character field could hold.
    case 'M': return QStringLiteral("Poznámka %1 ").repeated(100).arg(i);
    }
    // A type without a case above gets a default-constructed value.
    return {};
}

}  // namespace

TEST(SchemaProgram, FreshFolderGetsContainerAndThirteenEmptyTables)
{
    QTemporaryDir dir;
    const QStringList notices = runSchema(dir.path());
    EXPECT_EQ(notices, expectedNotices());
    EXPECT_EQ(notices.last(), "Finished.");
    EXPECT_TRUE(QFile::exists(dir.filePath("VELD2017.DBC")));
    // 17SILDAN has the memo field specifik, whose text lives in this companion file. It must exist
    // even before the first record is written.
    EXPECT_TRUE(QFile::exists(dir.filePath("17SILDAN.FPT")));
    // A backup is made only when there is something to move, so a first run must leave no such
    // folder behind.
    EXPECT_TRUE(backupFolders(dir.path()).isEmpty());

    auto dbc = openContainer(dir.path());
    const auto members = dbc->tables();
    // Fatal on a mismatch, because the loop uses the same index for the container's members and
    // for the layouts. That also fixes the order in which the container lists its tables.
    ASSERT_EQ(members.size(), 13u);
    for (size_t i = 0; i < members.size(); ++i) {
        const schema::TableLayout& layout = schema::tableLayouts()[i];
        SCOPED_TRACE(layout.name.toStdString());
        EXPECT_EQ(members[i].name.toUpper(), layout.name);
        EXPECT_TRUE(QFile::exists(dir.filePath(layout.name + ".DBF")));
        auto table = dbc->openTable(layout.name);
        EXPECT_EQ(table->recordCount(), 0u);
        // The field loop below indexes the layout by the table's field number, so unequal counts
        // must stop the test here.
        ASSERT_EQ(table->fieldCount(), int(layout.fields.size()));
        for (int f = 0; f < table->fieldCount(); ++f) {
            const auto& got = table->field(f);
            const auto& want = layout.fields[size_t(f)];
            // Layout names are lower case while the stored spelling is left open, hence the
            // folding before the comparison.
            EXPECT_EQ(got.name.toLower(), want.name) << f;
            EXPECT_EQ(got.type, want.type) << want.name.toStdString();
            EXPECT_EQ(got.width, want.width) << want.name.toStdString();
            EXPECT_EQ(got.decimals, want.decimals) << want.name.toStdString();
            EXPECT_FALSE(got.nullable) << want.name.toStdString();
            EXPECT_EQ(got.defaultValue, want.defaultValue) << want.name.toStdString();
        }
        // The container's own field list is checked apart from the opened table's, since callers
        // can ask either one for the names.
        const auto fields = dbc->fields(layout.name);
        ASSERT_EQ(fields.size(), layout.fields.size());
        for (size_t f = 0; f < fields.size(); ++f)
            EXPECT_EQ(fields[f].name.toLower(), layout.fields[f].name);
    }
}

TEST(SchemaProgram, ProceduresByName)
{
    for (const auto& t : schema::tableLayouts())
        EXPECT_NE(schema::makeTableProc(QStringLiteral("MakeTable_") + t.name), nullptr) << t.name.toStdString();
    // Comparing addresses proves that the name leads to this very procedure, where a non-null
    // check would accept any of them.
    EXPECT_EQ(schema::makeTableProc(u"MakeTable_17DAN"), &schema::MakeTable_17DAN);
    // Lookup ignores case. The two names after this one give null: DENIK is no table of the
    // schema, and 17DAN lacks the MakeTable_ prefix.
    EXPECT_EQ(schema::makeTableProc(u"maketable_17d_pril1"), &schema::MakeTable_17D_PRIL1);
    EXPECT_EQ(schema::makeTableProc(u"MakeTable_DENIK"), nullptr);
    EXPECT_EQ(schema::makeTableProc(u"17DAN"), nullptr);
}

// Both names have 13 characters, while a DBF header has room for only 10 per field. The full names
// therefore have to be found through the container, which is why the tables are opened from it.
TEST(SchemaProgram, LongNamesStoredWhole)
{
    QTemporaryDir dir;
    runSchema(dir.path());
    auto dbc = openContainer(dir.path());
    auto sildan = dbc->openTable(u"17SILDAN");
    auto dan = dbc->openTable(u"17DAN");
    for (const char* name : {"sest_prijmeni", "zast_ev_cislo"}) {
        const int i = sildan->fieldIndex(QString::fromLatin1(name));
        // fieldIndex gives -1 for an unknown name, and field() must not be called with that.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(sildan->field(i).name.toLower(), QString::fromLatin1(name));
    }
    EXPECT_EQ(dan->field(dan->fieldIndex(u"zast_ev_cislo")).name.toLower(), "zast_ev_cislo");

    const quint32 r = sildan->append({{sildan->fieldIndex(u"rok"), Value(2017)},
                                      {sildan->fieldIndex(u"sest_prijmeni"), Value("Nováková")},
                                      {sildan->fieldIndex(u"specifik"), Value(QString("dlouhý text ").repeated(40))}});
    // A character field comes back padded to its width, so it is trimmed. The memo on the next
    // line is compared untrimmed: its 480 characters end in a space that has to survive.
    EXPECT_EQ(sildan->value(r, u"SEST_PRIJMENI").text().trimmed(), QString("Nováková"));
    EXPECT_EQ(sildan->value(r, u"specifik").text(), QString("dlouhý text ").repeated(40));
}

// Writes one record with each field filled to its limit and reads it back from a second opening of
// the file. Full-width texts need no trimming, so whole values can be compared directly.
TEST(SchemaProgram, DanpuRecordWithEveryFieldFilled)
{
    QTemporaryDir dir;
    runSchema(dir.path());
    const schema::TableLayout& layout = schema::tableLayout(u"17DANPU");
    std::vector<std::pair<int, Value>> values;
    for (size_t i = 0; i < layout.fields.size(); ++i)
        values.emplace_back(int(i), fullValue(layout.fields[i], int(i)));
    {
        // The container is a temporary that goes away at the end of this statement, so the table
        // has to remain usable without it. The block then closes the table before the file is
        // reopened.
        auto table = openContainer(dir.path())->openTable(u"17DANPU");
        // 255 fields is the upper limit of this table format, which makes this layout the hardest
        // case for field offsets and record length.
        ASSERT_EQ(table->fieldCount(), 255);
        EXPECT_EQ(table->append(values), 1u);
    }
    auto table = openContainer(dir.path())->openTable(u"17DANPU");
    ASSERT_EQ(table->recordCount(), 1u);
    for (const auto& [i, v] : values)
        EXPECT_EQ(table->value(1, i), v) << layout.fields[size_t(i)].name.toStdString();
    // Two results are spelled out by hand. Otherwise a mistake in the layout's widths would enter
    // both the written and the expected value and go unnoticed.
    EXPECT_EQ(table->value(1, u"pullg3"), Value(*Decimal::parse("-999999.77")));
    EXPECT_EQ(table->value(1, u"pu05"), Value(*Decimal::parse("-99999999999")));
}

// Fields left out of append() must take the default that the schema gives them, or else the empty
// value of their type, but never null.
TEST(SchemaProgram, AppendWithOnlyRokHoldsDefaultsAndEmptyValues)
{
    QTemporaryDir dir;
    runSchema(dir.path());
    auto dbc = openContainer(dir.path());
    for (const schema::TableLayout& layout : schema::tableLayouts()) {
        SCOPED_TRACE(layout.name.toStdString());
        auto table = dbc->openTable(layout.name);
        const int rok = table->fieldIndex(u"rok");
        const quint32 r = table->append({{rok, Value(2017)}});
        for (int f = 0; f < table->fieldCount(); ++f) {
            const QString name = layout.fields[size_t(f)].name;
            const Value v = table->value(r, f);
            EXPECT_FALSE(v.isNull()) << name.toStdString();
            // The three fields that start at 1 and not at empty. A new default in a layout has to
            // be added here, or the last branch reports the field.
            const bool one = (layout.name == "17DANSOC" && (name == "radopr" || name == "typbud")) ||
                             (layout.name == "17DANZDR" && name == "typ");
            if (f == rok)
                EXPECT_EQ(v, Value(2017));
            else if (one)
                EXPECT_EQ(v, Value(1)) << name.toStdString();
            else
                EXPECT_TRUE(v.isEmpty()) << name.toStdString();
        }
    }
}

// With the container present its tables are replaced in place: old records vanish and no backup is
// made. The leftover test below covers the opposite case, where the container is gone and the
// tables are kept.
TEST(SchemaProgram, RerunOverContainerReplacesEveryTableByAnEmptyOne)
{
    QTemporaryDir dir;
    runSchema(dir.path());
    {
        // This block releases the container and its tables before the second run replaces them.
        auto dbc = openContainer(dir.path());
        for (const auto& layout : schema::tableLayouts()) {
            auto table = dbc->openTable(layout.name);
            table->append({{table->fieldIndex(u"rok"), Value(2016)}});
            table->append({{table->fieldIndex(u"rok"), Value(2017)}});
        }
    }
    // The notices are the same as on a fresh folder; the replacement is not announced.
    EXPECT_EQ(runSchema(dir.path()), expectedNotices());
    EXPECT_TRUE(backupFolders(dir.path()).isEmpty());
    auto dbc = openContainer(dir.path());
    ASSERT_EQ(dbc->tables().size(), 13u);
    for (const auto& layout : schema::tableLayouts()) {
        auto table = dbc->openTable(layout.name);
        EXPECT_EQ(table->recordCount(), 0u) << layout.name.toStdString();
        EXPECT_EQ(table->fieldCount(), int(layout.fields.size()));
    }
}

TEST(SchemaProgram, LeftoverTablesWithoutContainerAreMovedAside)
{
    QTemporaryDir dir;
    runSchema(dir.path());
    {
        auto dbc = openContainer(dir.path());
        auto dan = dbc->openTable(u"17DAN");
        dan->append({{dan->fieldIndex(u"rok"), Value(2017)}, {dan->fieldIndex(u"d6"), Value("Dvořák")}});
        auto sildan = dbc->openTable(u"17SILDAN");
        sildan->append({{sildan->fieldIndex(u"rok"), Value(2017)}, {sildan->fieldIndex(u"specifik"), Value("Traktor")}});
    }
    // The container deleted by hand, two table files lost, one in other case.
    for (const char* f : {"VELD2017.DBC", "VELD2017.DCT", "17DANS.DBF", "17PRILZ.DBF"})
        ASSERT_TRUE(QFile::remove(dir.filePath(f))) << f;
    ASSERT_TRUE(QFile::rename(dir.filePath("17DANZ.DBF"), dir.filePath("17danz.dbf")));
    // A file with the right extension but a name outside the schema. It must stay where it is, so
    // the choice of what to move cannot rest on *.DBF alone.
    QFile unrelated(dir.filePath("DENIK.DBF"));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    unrelated.write("x");
    unrelated.close();

    const QStringList notices = runSchema(dir.path());
    const QStringList backups = backupFolders(dir.path());
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(QRegularExpression("^ZALOHA_\\d{8}_\\d{6}$").match(backups[0]).hasMatch()) << backups[0].toStdString();
    QStringList expected = expectedNotices();
    // The move is announced after "Creating database..." and before the first table, hence index
    // 1.
    expected.insert(1, QStringLiteral("Původní tabulky byly přesunuty do složky %1.").arg(backups[0]));
    EXPECT_EQ(notices, expected);

    const QDir backup(dir.filePath(backups[0]));
    QStringList moved = backup.entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(moved.size(), 12);  // 10 upper-case tables, 17danz.dbf and the memo file
    EXPECT_TRUE(moved.contains("17danz.dbf"));
    EXPECT_TRUE(moved.contains("17SILDAN.FPT"));
    EXPECT_FALSE(moved.contains("DENIK.DBF"));
    EXPECT_TRUE(QFile::exists(dir.filePath("DENIK.DBF")));
    EXPECT_FALSE(QFile::exists(dir.filePath("17danz.dbf")));

    // The old records survive in the backup; the new tables are empty.
    auto oldDan = Table::open(backup.filePath("17DAN.DBF"));
    ASSERT_EQ(oldDan->recordCount(), 1u);
    EXPECT_EQ(oldDan->value(1, u"rok"), Value(2017));
    EXPECT_EQ(oldDan->value(1, u"d6").text().trimmed(), QString("Dvořák"));
    // The memo text can be read only if the .FPT file moved together with its table. Opening it
    // directly, without a container, shows that the backup is usable by itself.
    auto oldSildan = Table::open(backup.filePath("17SILDAN.DBF"));
    EXPECT_EQ(oldSildan->value(1, u"specifik").text(), QString("Traktor"));
    auto dbc = openContainer(dir.path());
    for (const auto& layout : schema::tableLayouts())
        EXPECT_EQ(dbc->openTable(layout.name)->recordCount(), 0u) << layout.name.toStdString();
}

// An empty result means that nothing was moved, and no empty backup folder may be left behind. The
// function is called directly, without the rest of the schema program.
TEST(SchemaProgram, FolderWithoutAnyTableMovesNothing)
{
    QTemporaryDir dir;
    EXPECT_EQ(schema::moveAsideOrphanTables(dir.path()), QString());
    EXPECT_TRUE(backupFolders(dir.path()).isEmpty());
}

TEST(SchemaProgram, FolderThatCannotBeWrittenGivesAnError)
{
    QTemporaryDir dir;
    // The path is never created, so the container file has no folder to go into. The error has to
    // be a dbf::Error whose message names the container; another exception type would fail the
    // test.
    const QString folder = dir.filePath("missing");
    try {
        runSchema(folder);
        FAIL() << "no error";
    } catch (const veld::dbf::Error& e) {
        EXPECT_TRUE(e.message().contains("VELD2017")) << e.message().toStdString();
    }
}

// A data store of the earlier layout, whose 17D_PRIL2 lacks the field of the
// return's line 35: the schema program adds it, keeps every record (the
// deleted one too) and the old file in a backup folder, and gives line 35 the
// values that the record shows cannot be rent (above the § 9 income of line
// 201, within lines 31 + 32).
TEST(SchemaProgram, AnEarlierTableGetsItsMissingFieldAndKeepsItsRecords)
{
    QTemporaryDir dir;
    runSchema(dir.path());
    // One record before and after: the first five numbers are written to the earlier table, the
    // last two are what d201a and d35zahr must hold afterwards. In each row one of these two is 0
    // and the other equals the old d201a, so an amount moves whole or not at all.
    struct Old {
        int rok, d201, d202, d205, d201a;
        bool deleted;
        int rentAfter, abroadAfter;
    };
    // In the 2016 row 50000 is above d205 = 0 and within 300000 + 20000, so it moves to d35zahr.
    // In the 2015 row 80000 is not above d205 = 100000, and in the 2014 row 90000 exceeds 10000,
    // so both stay.
    const Old rows[] = {
        {2017, 0, 0, 120000, 120000, false, 120000, 0},       // rent of the § 9 income
        {2016, 300000, 20000, 0, 50000, false, 0, 50000},     // no § 9 income: foreign wages
        {2015, 200000, 0, 100000, 80000, false, 80000, 0},    // either: stays the rent it is filed as
        {2014, 10000, 0, 0, 90000, false, 90000, 0},          // neither: kept where it was
        {2013, 300000, 0, 0, 7, true, 0, 7},                  // deleted, moved all the same
    };
    {
        auto dbc = openContainer(dir.path());
        // The table just created is taken out first, so that the one with the earlier fields can
        // be added under the same name.
        dbc->removeTable(u"17D_PRIL2", true);
        // A copy of the field list, so erasing from it leaves the shared layout intact.
        veld::dbf::FieldList earlier = schema::tableLayout(u"17D_PRIL2").fields;
        earlier.erase(earlier.begin() + schema::tableLayout(u"17D_PRIL2").fieldIndex(u"d35zahr"));
        auto pril2 = dbc->addTable(QStringLiteral("17D_PRIL2"), earlier);
        for (const Old& o : rows) {
            const quint32 r = pril2->append({{pril2->fieldIndex(u"rok"), Value(o.rok)},
                                             {pril2->fieldIndex(u"d201"), Value(o.d201)},
                                             {pril2->fieldIndex(u"d202"), Value(o.d202)},
                                             {pril2->fieldIndex(u"d205"), Value(o.d205)},
                                             {pril2->fieldIndex(u"d201a"), Value(o.d201a)},
                                             {pril2->fieldIndex(u"rozhkatu"), Value("KU-1")}});
            pril2->setDeleted(r, o.deleted);
        }
        // A complete table with one record acts as the control: it must be neither reported nor
        // emptied.
        auto dan = dbc->openTable(u"17DAN");
        dan->append({{dan->fieldIndex(u"rok"), Value(2017)}});
    }

    EXPECT_EQ(schema::completeTables(dir.path()), QStringList{"17D_PRIL2"});
    const QStringList backups = backupFolders(dir.path());
    ASSERT_EQ(backups.size(), 1);
    auto old = Table::open(QDir(dir.filePath(backups[0])).filePath("17D_PRIL2.DBF"));
    // The count includes the record marked as deleted, since marking leaves it in the file.
    EXPECT_EQ(old->recordCount(), 5u);
    EXPECT_EQ(old->fieldIndex(u"d35zahr"), -1);

    auto dbc = openContainer(dir.path());
    auto pril2 = dbc->openTable(u"17D_PRIL2");
    EXPECT_EQ(pril2->fieldCount(), 44);
    ASSERT_EQ(pril2->recordCount(), 5u);
    // Record numbers start at 1 and the rows array at 0. Comparing by position also requires that
    // the rebuild keeps the order of the records.
    for (quint32 r = 1; r <= 5; ++r) {
        const Old& o = rows[r - 1];
        SCOPED_TRACE(o.rok);
        EXPECT_EQ(pril2->value(r, u"rok"), Value(o.rok));
        EXPECT_EQ(pril2->value(r, u"d205").number(), Decimal(o.d205));
        EXPECT_EQ(pril2->value(r, u"rozhkatu").text().trimmed(), QString("KU-1"));
        EXPECT_EQ(pril2->value(r, u"d201a").number(), Decimal(o.rentAfter));
        EXPECT_EQ(pril2->value(r, u"d35zahr").number(), Decimal(o.abroadAfter));
        EXPECT_EQ(pril2->isDeleted(r), o.deleted);
    }
    EXPECT_EQ(dbc->openTable(u"17DAN")->recordCount(), 1u) << "a complete table is left as it is";

    // Complete now: nothing more to do, no further backup.
    pril2.reset();
    // Table and container are both released before completeTables runs again, just as the filling
    // block released them before the first call.
    dbc.reset();
    EXPECT_TRUE(schema::completeTables(dir.path()).isEmpty());
    EXPECT_EQ(backupFolders(dir.path()).size(), 1);
}
