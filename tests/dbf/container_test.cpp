#include "dbf/container.h"
#include "dbf/dbcproperties.h"
#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace veld::dbf {
void PrintTo(const Value& v, std::ostream* os) { *os << '"' << v.toDisplayString().toStdString() << '"'; }
}  // namespace veld::dbf

namespace {

Value trimmed(const Value& v) { return v.type() == ValueType::Text ? Value(v.text().trimmed()) : v; }

const QString FixtureFolder = QStringLiteral(VELD_FIXTURES "/dbf/foxprodb");

QByteArray fromHex(const char* hex) { return QByteArray::fromHex(hex); }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

template <typename F>
ErrorKind errorKindOf(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error thrown";
    return ErrorKind::Io;
}

// The fixture's container copied to a writable folder.
class FixtureContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        for (const QString& name : QDir(FixtureFolder).entryList(QDir::Files)) {
            const QString to = tmp.filePath(name);
            ASSERT_TRUE(QFile::copy(FixtureFolder + "/" + name, to));
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
        dbcPath = tmp.filePath("FOXPRO-DB-TEST.DBC");
    }
    QTemporaryDir tmp;
    QString dbcPath;
};

// A new container in an empty folder.
class NewContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dbcPath = tmp.filePath("VELD2017.DBC");
    }
    // The road-tax table's interesting fields: two names of thirteen
    // characters, a memo and a default of 1.
    static FieldList sildanFields()
    {
        FieldDef typ = FieldDef::numeric("typ", 1);
        typ.defaultValue = Value(1);
        return {FieldDef::numeric("rok", 4),     FieldDef::character("zast_ev_cislo", 20),
                FieldDef::character("sest_prijmeni", 30), FieldDef::memo("specifik"),
                typ,                              FieldDef::logical("blokz")};
    }
    QTemporaryDir tmp;
    QString dbcPath;
};

}  // namespace

// ---- property memo codec

