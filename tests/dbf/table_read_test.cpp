// How stored bytes read back: numbers in every form other writers leave,
// logicals, dates and text padding.

#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/memo.h"
#include "dbf/table.h"
#include "table_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

struct ReadCase {
    const char* label;
    FieldDef field;
    QByteArray stored;  // exactly the field's width
    Value expected;     // null: the read is refused as damaged, naming table, field and record
};

FieldDef def(char type, int width, int decimals = 0)
{
    FieldDef f;
    f.name = QStringLiteral("f");
    f.type = type;
    f.width = width;
    f.decimals = decimals;
    return f;
}

Decimal dec(const char* text) { return *Decimal::parse(text); }

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class StoredBytes : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StoredBytes, ReadAs)
{
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dbf"));
    int offset;
    {
        auto t = Table::create(path, {c.field});
        t->append();
        offset = t->headerLength() + 1;
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(offset);
        ASSERT_EQ(f.write(c.stored), c.field.width);
    }
    OpenOptions o;
    o.mode = OpenMode::ReadOnly;
    auto t = Table::open(path, o);
    if (c.expected.isNull()) {
        try {
            t->value(1, 0);
            FAIL() << c.label;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Damaged);
            EXPECT_TRUE(e.message().contains(path)) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("záznam 1, pole F"))) << e.what();
        }
        EXPECT_TRUE(t->isDamaged()) << c.label;
        return;
    }
    const Value v = t->value(1, 0);
    EXPECT_EQ(v, c.expected) << c.label;
    if (v.type() == ValueType::Number) {
        EXPECT_EQ(v.number().scale(), c.expected.number().scale()) << c.label;
        EXPECT_EQ(t->numberFrom(t->recordData(1), 0), std::optional(v.number())) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredBytes,
    ::testing::Values(
        ReadCase{"right-aligned", def('N', 8, 2), "   12.50", dec("12.50")},
        ReadCase{"fewer decimals than the field", def('N', 6, 2), "    12", dec("12.00")},
        ReadCase{"left-aligned", def('N', 6, 2), "1.5   ", dec("1.50")},
        ReadCase{"no leading zero", def('N', 6, 2), "  -.5 ", dec("-0.50")},
        ReadCase{"plus sign", def('N', 4, 0), "  +3", Decimal(3)},
        ReadCase{"blank", def('N', 10, 3), "          ", dec("0.000")},
        ReadCase{"NUL padding", def('N', 5, 0), QByteArray("42\0\0\0", 5), Decimal(42)},
        ReadCase{"twenty digits", def('N', 20, 0), "12345678901234567890", dec("12345678901234567890")},
        ReadCase{"exponent form", def('F', 10, 2), "   1.5E+03", dec("1500.00")},
        ReadCase{"asterisks", def('N', 5, 0), "*****", Value()},
        ReadCase{"comma", def('N', 5, 1), "  1,5", Value()},
        ReadCase{"letters", def('N', 5, 0), " 12ab", Value()},
        ReadCase{"logical t", def('L', 1), "t", true},
        ReadCase{"logical Y", def('L', 1), "Y", true},
        ReadCase{"logical ?", def('L', 1), "?", false},
        ReadCase{"logical blank", def('L', 1), " ", false},
        ReadCase{"logical N", def('L', 1), "N", false},
        ReadCase{"logical NUL", def('L', 1), QByteArray(1, '\0'), false},
        ReadCase{"logical x", def('L', 1), "x", Value()},
        ReadCase{"logical 1", def('L', 1), "1", Value()},
        ReadCase{"logical byte", def('L', 1), "\xA7", Value()},
        ReadCase{"date", def('D', 8), "20170228", QDate(2017, 2, 28)},
        ReadCase{"zero date", def('D', 8), "00000000", QDate()},
        ReadCase{"blank date", def('D', 8), "        ", QDate()},
        ReadCase{"NUL date", def('D', 8), QByteArray(8, '\0'), QDate()},
        ReadCase{"impossible date", def('D', 8), "20170230", Value()},
        ReadCase{"date with letters", def('D', 8), "2017XX06", Value()},
        ReadCase{"date cut short", def('D', 8), "201706  ", Value()},
        ReadCase{"date of random bytes", def('D', 8), QByteArray::fromHex("8f13e20a5c77d901"), Value()},
        ReadCase{"datetime", def('T', 8), QByteArray::fromHex("0782250040c84002"),
                 QDateTime(QDate(2017, 12, 31), QTime(10, 30), Qt::UTC)},
        ReadCase{"empty datetime", def('T', 8), QByteArray(8, '\0'), QDateTime()},
        ReadCase{"blank datetime", def('T', 8), "        ", QDateTime()},
        ReadCase{"datetime before year 1", def('T', 8), QByteArray::fromHex("0100000000000000"), Value()},
        ReadCase{"datetime of random bytes", def('T', 8), QByteArray::fromHex("8f13e2fa5c77d901"), Value()},
        ReadCase{"datetime past the day", def('T', 8), QByteArray::fromHex("0782250000e1f505"), Value()},
        ReadCase{"varchar", def('V', 6), QByteArray("ab\0\0\0\x02", 6), QStringLiteral("ab")},
        ReadCase{"varchar longer than its field", def('V', 6), QByteArray("ab\0\0\0\x09", 6), Value()},
        ReadCase{"text keeps blanks", def('C', 6), "ab    ", QStringLiteral("ab    ")},
        ReadCase{"text NULs read as blanks", def('C', 4), QByteArray("ab\0\0", 4), QStringLiteral("ab  ")}),
                         caseName<ReadCase>);

}  // namespace

