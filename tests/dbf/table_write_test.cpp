// What our writer puts on disk: field encodings byte for byte, rounding,
// refusals, and round trips through a fresh open.

#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/table.h"
#include "table_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

FieldDef def(const char* name, char type, int width = 0, int decimals = 0)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.width = width;
    f.decimals = decimals;
    return f;
}

Decimal dec(const char* text) { return *Decimal::parse(text); }

class TableWrite : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::unique_ptr<Table> reopen(const char* name, OpenMode mode = OpenMode::Shared) const
    {
        OpenOptions o;
        o.mode = mode;
        return Table::open(path(name), o);
    }
};

// Header and one record, worked out by hand.
TEST_F(TableWrite, SmallTableIsByteExact)
{
    {
        auto t = Table::create(path("small.dbf"), {def("nazev", 'C', 6), def("castka", 'N', 6, 2), def("datum", 'D'),
                                                   def("ok", 'L')});
        t->append({{0, QStringLiteral("Žluť")}, {1, dec("12.345")}, {2, QDate(2017, 3, 9)}, {3, true}});
    }
    const QByteArray bytes = readFile(path("small.dbf"));
    const QDate today = QDate::currentDate();
    QByteArray expected;
    expected += char(0x30);
    expected += char(today.year() - 1900);
    expected += char(today.month());
    expected += char(today.day());
    expected += QByteArray::fromHex("01000000");  // one record
    expected += QByteArray::fromHex("a801");      // header 32 + 4*32 + 1 + 263 = 424
    expected += QByteArray::fromHex("1600");      // record 1 + 6 + 6 + 8 + 1 = 22
    expected += QByteArray(16, '\0');
    expected += char(0x00);                       // no memo, no index
    expected += char(0xC8);                       // code page 1250
    expected += QByteArray(2, '\0');
    auto descriptor = [](const char* name, char type, int offset, int width, int decimals) {
        QByteArray d(32, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        d[12] = char(offset);
        d[16] = char(width);
        d[17] = char(decimals);
        return d;
    };
    expected += descriptor("NAZEV", 'C', 1, 6, 0);
    expected += descriptor("CASTKA", 'N', 7, 6, 2);
    expected += descriptor("DATUM", 'D', 13, 8, 0);
    expected += descriptor("OK", 'L', 21, 1, 0);
    expected += char(0x0D);
    expected += QByteArray(263, '\0');  // no container
    expected += QByteArray::fromHex("20" "8e6c759d2020" "2031322e3335" "3230313730333039" "54");
    expected += char(0x1A);
    ASSERT_EQ(bytes.size(), 447);
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());
    EXPECT_FALSE(QFile::exists(path("small.fpt")));
}

struct EncodeCase {
    const char* label;
    FieldDef field;
    Value value;
    QByteArray bytes;  // empty: refused as too large
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.label; }

class FieldEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(FieldEncoding, StoresTheBytes)
{
    const EncodeCase& c = GetParam();
    QTemporaryDir dir;
    auto t = Table::create(dir.filePath(QStringLiteral("enc.dbf")), {c.field});
    const quint32 r = t->append();
    if (c.bytes.isEmpty()) {
        try {
            t->setValue(r, 0, c.value);
            FAIL() << "stored " << c.label;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ValueTooLarge);
            EXPECT_TRUE(e.message().contains(QLatin1String("enc"))) << e.what();
            EXPECT_TRUE(e.message().contains(c.field.name.toUpper())) << e.what();
            EXPECT_TRUE(e.message().contains(c.value.toDisplayString())) << e.what();
        }
        return;
    }
    t->setValue(r, 0, c.value);
    const QByteArray raw(t->recordData(r) + 1, t->field(0).width);
    EXPECT_EQ(raw.toHex().toStdString(), c.bytes.toHex().toStdString()) << c.label << " '" << raw.constData() << "'";
}

QByteArray latin(const char* s) { return QByteArray(s); }