TEST(DbcProperties, DecodesTheRecordsOfTheFixture)
{
    struct Case {
        const char* memo;
        std::vector<int> ids;
    };
    // PROPERTY memos of the fixture's database row, table "types", field
    // "contact_type_id", an index and a relation.
    const Case cases[] = {
        {"0b000000010018" "0000000a", {0x18}},
        {"08000000010002" "01" "11000000010001" "74797065732e64626600" "0f000000010014" "747970655f696400",
         {0x02, 0x01, 0x14}},
        {"0f00000001000b" "6e65776964282900", {0x0B}},
        {"08000000010011" "01", {0x11}},
        {"0f00000001000d747970655f6964000d0000000100127479706573000f000000010013747970655f696400",
         {0x0D, 0x12, 0x13}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const QByteArray memo = fromHex(c.memo);
        const DbcProperties p = DbcProperties::decode(memo, "test");
        std::vector<int> ids;
        for (const DbcProperty& x : p.all()) {
            ids.push_back(x.id);
            EXPECT_EQ(x.kind, 1);
        }
        EXPECT_EQ(ids, c.ids) << c.memo;
        EXPECT_EQ(p.encode(), memo) << c.memo;  // written back byte for byte
    }
}

TEST(DbcProperties, ReadsTextAndBytes)
{
    const DbcProperties table = DbcProperties::decode(
        fromHex("08000000010002011100000001000174797065732e646266000f000000010014747970655f696400"), "test");
    EXPECT_EQ(table.text(dbcprop::Path, 1252), QString("types.dbf"));
    EXPECT_EQ(table.text(dbcprop::PrimaryKey, 1252), QString("type_id"));
    EXPECT_EQ(table.bytes(dbcprop::Class), QByteArray(1, '\x01'));
    EXPECT_FALSE(table.text(dbcprop::DefaultValue, 1252).has_value());

    DbcProperties field;
    field.setText(dbcprop::DefaultValue, "newid()", 1250);
    EXPECT_EQ(field.encode(), fromHex("0f00000001000b6e65776964282900"));
    field.setText(dbcprop::DefaultValue, "1", 1250);  // replaces, does not add
    EXPECT_EQ(field.encode(), fromHex("0900000001000b3100"));
    field.remove(dbcprop::DefaultValue);
    EXPECT_TRUE(field.isEmpty());
}

TEST(DbcProperties, RefusesADamagedMemo)
{
    for (const char* hex : {"0f00000001000b6e6577", "0300000001000b", "0b0000"}) {
        EXPECT_EQ(errorKindOf([&] { DbcProperties::decode(fromHex(hex), "x"); }), ErrorKind::Damaged) << hex;
    }
    // Zero bytes after the last record are padding, not a record.
    EXPECT_EQ(DbcProperties::decode(fromHex("0900000001000b3100000000"), "x").all().size(), 1u);
}

// ---- names and defaults

TEST(ContainerNames, ShortNamesAreTheFirstTenCharactersMadeUnique)
{
    EXPECT_EQ(shortFieldNames({"contact_type_id", "contact_type"}),
              (std::vector<QString>{"CONTACT_TY", "CONTACT_T2"}));
    EXPECT_EQ(shortFieldNames({"zast_ev_cislo", "sest_prijmeni", "rok"}),
              (std::vector<QString>{"ZAST_EV_CI", "SEST_PRIJM", "ROK"}));
    std::vector<QString> many;
    for (int i = 0; i < 11; ++i)
        many.push_back(QStringLiteral("abcdefghijk%1").arg(i));
    const std::vector<QString> s = shortFieldNames(many);
    EXPECT_EQ(s[0], "ABCDEFGHIJ");
    EXPECT_EQ(s[1], "ABCDEFGHI2");
    EXPECT_EQ(s[8], "ABCDEFGHI9");
    EXPECT_EQ(s[9], "ABCDEFGH10");
    EXPECT_EQ(s[10], "ABCDEFGH11");
}

TEST(ContainerNames, DefaultsRoundTripThroughTheirExpressions)
{
    struct Case {
        FieldDef field;
        Value value;
        const char* expression;
    };
    const Case cases[] = {
        {FieldDef::numeric("typ", 1), Value(1), "1"},
        {FieldDef::numeric("castka", 12, 2), Value(*Decimal::parse("-12.50")), "-12.5"},
        {FieldDef::character("nazev", 10), Value("abc"), "'abc'"},
        {FieldDef::character("nazev", 10), Value("it's"), "\"it's\""},
        {FieldDef::logical("blokz"), Value(true), ".T."},
        {FieldDef::date("datum"), Value(QDate(2017, 12, 31)), "{^2017-12-31}"},
        {FieldDef::date("datum"), Value(QDate()), "{}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultExpressionFor(c.value, c.field), QString(c.expression)) << c.expression;
        const Value back = defaultValueFromExpression(c.expression, c.field);
        if (c.value.type() == ValueType::Number)
            EXPECT_EQ(back.number(), c.value.number()) << c.expression;
        else
            EXPECT_EQ(back, c.value) << c.expression;
    }
    // Expressions that are not literals stay for the evaluator.
    EXPECT_TRUE(defaultValueFromExpression("newid()", FieldDef::numeric("id", 10)).isNull());
    EXPECT_TRUE(defaultValueFromExpression("DATE()", FieldDef::date("d")).isNull());
    EXPECT_TRUE(defaultExpressionFor(Value(), FieldDef::numeric("n", 1)).isEmpty());
    EXPECT_EQ(errorKindOf([] { defaultExpressionFor(Value("1"), FieldDef::numeric("typ", 1)); }),
              ErrorKind::TypeMismatch);
    EXPECT_EQ(errorKindOf([] { defaultExpressionFor(Value(1), FieldDef::logical("b")); }), ErrorKind::TypeMismatch);
}

// ---- the fixture written by the owner program

TEST_F(FixtureContainer, ListsItsTablesInOrder)
{
    const auto c = Container::open(dbcPath, Container::NoUpdate);
    EXPECT_EQ(c->version(), 10);
    EXPECT_FALSE(c->comment().has_value());
    EXPECT_EQ(c->codePage(), 1252);
    const std::vector<ContainerTable> t = c->tables();
    ASSERT_EQ(t.size(), 4u);
    const char* names[] = {"types", "setup", "contacts", "calls"};
    const int ids[] = {6, 9, 12, 42};
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].name, names[i]);
        EXPECT_EQ(t[i].storedPath, QString(names[i]) + ".dbf");
        EXPECT_EQ(t[i].path, tmp.filePath(QString(names[i]) + ".dbf"));
        EXPECT_EQ(t[i].objectId, ids[i]);
    }
    EXPECT_EQ(c->table(u"CONTACTS")->objectId, 12);
    EXPECT_FALSE(c->table(u"nothing").has_value());
}

