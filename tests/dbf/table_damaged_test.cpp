// Damaged tables and memo files: each gives a clear error naming the file and
// what is wrong, never a crash, and nothing is written to them.

#include "dbf/error.h"
#include "dbf/maintenance.h"
#include "dbf/table.h"
#include "table_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

// The sound table every case starts from: fields A C(5), N N(4), M M; two
// records. Header 32 + 3 * 32 + 1 + 263 = 392 bytes, records of 14 bytes at
// 392 and 406, the end mark at 420; the memo "poznámka" in block 8 (offset 512).
constexpr int HeaderLength = 392;
constexpr int Record1 = 392;

struct Files {
    QByteArray dbf;
    QByteArray fpt;
    bool withMemo = true;
};

void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

Files soundFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("base.dbf"));
    {
        FieldDef m;
        m.name = QStringLiteral("m");
        m.type = 'M';
        auto t = Table::create(path, {FieldDef::character(QStringLiteral("a"), 5), FieldDef::numeric(QStringLiteral("n"), 4), m});
        t->append({{0, QStringLiteral("abc")}, {1, 12}, {2, QStringLiteral("poznámka")}});
        t->append({{0, QStringLiteral("def")}, {1, 3}});
    }
    Files f;
    QFile a(path), b(dir.filePath(QStringLiteral("base.fpt")));
    EXPECT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    f.dbf = a.readAll();
    f.fpt = b.readAll();
    EXPECT_EQ(f.dbf.size(), HeaderLength + 2 * 14 + 1);
    return f;
}

struct DamageCase {
    const char* label;
    std::function<void(Files&)> damage;
    ErrorKind kind;
    const char* says;       // part of the message
    bool memoNamed = false; // the message names the memo file, not the table
    bool onRead = false;    // the table opens; reading the values fails
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.label; }

class Damaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damaged, GivesAClearErrorAndWritesNothing)
{
    const DamageCase& c = GetParam();
    Files f = soundFiles();
    c.damage(f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.dbf"));
    const QString memoPath = dir.filePath(QStringLiteral("case.fpt"));
    {
        QFile a(path);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(f.dbf);
        if (f.withMemo) {
            QFile b(memoPath);
            ASSERT_TRUE(b.open(QIODevice::WriteOnly));
            b.write(f.fpt);
        }
    }
    auto expectError = [&](const std::function<void()>& action) {
        try {
            action();
            ADD_FAILURE() << c.label << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.label << ": " << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.label << ": " << e.what();
            EXPECT_TRUE(e.message().contains(c.memoNamed ? memoPath : path)) << c.label << ": " << e.what();
        }
    };
    if (!c.onRead) {
        expectError([&] { Table::open(path); });
    } else {
        auto t = Table::open(path);
        expectError([&] {
            for (quint32 r = 1; r <= t->recordCount(); ++r)
                for (int i = 0; i < t->fieldCount(); ++i)
                    t->value(r, i);
        });
        EXPECT_TRUE(t->isDamaged()) << c.label;
        try {
            t->setValue(2, 0, QStringLiteral("x"));
            ADD_FAILURE() << c.label << ": wrote to a damaged table";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Damaged);
        }
        EXPECT_THROW(t->append(), Error);
    }
    QFile a(path);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), f.dbf) << c.label;
    if (f.withMemo) {
        QFile b(memoPath);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_EQ(b.readAll(), f.fpt) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Damaged,
    ::testing::Values(
        DamageCase{"empty file", [](Files& f) { f.dbf.clear(); }, ErrorKind::Damaged, "kratší než hlavička"},
        DamageCase{"cut in the header", [](Files& f) { f.dbf.truncate(20); }, ErrorKind::Damaged, "kratší než hlavička"},
        DamageCase{"unknown version", [](Files& f) { f.dbf[0] = char(0x99); }, ErrorKind::Unsupported, "0x99"},
        DamageCase{"header length beyond the end", [](Files& f) { put16(f.dbf, 8, 60000); }, ErrorKind::Damaged,
                   "délka hlavičky 60000 B přesahuje konec souboru"},
        DamageCase{"header length too small", [](Files& f) { put16(f.dbf, 8, 10); }, ErrorKind::Damaged,
                   "délka hlavičky 10 B"},
        DamageCase{"no descriptor end", [](Files& f) { put16(f.dbf, 8, 128); }, ErrorKind::Damaged, "nekončí znakem 0x0D"},
        DamageCase{"record length too small", [](Files& f) { put16(f.dbf, 10, 1); }, ErrorKind::Damaged,
                   "délka záznamu 1 B"},
        DamageCase{"count beyond the end", [](Files& f) { put32(f.dbf, 4, 5); }, ErrorKind::Damaged,
                   "udává počet záznamů 5, soubor jich obsahuje jen 2"},
        DamageCase{"cut in a record", [](Files& f) { f.dbf.truncate(f.dbf.size() - 5); }, ErrorKind::Damaged,
                   "udává počet záznamů 2, soubor jich obsahuje jen 1"},
        DamageCase{"two records beyond the count", [](Files& f) { put32(f.dbf, 4, 0); }, ErrorKind::Damaged,
                   "udává počet záznamů 0, soubor jich obsahuje 2"},
        DamageCase{"zero width", [](Files& f) { f.dbf[32 + 16] = 0; }, ErrorKind::Damaged, "pole A má délku 0"},
        DamageCase{"field beyond the record", [](Files& f) { f.dbf[32 + 16] = char(200); }, ErrorKind::Damaged,
                   "pole A přesahuje délku záznamu 14 B"},
        DamageCase{"number too wide", [](Files& f) { f.dbf[64 + 16] = char(40); }, ErrorKind::Damaged,
                   "pole N typu N má neplatnou délku 40"},
        DamageCase{"more decimals than width", [](Files& f) { f.dbf[64 + 17] = char(9); }, ErrorKind::Damaged,
                   "pole N má 9 desetinných míst při délce 4"},
        DamageCase{"memo of odd width", [](Files& f) { f.dbf[96 + 16] = char(3); }, ErrorKind::Damaged,
                   "pole M typu M má neplatnou délku 3"},
        DamageCase{"nameless field", [](Files& f) { std::memset(f.dbf.data() + 64, 0, 11); }, ErrorKind::Damaged,
                   "pole č. 2 nemá jméno"},
        DamageCase{"unknown field type", [](Files& f) { f.dbf[64 + 11] = 'X'; }, ErrorKind::Unsupported,
                   "pole N má neznámý typ X"},
        DamageCase{"missing memo file", [](Files& f) { f.withMemo = false; }, ErrorKind::Damaged,
                   "chybí k němu soubor memo"},
        DamageCase{"memo file cut in its header", [](Files& f) { f.fpt.truncate(100); }, ErrorKind::Damaged,
                   "kratší než jeho hlavička", true},
        DamageCase{"memo block size 0", [](Files& f) { f.fpt[6] = f.fpt[7] = 0; }, ErrorKind::Damaged,
                   "velikost bloku je 0", true},
        DamageCase{"memo block beyond the end", [](Files& f) { put32(f.dbf, Record1 + 10, 9999); }, ErrorKind::Damaged,
                   "blok 9999 leží za koncem souboru", true, true},
        DamageCase{"memo block in the header", [](Files& f) { put32(f.dbf, Record1 + 10, 1); }, ErrorKind::Damaged,
                   "blok 1 leží v hlavičce", true, true},
        DamageCase{"memo length beyond the end",
                   [](Files& f) {
                       f.fpt[516] = char(0x7F);
                       f.fpt[517] = f.fpt[518] = f.fpt[519] = char(0xFF);
                   },
                   ErrorKind::Damaged, "přesahuje konec souboru", true, true},
        DamageCase{"garbage number", [](Files& f) { std::memcpy(f.dbf.data() + Record1 + 6, "1x3 ", 4); },
                   ErrorKind::Damaged, "záznam 1, pole N obsahuje neplatné číslo \"1x3\"", false, true},
        DamageCase{"control bytes in a number", [](Files& f) { std::memcpy(f.dbf.data() + Record1 + 14 + 6, "\x01\xFF", 2); },
                   ErrorKind::Damaged, "záznam 2, pole N obsahuje neplatné číslo \"\\x01\\xFF 3\"", false, true}),
                         caseName<DamageCase>);