INSTANTIATE_TEST_SUITE_P(
    Table, FieldEncoding,
    ::testing::Values(
        // Numbers: right-aligned, rounded half away from zero, never asterisks.
        EncodeCase{"1.005 N(5,2)", def("n", 'N', 5, 2), dec("1.005"), latin(" 1.01")},
        EncodeCase{"-2.5 N(3,0)", def("n", 'N', 3, 0), dec("-2.5"), latin(" -3")},
        EncodeCase{"2.5 N(3,0)", def("n", 'N', 3, 0), dec("2.5"), latin("  3")},
        EncodeCase{"-0.005 N(5,2)", def("n", 'N', 5, 2), dec("-0.005"), latin("-0.01")},
        EncodeCase{"-0.004 N(5,2)", def("n", 'N', 5, 2), dec("-0.004"), latin(" 0.00")},
        EncodeCase{"0 N(10,2)", def("n", 'N', 10, 2), Decimal(0), latin("      0.00")},
        EncodeCase{"9999 N(4)", def("n", 'N', 4, 0), Decimal(9999), latin("9999")},
        EncodeCase{"-999 N(4)", def("n", 'N', 4, 0), Decimal(-999), latin("-999")},
        EncodeCase{"10000 N(4)", def("n", 'N', 4, 0), Decimal(10000), QByteArray()},
        EncodeCase{"-1000 N(4)", def("n", 'N', 4, 0), Decimal(-1000), QByteArray()},
        EncodeCase{"99.995 N(5,2)", def("n", 'N', 5, 2), dec("99.995"), QByteArray()},
        EncodeCase{"99.994 N(5,2)", def("n", 'N', 5, 2), dec("99.994"), latin("99.99")},
        EncodeCase{"3.14159 F(8,3)", def("f", 'F', 8, 3), dec("3.14159"), latin("   3.142")},
        // Text: code page 1250, padded with blanks, cut to the width.
        EncodeCase{"text C(8)", def("c", 'C', 8), QStringLiteral("Kůň"), QByteArray::fromHex("4bf9f22020202020")},
        EncodeCase{"long text C(5)", def("c", 'C', 5), QStringLiteral("Příliš"), QByteArray::fromHex("50f8ed6c69")},
        EncodeCase{"empty text C(3)", def("c", 'C', 3), QString(), latin("   ")},
        // Dates, logicals, integers, currency and datetimes.
        EncodeCase{"date", def("d", 'D'), QDate(2017, 12, 31), latin("20171231")},
        EncodeCase{"empty date", def("d", 'D'), QDate(), latin("        ")},
        EncodeCase{"true", def("l", 'L'), true, latin("T")},
        EncodeCase{"false", def("l", 'L'), false, latin("F")},
        EncodeCase{"integer", def("i", 'I'), Decimal(-2), QByteArray::fromHex("feffffff")},
        EncodeCase{"largest integer", def("i", 'I'), Decimal(2147483647), QByteArray::fromHex("ffffff7f")},
        EncodeCase{"integer too large", def("i", 'I'), Decimal(2147483648LL), QByteArray()},
        EncodeCase{"currency", def("y", 'Y'), dec("12.34567"), QByteArray::fromHex("41e2010000000000")},
        EncodeCase{"datetime", def("t", 'T'), QDateTime(QDate(2017, 1, 1), QTime(12, 0, 0, 500), Qt::UTC),
                   QByteArray::fromHex("9b802500f42f9302")},
        EncodeCase{"empty datetime", def("t", 'T'), QDateTime(), QByteArray(8, '\0')}),
                         caseName<EncodeCase>);

TEST_F(TableWrite, NewRecordHoldsEmptyValuesAndDefaults)
{
    FieldDef one = def("radopr", 'N', 1);
    one.defaultValue = 1;
    auto t = Table::create(path("new.dbf"), {def("rok", 'N', 4), def("jmeno", 'C', 3), def("datum", 'D'),
                                              def("blokz", 'L'), one, def("pozn", 'M'), def("pocet", 'I')});
    const quint32 r = t->append({{0, 2017}});
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(QByteArray(t->recordData(r), t->recordLength()).toHex().toStdString(),
              QByteArray(" 2017" "   " "        " "F" "1" "\0\0\0\0" "\0\0\0\0", 26).toHex().toStdString());
    EXPECT_EQ(t->value(r, u"rok"), Value(Decimal(2017)));
    EXPECT_EQ(t->value(r, u"JMENO"), Value(QStringLiteral("   ")));
    EXPECT_EQ(t->value(r, u"datum"), Value(QDate()));
    EXPECT_EQ(t->value(r, u"blokz"), Value(false));
    EXPECT_EQ(t->value(r, u"radopr"), Value(Decimal(1)));
    EXPECT_EQ(t->value(r, u"pozn"), Value(QString()));
    EXPECT_EQ(t->value(r, u"pocet"), Value(Decimal(0)));
    // A null for a field that takes none stores the empty value.
    t->setValue(r, u"rok", Value());
    EXPECT_EQ(t->value(r, u"rok").number().toString(), "0");
}