TEST_F(FixtureContainer, KeepsTheLongFieldNamesAndDefaults)
{
    const auto c = Container::open(dbcPath, Container::NoUpdate);
    const std::vector<ContainerField> types = c->fields(u"types");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, "contact_type_id");
    EXPECT_EQ(types[0].defaultExpression, "newid()");
    EXPECT_EQ(types[1].name, "contact_type");
    EXPECT_TRUE(types[1].defaultExpression.isEmpty());

    const std::vector<ContainerField> contacts = c->fields(u"contacts");
    ASSERT_EQ(contacts.size(), 29u);
    EXPECT_EQ(contacts[10].name, "company_name");
    EXPECT_EQ(contacts[13].name, "work_extension");
    EXPECT_EQ(contacts[25].name, "spouses_interests");
    EXPECT_EQ(contacts[28].name, "contacts_interests");
    EXPECT_EQ(errorKindOf([&] { c->fields(u"nothing"); }), ErrorKind::NoSuchTable);
}

TEST_F(FixtureContainer, OpensAMemberUnderItsLongNames)
{
    const auto c = Container::open(dbcPath, Container::NoUpdate);
    const auto t = c->openTable(u"Contacts");
    ASSERT_EQ(t->fieldCount(), 29);
    EXPECT_EQ(t->field(10).name, "company_name");
    EXPECT_EQ(trimmed(t->value(1, u"company_name")), Value("Cascade Coffee Roasters"));
    EXPECT_EQ(trimmed(t->value(2, u"spouses_interests")), Value("Tennis, golf"));
    EXPECT_EQ(t->value(1, u"birthdate"), Value(QDate(1963, 4, 8)));
    EXPECT_EQ(t->value(1, u"notes").text().left(38), "Education includes a B.A. in Psycholog");

    const auto types = c->openTable(u"types");
    EXPECT_EQ(types->field(1).name, "contact_type");
    EXPECT_EQ(trimmed(types->value(2, u"contact_type")), Value("Seller"));
}

TEST_F(FixtureContainer, AMemberFindsItsContainerThroughItsBackLink)
{
    // The back link says "foxpro-db-test.dbc"; the file is spelt in capitals.
    EXPECT_EQ(containerOfTable(tmp.filePath("calls.dbf")), dbcPath);
    const auto calls = Container::openTableByPath(tmp.filePath("calls.dbf"));
    EXPECT_EQ(calls->field(2).name, "call_date");
    EXPECT_EQ(trimmed(calls->value(1, u"subject")), Value("Buy flavored coffees."));
    QFile::remove(dbcPath);
    EXPECT_FALSE(containerOfTable(tmp.filePath("calls.dbf")).has_value());
}

