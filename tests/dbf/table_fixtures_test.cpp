// Tables written by other programs read with the structure and values those
// programs gave them.

#include "dbf/error.h"
#include "dbf/table.h"
#include "table_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

const QString Fixtures = QStringLiteral(VELD_FIXTURES "/dbf/");

std::unique_ptr<Table> openFixture(const QString& name, std::optional<int> askedPage = std::nullopt)
{
    OpenOptions o;
    o.mode = OpenMode::ReadOnly;
    o.askCodePage = [askedPage](const QString&) { return askedPage; };
    return Table::open(Fixtures + name, o);
}

struct Summary {
    int version = -1;
    quint32 records = 0;
    struct Field {
        QString name;
        char type;
        int width;
        int decimals;
    };
    std::vector<Field> fields;
};

// The *_summary.txt beside each fixture: "Type: (30) ...", "Records: 34" and a field table.
Summary readSummary(const QString& file)
{
    QFile f(Fixtures + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    Summary s;
    bool inFields = false;
    const QRegularExpression fieldLine(QStringLiteral("^(\\S+)\\s+(\\S)\\s+(\\d+)\\s+(\\d+)\\s*$"));
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("Type: (")))
            s.version = line.mid(7, 2).toInt(nullptr, 16);
        else if (line.startsWith(QLatin1String("Records: ")))
            s.records = line.mid(9).toUInt();
        else if (line.startsWith(QLatin1String("-----")))
            inFields = true;
        else if (inFields) {
            auto m = fieldLine.match(line);
            if (m.hasMatch())
                s.fields.push_back({m.captured(1), m.captured(2).at(0).toLatin1(), m.captured(3).toInt(),
                                    m.captured(4).toInt()});
        }
    }
    return s;
}

struct SummaryCase {
    const char* table;
    const char* summary;
    std::optional<int> askedPage;  // for tables whose header names no code page
    int codePage;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.table; }

// Cases named by their tables.
std::string tableName(const ::testing::TestParamInfo<SummaryCase>& param) { return testName(param.param.table); }

class FixtureSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FixtureSummary, StructureAndCountMatchTheSummary)
{
    const SummaryCase& c = GetParam();
    const Summary s = readSummary(QString::fromLatin1(c.summary));
    ASSERT_FALSE(s.fields.empty());
    auto t = openFixture(QString::fromLatin1(c.table), c.askedPage);
    EXPECT_EQ(t->version(), s.version);
    EXPECT_EQ(t->recordCount(), s.records);
    EXPECT_EQ(t->codePage(), c.codePage);
    ASSERT_EQ(t->fieldCount(), int(s.fields.size()));
    for (int i = 0; i < t->fieldCount(); ++i) {
        SCOPED_TRACE(s.fields[size_t(i)].name.toStdString());
        EXPECT_EQ(t->field(i).name, s.fields[size_t(i)].name);
        EXPECT_EQ(t->field(i).type, s.fields[size_t(i)].type);
        EXPECT_EQ(t->field(i).width, s.fields[size_t(i)].width);
        EXPECT_EQ(t->field(i).decimals, s.fields[size_t(i)].decimals);
    }
    // Every value of every record decodes.
    for (quint32 r = 1; r <= t->recordCount(); ++r)
        for (int i = 0; i < t->fieldCount(); ++i)
            EXPECT_NO_THROW(t->value(r, i)) << "record " << r << " field " << i;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureSummary,
                         ::testing::Values(SummaryCase{"cp1251.dbf", "cp1251_summary.txt", std::nullopt, 1251},
                                           SummaryCase{"dbase_03.dbf", "dbase_03_summary.txt", 1252, 1252},
                                           SummaryCase{"dbase_30.dbf", "dbase_30_summary.txt", std::nullopt, 1252},
                                           SummaryCase{"dbase_83.dbf", "dbase_83_summary.txt", 1252, 1252}),
                         tableName);

Decimal dec(const char* text) { return *Decimal::parse(text); }

