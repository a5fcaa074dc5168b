// Orders over a table set stay current record by record: a write re-keys the
// record it wrote when it touched the key or FOR, an append inserts its key,
// and another instance's write rebuilds them once it is seen. After any
// sequence of writes an order walks as one built afresh does.

#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

class OrderUpkeep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("DOKL.DBF"));
        auto t = Table::create(path, {FieldDef::character(QStringLiteral("JMENO"), 10),
                                      FieldDef::numeric(QStringLiteral("DOKLAD"), 6),
                                      FieldDef::character(QStringLiteral("POZN"), 10)});
        const std::pair<const char*, int> rows[] = {{"NOVAK", 30}, {"ADAM", 10}, {"ZEMAN", 20}, {"BENES", 40}};
        for (const auto& [name, doklad] : rows)
            t->append({{0, QString::fromLatin1(name)}, {1, doklad}});
    }

    Cursor& open(const QString& order)
    {
        Cursor& c = set.use(path, QStringLiteral("DOKL"));
        set.setOrder(u"DOKL", order);
        return c;
    }

    static std::vector<quint32> walk(Order& o)
    {
        std::vector<quint32> out;
        for (qsizetype i = 0; i < o.size(); ++i)
            out.push_back(o.recnoAt(i));
        return out;
    }

    QTemporaryDir dir;
    QString path;
    TableSet set;
};

