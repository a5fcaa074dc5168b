// Buffered editing and transactions: changes wait in the cursor until they
// are stored, a store refuses a record another user changed meanwhile, and a
// rollback puts the files and the buffer back as they were.

#include "table_support.h"

#include "dbf/error.h"
#include "dbf/recno.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString path;
    TableSet set;

    Fixture()
    {
        path = dir.filePath("FIRMY.DBF");
        auto t = Table::create(path, {FieldDef::character("NAZEV", 10), FieldDef::numeric("CASTKA", 8, 2),
                                      FieldDef::memo("POZN")});
        for (const char* name : {"Alfa", "Beta", "Gama"})
            t->append({{0, QString(name)}, {1, *Decimal::parse("1.50")}});
        set.use(path, "FIRMY");
    }
    Cursor& c() { return set.cursor(u"FIRMY"); }
    // The file as another program sees it.
    QString onDisk(quint32 recno, int field = 0)
    {
        auto other = Table::open(path);
        return other->value(recno, field).toDisplayString().trimmed();
    }
    quint32 diskCount() { return Table::open(path)->recordCount(); }
    // Another user's change, made through a handle of its own.
    void otherUserWrites(quint32 recno, int field, const Value& v) { Table::open(path)->setValue(recno, field, v); }
};

}  // namespace