// dbase_83_record_0.yml and dbase_83_record_9.yml, in field order.
TEST(FixtureValues, DBase3WithMemoMatchesTheRecordFiles)
{
    auto t = openFixture(QStringLiteral("dbase_83.dbf"), 1252);
    EXPECT_EQ(t->memoPath(), Fixtures + QStringLiteral("dbase_83.dbt"));
    const std::vector<Value> first{
        Decimal(87), Decimal(2), Decimal(0), Decimal(0), Decimal(87), QStringLiteral("1"),
        QStringLiteral("Assorted Petits Fours"), QStringLiteral("graphics/00000001/t_1.jpg"),
        QStringLiteral("graphics/00000001/1.jpg"), dec("0.00"), dec("0.00"),
        QStringLiteral(
            "Our Original assortment...a little taste of heaven for everyone.  Let us\r\n"
            "select a special assortment of our chocolate and pastel favorites for you.\r\n"
            "Each petit four is its own special hand decorated creation. Multi-layers of\r\n"
            "moist cake with combinations of specialty fillings create memorable cake\r\n"
            "confections. Varietes include; Luscious Lemon, Strawberry Hearts, White\r\n"
            "Chocolate, Mocha Bean, Roasted Almond, Triple Chocolate, Chocolate Hazelnut,\r\n"
            "Grand Orange, Plum Squares, Milk chocolate squares, and Raspberry Blanc."),
        dec("5.51"), true, true};
    const std::vector<Value> tenth{
        Decimal(34), Decimal(1), Decimal(0), Decimal(0), Decimal(34), QStringLiteral("AB01"),
        QStringLiteral("Apricot Brandy Fruitcake"), QStringLiteral("graphics/00000001/t_AB01.jpg"),
        QStringLiteral("graphics/00000001/AB01.jpg"), dec("37.95"), dec("37.95"),
        QStringLiteral(
            "Once tasted you will understand why we won The\r\n"
            "Boston Herald's Fruitcake Taste-off. Judges liked its generous size,\r\n"
            "luscious appearance, moist texture and fruit to cake ratio ... commented one\r\n"
            "judge \"It's a lip Smacker!\" Our signature fruitcake is baked with carefully\r\n"
            "selected ingredients that will be savored until the last moist crumb is\r\n"
            "devoured each golden slice is brimming with Australian glaced apricots,\r\n"
            "toasted pecans, candied orange peel, and currants, folded gently into a\r\n"
            "brandy butter batter and slowly baked to perfection and then generously\r\n"
            "imbibed with \"Holiday Spirits\". Presented in a gift tin.  (3lbs. 4oz)"),
        dec("0.00"), false, true};
    for (auto [recno, expected] : {std::pair{1u, &first}, std::pair{10u, &tenth}}) {
        for (int i = 0; i < t->fieldCount(); ++i) {
            Value v = t->value(recno, i);
            if (v.type() == ValueType::Text && t->field(i).type == 'C')
                v = Value(v.text().trimmed());  // character fields keep their blanks
            EXPECT_EQ(v, (*expected)[size_t(i)]) << "record " << recno << " field " << t->field(i).name.toStdString()
                                                 << ": " << v.toDisplayString().toStdString();
        }
    }
}

TEST(FixtureValues, CharacterFieldsKeepTrailingBlanksAndNumbersTheirDecimals)
{
    auto t = openFixture(QStringLiteral("dbase_83.dbf"), 1252);
    EXPECT_EQ(t->value(1, QStringLiteral("code")).text(), QStringLiteral("1") + QString(49, QLatin1Char(' ')));
    const Value price = t->value(1, QStringLiteral("PRICE"));
    EXPECT_EQ(price.number().scale(), 2);
    EXPECT_EQ(price.number().toString(), "0.00");
}

