// Hostile text typed into a box of every filing file: each writer's file
// stays well-formed for an outside XML reader, and the text reads back as
// typed (control characters left out, the rest as it stands, characters the
// page lacks as character references). A file that is not well-formed is
// never written, and a writer's temporary copy left by a kill goes at the
// next write of that file.

#include "core/dans/dpsvd2.h"
#include "core/dansil/dsldp1.h"
#include "core/danz/dpzvd6.h"
#include "core/dpfdp5/dpfdp5.h"
#include "core/filing/filingvalues.h"
#include "core/schema/layouts.h"
#include "core/soc/osvc.h"
#include "core/zdr/xdp.h"
#include "dbf/error.h"
#include "golden_fixture.h"
#include "insurance_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

using namespace veld;
using core::MemoryRecord;
using dbf::Value;

namespace {

struct Hostile {
    const char* name;
    QString typed;
    QString reads;  // what the file holds once read
};

const std::vector<Hostile>& hostileTexts()
{
    static const std::vector<Hostile> texts{
        {"ampersand", QStringLiteral("A&B"), QStringLiteral("A&B")},
        {"less", QStringLiteral("A<B"), QStringLiteral("A<B")},
        {"greater", QStringLiteral("A>B"), QStringLiteral("A>B")},
        {"quote", QStringLiteral("A\"B"), QStringLiteral("A\"B")},
        {"apostrophe", QStringLiteral("A'B"), QStringLiteral("A'B")},
        {"cdataEnd", QStringLiteral("321 ]]> 45"), QStringLiteral("321 ]]> 45")},
        {"allSpecials", QStringLiteral("A&B<C>]]>\"'"), QStringLiteral("A&B<C>]]>\"'")},
        {"control", QString::fromUtf8("a\x01\x0b\x0c\x1c\x1d\x1e\x7f" "b\tc"), QStringLiteral("abc")},
        {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("ab")},
        {"outside1250", QString::fromUtf8("Ł≠€😀ą"), QString::fromUtf8("Ł≠€😀ą")},
    };
    return texts;
}

// One writer: the file with the text in one of its text boxes, and where
// (XPath) the text stands in it.
struct Writer {
    const char* name;
    QByteArray (*bytes)(const QString& text);
    const char* xpath;
};

QByteArray dpfdp5Bytes(const QString& t)
{
    MemoryRecord dan(core::schema::tableLayout(u"17DAN").fields), p1(core::schema::tableLayout(u"17D_PRIL1").fields),
        p2(core::schema::tableLayout(u"17D_PRIL2").fields);
    for (MemoryRecord* r : {&dan, &p1, &p2})
        r->set(u"ROK", 2017);
    dan.set(u"D3a", QStringLiteral("řádné"));
    dan.set(u"D8", t);
    return core::dpfdp5::fileBytes({dan, p1, p2});
}

QByteArray dpsvd2Bytes(const QString& t)
{
    MemoryRecord d(core::schema::tableLayout(u"17DANS").fields);
    d.set(u"ROK", 2017);
    const MemoryRecord sys, memtable{{"DP_TELEFON", Value(t)}};
    return core::dans::fileBytes({d, sys, memtable});
}

QByteArray dpzvd6Bytes(const QString& t)
{
    MemoryRecord r{{"ROK", Value(2017)}, {"VZ1aa", Value(1)}, {"VZ8", Value(t)}};
    return core::danz::fileBytes(r);
}

QByteArray dsldp1Bytes(const QString& t)
{
    MemoryRecord header(core::schema::tableLayout(u"17SILDAN").fields);
    header.set(u"ROK", 2017);
    header.set(u"D10", t);
    return core::dansil::fileBytes({&header});
}

QByteArray osvcBytes(const QString& t) { return core::soc::osvcBytes(fixture::yearRecord(u"17DANSOC", {{"D5", Value(t)}})); }

QByteArray xdpBytes(const QString& t) { return core::zdr::packageBytes(fixture::yearRecord(u"17DANZDR", {{"D2", Value(t)}})); }

const Writer Writers[] = {
    {"DPFDP5", dpfdp5Bytes, "string(//VetaP/@jmeno)"},
    {"DPSVD2", dpsvd2Bytes, "string((//@sest_telef)[1])"},
    {"DPZVD6", dpzvd6Bytes, "string((//@naz_obce)[1])"},
    {"DSLDP1", dsldp1Bytes, "string((//@jmeno)[1])"},
    {"OSVC", osvcBytes, "string(//*[local-name()='tel'])"},
    {"VZP_XDP", xdpBytes, "string(//PojUli)"},
};

// xmllint's reading of the XPath in the file, or a null string when it
// refuses the file.
QString xmllintReads(const QByteArray& bytes, const char* xpath, QString* errors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--xpath"), QString::fromLatin1(xpath), path});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *errors = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

TEST(HostileText, EveryWritersFileStaysWellFormedAndReadsBackAsTyped)
{
    if (!fixture::haveXmllint())
        GTEST_SKIP() << "xmllint missing";
    int checked = 0;
    for (const Writer& w : Writers) {
        for (const Hostile& h : hostileTexts()) {
            const QByteArray bytes = w.bytes(h.typed);
            QString errors;
            EXPECT_TRUE(fixture::xmllintAccepts(bytes, &errors)) << w.name << " / " << h.name << ": " << errors.toStdString();
            EXPECT_EQ(core::filing::xmlFault(bytes), QString()) << w.name << " / " << h.name;
            QString read = xmllintReads(bytes, w.xpath, &errors);
            // The health insurer's boxes keep their full width.
            while (read.endsWith(u' '))
                read.chop(1);
            EXPECT_EQ(read, h.reads) << w.name << " / " << h.name << ": " << errors.toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 6 * 10);
}

// ---- the write itself

class FilingWrite : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("DPSVD.xml")); }
    QByteArray read(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& p, const QByteArray& bytes) const
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(FilingWrite, ABrokenFileIsNeverWrittenAndTheOldOneStays)
{
    const QByteArray old = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<a/>";
    put(path(), old);
    const QByteArray broken =
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<OSVC>\r\n<Formular>\r\n<PojUli>A&amp;B&lt;C>]]></PojUli>\r\n"
        "</Formular>\r\n</OSVC>\r\n";
    try {
        core::filing::writeFileWhole(path(), broken);
        ADD_FAILURE() << "a file that is not well-formed was written";
    } catch (const dbf::Error& e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::Validation);
        // The user learns which box holds it.
        EXPECT_TRUE(e.message().contains(QStringLiteral("údaj PojUli, řádek 4"))) << e.message().toStdString();
    }
    EXPECT_EQ(read(path()), old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("DPSVD.xml")}) << "no copy stays behind";

    const QByteArray badAttribute = "<?xml version=\"1.0\"?>\r\n<Pisemnost>\r\n<VetaP jmeno=\"a<b\" />\r\n</Pisemnost>";
    const QString fault = core::filing::xmlFault(badAttribute);
    EXPECT_TRUE(fault.startsWith(QStringLiteral("údaj VetaP jmeno, řádek 3"))) << fault.toStdString();
}