TEST_F(TableWrite, TooLargeValueLeavesTheRecordWhole)
{
    auto t = Table::create(path("torn.dbf"), {def("a", 'C', 5), def("b", 'N', 3), def("m", 'M')});
    const quint32 r = t->append({{0, QStringLiteral("před")}, {1, 7}, {2, QStringLiteral("poznámka")}});
    const QByteArray before = readFile(path("torn.dbf"));
    const QByteArray memoBefore = readFile(path("torn.fpt"));
    EXPECT_THROW(t->setValues(r, {{0, QStringLiteral("po")}, {2, QStringLiteral("jiná")}, {1, 1000}}), Error);
    EXPECT_EQ(readFile(path("torn.dbf")), before);
    EXPECT_EQ(readFile(path("torn.fpt")), memoBefore);  // no memo block written either
    EXPECT_EQ(t->value(r, 0), Value(QStringLiteral("před ")));
    EXPECT_EQ(t->value(r, 2), Value(QStringLiteral("poznámka")));
}

TEST_F(TableWrite, WrongTypeIsRefused)
{
    auto t = Table::create(path("type.dbf"), {def("n", 'N', 5), def("d", 'D'), def("l", 'L')});
    const quint32 r = t->append();
    for (auto [field, v] : {std::pair{0, Value(QStringLiteral("12"))}, std::pair{1, Value(12)}, std::pair{2, Value(QDate(2017, 1, 1))}}) {
        try {
            t->setValue(r, field, v);
            FAIL() << field;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::TypeMismatch);
            EXPECT_TRUE(e.message().contains(QLatin1String("type"))) << e.what();
        }
    }
    EXPECT_THROW(t->setValue(r, u"nic", 1), Error);
    try {
        t->value(r, u"nic");
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchField);
    }
    EXPECT_THROW(t->value(2, 0), Error);  // beyond the last record
}

TEST_F(TableWrite, VisualFoxProRoundTripOfEveryType)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const QString memo = (czech + QStringLiteral("\r\n")).repeated(30);  // many 64-byte blocks
    FieldDef nullable = def("nul", 'N', 6, 2);
    nullable.nullable = true;
    FieldDef raw = def("raw", 'M');
    raw.binary = true;
    FieldList fields{def("text", 'C', 60), def("amount", 'N', 12, 2), def("ratio", 'F', 10, 4), def("day", 'D'),
                     def("flag", 'L'), def("note", 'M'), def("count", 'I'), def("stamp", 'T'), def("money", 'Y'),
                     def("dbl", 'B', 8, 3), def("pic", 'G'), def("var", 'V', 20), def("vbin", 'Q', 10), nullable, raw};
    const QByteArray blob = QByteArray::fromHex("00ff10200d0a1a");
    const std::vector<std::pair<int, Value>> values{
        {0, czech}, {1, dec("-1234567.89")}, {2, dec("3.1416")}, {3, QDate(2017, 2, 28)}, {4, true}, {5, memo},
        {6, -42}, {7, QDateTime(QDate(2017, 6, 30), QTime(23, 59, 59, 123), Qt::UTC)}, {8, dec("-922337203685477.5807")},
        {9, dec("2.125")}, {10, Value::binary(blob)}, {11, QStringLiteral("krátký")}, {12, Value::binary(blob)},
        {13, Value()}, {14, Value::binary(blob)}};
    {
        auto t = Table::create(path("all.dbf"), fields);
        EXPECT_EQ(t->version(), 0x32);  // variable-length fields
        t->append(values);
        t->append({{11, QStringLiteral("přesně dvacet znaků!")}, {13, dec("1.5")}});
    }
    auto t = reopen("all.dbf");
    EXPECT_EQ(t->fieldCount(), int(fields.size()));  // _NullFlags stays hidden
    EXPECT_EQ(t->codePage(), 1250);
    EXPECT_EQ(readFile(path("all.dbf")).at(28), char(0x02));  // memo flag
    std::vector<Value> expected;
    for (const auto& [i, v] : values)
        expected.push_back(v);
    expected[0] = Value(czech + QString(60 - czech.size(), QLatin1Char(' ')));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(t->value(1, int(i)), expected[i]) << t->field(int(i)).name.toStdString() << ": "
                                                    << t->value(1, int(i)).toDisplayString().toStdString();
    EXPECT_EQ(t->value(2, u"var"), Value(QStringLiteral("přesně dvacet znaků!")));
    EXPECT_EQ(t->value(2, u"vbin"), Value(Value::binary({})));
    EXPECT_EQ(t->value(2, u"nul"), Value(dec("1.50")));
    EXPECT_EQ(t->value(2, u"stamp"), Value(QDateTime()));
    // Setting null and back.
    t->setValue(2, u"nul", Value());
    EXPECT_TRUE(t->value(2, u"nul").isNull());
    EXPECT_EQ(t->numberFrom(t->recordData(2), t->fieldIndex(u"nul")), std::nullopt);
    t->setValue(2, u"nul", dec("-2"));
    EXPECT_EQ(t->numberFrom(t->recordData(2), t->fieldIndex(u"nul")), std::optional(dec("-2.00")));
}