namespace {

// FoxPro 2 keeps its memos in an .FPT file and dBase IV in its own .DBT
// layout; both point at them with ten-character block numbers.
TEST(OlderVariants, MemoFilesOfFoxPro2AndDBase4)
{
    for (const auto& [version, kind, extension] :
         {std::tuple{0xF5, MemoFile::Kind::Fpt, "fpt"}, std::tuple{0x8B, MemoFile::Kind::Dbt4, "dbt"}}) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.dbf"));
        CreateOptions o;
        o.version = 0x03;
        int offset;
        {
            auto t = Table::create(path, {FieldDef::character(QStringLiteral("name"), 4), FieldDef::memo(QStringLiteral("note"))}, o);
            t->append({{0, QStringLiteral("abc")}});
            offset = t->headerLength() + 1 + 4;
        }
        QFile::remove(dir.filePath(QStringLiteral("old.dbt")));
        quint32 block;
        {
            auto memo = MemoFile::create(dir.filePath(QStringLiteral("old.%1").arg(QLatin1String(extension))), kind);
            block = memo->write(encode(u"Poznámka ze starší verze", 1250), 1);
        }
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(0);
            f.putChar(char(version));
            f.seek(offset);
            f.write(QString::number(block).rightJustified(10, QLatin1Char(' ')).toLatin1());
        }
        auto t = Table::open(path);
        EXPECT_EQ(t->version(), version);
        EXPECT_FALSE(t->isVisualFoxPro());
        EXPECT_EQ(t->field(1).width, 10);
        EXPECT_EQ(t->value(1, u"note"), Value(QStringLiteral("Poznámka ze starší verze")));
        t->setValue(1, u"note", QStringLiteral("Nová"));
        EXPECT_EQ(t->value(1, u"note"), Value(QStringLiteral("Nová")));
        EXPECT_EQ(Table::open(path)->value(1, u"note"), Value(QStringLiteral("Nová")));
    }
}

}  // namespace

namespace {

TEST(MissingTable, NamesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nothere.dbf"));
    try {
        Table::open(path);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
}

}  // namespace

TEST(FieldNames, FreeTableFindsALongerNameByItsFirstTenCharacters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MEMTABLE.DBF"));
    Table::create(path, {FieldDef::character(QStringLiteral("DP_SESTPRIJ"), 20), FieldDef::numeric(QStringLiteral("DP_SESTAV"), 3)});
    auto t = Table::open(path);
    EXPECT_EQ(t->fieldIndex(u"DP_SESTPRIJ"), 0);
    EXPECT_EQ(t->fieldIndex(u"dp_sestpri"), 0);
    EXPECT_EQ(t->fieldIndex(u"DP_SESTAV"), 1);
    EXPECT_EQ(t->fieldIndex(u"DP_SESTPRIJXYZ"), 0);
    EXPECT_EQ(t->fieldIndex(u"DP_SESTA"), -1);  // shorter names match whole only
}