TEST_F(FilingWrite, AWritersCopyLeftByAKillGoesAtTheNextWrite)
{
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<a/>";
    const QString stale = dir.filePath(QStringLiteral("DPSVD.xml.veld-dpCSCa"));
    put(stale, "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Pisem");
    // Not ours, or not of this file: they stay.
    const QStringList others{QStringLiteral("DPSVD.xml.dpCSCa"), QStringLiteral("DPSVD.xml.backup"),
                             QStringLiteral("DPSVD.xml.veld-abc"), QStringLiteral("DPSVD.xml.veld-abcdefg"),
                             QStringLiteral("DANFO.xml.veld-dpCSCa"), QStringLiteral("xDPSVD.xml.veld-dpCSCa")};
    for (const QString& o : others)
        put(dir.filePath(o), "x");
    // A copy that another writer holds right now is not stale.
    const QString held = dir.filePath(QStringLiteral("DPSVD.xml.veld-Held01"));
    put(held, "<?xml");
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    core::filing::writeFileWhole(path(), file);
    ::close(fd);
    EXPECT_EQ(read(path()), file);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(held));
    for (const QString& o : others)
        EXPECT_TRUE(QFile::exists(dir.filePath(o))) << o.toStdString();
}

// A writer killed between its copy and the rename: the copy is left beside
// the file, the old file is whole, and the next write leaves nothing behind.
TEST_F(FilingWrite, AKillBeforeTheRenameLeavesTheOldFileAndTheNextWriteCleansUp)
{
    const QByteArray old = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<old/>";
    put(path(), old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Stopped for good before the rename: the copy is being written.
        ::signal(SIGSTOP, SIG_DFL);
        const QString copy = dir.filePath(core::filing::temporaryCopyName(QStringLiteral("DPSVD.xml")));
        const int fd = ::open(QFile::encodeName(copy).constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
        ::flock(fd, LOCK_EX);
        const char part[] = "<?xml version=\"1.0\"?>\r\n<Pis";
        (void)!::write(fd, part, sizeof part - 1);
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(path()), old);
    EXPECT_EQ(files().size(), 2) << files().join(u' ').toStdString();

    const QByteArray next = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<new/>";
    core::filing::writeFileWhole(path(), next);
    EXPECT_EQ(read(path()), next);
    EXPECT_EQ(files(), QStringList{QStringLiteral("DPSVD.xml")});
}

}  // namespace