// A write re-keys its record when it wrote the key, and moves it only when the key changed.
TEST_F(OrderUpkeep, AWriteMovesOnlyItsRecordAndOnlyWhenItsKeyChanged)
{
    const struct {
        const char* label;
        quint32 recno;
        const char16_t* field;
        const char* value;
        std::vector<quint32> walk;
        quint64 rekeyed, moved;
    } cases[] = {
        {"another field", 1, u"POZN", "y", {2, 4, 1, 3}, 0, 0},
        {"the key", 3, u"JMENO", "ALENA", {2, 3, 4, 1}, 1, 1},
        {"the same key again", 1, u"JMENO", "NOVAK", {2, 4, 1, 3}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TableSet own;
        Cursor& cursor = own.use(path, QStringLiteral("DOKL"));
        own.setOrder(u"DOKL", u"JMENO");
        Order& o = *cursor.order();
        ASSERT_EQ(walk(o), (std::vector<quint32>{2, 4, 1, 3}));
        const Value before = cursor.table().value(c.recno, c.field);
        cursor.goTo(c.recno);
        cursor.setValue(c.field, QString::fromLatin1(c.value));
        EXPECT_EQ(walk(o), c.walk);
        EXPECT_TRUE(own.seek(QString::fromLatin1(c.value)) || QStringView(c.field) != u"JMENO");
        EXPECT_EQ(o.statistics().builds, 1u);
        EXPECT_EQ(o.statistics().rekeyed, c.rekeyed);
        EXPECT_EQ(o.statistics().moved, c.moved);
        cursor.table().setValue(c.recno, c.field, before);
    }
    Cursor& c = open(QStringLiteral("JMENO"));
    c.goTo(3);
    c.setValue(u"JMENO", QStringLiteral("ALENA"));
    EXPECT_FALSE(set.seek(QStringLiteral("ZEMAN")));  // the old key is gone
}

TEST_F(OrderUpkeep, AnAppendInsertsItsKeyAndForDecidesWhatIsHeld)
{
    set.use(path, QStringLiteral("DOKL"));
    set.defineOrder(u"DOKL", {QStringLiteral("VELKE"), QStringLiteral("DOKLAD"), QStringLiteral("DOKLAD >= 20")});
    set.setOrder(u"DOKL", u"VELKE");
    Cursor& c = set.cursor(u"DOKL");
    Order& o = *c.order();
    EXPECT_EQ(walk(o), (std::vector<quint32>{3, 1, 4}));
    const quint32 added = c.table().append({{0, QStringLiteral("CERNY")}, {1, 25}});
    EXPECT_EQ(walk(o), (std::vector<quint32>{3, added, 1, 4}));
    c.goTo(2);
    c.setValue(u"DOKLAD", Value(50));  // now taken
    c.goTo(3);
    c.setValue(u"DOKLAD", Value(5));   // now refused
    EXPECT_EQ(walk(o), (std::vector<quint32>{added, 1, 4, 2}));
    EXPECT_EQ(o.positionOf(3), -1);
    EXPECT_EQ(o.statistics().builds, 1u);
}

// The same writes under several orders, then each order against one built afresh.
TEST_F(OrderUpkeep, AfterManyWritesEveryOrderWalksAsAFreshOne)
{
    set.use(path, QStringLiteral("DOKL"));
    const OrderDefinition orders[] = {
        {QStringLiteral("A"), QStringLiteral("JMENO"), {}, false, false, false},
        {QStringLiteral("B"), QStringLiteral("DOKLAD"), {}, true, false, false},
        {QStringLiteral("C"), QStringLiteral("UPPER(POZN)+STR(DOKLAD,6)"), QStringLiteral("DOKLAD < 500"), false, false,
         false},
        {QStringLiteral("D"), QStringLiteral("JMENO"), QStringLiteral("!DELETED()"), false, false, false},
        {QStringLiteral("E"), QStringLiteral("POZN"), {}, false, true, false},
    };
    for (const OrderDefinition& def : orders) {  // each order under its own alias of the one table
        set.use(path, QStringLiteral("K") + def.name);
        set.defineOrder(QStringLiteral("K") + def.name, def);
        set.setOrder(QStringLiteral("K") + def.name, def.name);
        set.cursor(QStringLiteral("K") + def.name).order()->size();
    }
    Table& t = set.cursor(u"DOKL").table();
    const char* names[] = {"NOVAK", "ADAM", "ZEMAN", "BENES", "ČERNÝ", "chata", "Hora"};
    for (int i = 0; i < 60; ++i) {
        const quint32 r = 1 + quint32(i * 7) % t.recordCount();
        switch (i % 5) {
        case 0: t.setValue(r, 0, QString::fromUtf8(names[i % 7])); break;
        case 1: t.setValue(r, 1, Value(Decimal((i * 37) % 900))); break;
        case 2: t.setValue(r, 2, QStringLiteral("p%1").arg(i % 4)); break;
        case 3: t.setDeleted(r, i % 2 == 0); break;
        case 4: t.append({{0, QString::fromUtf8(names[i % 7])}, {1, Value(Decimal(i * 11))}}); break;
        }
        if (i % 3 == 0)  // some orders look between writes, others only at the end
            for (const OrderDefinition& def : orders)
                set.cursor(QStringLiteral("K") + def.name).order()->size();
    }
    for (const OrderDefinition& def : orders) {
        SCOPED_TRACE(def.name.toStdString());
        Order& upkept = *set.cursor(QStringLiteral("K") + def.name).order();
        TableSet fresh;
        fresh.use(path, QStringLiteral("F"));
        fresh.defineOrder(u"F", def);
        fresh.setOrder(u"F", def.name);
        EXPECT_EQ(walk(upkept), walk(*fresh.cursor(u"F").order()));
        if (!def.unique) {
            EXPECT_EQ(upkept.statistics().builds, 1u);
        }
    }
}

TEST_F(OrderUpkeep, AnotherInstancesWriteRebuildsOnceSeen)
{
    Cursor& c = open(QStringLiteral("JMENO"));
    Order& o = *c.order();
    EXPECT_EQ(walk(o), (std::vector<quint32>{2, 4, 1, 3}));
    c.table().refresh();  // nothing changed on disk: the order stands
    EXPECT_EQ(walk(o), (std::vector<quint32>{2, 4, 1, 3}));
    EXPECT_EQ(o.statistics().builds, 1u);

    // Another instance: its own handle of the file, its own writes.
    {
        auto other = Table::open(path);
        other->setValue(2, 0, QStringLiteral("ZUZANA"));
    }
    c.table().refresh();
    EXPECT_EQ(walk(o), (std::vector<quint32>{4, 1, 3, 2}));
    EXPECT_TRUE(set.seek(QStringLiteral("ZUZANA")));
    EXPECT_EQ(o.statistics().builds, 2u);

    // Its append shows once the table reads past its known end; so does the
    // in-place write it made before.
    {
        auto other = Table::open(path);
        other->setValue(1, 0, QStringLiteral("AAA"));
        other->append({{0, QStringLiteral("BBB")}});
    }
    c.goTo(5);
    EXPECT_EQ(walk(o), (std::vector<quint32>{1, 5, 4, 3, 2}));
}

}  // namespace