TEST(BufferedEditing, ChangesWaitUntilStoredAndTheStatesSayWhich)
{
    struct Case {
        std::string label;
        Buffering mode;
        std::function<void(Fixture&)> act;
        QString states;    // of record 1 after act
        QString disk;      // NAZEV of record 1 on disk after act
        bool changed;
    };
    const Case cases[] = {
        {"unbuffered writes at once", Buffering::None, [](Fixture& f) { f.c().setValue(0, QString("Nova")); }, "",
         "Nova", false},
        {"buffered change waits", Buffering::Table, [](Fixture& f) { f.c().setValue(0, QString("Nova")); }, "1211",
         "Alfa", true},
        {"the same value again is no change", Buffering::Table,
         [](Fixture& f) { f.c().setValue(0, QString("Alfa")); }, "1111", "Alfa", false},
        {"deletion mark waits too", Buffering::Row, [](Fixture& f) { f.c().setDeleted(true); }, "2111", "Alfa", true},
        {"update stores it", Buffering::Table,
         [](Fixture& f) {
             f.c().setValue(1, *Decimal::parse("7"));
             f.c().update(false);
         },
         "1111", "Alfa", false},
        {"revert drops it", Buffering::Table,
         [](Fixture& f) {
             f.c().setValue(0, QString("Nova"));
             f.c().revert(false);
         },
         "1111", "Alfa", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        Fixture f;
        f.c().setBuffering(k.mode);
        f.c().goTo(1);
        k.act(f);
        EXPECT_EQ(f.c().fieldStates(), k.states);
        EXPECT_EQ(f.onDisk(1), k.disk);
        EXPECT_EQ(f.c().rowChanged(), k.changed);
    }
}

TEST(BufferedEditing, TheCursorShowsTheBufferedValueNormalised)
{
    Fixture f;
    f.c().setBuffering(Buffering::Table);
    f.c().goTo(2);
    f.c().setValue(0, QString("Nova"));
    EXPECT_EQ(f.c().value(0), Value(QString("Nova      "))) << "padded as the field stores it";
    EXPECT_EQ(f.c().oldValue(0), Value(QString("Beta      ")));
    EXPECT_EQ(*f.set.field(u"FIRMY", u"NAZEV"), Value(QString("Nova      ")));
    EXPECT_THROW(f.c().setValue(1, *Decimal::parse("123456789")), Error) << "too large, refused at once";
}

TEST(BufferedEditing, AnAppendedRowLivesInTheBufferUntilStored)
{
    Fixture f;
    f.c().setBuffering(Buffering::Table);
    const quint32 recno = f.c().appendBlank();
    EXPECT_TRUE(Cursor::isNewRecno(recno));
    EXPECT_EQ(f.c().signedRecno(), -1);
    EXPECT_EQ(*f.set.recno(u"FIRMY"), -1);
    EXPECT_EQ(f.c().fieldStates(), "3333") << "new and not changed";
    f.c().setValue(0, QString("Delta"));
    EXPECT_EQ(f.c().fieldStates(), "3433");
    EXPECT_EQ(f.diskCount(), 3u);

    f.c().appendBlank();
    EXPECT_EQ(f.c().shownRecords(), (std::vector<quint32>{1, 2, 3, quint32(-1), quint32(-2)})) << "new rows last";
    f.c().revert(false);

    // V_RECNO lets the new row's negative number pass.
    f.c().goTo(1);
    EXPECT_TRUE(V_RECNO(f.set, -1, u"FIRMY"));
    EXPECT_EQ(f.c().value(0), Value(QString("Delta     ")));

    f.c().revert(false);
    EXPECT_TRUE(f.c().eof()) << "the reverted new row is gone";
    EXPECT_EQ(f.diskCount(), 3u);
    EXPECT_FALSE(f.c().hasChanges());

    f.c().appendBlank();
    f.c().setValue(0, QString("Epsilon"));
    f.c().update(false);
    EXPECT_EQ(f.c().recno(), 4u) << "stored, the row takes its record number";
    EXPECT_EQ(f.diskCount(), 4u);
    EXPECT_EQ(f.onDisk(4), "Epsilon");
    EXPECT_EQ(f.c().fieldStates(), "1111");
}

TEST(BufferedEditing, TableBufferingKeepsSeveralRowsAndStoresThemTogether)
{
    Fixture f;
    f.c().setBuffering(Buffering::Table);
    f.c().goTo(1);
    f.c().setValue(0, QString("Jedna"));
    f.c().goTo(3);
    f.c().setValue(2, QString("poznámka"));
    f.c().appendBlank();
    f.c().setValue(0, QString("Ctyri"));
    EXPECT_EQ(f.c().changedRows().size(), 3u);
    EXPECT_EQ(f.onDisk(1), "Alfa") << "moving between rows stores nothing";

    f.c().update(true);
    EXPECT_FALSE(f.c().hasChanges());
    EXPECT_EQ(f.onDisk(1), "Jedna");
    EXPECT_EQ(f.onDisk(3, 2), "poznámka");
    EXPECT_EQ(f.onDisk(4), "Ctyri");
}

TEST(BufferedEditing, RowBufferingStoresTheRowWhenThePointerLeavesIt)
{
    Fixture f;
    f.c().setBuffering(Buffering::Row);
    f.c().goTo(1);
    f.c().setValue(0, QString("Jedna"));
    EXPECT_EQ(f.onDisk(1), "Alfa");
    f.c().skip(1);
    EXPECT_EQ(f.onDisk(1), "Jedna");
    EXPECT_EQ(f.c().recno(), 2u);
    f.c().setValue(0, QString("Dva"));
    EXPECT_EQ(f.c().shownRecords(), (std::vector<quint32>{1, 2, 3})) << "listing the rows does not leave this one";
    EXPECT_EQ(f.onDisk(2), "Beta");
    EXPECT_EQ(f.c().recno(), 2u);
    EXPECT_THROW(f.c().setBuffering(Buffering::None), Error) << "not while changes wait";
    f.c().bottom();
    EXPECT_EQ(f.onDisk(2), "Dva");
}

TEST(BufferedEditing, AnotherUsersChangeIsRefusedNeverOverwritten)
{
    Fixture f;
    f.c().setBuffering(Buffering::Table);
    f.c().goTo(1);
    f.c().setValue(1, *Decimal::parse("9"));
    f.c().goTo(2);
    f.c().setValue(0, QString("Moje"));
    f.otherUserWrites(2, 0, QString("Jeho"));

    try {
        f.c().update(true);
        ADD_FAILURE() << "the store went through";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::UpdateConflict);
        EXPECT_TRUE(e.message().contains("NAZEV")) << e.message().toStdString();
    }
    EXPECT_EQ(f.onDisk(2), "Jeho") << "the other user's change stays";
    EXPECT_EQ(f.onDisk(1, 1), "1.50") << "no row of a refused store is written";
    EXPECT_EQ(f.c().changedRows().size(), 2u) << "both changes still wait";
    EXPECT_EQ(f.c().diskValue(0), Value(QString("Jeho      ")));
    EXPECT_EQ(f.c().oldValue(0), Value(QString("Beta      ")));

    f.c().update(true, true);
    EXPECT_EQ(f.onDisk(2), "Moje") << "overwriting only when asked to";
    EXPECT_EQ(f.onDisk(1, 1), "9.00");
}

TEST(BufferedEditing, AChangeBeforeTheRowBeganToChangeIsNoConflict)
{
    Fixture f;
    f.c().setBuffering(Buffering::Table);
    f.c().goTo(2);
    f.otherUserWrites(2, 1, *Decimal::parse("3"));
    f.c().setValue(0, QString("Moje"));
    f.c().update(false);
    EXPECT_EQ(f.onDisk(2), "Moje");
    EXPECT_EQ(f.onDisk(2, 1), "3.00") << "fields we did not change keep the other user's value";
}