TEST_F(TableWrite, MemoUpdateReplacesAndEmptyClears)
{
    auto t = Table::create(path("memo.dbf"), {def("m", 'M')});
    const quint32 r = t->append({{0, QStringLiteral("první")}});
    t->setValue(r, 0, QStringLiteral("druhá, delší hodnota poznámky přes víc než jeden blok o 64 bajtech"));
    EXPECT_EQ(t->value(r, 0), Value(QStringLiteral("druhá, delší hodnota poznámky přes víc než jeden blok o 64 bajtech")));
    const QByteArray fpt = readFile(path("memo.fpt"));
    EXPECT_EQ(fpt.mid(4, 4).toHex().toStdString(), std::string("00000040"));  // block size 64
    EXPECT_EQ(fpt.size() % 64, 0);
    EXPECT_EQ(QByteArray::fromRawData(fpt.constData(), 4).toHex().toStdString(), std::string("0000000b"));  // next free block
    EXPECT_EQ(fpt.mid(512, 8).toHex().toStdString(), std::string("0000000100000005"));  // text, 5 bytes ("první" in cp1250)
    t->setValue(r, 0, QString());
    EXPECT_EQ(QByteArray(t->recordData(r) + 1, 4).toHex().toStdString(), std::string("00000000"));
    EXPECT_EQ(t->value(r, 0), Value(QString()));
}

TEST_F(TableWrite, DBase3LayoutWithMemo)
{
    CreateOptions o;
    o.version = 0x03;
    {
        auto t = Table::create(path("old.dbf"), {def("jmeno", 'C', 10), def("castka", 'N', 8, 2), def("pozn", 'M')}, o);
        EXPECT_EQ(t->version(), 0x83);
        t->append({{0, QStringLiteral("Čížek")}, {1, dec("-0.5")}, {2, QStringLiteral("Dlouhá poznámka")}});
        t->append({{0, QStringLiteral("Bez")}});
    }
    const QByteArray bytes = readFile(path("old.dbf"));
    EXPECT_EQ(quint8(bytes[0]), 0x83);
    EXPECT_EQ(quint8(bytes[29]), 0xC8);
    EXPECT_EQ(bytes.mid(8, 2).toHex().toStdString(), std::string("8100"));  // 32 + 3*32 + 1 = 129
    EXPECT_EQ(bytes.mid(129 + 1 + 10 + 8, 10), QByteArray("         1"));  // memo block as text
    EXPECT_EQ(bytes.mid(129 + 29 + 1 + 10 + 8, 10), QByteArray(10, ' '));
    EXPECT_EQ(bytes.back(), char(0x1A));
    const QByteArray dbt = readFile(path("old.dbt"));
    EXPECT_EQ(dbt.mid(512, 17), encode(u"Dlouhá poznámka", 1250) + QByteArray("\x1a\x1a"));
    auto t = reopen("old.dbf");
    EXPECT_EQ(t->field(2).width, 10);
    EXPECT_EQ(t->value(1, u"pozn"), Value(QStringLiteral("Dlouhá poznámka")));
    EXPECT_EQ(t->value(1, u"castka"), Value(dec("-0.50")));
    EXPECT_EQ(t->value(2, u"pozn"), Value(QString()));
    t->setValue(2, u"pozn", QStringLiteral("Další"));
    EXPECT_EQ(t->value(2, u"pozn"), Value(QStringLiteral("Další")));
}

