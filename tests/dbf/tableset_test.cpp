#include "dbf/error.h"
#include "dbf/expr.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

FieldDef def(const char* name, char type, int width, int decimals = 0)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.width = width;
    f.decimals = decimals;
    return f;
}

class TableSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OSOBY: 1 NOVAK 2017, 2 NOVOTNY 2016, 3 ADAM 2017, 4 NOVAK 2017 (deleted), 5 ZEMAN 2016, 6 BENES 2017
        auto t = Table::create(path("OSOBY.DBF"), {def("JMENO", 'C', 10), def("ROK", 'N', 4)});
        const std::pair<const char*, int> rows[] = {{"NOVAK", 2017}, {"NOVOTNY", 2016}, {"ADAM", 2017},
                                                    {"NOVAK", 2017}, {"ZEMAN", 2016},   {"BENES", 2017}};
        for (const auto& [name, year] : rows)
            t->append({{0, QString::fromLatin1(name)}, {1, year}});
        t->setDeleted(4, true);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    static std::vector<quint32> walk(Cursor& c)
    {
        std::vector<quint32> out;
        for (c.top(); !c.eof(); c.skip())
            out.push_back(c.recno());
        return out;
    }

    static Value eval(TableSet& set, const char* text) { return Expr::parse(QString::fromUtf8(text)).evaluate(set); }

    QTemporaryDir dir;
    TableSet set;
};

TEST_F(TableSetTest, TwoAliasesOfOneTableKeepTheirOwnPointersFiltersAndOrders)
{
    Cursor& a = set.use(path("OSOBY.DBF"), QStringLiteral("A"));
    Cursor& b = set.use(path("OSOBY.DBF"), QStringLiteral("B"));
    EXPECT_EQ(&a.table(), &b.table());  // one Table of the process
    a.goTo(3);
    b.top();
    b.skip();
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_EQ(b.recno(), 2u);

    set.setFilter(u"a", QStringLiteral("ROK = 2017"));
    set.setOrder(u"b", u"JMENO");
    EXPECT_EQ(walk(a), (std::vector<quint32>{1, 3, 6}));
    EXPECT_EQ(walk(b), (std::vector<quint32>{3, 6, 1, 2, 5}));
    EXPECT_EQ(set.filterText(u"A"), QStringLiteral("ROK = 2017"));
    EXPECT_EQ(set.filterText(u"B"), QString());
    EXPECT_EQ(set.orderName(u"A"), QString());
    EXPECT_EQ(set.orderName(u"B"), QStringLiteral("JMENO"));

    // A write through one alias shows through the other, and its order follows.
    a.goTo(3);
    a.setValue(u"JMENO", QStringLiteral("ZUZANA"));
    EXPECT_EQ(walk(b), (std::vector<quint32>{6, 1, 2, 5, 3}));
    EXPECT_EQ(walk(a), (std::vector<quint32>{1, 3, 6}));
}