TEST(Transactions, CommitKeepsRollbackUndoesFilesAndGivesTheBufferBack)
{
    struct Case {
        std::string label;
        bool commit;
        QString name1;     // record 1 on disk afterwards
        quint32 count;     // records on disk afterwards
        size_t waiting;    // rows still waiting in the buffer
    };
    const Case cases[] = {
        {"commit", true, "Jedna", 4, 0},
        {"rollback", false, "Alfa", 3, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        Fixture f;
        const qint64 sizeBefore = QFileInfo(f.path).size();
        f.c().setBuffering(Buffering::Table);
        f.c().goTo(1);
        f.c().setValue(0, QString("Jedna"));
        f.c().appendBlank();
        f.c().setValue(0, QString("Ctyri"));
        f.set.beginTransaction();
        f.c().update(true);
        EXPECT_EQ(f.diskCount(), 4u);
        EXPECT_TRUE(f.c().table().isRecordLocked(1)) << "held until the transaction ends";
        if (k.commit)
            f.set.commitTransaction();
        else
            f.set.rollbackTransaction();
        EXPECT_FALSE(f.set.inTransaction());
        EXPECT_FALSE(f.c().table().isRecordLocked(1));
        EXPECT_EQ(f.onDisk(1), k.name1);
        EXPECT_EQ(f.diskCount(), k.count);
        EXPECT_EQ(f.c().changedRows().size(), k.waiting);
        if (!k.commit) {
            EXPECT_EQ(QFileInfo(f.path).size(), sizeBefore) << "the appended record is cut off again";
            EXPECT_EQ(f.c().signedRecno(), -1) << "the pointer is on the new row again";
            EXPECT_EQ(f.c().value(0), Value(QString("Ctyri     ")));
            f.c().update(true);  // and it can be stored again
            EXPECT_EQ(f.diskCount(), 4u);
            EXPECT_EQ(f.onDisk(1), "Jedna");
        }
    }
}

TEST(Transactions, RollbackUndoesTheUnbufferedWritesOfTheSetsCursors)
{
    Fixture f;
    f.set.beginTransaction();
    EXPECT_THROW(f.set.beginTransaction(), Error) << "one at a time";
    f.c().goTo(2);
    f.c().setValue(0, QString("Zmena"));
    f.c().setDeleted(true);
    f.c().appendBlank();
    f.c().setValue(0, QString("Nova"));
    EXPECT_EQ(f.onDisk(2), "Zmena") << "unbuffered: on disk at once";
    EXPECT_EQ(f.diskCount(), 4u);
    f.set.rollbackTransaction();
    EXPECT_EQ(f.onDisk(2), "Beta");
    EXPECT_FALSE(f.c().table().isDeleted(2));
    EXPECT_EQ(f.diskCount(), 3u);
    f.set.commitTransaction();  // none open: nothing happens
}

TEST(Transactions, AnAppendFollowedByAnotherUsersStaysDeletedOnRollback)
{
    Fixture f;
    f.set.beginTransaction();
    f.c().appendBlank();
    f.c().setValue(0, QString("Nase"));
    Table::open(f.path)->append({{0, QString("Jejich")}});
    f.set.rollbackTransaction();
    auto other = Table::open(f.path);
    ASSERT_EQ(other->recordCount(), 5u) << "the other user's record is kept";
    EXPECT_TRUE(other->isDeleted(4));
    EXPECT_FALSE(other->isDeleted(5));
    EXPECT_EQ(other->value(5, 0).toDisplayString().trimmed(), "Jejich");
}

TEST(BufferedEditing, ANewRowOfThirtyFieldsShowsAChangeOfItsLastField)
{
    QTemporaryDir dir;
    FieldList fields;
    for (int i = 1; i <= 30; ++i)
        fields.push_back(FieldDef::character(QStringLiteral("F%1").arg(i), 5));
    Table::create(dir.filePath("T30.DBF"), fields);
    TableSet set;
    Cursor& c = set.use(dir.filePath("T30.DBF"));
    c.setBuffering(Buffering::Table);
    c.appendBlank();
    EXPECT_EQ(c.fieldStates(), QString(31, u'3'));
    c.setValue(29, QString("x"));
    EXPECT_EQ(c.fieldStates(), QString(30, u'3') + u'4');
}