TEST_F(FixtureContainer, IsFoundSoundByTheCheck)
{
    const auto c = Container::open(dbcPath, Container::NoUpdate);
    const QString report = tmp.filePath("valdbc.txt");
    EXPECT_TRUE(c->validate(report));
    const QString text = QString::fromUtf8(readAll(report));
    EXPECT_TRUE(text.contains("Tabulka contacts (contacts.dbf): v pořádku.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Výsledek: databáze je v pořádku (tabulek: 4).")) << text.toStdString();
}

TEST_F(FixtureContainer, WithAnIndexItIsNotChanged)
{
    // Its .DCX would no longer match.
    const auto c = Container::open(dbcPath);
    EXPECT_EQ(errorKindOf([&] { c->addTable("new", {FieldDef::numeric("n", 1)}); }), ErrorKind::Unsupported);
    EXPECT_EQ(errorKindOf([&] { c->removeTable(u"types"); }), ErrorKind::Unsupported);
    EXPECT_EQ(c->tables().size(), 4u);
}

// ---- containers this engine writes

TEST_F(NewContainer, StartsEmptyInTheOwnerProgramsLayout)
{
    const auto c = Container::create(tmp.filePath("VELD2017"));
    EXPECT_EQ(c->path(), dbcPath);
    EXPECT_EQ(c->codePage(), 1250);
    EXPECT_TRUE(c->tables().empty());
    EXPECT_EQ(c->version(), 10);
    EXPECT_TRUE(QFile::exists(tmp.filePath("VELD2017.DCT")));
    EXPECT_FALSE(QFile::exists(tmp.filePath("VELD2017.DCX")));

    const QByteArray h = readAll(dbcPath);
    ASSERT_GT(h.size(), 300);
    EXPECT_EQ(uchar(h[0]), 0x30);
    EXPECT_EQ(uchar(h[28]), 0x06);  // memo and container; no index
    EXPECT_EQ(uchar(h[4]), 5);      // the five rows of the database itself
    const char* names[] = {"OBJECTID", "PARENTID", "OBJECTTYPE", "OBJECTNAME", "PROPERTY", "CODE", "RIINFO", "USER"};
    const char types[] = {'I', 'I', 'C', 'C', 'M', 'M', 'C', 'M'};
    const int widths[] = {4, 4, 10, 128, 4, 4, 6, 4};
    for (int i = 0; i < 8; ++i) {
        const char* d = h.constData() + 32 + 32 * i;
        EXPECT_STREQ(d, names[i]);
        EXPECT_EQ(d[11], types[i]);
        EXPECT_EQ(uchar(d[16]), widths[i]);
    }
    EXPECT_EQ(h[32 + 8 * 32], '\x0D');
}