// An append writes its record before the count: one whole record beyond the
// count is such an append stopped between the two (or a count one too low).
// It is never written over: the opening takes it into the count, says so,
// and the next append goes after it; a read-only opening only tells.
TEST(CountBelowTheRecords, OneRecordBeyondIsTakenIntoTheCountAndTold)
{
    Files f = soundFiles();
    put32(f.dbf, 4, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.dbf"));
    for (const auto& [name, bytes] : {std::pair{path, f.dbf}, std::pair{dir.filePath(QStringLiteral("case.fpt")), f.fpt}}) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QStringList told;
    setCountRepairReporter([&](const QString& p, const CountRepair& r) {
        told << QFileInfo(p).fileName() + QStringLiteral(" %1->%2").arg(r.before).arg(r.after);
    });
    OpenOptions readOnly;
    readOnly.mode = OpenMode::ReadOnly;
    {
        auto r = Table::open(path, readOnly);
        EXPECT_EQ(r->recordCount(), 1u);
        EXPECT_EQ(r->recordsBeyondCountAtOpen(), 1);
        EXPECT_TRUE(told.isEmpty()) << "a read-only opening changes nothing";
    }
    auto t = Table::open(path);
    EXPECT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->recordsBeyondCountAtOpen(), 0);
    EXPECT_EQ(told, QStringList{QStringLiteral("case.dbf 1->2")});
    EXPECT_FALSE(t->isDamaged());
    EXPECT_EQ(t->append({{0, QStringLiteral("ghi")}}), 3u);
    auto again = Table::open(path);
    EXPECT_EQ(again->value(2, 0), Value(QStringLiteral("def  "))) << "the record beyond the count is kept";
    EXPECT_EQ(again->value(3, 0), Value(QStringLiteral("ghi  ")));
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.size(), HeaderLength + 3 * 14 + 1);
    EXPECT_EQ(told.size(), 1);
    setCountRepairReporter({});
}

// A table opened before the record appeared beyond its count (another
// instance killed halfway through its append): our append lands after it.
TEST(CountBelowTheRecords, AnAppendNeverLandsOnARecordItDidNotWrite)
{
    Files f = soundFiles();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.dbf"));
    const auto write = [&](const QByteArray& dbf) {
        for (const auto& [name, bytes] : {std::pair{path, dbf}, std::pair{dir.filePath(QStringLiteral("case.fpt")), f.fpt}}) {
            QFile out(name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
    };
    QByteArray shorter = f.dbf;
    put32(shorter, 4, 1);
    shorter.truncate(HeaderLength + 14);
    shorter.append('\x1a');
    write(shorter);
    QStringList told;
    setCountRepairReporter([&](const QString&, const CountRepair& r) { told << QStringLiteral("%1->%2").arg(r.before).arg(r.after); });
    auto t = Table::open(path);
    ASSERT_EQ(t->recordCount(), 1u);
    {
        // The other instance's record 2 written, its count not.
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        other.seek(HeaderLength + 14);
        other.write(f.dbf.mid(HeaderLength + 14, 14) + '\x1a');
    }
    EXPECT_EQ(t->append({{0, QStringLiteral("ghi")}}), 3u);
    EXPECT_EQ(told, QStringList{QStringLiteral("1->2")});
    auto again = Table::open(path);
    EXPECT_EQ(again->recordCount(), 3u);
    EXPECT_EQ(again->value(2, 0), Value(QStringLiteral("def  ")));
    setCountRepairReporter({});
}

}  // namespace