TEST(FixtureValues, DBase3WithoutMemo)
{
    auto t = openFixture(QStringLiteral("dbase_03.dbf"), 1252);
    EXPECT_EQ(t->memoPath(), QString());
    // Two fields share the name Point_ID; the name finds the first.
    EXPECT_EQ(t->fieldIndex(u"point_id"), 0);
    EXPECT_EQ(t->value(1, 30), Value(Decimal(401)));
    EXPECT_EQ(t->value(1, u"Date_Visit"), Value(QDate(2005, 7, 12)));
    EXPECT_EQ(t->value(1, u"Max_PDOP"), Value(dec("5.2")));
    EXPECT_EQ(t->value(1, u"Std_Dev"), Value(dec("0.897088")));
    EXPECT_EQ(t->value(1, u"Easting"), Value(dec("2212577.192")));
    // A blank number reads as zero with the field's decimals.
    EXPECT_EQ(t->value(14, u"Std_Dev").number().toString(), "0.000000");
    EXPECT_EQ(t->value(14, u"Condition").text().trimmed(), QStringLiteral("Plugged"));
}

TEST(FixtureValues, VisualFoxProWithMemoAndDateTimes)
{
    auto t = openFixture(QStringLiteral("dbase_30.dbf"));
    EXPECT_TRUE(t->isVisualFoxPro());
    EXPECT_EQ(t->backlink(), QString());
    EXPECT_EQ(t->value(1, u"ACCESSNO").text().trimmed(), QStringLiteral("1999.1"));
    EXPECT_EQ(t->value(1, u"CLASSES"), Value(QStringLiteral("Domestic Life\r\nWeddings\r\n")));
    EXPECT_EQ(t->value(1, u"CATDATE"), Value(QDate(1999, 3, 5)));
    EXPECT_EQ(t->value(1, u"INSVALUE"), Value(dec("1000000.00")));
    EXPECT_EQ(t->value(1, u"UPDATED"), Value(QDateTime(QDate(2006, 4, 20), QTime(17, 13, 4, 999), Qt::UTC)));
    EXPECT_EQ(t->value(1, u"FLAGDATE"), Value(QDateTime()));  // zero day: empty
    EXPECT_EQ(t->value(1, u"APPNOTES"), Value(QString()));    // no block: empty memo
    EXPECT_EQ(t->value(1, u"WEBINCLUDE"), Value(false));
    EXPECT_EQ(t->value(34, u"TITLE"), Value(QStringLiteral("Bob is Testing")));
    EXPECT_EQ(t->value(34, u"CATDATE"), Value(QDate(2007, 2, 12)));
}

TEST(FixtureValues, CodePage1251)
{
    auto t = openFixture(QStringLiteral("cp1251.dbf"));
    EXPECT_EQ(t->backlink(), QStringLiteral("odb.dbc"));
    EXPECT_EQ(t->value(1, u"NAME").text().trimmed(), QStringLiteral("амбулаторно-поликлиническое"));
    EXPECT_EQ(t->value(3, u"NAME").text().trimmed(), QStringLiteral("НИИ"));
    EXPECT_EQ(t->value(4, u"RN"), Value(Decimal(4)));
}

TEST(FixtureValues, ContainerMembers)
{
    auto calls = openFixture(QStringLiteral("foxprodb/calls.dbf"));
    EXPECT_EQ(calls->backlink(), QStringLiteral("foxpro-db-test.dbc"));
    EXPECT_EQ(calls->recordCount(), 16u);
    EXPECT_TRUE(calls->memoPath().endsWith(QLatin1String("calls.FPT")));  // found whatever its case
    EXPECT_EQ(calls->value(1, u"CALL_ID"), Value(Decimal(1)));
    EXPECT_EQ(calls->value(1, u"CALL_DATE"), Value(QDateTime(QDate(1994, 11, 21), QTime(13, 35, 39), Qt::UTC)));
    EXPECT_EQ(calls->value(1, u"CALL_TIME"), Value(QDateTime(QDate(1899, 12, 30), QTime(13, 35, 38, 999), Qt::UTC)));
    EXPECT_EQ(calls->value(1, u"NOTES"),
              Value(QStringLiteral("Nancy told me about their blends. Thinking about it. Should call back later.")));
    EXPECT_EQ(calls->value(2, u"SUBJECT").text().trimmed(), QStringLiteral("Buy espresso beans."));

    auto contacts = openFixture(QStringLiteral("foxprodb/contacts.dbf"));
    EXPECT_EQ(contacts->recordCount(), 5u);
    EXPECT_EQ(contacts->fieldCount(), 29);
    EXPECT_EQ(contacts->value(1, u"ADDRESS").text().trimmed(), QStringLiteral("507 - 20th Ave. E.\r\nApt. 2A"));
    EXPECT_EQ(contacts->value(1, u"BIRTHDATE"), Value(QDate(1963, 4, 8)));
    EXPECT_EQ(contacts->value(1, u"LAST_MEETI"), Value(QDateTime()));
    EXPECT_EQ(contacts->value(3, u"NOTES"), Value(QString()));

    auto setup = openFixture(QStringLiteral("foxprodb/setup.dbf"));
    EXPECT_EQ(setup->recordCount(), 3u);
    EXPECT_EQ(setup->value(1, u"KEY_NAME").text().trimmed(), QStringLiteral("CALLS"));
    EXPECT_EQ(setup->value(1, u"VALUE"), Value(Decimal(21)));
    EXPECT_EQ(setup->value(3, u"VALUE"), Value(Decimal(2)));

    auto types = openFixture(QStringLiteral("foxprodb/types.dbf"));
    EXPECT_EQ(types->recordCount(), 2u);
    EXPECT_EQ(types->value(2, u"CONTACT_T2").text().trimmed(), QStringLiteral("Seller"));
    EXPECT_TRUE(types->field(0).binary);  // Visual FoxPro marks integer fields binary
}