TEST_F(NewContainer, KeepsLongNamesAndDefaultsOfItsMembers)
{
    {
        const auto c = Container::create(dbcPath);
        const auto t = c->addTable("17SILDAN", sildanFields());
        EXPECT_EQ(t->field(1).name, "zast_ev_cislo");
        EXPECT_EQ(t->backlink(), "VELD2017.DBC");
    }
    // The header holds the first ten characters and the container's path.
    const QByteArray h = readAll(tmp.filePath("17SILDAN.DBF"));
    ASSERT_GT(h.size(), 32 + 6 * 32 + 1 + 263);
    EXPECT_STREQ(h.constData() + 32 + 32, "ZAST_EV_CI");
    EXPECT_STREQ(h.constData() + 32 + 64, "SEST_PRIJM");
    const int headerLength = uchar(h[8]) | (uchar(h[9]) << 8);
    EXPECT_EQ(headerLength, 32 + 6 * 32 + 1 + 263);
    EXPECT_STREQ(h.constData() + headerLength - 263, "VELD2017.DBC");

    const auto c = Container::open(dbcPath);
    const std::vector<ContainerTable> tables = c->tables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].name, "17SILDAN");
    EXPECT_EQ(tables[0].storedPath, "17SILDAN.DBF");
    const std::vector<ContainerField> f = c->fields(u"17sildan");
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[1].name, "zast_ev_cislo");
    EXPECT_EQ(f[2].name, "sest_prijmeni");
    EXPECT_EQ(f[4].defaultExpression, "1");

    const auto t = c->openTable(u"17sildan");
    EXPECT_EQ(t->field(4).defaultValue, Value(1));
    const quint32 r = t->append({{t->fieldIndex(u"rok"), Value(2017)}});
    t->setValue(r, u"zast_ev_cislo", Value("CZ12345678"));
    t->setValue(r, u"sest_prijmeni", Value("Dvořáková"));
    t->setValue(r, u"specifik", Value("Příloha k přiznání"));
    EXPECT_EQ(t->value(r, u"typ").number(), Decimal(1));  // the default
    EXPECT_EQ(t->value(r, u"blokz"), Value(false));

    const auto again = Container::open(dbcPath, Container::NoUpdate)->openTable(u"17SILDAN");
    EXPECT_EQ(trimmed(again->value(1, u"ZAST_EV_CISLO")), Value("CZ12345678"));
    EXPECT_EQ(trimmed(again->value(1, u"sest_prijmeni")), Value("Dvořáková"));
    EXPECT_EQ(again->value(1, u"specifik"), Value("Příloha k přiznání"));
    EXPECT_EQ(again->value(1, u"typ").number(), Decimal(1));
}

TEST_F(NewContainer, FieldsAreNotNullAndNewRecordsHoldEmptyValues)
{
    const auto c = Container::create(dbcPath);
    FieldDef radopr = FieldDef::numeric("radopr", 1);
    radopr.defaultValue = Value(1);
    FieldDef typbud = FieldDef::numeric("typbud", 10);
    typbud.defaultValue = Value(1);
    const auto t = c->addTable("17DANSOC", {FieldDef::numeric("rok", 4), radopr, typbud,
                                            FieldDef::character("jmeno", 20), FieldDef::date("datum"),
                                            FieldDef::numeric("castka", 12, 2), FieldDef::logical("blokz")});
    // No null flags: the record is the deletion mark and the fields.
    EXPECT_EQ(t->recordLength(), 1 + 4 + 1 + 10 + 20 + 8 + 12 + 1);
    for (int i = 0; i < t->fieldCount(); ++i)
        EXPECT_FALSE(t->field(i).nullable) << i;
    const quint32 r = t->append({{0, Value(2017)}});
    EXPECT_EQ(t->value(r, u"radopr").number(), Decimal(1));
    EXPECT_EQ(t->value(r, u"typbud").number(), Decimal(1));
    EXPECT_EQ(trimmed(t->value(r, u"jmeno")), Value(""));
    EXPECT_EQ(t->value(r, u"datum"), Value(QDate()));
    EXPECT_TRUE(t->value(r, u"castka").number().isZero());
    EXPECT_EQ(t->value(r, u"blokz"), Value(false));
    // The raw record: "2017", "1", "         1".
    EXPECT_EQ(QByteArray(t->recordData(r), 16), QByteArray(" 20171         1"));
}

TEST_F(NewContainer, RefusesBadDefinitions)
{
    const auto c = Container::create(dbcPath);
    FieldDef wrong = FieldDef::numeric("typ", 1);
    wrong.defaultValue = Value("1");
    EXPECT_EQ(errorKindOf([&] { c->addTable("a", {wrong}); }), ErrorKind::TypeMismatch);
    EXPECT_EQ(errorKindOf([&] { c->addTable("a", {FieldDef::numeric(QString(129, 'n'), 1)}); }),
              ErrorKind::ValueTooLarge);
    EXPECT_EQ(errorKindOf([&] { c->addTable("a", {FieldDef::numeric("x", 1), FieldDef::numeric("X", 2)}); }),
              ErrorKind::Validation);
    EXPECT_EQ(errorKindOf([&] { c->addTable("a", {}); }), ErrorKind::NoSuchField);
    EXPECT_TRUE(c->tables().empty());
    EXPECT_FALSE(QFile::exists(tmp.filePath("a.DBF")));

    const QString longest(128, 'n');
    const auto t = c->addTable("b", {FieldDef::numeric(longest, 1)});
    EXPECT_EQ(c->fields(u"b")[0].name, longest);
}