TEST_F(TableSetTest, AliasesSelectionAndClosing)
{
    set.use(path("OSOBY.DBF"));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("OSOBY"));
    set.use(path("osoby.dbf"), QStringLiteral("_druha"));  // names are found without regard to case
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("_druha"));
    EXPECT_EQ(&set.cursor(u"_druha").table(), &set.cursor(u"OSOBY").table());
    set.select(u"osoby");
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("OSOBY"));
    EXPECT_EQ(set.selected(), &set.cursor(u"Osoby"));
    EXPECT_EQ(set.aliases(), (QStringList{QStringLiteral("OSOBY"), QStringLiteral("_druha")}));
    EXPECT_TRUE(set.isUsed(u"_DRUHA"));

    try {
        set.cursor(u"nikde");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchAlias);
        EXPECT_TRUE(e.message().contains(QStringLiteral("nikde")));
    }
    EXPECT_THROW(set.select(u"nikde"), Error);
    try {
        set.use(path("OSOBY.DBF"), QStringLiteral("_DRUHA"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::AliasInUse);
    }
    try {
        set.use(path("CHYBI.DBF"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains(QStringLiteral("CHYBI.DBF")));
    }

    set.close(u"osoby");
    EXPECT_EQ(set.selectedAlias(), QString());
    EXPECT_EQ(set.selected(), nullptr);
    EXPECT_FALSE(set.isUsed(u"OSOBY"));
    EXPECT_THROW(set.cursor(), Error);
    set.closeAll();
    EXPECT_TRUE(set.aliases().isEmpty());
}

TEST_F(TableSetTest, ExpressionsReachAliasesFieldsAndVariables)
{
    set.use(path("OSOBY.DBF"), QStringLiteral("A"));
    set.use(path("OSOBY.DBF"), QStringLiteral("B"));
    set.cursor(u"A").goTo(3);
    set.cursor(u"B").goTo(5);
    set.setVariable(QStringLiteral("Z_DROK"), 2016);
    EXPECT_EQ(eval(set, "a.JMENO"), Value(QStringLiteral("ADAM      ")));
    EXPECT_EQ(eval(set, "A->rok"), Value(2017));
    EXPECT_EQ(eval(set, "JMENO"), Value(QStringLiteral("ZEMAN     ")));  // B is selected
    EXPECT_EQ(eval(set, "ROK = z_drok"), Value(true));
    EXPECT_EQ(eval(set, "RECNO('A') + RECNO()"), Value(8));
    set.removeVariable(u"z_drok");
    EXPECT_THROW(eval(set, "ROK = Z_DROK"), Error);
    EXPECT_THROW(eval(set, "C.JMENO"), Error);
}

TEST_F(TableSetTest, FilterWithAMemoryVariable)
{
    Cursor& c = set.use(path("OSOBY.DBF"));
    set.setVariable(QStringLiteral("Z_DROK"), 2016);
    set.setFilter(u"OSOBY", QStringLiteral("ROK = Z_DROK"));
    EXPECT_EQ(walk(c), (std::vector<quint32>{2, 5}));
    set.setVariable(QStringLiteral("Z_DROK"), 2017);  // a filter reads the variable as it moves
    EXPECT_EQ(walk(c), (std::vector<quint32>{1, 3, 6}));
    set.setFilter(u"OSOBY", [](quint32 recno) { return recno > 4; });
    EXPECT_EQ(walk(c), (std::vector<quint32>{5, 6}));
    set.setFilter(u"OSOBY", QString());
    EXPECT_EQ(walk(c), (std::vector<quint32>{1, 2, 3, 5, 6}));
    EXPECT_THROW(set.setFilter(u"OSOBY", QStringLiteral("ROK = (")), Error);
}

TEST_F(TableSetTest, SettingsOfTheSet)
{
    Cursor& c = set.use(path("OSOBY.DBF"));
    EXPECT_FALSE(set.tableSettings().showDeleted);
    EXPECT_EQ(walk(c), (std::vector<quint32>{1, 2, 3, 5, 6}));
    set.setShowDeleted(true);
    EXPECT_EQ(walk(c), (std::vector<quint32>{1, 2, 3, 4, 5, 6}));
    Cursor& second = set.use(path("OSOBY.DBF"), QStringLiteral("B"));
    EXPECT_TRUE(second.showDeleted());
    set.setShowDeleted(false);

    set.setOrder(u"OSOBY", u"JMENO");
    c.top();
    EXPECT_TRUE(set.seek(QStringLiteral("NOV"), u"OSOBY"));
    EXPECT_EQ(c.recno(), 1u);
    EXPECT_EQ(eval(set, "OSOBY.JMENO = 'NOV'"), Value(true));
    set.setExact(true);
    EXPECT_FALSE(set.seek(QStringLiteral("NOV"), u"OSOBY"));
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(eval(set, "OSOBY.JMENO = 'NOV'"), Value(false));
    EXPECT_TRUE(set.seek(QStringLiteral("NOV"), u"OSOBY", SeekMode::Prefix));
}

struct SeekCase {
    const char* searched;
    SeekMode mode;
    bool found;
    quint32 recno;  // 7: at the end
};

// Order JMENO over the shown records: ADAM 3, BENES 6, NOVAK 1, NOVOTNY 2, ZEMAN 5 (NOVAK 4 is deleted).
const SeekCase seekCases[] = {
    {"NOV", SeekMode::Prefix, true, 1},      {"NOVO", SeekMode::Prefix, true, 2},
    {"NOVAK", SeekMode::Exact, true, 1},     {"NOVA", SeekMode::Exact, false, 7},
    {"NOVAKOVA", SeekMode::Prefix, false, 7}, {"NOVAKOVA", SeekMode::Nearest, false, 2},
    {"C", SeekMode::Nearest, false, 1},      {"ZZ", SeekMode::Nearest, false, 7},
    {"", SeekMode::Prefix, true, 3},         {"zeman", SeekMode::Prefix, true, 5},  // Czech: letters without case
};

TEST_F(TableSetTest, SeekCases)
{
    Cursor& c = set.use(path("OSOBY.DBF"));
    set.setOrder({}, u"jmeno");
    for (const SeekCase& k : seekCases) {
        SCOPED_TRACE(k.searched);
        c.top();
        EXPECT_EQ(set.seek(QString::fromUtf8(k.searched), {}, k.mode), k.found);
        EXPECT_EQ(c.recno(), k.recno);
        EXPECT_EQ(c.eof(), k.recno == 7);
        EXPECT_EQ(c.found(), k.found);
    }
    // The deleted NOVAK 4 shows when deleted records are shown.
    set.setShowDeleted(true);
    c.goTo(2);
    c.skip(-1);
    EXPECT_EQ(c.recno(), 4u);
}

TEST_F(TableSetTest, NavigationInAnOrderWithAFilter)
{
    // Order JMENO, filter ROK = 2017: ADAM 3, BENES 6, NOVAK 1 (NOVAK 4 deleted).
    Cursor& c = set.use(path("OSOBY.DBF"));
    set.setOrder({}, u"JMENO");
    set.setFilter({}, QStringLiteral("ROK = 2017"));
    c.bottom();
    EXPECT_EQ(c.recno(), 1u);
    c.skip(-1);
    EXPECT_EQ(c.recno(), 6u);
    c.skip(-5);
    EXPECT_TRUE(c.bof());
    EXPECT_EQ(c.recno(), 3u);
    c.skip(2);
    EXPECT_EQ(c.recno(), 1u);
    EXPECT_FALSE(c.bof());
    c.skip();
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.recno(), 7u);
    c.skip(-1);
    EXPECT_EQ(c.recno(), 1u);

    // A record that the order's FOR leaves out: forwards to the end, backwards to the last.
    OrderDefinition some;
    some.name = QStringLiteral("NEKTERE");
    some.keyExpression = QStringLiteral("JMENO");
    some.forExpression = QStringLiteral("RECNO() <> 3");
    set.defineOrder({}, some);
    set.setOrder({}, u"NEKTERE");
    EXPECT_EQ(walk(c), (std::vector<quint32>{6, 1}));
    c.goTo(3);
    c.skip();
    EXPECT_TRUE(c.eof());
    c.goTo(3);
    c.skip(-1);
    EXPECT_EQ(c.recno(), 1u);

    // Deleting through the cursor keeps the order right.
    set.setFilter({}, QString());
    set.setOrder({}, u"JMENO");
    c.goTo(6);
    c.setDeleted(true);
    EXPECT_EQ(walk(c), (std::vector<quint32>{3, 1, 2, 5}));
}