TEST_F(TableWrite, TwoHundredFiftyFiveFields)
{
    FieldList fields;
    for (int i = 1; i <= 255; ++i)
        fields.push_back(def(QStringLiteral("pole%1").arg(i).toLatin1().constData(), 'N', 12, 2));
    {
        auto t = Table::create(path("wide.dbf"), fields);
        std::vector<std::pair<int, Value>> values;
        for (int i = 0; i < 255; ++i)
            values.push_back({i, Decimal::fromUnits(i * 100 + 1, 2)});
        t->append(values);
    }
    auto t = reopen("wide.dbf");
    ASSERT_EQ(t->fieldCount(), 255);
    EXPECT_EQ(t->headerLength(), 32 + 255 * 32 + 1 + 263);
    EXPECT_EQ(t->recordLength(), 1 + 255 * 12);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(t->value(1, i), Value(Decimal::fromUnits(i * 100 + 1, 2)));
    fields.push_back(def("one_more", 'N', 1));
    EXPECT_THROW(Table::create(path("wider.dbf"), fields), Error);
}

TEST_F(TableWrite, LongNamesComeFromTheContainer)
{
    auto t = Table::create(path("member.dbf"),
                           {def("zast_ev_cislo", 'C', 10), def("zast_ev_cis2", 'N', 3), def("rok", 'N', 4)});
    EXPECT_EQ(t->field(0).name, QStringLiteral("ZAST_EV_CI"));
    EXPECT_EQ(t->field(1).name, QStringLiteral("ZAST_EV_C2"));  // unique in ten characters
    FieldDef a = t->field(0), b = t->field(1), c = t->field(2);
    a.name = QStringLiteral("zast_ev_cislo");
    b.name = QStringLiteral("zast_ev_cis2");
    c.defaultValue = 2017;
    t->applyContainerProperties({a, b, c});
    EXPECT_EQ(t->fieldIndex(u"ZAST_EV_CISLO"), 0);
    EXPECT_EQ(t->fieldIndex(u"zast_ev_cis2"), 1);
    EXPECT_EQ(t->field(0).name, QStringLiteral("zast_ev_cislo"));
    const quint32 r = t->append({{0, QStringLiteral("123")}});
    EXPECT_EQ(t->value(r, u"rok"), Value(Decimal(2017)));
    EXPECT_EQ(t->value(r, u"zast_ev_cislo").text().trimmed(), QStringLiteral("123"));
    {
        CreateOptions o;
        o.backlink = QStringLiteral("..\\data\\veld2017.dbc");
        Table::create(path("linked.dbf"), {def("a", 'C', 1)}, o);
        EXPECT_EQ(reopen("linked.dbf")->backlink(), QStringLiteral("..\\data\\veld2017.dbc"));
        EXPECT_EQ(readFile(path("linked.dbf")).mid(32 + 32 + 1, 20), QByteArray("..\\data\\veld2017.dbc"));
    }
    EXPECT_THROW(Table::create(path("bad.dbf"), {def("čeština", 'C', 3)}), Error);
    EXPECT_THROW(Table::create(path("bad.dbf"), {def("x", 'C', 0)}), Error);
    EXPECT_THROW(Table::create(path("bad.dbf"), {def("x", 'N', 5, 5)}), Error);
}