TEST_F(NewContainer, ReplacesAMemberOfTheSameName)
{
    const auto c = Container::create(dbcPath);
    {
        auto t = c->addTable("17DANZDR", {FieldDef::numeric("rok", 4), FieldDef::memo("pozn")});
        t->append({{0, Value(2016)}});
    }
    // An old file spelt otherwise goes too.
    writeAll(tmp.filePath("17danzdr.fpt"), "old");
    FieldDef typ = FieldDef::numeric("typ", 1);
    typ.defaultValue = Value(1);
    const auto t = c->addTable("17danzdr", {FieldDef::numeric("rok", 4), typ});
    EXPECT_EQ(t->recordCount(), 0u);
    const std::vector<ContainerTable> tables = c->tables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].name, "17danzdr");
    EXPECT_EQ(c->fields(u"17DANZDR").size(), 2u);
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.dbf", "*.DBF", "*.fpt", "*.FPT"}, QDir::Files),
              QStringList{"17danzdr.DBF"});
}

TEST_F(NewContainer, ABadDefinitionLeavesTheOldMemberAsItWas)
{
    const auto c = Container::create(dbcPath);
    c->addTable("17DAN", {FieldDef::numeric("rok", 4)})->append({{0, Value(2017)}});
    EXPECT_EQ(errorKindOf([&] { c->addTable("17DAN", {FieldDef::character("rok", 300)}); }), ErrorKind::Validation);
    EXPECT_EQ(c->fields(u"17DAN").size(), 1u);
    EXPECT_EQ(c->openTable(u"17DAN")->value(1, u"rok").number(), Decimal(2017));
}

TEST_F(NewContainer, CreatingAgainReplacesTheOldContainer)
{
    {
        const auto c = Container::create(dbcPath);
        c->addTable("17DAN", {FieldDef::numeric("rok", 4)});
    }
    writeAll(tmp.filePath("veld2017.dcx"), "stale index");
    const auto c = Container::create(dbcPath);
    EXPECT_TRUE(c->tables().empty());
    EXPECT_FALSE(QFile::exists(tmp.filePath("veld2017.dcx")));
    EXPECT_EQ(QDir(tmp.path()).entryList({"VELD2017.*"}, QDir::Files),
              (QStringList{"VELD2017.DBC", "VELD2017.DCT"}));
}

TEST_F(NewContainer, RemovingATableLeavesAFreeTableOrNothing)
{
    const auto c = Container::create(dbcPath);
    c->addTable("keep", {FieldDef::numeric("rok", 4)});
    c->addTable("drop", {FieldDef::numeric("rok", 4), FieldDef::memo("m")});
    c->removeTable(u"KEEP");
    EXPECT_FALSE(containerOfTable(tmp.filePath("keep.DBF")).has_value());
    EXPECT_TRUE(QFile::exists(tmp.filePath("keep.DBF")));
    c->removeTable(u"drop", true);
    EXPECT_FALSE(QFile::exists(tmp.filePath("drop.DBF")));
    EXPECT_FALSE(QFile::exists(tmp.filePath("drop.FPT")));
    EXPECT_TRUE(c->tables().empty());
    EXPECT_EQ(errorKindOf([&] { c->removeTable(u"drop"); }), ErrorKind::NoSuchTable);
    EXPECT_EQ(errorKindOf([&] { c->openTable(u"drop"); }), ErrorKind::NoSuchTable);
}

