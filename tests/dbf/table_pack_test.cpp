// pack() and zap(): only on a table opened exclusively; pack keeps every
// record not deleted and compacts the memo file.

#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::dbf;

namespace {

class TablePack : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::unique_ptr<Table> open(const char* name, OpenMode mode) const
    {
        OpenOptions o;
        o.mode = mode;
        return Table::open(path(name), o);
    }
    void make(const char* name, unsigned char version, int records)
    {
        CreateOptions o;
        o.version = version;
        auto t = Table::create(path(name), {FieldDef::numeric(QStringLiteral("n"), 5),
                                            FieldDef::memo(QStringLiteral("m"))}, o);
        for (int i = 1; i <= records; ++i) {
            const quint32 r = t->append({{0, i}, {1, QStringLiteral("poznámka %1 ").arg(i).repeated(10)}});
            t->setValue(r, 1, QStringLiteral("konečná %1").arg(i));  // the first value becomes garbage
            if (i % 3 == 0)
                t->setDeleted(r, true);
        }
    }
};

TEST_F(TablePack, NeedsExclusiveUse)
{
    make("p.dbf", 0x30, 3);
    auto t = open("p.dbf", OpenMode::Shared);
    for (auto action : {&Table::pack, &Table::zap}) {
        try {
            ((*t).*action)();
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ExclusiveRefused);
        }
    }
    EXPECT_EQ(t->recordCount(), 3u);
}

TEST_F(TablePack, RemovesDeletedRecordsAndCompactsTheMemo)
{
    for (unsigned char version : {0x30, 0x03}) {
        SCOPED_TRACE(int(version));
        make("p.dbf", version, 30);
        const QString memoPath = path(version == 0x30 ? "p.fpt" : "p.dbt");
        const qint64 memoBefore = QFileInfo(memoPath).size();
        {
            auto t = open("p.dbf", OpenMode::Exclusive);
            t->pack();
            ASSERT_EQ(t->recordCount(), 20u);
            quint32 r = 1;
            for (int i = 1; i <= 30; ++i) {
                if (i % 3 == 0)
                    continue;
                EXPECT_EQ(t->value(r, 0), Value(Decimal(i)));
                EXPECT_EQ(t->value(r, 1), Value(QStringLiteral("konečná %1").arg(i)));
                EXPECT_FALSE(t->isDeleted(r));
                ++r;
            }
            EXPECT_EQ(t->append({{0, 99}, {1, QStringLiteral("po pročištění")}}), 21u);
        }
        EXPECT_LT(QFileInfo(memoPath).size(), memoBefore / 2);
        QFile f(path("p.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        auto t = open("p.dbf", OpenMode::Shared);  // the exclusive hold is gone
        EXPECT_EQ(bytes.size(), t->headerLength() + 21 * t->recordLength() + 1);
        EXPECT_EQ(bytes.back(), char(0x1A));
        EXPECT_EQ(t->value(21, 1), Value(QStringLiteral("po pročištění")));
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(TablePack, ZapEmptiesTableAndMemo)
{
    make("z.dbf", 0x30, 5);
    auto t = open("z.dbf", OpenMode::Exclusive);
    t->zap();
    EXPECT_EQ(t->recordCount(), 0u);
    EXPECT_EQ(QFileInfo(path("z.dbf")).size(), t->headerLength() + 1);
    EXPECT_EQ(QFileInfo(path("z.fpt")).size(), 512);
    EXPECT_EQ(t->append({{1, QStringLiteral("nová")}}), 1u);
    EXPECT_EQ(t->value(1, 1), Value(QStringLiteral("nová")));
}

}  // namespace