TEST_F(TableSetTest, CzechDescendingAndForOrders)
{
    {
        auto t = Table::create(path("SLOVA.DBF"), {def("SLOVO", 'C', 10), def("ROK", 'N', 4)});
        int year = 2015;
        for (const char* s : {"chata", "hrad", "cukr", "čaj", "hora"})
            t->append({{0, QString::fromUtf8(s)}, {1, year++}});
    }
    Cursor& c = set.use(path("SLOVA.DBF"));
    set.setOrder({}, u"SLOVO");
    EXPECT_EQ(walk(c), (std::vector<quint32>{3, 4, 5, 2, 1}));  // cukr čaj hora hrad chata

    OrderDefinition down;
    down.name = QStringLiteral("DOLU");
    down.keyExpression = QStringLiteral("UPPER(SLOVO)");
    down.descending = true;
    set.defineOrder({}, down);
    set.setOrder({}, u"dolu");
    EXPECT_EQ(set.orderName({}), QStringLiteral("DOLU"));
    EXPECT_EQ(walk(c), (std::vector<quint32>{1, 2, 5, 4, 3}));
    EXPECT_TRUE(set.seek(QStringLiteral("H")));
    EXPECT_EQ(c.recno(), 2u);  // hrad is the first of hora, hrad walking down
    c.skip();
    EXPECT_EQ(c.recno(), 5u);

    OrderDefinition recent;
    recent.name = QStringLiteral("NOVE");
    recent.keyExpression = QStringLiteral("SLOVO");
    recent.forExpression = QStringLiteral("ROK >= 2017");
    set.defineOrder({}, recent);
    set.setOrder({}, u"NOVE");
    EXPECT_EQ(walk(c), (std::vector<quint32>{3, 4, 5}));
    EXPECT_FALSE(set.seek(QStringLiteral("chata")));
    EXPECT_TRUE(c.eof());

    set.setCollation(Collation::Machine);
    set.setOrder({}, u"SLOVO");
    EXPECT_EQ(walk(c), (std::vector<quint32>{1, 3, 5, 2, 4}));  // chata cukr hora hrad čaj

    set.setOrder({}, {});
    EXPECT_EQ(walk(c), (std::vector<quint32>{1, 2, 3, 4, 5}));
    try {
        set.setOrder({}, u"ZADNE");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchOrder);
        EXPECT_TRUE(e.message().contains(QStringLiteral("ZADNE")));
    }
}