TEST_F(NewContainer, NoUpdateKeepsTheDefinitionsButNotTheData)
{
    Container::create(dbcPath)->addTable("17DAN", {FieldDef::numeric("rok", 4)});
    const auto c = Container::open(dbcPath, Container::NoUpdate);
    EXPECT_EQ(errorKindOf([&] { c->addTable("x", {FieldDef::numeric("n", 1)}); }), ErrorKind::ReadOnly);
    EXPECT_EQ(errorKindOf([&] { c->removeTable(u"17DAN"); }), ErrorKind::ReadOnly);
    const auto t = c->openTable(u"17dan");
    EXPECT_EQ(t->append({{0, Value(2017)}}), 1u);
    EXPECT_EQ(t->value(1, u"rok").number(), Decimal(2017));
}

TEST_F(NewContainer, AMissingContainerOrMemberFileIsNamed)
{
    try {
        Container::open(tmp.filePath("NONE.DBC"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains("NONE.DBC"));
    }
    const auto c = Container::create(dbcPath);
    c->addTable("17DAN", {FieldDef::numeric("rok", 4)});
    QFile::remove(tmp.filePath("17DAN.DBF"));
    try {
        c->openTable(u"17DAN");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains("17DAN.DBF")) << e.message().toStdString();
    }
}

TEST_F(NewContainer, ContainerAndTablesAreFoundInAnyCase)
{
    Container::create(dbcPath)->addTable("17DAN", {FieldDef::numeric("rok", 4)});
    QFile::rename(tmp.filePath("17DAN.DBF"), tmp.filePath("17dan.dbf"));
    const auto c = Container::open(tmp.filePath("veld2017.dbc"));
    EXPECT_EQ(c->path(), dbcPath);
    EXPECT_EQ(c->tables()[0].path, tmp.filePath("17dan.dbf"));
    EXPECT_EQ(c->openTable(u"17DAN")->field(0).name, "rok");
}

// ---- the check

class ContainerCheck : public NewContainer {
protected:
    void SetUp() override
    {
        NewContainer::SetUp();
        const auto c = Container::create(dbcPath);
        auto a = c->addTable("17DAN", {FieldDef::numeric("rok", 4), FieldDef::character("zast_ev_cislo", 20)});
        for (int i = 0; i < 3; ++i)
            a->append({{0, Value(2017)}});
        auto b = c->addTable("17SILDAN", sildanFields());
        b->append({{0, Value(2017)}, {3, Value("poznámka")}});
        c->addTable("17DANZDR", {FieldDef::numeric("rok", 4)});
        report = tmp.filePath("valdbc.txt");
    }
    QString check(bool expected)
    {
        const auto c = Container::open(dbcPath, Container::NoUpdate);
        EXPECT_EQ(c->validate(report), expected);
        return QString::fromUtf8(readAll(report));
    }
    QString report;
};

TEST_F(ContainerCheck, ASoundContainerPasses)
{
    const QString text = check(true);
    const QString expected = QStringLiteral(
                                 "Ověření databáze %1\n"
                                 "\n"
                                 "Tabulka 17DAN (17DAN.DBF): v pořádku.\n"
                                 "Tabulka 17SILDAN (17SILDAN.DBF): v pořádku.\n"
                                 "Tabulka 17DANZDR (17DANZDR.DBF): v pořádku.\n"
                                 "\n"
                                 "Výsledek: databáze je v pořádku (tabulek: 3).\n")
                                 .arg(dbcPath);
    EXPECT_EQ(text, expected);
}

