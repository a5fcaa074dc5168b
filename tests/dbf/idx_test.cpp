#include "dbf/error.h"
#include "dbf/idx.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

QString makeNames(const QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath("adresy.dbf");
    auto t = Table::create(path, {FieldDef::character("JMENO", 12), FieldDef::numeric("CISLO", 8, 2)});
    const QStringList names{"Čermák", "Adam", "Chalupa", "Hora", "cibule", "Bílek", "Zeman"};
    for (int i = 0; i < count; ++i)
        t->append({{0, Value(names[i % names.size()] + QString::number(i % 10))},
                   {1, Value(Decimal::fromUnits((i * 37) % 1000 - 500, 2))}});
    return path;
}

std::vector<quint32> walked(TableSet& set)
{
    std::vector<quint32> out;
    Cursor& c = set.cursor();
    for (c.top(); !c.eof(); c.skip(1))
        out.push_back(c.recno());
    return out;
}

}  // namespace

TEST(IdxFile, SortWritesTheOrderItMakesCurrent)
{
    QTemporaryDir dir;
    TableSet set;
    set.use(makeNames(dir, 700), "adresy");  // several levels of nodes
    for (const char* field : {"JMENO", "CISLO"}) {
        set.cursor().goTo(5);
        const QString path = dir.filePath("ADRESY.IDX");
        const OrderDefinition order = sortIntoIdx(set, u"adresy", field, path);
        EXPECT_EQ(order.name, "ADRESY");
        EXPECT_EQ(set.orderName(u"adresy"), "ADRESY");
        EXPECT_EQ(set.cursor().recno(), 5u);
        std::vector<quint32> inFile;
        for (const IdxEntry& e : readIdxEntries(path))
            inFile.push_back(e.recno);
        EXPECT_EQ(inFile, walked(set)) << field;
        const OrderDefinition read = readIdxDefinition(path);
        EXPECT_EQ(read.keyExpression, QString(field));
        EXPECT_TRUE(read.forExpression.isEmpty());
    }
    // Czech order: "Chalupa" after "Hora", "Čermák" after "cibule".
    sortIntoIdx(set, u"adresy", "JMENO", dir.filePath("ADRESY.IDX"));
    QStringList first;
    Cursor& c = set.cursor();
    for (c.top(); !c.eof(); c.skip(1))
        if (first.isEmpty() || !first.back().startsWith(c.value(0).text().left(3)))
            first << c.value(0).text().left(3);
    EXPECT_EQ(first.join(","), "Ada,Bíl,cib,Čer,Hor,Cha,Zem");
}

TEST(IdxFile, NumberKeysSortAsBytes)
{
    const FieldDef n = FieldDef::numeric("X", 8, 2);
    const char* values[] = {"-100", "-1.5", "0", "0.25", "3", "1000"};
    for (size_t i = 1; i < std::size(values); ++i)
        EXPECT_LT(idxKey(n, Value(*Decimal::parse(values[i - 1])), 1250),
                  idxKey(n, Value(*Decimal::parse(values[i])), 1250))
            << values[i];
}

TEST(IdxFile, ADefinitionReadBackBecomesTheOrder)
{
    QTemporaryDir dir;
    TableSet set;
    set.use(makeNames(dir, 20), "adresy");
    sortIntoIdx(set, u"adresy", "CISLO", dir.filePath("ADRESY1.IDX"));
    const std::vector<quint32> sorted = walked(set);
    TableSet other;
    other.use(dir.filePath("adresy.dbf"), "adresy");
    useIdx(other, u"adresy", dir.filePath("ADRESY1.IDX"));
    EXPECT_EQ(other.orderName(u"adresy"), "ADRESY1");
    EXPECT_EQ(walked(other), sorted);
}

TEST(IdxFile, ADamagedFileIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("X.IDX");
    for (const QByteArray& bytes : {QByteArray(), QByteArray(1024, '\0'), QByteArray(700, 'x')}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        try {
            readIdxEntries(path);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Damaged);
        }
    }
    EXPECT_THROW(readIdxDefinition(dir.filePath("chybi.idx")), Error);
}