TEST_F(TableSetTest, NumericKeysSeekByValue)
{
    {
        auto t = Table::create(path("JKODY.DBF"), {def("KOD", 'N', 3), def("VYKAZ", 'N', 3)});
        for (const auto& [kod, vykaz] : {std::pair{77, 1}, {5, 2}, {120, 91}, {78, 1}})
            t->append({{0, kod}, {1, vykaz}});
    }
    Cursor& c = set.use(path("JKODY.DBF"));
    set.setOrder({}, u"KOD");
    EXPECT_EQ(walk(c), (std::vector<quint32>{2, 1, 4, 3}));
    EXPECT_TRUE(set.seek(Value(78)));
    EXPECT_EQ(c.value(u"VYKAZ"), Value(1));
    EXPECT_EQ(c.recno(), 4u);
    EXPECT_FALSE(set.seek(Value(7)));
    EXPECT_TRUE(c.eof());
    EXPECT_FALSE(set.seek(Value(7), {}, SeekMode::Nearest));
    EXPECT_EQ(c.recno(), 1u);
    EXPECT_THROW(set.seek(QStringLiteral("78")), Error);
}

TEST_F(TableSetTest, OrdersFromTheStructuralIndex)
{
    // The container fixture with its .CDX files, copied so that we can open it shared.
    const QDir from(QStringLiteral(VELD_FIXTURES "/dbf/foxprodb"));
    for (const QString& name : from.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(from.filePath(name), dir.filePath(name)));
        QFile(dir.filePath(name)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Cursor& calls = set.use(path("calls.dbf"));
    const std::vector<OrderDefinition> orders = set.orders({});
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].name, QStringLiteral("CALL_ID"));
    EXPECT_TRUE(orders[0].candidate);
    EXPECT_EQ(orders[1].name, QStringLiteral("CONTACT_ID"));
    EXPECT_EQ(orders[1].keyExpression, QStringLiteral("contact_id"));

    set.setOrder({}, u"contact_id");
    EXPECT_EQ(set.orderName({}), QStringLiteral("CONTACT_ID"));
    calls.top();
    const Value first = calls.value(u"contact_id");
    calls.bottom();
    EXPECT_LE(first.number(), calls.value(u"contact_id").number());

    Cursor& types = set.use(path("types.dbf"));
    set.setOrder(u"types", u"TYPE_ID");
    EXPECT_TRUE(set.seek(Value(2)));
    EXPECT_EQ(types.value(u"contact_type"), Value(QStringLiteral("Seller").leftJustified(50)));
    EXPECT_FALSE(set.seek(Value(3)));
    EXPECT_TRUE(types.eof());

    set.setCollation(Collation::Machine);
    Cursor& setup = set.use(path("setup.dbf"));
    set.setOrder({}, u"KEY_NAME");
    EXPECT_EQ(walk(setup), (std::vector<quint32>{1, 2, 3}));  // CALLS CONTACTS CONTACT_TYPES
    EXPECT_TRUE(set.seek(QStringLiteral("CONTACT_")));
    EXPECT_EQ(setup.recno(), 3u);
}

TEST_F(TableSetTest, DamagedIndexIsReportedWhenAnOrderIsNeeded)
{
    QFile cdx(path("OSOBY.CDX"));
    ASSERT_TRUE(cdx.open(QIODevice::WriteOnly));
    cdx.write(QByteArray(1024, 'x'));
    cdx.close();
    set.use(path("OSOBY.DBF"));  // opening does not need the index
    try {
        set.setOrder({}, u"JMENO");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Damaged);
        EXPECT_TRUE(e.message().contains(QStringLiteral("OSOBY.CDX")));
    }
}

}  // namespace
