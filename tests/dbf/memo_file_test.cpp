// The memo file on its own: names beside the table, the three layouts, and
// values spanning blocks.

#include "dbf/error.h"
#include "dbf/memo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(MemoFile, NameBesideTheTable)
{
    using K = MemoFile::Kind;
    const struct {
        const char* table;
        K kind;
        const char* memo;
    } cases[] = {
        {"data/17dan.dbf", K::Fpt, "data/17dan.fpt"}, {"data/CALLS.DBF", K::Fpt, "data/CALLS.FPT"},
        {"/x/old.dbf", K::Dbt3, "/x/old.dbt"},         {"VELD2017.DBC", K::Fpt, "VELD2017.DCT"},
        {"form.scx", K::Fpt, "form.sct"},              {"plain", K::Fpt, "plain.fpt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoFile::expectedPath(QString::fromLatin1(c.table), c.kind), QString::fromLatin1(c.memo)) << c.table;
}

TEST(MemoFile, FoundWhateverTheCaseOfItsName)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Calls.FpT")), QByteArray(512, '\0'));
    EXPECT_EQ(MemoFile::locate(dir.filePath(QStringLiteral("calls.dbf")), MemoFile::Kind::Fpt),
              dir.filePath(QStringLiteral("Calls.FpT")));
    EXPECT_EQ(MemoFile::locate(dir.filePath(QStringLiteral("other.dbf")), MemoFile::Kind::Fpt), QString());
}

class MemoKinds : public ::testing::TestWithParam<MemoFile::Kind> {};

TEST_P(MemoKinds, ValuesOfAnyLengthComeBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.mem"));
    const std::vector<QByteArray> values{QByteArray("a"), QByteArray(56, 'b'), QByteArray(600, 'c'),
                                         QByteArray(5000, 'd'), QByteArray("\r\nend")};
    std::vector<quint32> blocks;
    {
        auto m = MemoFile::create(path, GetParam());
        for (const QByteArray& v : values)
            blocks.push_back(m->write(v, 1));
        EXPECT_EQ(m->file().size() % m->blockSize(), 0);
    }
    auto m = MemoFile::open(path, GetParam(), SharedFile::Access::ReadOnly, false);
    EXPECT_EQ(m->blockSize(), GetParam() == MemoFile::Kind::Fpt ? 64 : 512);
    for (size_t i = 0; i < values.size(); ++i) {
        quint32 type = 99;
        EXPECT_EQ(m->read(blocks[i], &type), values[i]) << i;
        EXPECT_EQ(type, 1u);
        if (i > 0) {
            EXPECT_GT(blocks[i], blocks[i - 1]);
        }
    }
    EXPECT_EQ(blocks[0], GetParam() == MemoFile::Kind::Fpt ? 8u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Memo, MemoKinds,
                         ::testing::Values(MemoFile::Kind::Fpt, MemoFile::Kind::Dbt3, MemoFile::Kind::Dbt4),
                         [](const ::testing::TestParamInfo<MemoFile::Kind>& p) {
                             return std::string(p.param == MemoFile::Kind::Fpt    ? "fpt"
                                                : p.param == MemoFile::Kind::Dbt3 ? "dbt3"
                                                                                   : "dbt4");
                         });

TEST(MemoFile, FptLayout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.fpt"));
    {
        auto m = MemoFile::create(path, MemoFile::Kind::Fpt);
        EXPECT_EQ(m->write(QByteArray(60, 'x'), 1), 8u);  // 8 + 60 bytes: two blocks
        EXPECT_EQ(m->write(QByteArray::fromHex("0001"), 0), 10u);
    }
    const QByteArray b = readFile(path);
    ASSERT_EQ(b.size(), 512 + 3 * 64);
    EXPECT_EQ(b.left(8).toHex().toStdString(), "0000000b00000040");  // next free 11, block size 64
    EXPECT_EQ(b.mid(512, 8).toHex().toStdString(), "000000010000003c");
    EXPECT_EQ(b.mid(640, 10).toHex().toStdString(), "00000000000000020001");
}

TEST(MemoFile, DBase4BlockWithLengthAndDBase3WithoutEnd)
{
    QTemporaryDir dir;
    QByteArray dbt4(512, '\0');
    dbt4[0] = 2;         // next free block
    dbt4[21] = 0x02;     // block size 512 at 20, little-endian
    dbt4 += QByteArray::fromHex("ffff08000d000000") + QByteArray("hello") + QByteArray(512 - 13, '\x1a');
    writeFile(dir.filePath(QStringLiteral("four.dbt")), dbt4);
    auto four = MemoFile::open(dir.filePath(QStringLiteral("four.dbt")), MemoFile::Kind::Dbt4,
                               SharedFile::Access::ReadOnly, false);
    EXPECT_EQ(four->read(1), QByteArray("hello"));

    QByteArray dbt3(512, '\0');
    dbt3 += QByteArray("runs to the end");
    writeFile(dir.filePath(QStringLiteral("three.dbt")), dbt3);
    auto three = MemoFile::open(dir.filePath(QStringLiteral("three.dbt")), MemoFile::Kind::Dbt3,
                                SharedFile::Access::ReadOnly, false);
    EXPECT_EQ(three->read(1), QByteArray("runs to the end"));
    try {
        three->read(2);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Damaged);
        EXPECT_TRUE(e.message().contains(QLatin1String("three.dbt")));
    }
}

TEST(MemoFile, ClearDropsEveryValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.fpt"));
    auto m = MemoFile::create(path, MemoFile::Kind::Fpt);
    m->write(QByteArray(1000, 'z'), 1);
    m->clear();
    EXPECT_EQ(m->file().size(), 512);
    EXPECT_EQ(m->write(QByteArray("again"), 1), 8u);
}

TEST(MemoFile, NeverOverwritesDataBeyondAStaleHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.fpt"));
    {
        auto m = MemoFile::create(path, MemoFile::Kind::Fpt);
        m->write(QByteArray(100, 'a'), 1);  // blocks 8 and 9
    }
    QByteArray b = readFile(path);
    b[3] = 8;  // the header forgot the value
    writeFile(path, b);
    auto m = MemoFile::open(path, MemoFile::Kind::Fpt, SharedFile::Access::ReadWrite, false);
    EXPECT_EQ(m->write(QByteArray("new"), 1), 10u);
    EXPECT_EQ(m->read(8), QByteArray(100, 'a'));
}

}  // namespace
