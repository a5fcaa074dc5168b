#include "dbf/cdx.h"
#include "dbf/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace veld::dbf;

namespace {

const QString foxprodb = QStringLiteral(VELD_FIXTURES "/dbf/foxprodb/");

QByteArray fixture(const QString& name)
{
    QFile f(foxprodb + name);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return f.readAll();
}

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

struct ExpectedTag {
    const char* name;
    const char* key;
    int keyLength;
    bool candidate;
};

struct FixtureCase {
    const char* file;
    std::vector<ExpectedTag> tags;
};

// Worked out from the files: the directory's leaf keys give the names in
// name order and the header offsets (CALL_ID -> 0x600, CONTACT_ID -> 0x1200 in
// calls.CDX); each header's option byte is 0x64 for the primary keys
// (compound, compact, candidate) and 0x60 for the plain tags.
const FixtureCase fixtureCases[] = {
    {"calls.CDX", {{"CALL_ID", "call_id", 4, true}, {"CONTACT_ID", "contact_id", 4, false}}},
    {"contacts.CDX", {{"CONTACT_ID", "contact_id", 4, true}, {"TYPE_ID", "contact_type_id", 4, false}}},
    {"setup.CDX", {{"KEY_NAME", "key_name", 50, true}}},
    {"types.CDX", {{"TYPE_ID", "contact_type_id", 4, true}}},
};

TEST(Cdx, ReadsTheTagsOfTheContainerFixture)
{
    for (const FixtureCase& c : fixtureCases) {
        SCOPED_TRACE(c.file);
        const std::vector<CdxTag> tags = readCdxTags(foxprodb + QLatin1String(c.file));
        ASSERT_EQ(tags.size(), c.tags.size());
        for (size_t i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(tags[i].name, QLatin1String(c.tags[i].name));
            EXPECT_EQ(tags[i].keyExpression, QLatin1String(c.tags[i].key));
            EXPECT_EQ(tags[i].forExpression, QString());
            EXPECT_EQ(tags[i].keyLength, c.tags[i].keyLength);
            EXPECT_EQ(tags[i].candidate, c.tags[i].candidate);
            EXPECT_FALSE(tags[i].unique);
            EXPECT_FALSE(tags[i].descending);
        }
    }
}

class CdxCopy : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("damaged.cdx"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(CdxCopy, FlagsAndFilterOfATag)
{
    // calls.CDX with its CALL_ID tag (header at 0x600) made descending and
    // unique and given a filter placed after the key text "call_id\0".
    QByteArray b = fixture(QStringLiteral("calls.CDX"));
    b[0x600 + 14] = char(0x64 | 0x01 | 0x08);
    put16(b, 0x600 + 502, 1);
    const QByteArray filter("call_id > 5");
    b.replace(0x800 + 8, filter.size() + 1, filter + '\0');
    put16(b, 0x600 + 504, 8);
    put16(b, 0x600 + 506, int(filter.size()) + 1);

    const std::vector<CdxTag> tags = readCdxTags(write(b));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, QStringLiteral("CALL_ID"));
    EXPECT_EQ(tags[0].keyExpression, QStringLiteral("call_id"));
    EXPECT_EQ(tags[0].forExpression, QStringLiteral("call_id > 5"));
    EXPECT_TRUE(tags[0].descending);
    EXPECT_TRUE(tags[0].unique);
    EXPECT_TRUE(tags[0].candidate);
    EXPECT_FALSE(tags[1].descending);
    EXPECT_FALSE(tags[1].unique);
}

struct DamageCase {
    const char* what;
    std::function<void(QByteArray&)> damage;
};

const DamageCase damageCases[] = {
    {"empty file", [](QByteArray& b) { b.clear(); }},
    {"cut inside the header", [](QByteArray& b) { b.truncate(700); }},
    {"cut before a tag header", [](QByteArray& b) { b.truncate(0x1200); }},
    {"not a compound index", [](QByteArray& b) { b[14] = 0; }},
    {"key length zero", [](QByteArray& b) { put16(b, 12, 0); }},
    {"directory root outside the file", [](QByteArray& b) { put32(b, 0, 0x100000); }},
    {"directory root not on a page", [](QByteArray& b) { put32(b, 0, 0x401); }},
    {"unknown node kind", [](QByteArray& b) { put16(b, 0x400, 9); }},
    {"too many keys in a leaf", [](QByteArray& b) { put16(b, 0x402, 400); }},
    {"shared prefix longer than the key", [](QByteArray& b) { b[0x41d] = char(0x0F); }},
    {"tag header outside the file", [](QByteArray& b) { b[0x419] = char(0x7F); }},
    {"tag header not on a page", [](QByteArray& b) { b[0x418] = char(0x10); }},
    {"directory that points at itself",
     [](QByteArray& b) {
         put16(b, 0x400, 1);  // an interior root with one child: itself
         put16(b, 0x402, 1);
         b[0x40C + 10 + 4] = 0;
         b[0x40C + 10 + 5] = 0;
         b[0x40C + 10 + 6] = 0x04;
         b[0x40C + 10 + 7] = 0;
     }},
    {"unknown sort direction", [](QByteArray& b) { put16(b, 0x600 + 502, 7); }},
    {"key expression outside the header", [](QByteArray& b) { put16(b, 0x600 + 508, 600); }},
    {"tag without key expression", [](QByteArray& b) { b[0x800] = 0; }},
    {"tag root outside the file", [](QByteArray& b) { put32(b, 0x600, 0x7FFFFE00); }},
};

TEST_F(CdxCopy, DamagedFilesAreReportedWithTheirName)
{
    for (const DamageCase& c : damageCases) {
        SCOPED_TRACE(c.what);
        QByteArray b = fixture(QStringLiteral("calls.CDX"));
        c.damage(b);
        const QString path = write(b);
        try {
            readCdxTags(path);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Damaged);
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

TEST_F(CdxCopy, MissingFileIsAnIoError)
{
    const QString path = dir.filePath(QStringLiteral("none.cdx"));
    try {
        readCdxTags(path);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Io);
        EXPECT_TRUE(e.message().contains(path));
    }
}

TEST_F(CdxCopy, StructuralIndexIsFoundWithoutRegardToCase)
{
    for (const char* name : {"Buc.dbf", "UCTY.DBF", "denik.dbf"})
        QFile(dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("BUC.CDX"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("ucty.cdx"))).open(QIODevice::WriteOnly);

    EXPECT_EQ(structuralCdxPath(dir.filePath(QStringLiteral("Buc.dbf"))), dir.filePath(QStringLiteral("BUC.CDX")));
    EXPECT_EQ(structuralCdxPath(dir.filePath(QStringLiteral("UCTY.DBF"))), dir.filePath(QStringLiteral("ucty.cdx")));
    EXPECT_EQ(structuralCdxPath(dir.filePath(QStringLiteral("denik.dbf"))), QString());
}

}  // namespace