TEST_F(TableWrite, HeaderCountDateAndEndMark)
{
    auto t = Table::create(path("count.dbf"), {def("a", 'C', 2)});
    for (int i = 0; i < 3; ++i)
        t->append({{0, QString::number(i)}});
    const QByteArray bytes = readFile(path("count.dbf"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(quint8(bytes[1]), today.year() - 1900);
    EXPECT_EQ(quint8(bytes[2]), today.month());
    EXPECT_EQ(quint8(bytes[3]), today.day());
    EXPECT_EQ(bytes.mid(4, 4).toHex().toStdString(), std::string("03000000"));
    EXPECT_EQ(bytes.size(), t->headerLength() + 3 * 3 + 1);
    EXPECT_EQ(bytes.back(), char(0x1A));
    t->setDeleted(2, true);
    EXPECT_TRUE(t->isDeleted(2));
    EXPECT_EQ(readFile(path("count.dbf")).at(t->headerLength() + 3), '*');
    t->setDeleted(2, false);
    EXPECT_FALSE(t->isDeleted(2));
}

// A crash between writing the record and the count leaves a longer file; the
// opening takes that whole record into the count, so that no append writes
// over it; one without the final end mark opens too.
TEST_F(TableWrite, InterruptedAppendStillOpens)
{
    {
        auto t = Table::create(path("crash.dbf"), {def("a", 'C', 4)});
        t->append({{0, QStringLiteral("one")}});
    }
    QByteArray bytes = readFile(path("crash.dbf"));
    {
        QFile f(path("crash.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(bytes.size() - 1);
        f.write(QByteArray(" two \x1a", 6));  // a record whose count never made it
    }
    {
        auto t = reopen("crash.dbf");
        EXPECT_EQ(t->recordCount(), 2u);
        EXPECT_EQ(t->value(2, 0), Value(QStringLiteral("two ")));
        EXPECT_EQ(t->append({{0, QStringLiteral("new")}}), 3u);
        EXPECT_EQ(t->value(3, 0), Value(QStringLiteral("new ")));
    }
    {
        QFile f(path("crash.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() - 1);  // no end mark
    }
    auto t = reopen("crash.dbf");
    EXPECT_EQ(t->recordCount(), 3u);
    EXPECT_EQ(t->value(2, 0), Value(QStringLiteral("two ")));
    EXPECT_EQ(t->value(3, 0), Value(QStringLiteral("new ")));
}

TEST_F(TableWrite, OtherHandleSeesChangesAfterRefresh)
{
    Table::create(path("two.dbf"), {def("a", 'N', 3)})->append({{0, 1}});
    auto writer = reopen("two.dbf");
    auto reader = reopen("two.dbf");
    EXPECT_EQ(reader->value(1, 0), Value(Decimal(1)));
    writer->setValue(1, 0, 2);
    writer->append({{0, 3}});
    EXPECT_EQ(reader->recordCount(), 1u);
    reader->refresh();
    EXPECT_EQ(reader->recordCount(), 2u);
    EXPECT_EQ(reader->value(1, 0), Value(Decimal(2)));
    EXPECT_EQ(reader->value(2, 0), Value(Decimal(3)));
    // Asking for a record beyond the count rereads it from the header.
    writer->append({{0, 4}});
    EXPECT_EQ(reader->value(3, 0), Value(Decimal(4)));
}

TEST_F(TableWrite, SequentialScanUsesRecordDataAndNumberFrom)
{
    {
        auto t = Table::create(path("scan.dbf"), {def("id", 'N', 7), def("amount", 'N', 10, 2), def("name", 'C', 5)});
        for (int i = 1; i <= 3000; ++i)
            t->append({{0, i}, {1, Decimal::fromUnits(i, 2)}, {2, QStringLiteral("x")}});
    }
    auto t = reopen("scan.dbf", OpenMode::ReadOnly);
    Decimal sum;
    for (quint32 r = 1; r <= t->recordCount(); ++r)
        sum += *t->numberFrom(t->recordData(r), 1);
    EXPECT_EQ(sum.toString(), "45015.00");  // (3000 * 3001 / 2) / 100
    for (quint32 r = t->recordCount(); r >= 1; --r)
        ASSERT_EQ(t->numberFrom(t->recordData(r), 0), std::optional(Decimal(qint64(r))));
    EXPECT_EQ(t->numberFrom(t->recordData(5), 2), std::nullopt);  // not a number field
}

}  // namespace