TEST_F(ContainerCheck, AMissingAndATruncatedMemberFail)
{
    QFile::remove(tmp.filePath("17DANZDR.DBF"));
    // 17DAN: header, three records of 25 bytes and the end mark; cut into the last record.
    const QByteArray whole = readAll(tmp.filePath("17DAN.DBF"));
    const int headerLength = uchar(whole[8]) | (uchar(whole[9]) << 8);
    ASSERT_EQ(whole.size(), headerLength + 3 * 25 + 1);
    writeAll(tmp.filePath("17DAN.DBF"), whole.left(headerLength + 2 * 25 + 10));
    const QString text = check(false);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Tabulka 17DAN (17DAN.DBF):\n"
        "  - chyba: soubor je zkrácen: záhlaví uvádí 3 vět po 25 bajtech, to je %1 bajtů, soubor má %2 bajtů\n")
                                  .arg(headerLength + 75)
                                  .arg(headerLength + 60)))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Tabulka 17SILDAN (17SILDAN.DBF): v pořádku.\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Tabulka 17DANZDR (17DANZDR.DBF):\n  - chyba: soubor tabulky chybí\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Výsledek: nalezeno chyb: 2.\n")) << text.toStdString();
}

TEST_F(ContainerCheck, FieldsMemoAndBackLinkAreChecked)
{
    // The memo pointer of record 1 sent far beyond the memo file's end.
    QByteArray sildan = readAll(tmp.filePath("17SILDAN.DBF"));
    const int headerLength = uchar(sildan[8]) | (uchar(sildan[9]) << 8);
    const int memoOffset = 1 + 4 + 20 + 30;
    sildan[headerLength + memoOffset] = '\x40';
    sildan[headerLength + memoOffset + 1] = '\x42';
    sildan[headerLength + memoOffset + 2] = '\x0F';
    sildan[headerLength + memoOffset + 3] = '\x00';
    writeAll(tmp.filePath("17SILDAN.DBF"), sildan);
    // 17DANZDR: its field renamed in the header, its back link cleared.
    QByteArray zdr = readAll(tmp.filePath("17DANZDR.DBF"));
    const int zdrHeader = uchar(zdr[8]) | (uchar(zdr[9]) << 8);
    zdr.replace(32, 4, QByteArray("ROX\0", 4));
    zdr.replace(zdrHeader - 263, 12, QByteArray(12, '\0'));
    writeAll(tmp.filePath("17DANZDR.DBF"), zdr);
    const QString text = check(false);
    EXPECT_TRUE(text.contains(
        "Tabulka 17SILDAN (17SILDAN.DBF):\n"
        "  - chyba: věta 1, pole specifik: odkaz do souboru poznámek mimo jeho rozsah (blok 1000000)\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Tabulka 17DANZDR (17DANZDR.DBF):\n"
                              "  - chyba: pole č. 1 se v tabulce jmenuje ROX, databáze uvádí rok\n"
                              "  - chyba: tabulka nemá zpětný odkaz na databázi\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Výsledek: nalezeno chyb: 3.\n")) << text.toStdString();
}

// ---- an outside reader

TEST_F(NewContainer, PythonDbfReadsAMemberTable)
{
    if (!QFile::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no python3";
    {
        const auto c = Container::create(dbcPath);
        const auto t = c->addTable("17SILDAN", sildanFields());
        const quint32 r = t->append({{0, Value(2017)}});
        t->setValue(r, u"zast_ev_cislo", Value("CZ123"));
        t->setValue(r, u"specifik", Value("text"));
    }
    const char* script =
        "import sys\n"
        "try:\n"
        "    import dbf\n"
        "except ImportError:\n"
        "    sys.exit(77)\n"
        "t = dbf.Table(sys.argv[1])\n"
        "t.open()\n"
        "print(','.join(t.field_names))\n"
        "r = t[0]\n"
        "print(r.rok, r.zast_ev_ci.strip(), r.typ, r.blokz, r.specifik.strip())\n";
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, tmp.filePath("17SILDAN.DBF")});
    ASSERT_TRUE(p.waitForFinished(60000));
    if (p.exitCode() == 77)
        GTEST_SKIP() << "python3-dbf is not installed";
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(out, "rok,zast_ev_ci,sest_prijm,specifik,typ,blokz\n2017 CZ123 1 False text\n") << out.toStdString();
}