TEST(FixtureValues, ContainerFileOpensAsATable)
{
    auto dbc = openFixture(QStringLiteral("foxprodb/FOXPRO-DB-TEST.DBC"));
    EXPECT_EQ(dbc->recordCount(), 58u);
    EXPECT_TRUE(dbc->memoPath().endsWith(QLatin1String("FOXPRO-DB-TEST.DCT")));
    EXPECT_EQ(dbc->fieldIndex(u"objectname"), 3);
    EXPECT_EQ(dbc->value(1, u"OBJECTTYPE").text().trimmed(), QStringLiteral("Database"));
    EXPECT_EQ(dbc->value(6, u"OBJECTNAME").text().trimmed(), QStringLiteral("types"));
    // PROPERTY is stored without code-page translation: binary.
    const Value property = dbc->value(1, u"PROPERTY");
    ASSERT_EQ(property.type(), ValueType::Binary);
    EXPECT_EQ(property.bytes().toHex().toStdString(), std::string("0b0000000100180000000a"));
    for (quint32 r = 1; r <= dbc->recordCount(); ++r)
        for (int i = 0; i < dbc->fieldCount(); ++i)
            EXPECT_NO_THROW(dbc->value(r, i));
}

TEST(FixtureValues, TableWithoutCodePageNeedsOne)
{
    OpenOptions o;
    o.mode = OpenMode::ReadOnly;
    try {
        Table::open(Fixtures + QStringLiteral("dbase_03.dbf"), o);
        FAIL() << "opened without a code page";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoCodePage);
        EXPECT_TRUE(e.message().contains(QLatin1String("dbase_03.dbf")));
    }
    QString asked;
    o.askCodePage = [&asked](const QString& path) -> std::optional<int> {
        asked = path;
        return std::nullopt;
    };
    EXPECT_THROW(Table::open(Fixtures + QStringLiteral("dbase_03.dbf"), o), Error);
    EXPECT_EQ(asked, Fixtures + QStringLiteral("dbase_03.dbf"));
    // An explicit code page overrides the header.
    o.codePage = 1250;
    EXPECT_EQ(Table::open(Fixtures + QStringLiteral("cp1251.dbf"), o)->codePage(), 1250);
}

TEST(FixtureValues, ReadOnlyTableRefusesWrites)
{
    auto t = openFixture(QStringLiteral("foxprodb/types.dbf"));
    EXPECT_EQ(t->mode(), OpenMode::ReadOnly);
    try {
        t->setValue(1, 1, QStringLiteral("x"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ReadOnly);
    }
    EXPECT_THROW(t->append(), Error);
    EXPECT_EQ(t->value(1, 1).text().trimmed(), QStringLiteral("Buyer"));
}

}  // namespace
