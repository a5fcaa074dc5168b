// The mail hand-over file of TELPOSTA, placeholders and the mail merge.

#include "core/services/mail.h"
#include "core/services/procedures.h"
#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "services_fixture.h"

#include "../support/library_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace veld::core;
using namespace veld::dbf;

namespace {

// Builds the message that SampleIni spells out byte for byte, so a change to a value here needs
// the same change there. The blanks after the server name are meant: the written file keeps them.
// Tests copy this message and alter single fields.
MailMessage sample()
{
    MailMessage m;
    m.smtp = QStringLiteral("smtp.firma.cz   ");
    m.sender = QStringLiteral("ucetni@firma.cz");
    m.recipient = QStringLiteral("klient@example.cz");
    m.subject = QStringLiteral("Přiznání");
    m.folder = QStringLiteral("/veld/");
    m.files = QStringLiteral("DAN.HTM,123.dbf");
    m.pop3 = QStringLiteral("pop3.firma.cz");
    m.user = QStringLiteral("ucetni");
    m.password = QStringLiteral("tajné");
    return m;
}

// The expected file in Windows-1250, with CR LF after each of its 18 lines, the two blank ones
// included. Letters outside ASCII are hex escapes. A hex escape swallows all hex digits that
// follow, so an "e" after one is itself written as \x65: "\xf8enos" would be read as one too large
// number, while "\xf8izn" is fine because "i" is no hex digit.
const char* const SampleIni =
    "[Mail]\r\n"
    "SMTP=smtp.firma.cz   \r\n"
    "POP3=pop3.firma.cz\r\n"
    "Uzivatel=ucetni\r\n"
    "Heslo=tajn\xe9\r\n"
    "Odesilatel=ucetni@firma.cz\r\n"
    "Adresat=klient@example.cz\r\n"
    "Predmet=P\xf8izn\xe1n\xed\r\n"
    "Telo=\r\n"
    "Telo_Get=\r\n"
    "\r\n"
    "[Soubory]\r\n"
    "Cesta=/veld/\r\n"
    "Soubory=DAN.HTM,123.dbf\r\n"
    "\r\n"
    "[Upozorneni]\r\n"
    "Upozornovat=1\r\n"
    "Text=P\xf8\x65nos ukon\xe8\x65n, nyn\xed m\xf9\x9e\x65te rozv\xe1zat spojen\xed s Internetem...\r\n";

TEST(TelpostaIni, HoldsTheEighteenLinesInWindows1250)
{
    EXPECT_EQ(telpostaIniBytes(sample()), QByteArray(SampleIni));
}

TEST(TelpostaIni, AValueAddsNoLine)
{
    MailMessage m = sample();
    // The value tries to open a section and set a second Heslo with CR LF, a lone LF and a lone
    // CR. A CR LF pair must become one blank, not two, which gives "a [Mail] Heslo=x y" on the
    // Predmet line.
    m.subject = QStringLiteral("a\r\n[Mail]\nHeslo=x\ry");
    const QByteArray bytes = telpostaIniBytes(m);
    // Equal counts for the pair, for LF and for CR mean that neither stands alone anywhere; 18 is
    // the line count of the untouched sample.
    EXPECT_EQ(bytes.count("\r\n"), 18);
    EXPECT_EQ(bytes.count('\n'), 18);
    EXPECT_EQ(bytes.count('\r'), 18);
    EXPECT_TRUE(bytes.contains("Predmet=a [Mail] Heslo=x y\r\n"));
}

TEST(TelpostaIni, AValueKeepsPrintableCharactersOnly)
{
    // Control characters that are no line break: each is dropped from every
    // value; a tab becomes a blank like a line break.
    const struct {
        char16_t c;
        const char* becomes;
    } cases[] = {{0x00, ""}, {0x0B, ""}, {0x0C, ""}, {0x1C, ""}, {0x1D, ""}, {0x1E, ""},
                 {0x1F, ""}, {0x7F, ""}, {0x09, " "}, {0x85, " "}, {0x2028, " "}};
    // With 0x0B the value "a", U+000B, "b" must come out as "ab"; with 0x09 or 0x2028 it must come
    // out as "a b". The values go into two sections of the file, Mail and Soubory.
    for (const auto& c : cases) {
        MailMessage m = sample();
        const QString hostile = QStringLiteral("a") + QChar(c.c) + QStringLiteral("b");
        m.subject = hostile;
        m.password = hostile;
        m.files = hostile;
        const QByteArray bytes = telpostaIniBytes(m);
        const QByteArray clean = QByteArray("a") + c.becomes + "b";
        EXPECT_TRUE(bytes.contains("Predmet=" + clean + "\r\n")) << int(c.c);
        EXPECT_TRUE(bytes.contains("Heslo=" + clean + "\r\n")) << int(c.c);
        EXPECT_TRUE(bytes.contains("Soubory=" + clean + "\r\n")) << int(c.c);
        // The cast to uchar matters: where char is signed, a letter such as 0xE9 would be negative
        // and fail the comparison. Byte 0x7F passes this loop, so its removal is proved by the
        // three line checks above.
        for (const char b : bytes)
            EXPECT_TRUE(uchar(b) >= 0x20 || b == '\r' || b == '\n') << int(c.c) << " gave byte " << int(uchar(b));
        EXPECT_EQ(bytes.count("\r\n"), 18);
    }
}

// Gives each test an empty folder of its own, removed afterwards, and prompts that record calls in
// place of showing them.
class Mailin : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingPrompts prompts;
};

TEST_F(Mailin, WritesTheFileForTheUserAlone)
{
    // V_MAILIN refuses when the folder is absent, as the last case of the next test shows, so the
    // folder must exist first.
    QDir(dir.path()).mkdir(QStringLiteral("telposta"));
    const QString path = dir.filePath(QStringLiteral("telposta/TELPOSTA.INI"));
    {
        QFile old(path);  // an earlier file open to everyone is replaced
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary obsah, delsi nez novy soubor ......................................................"
                  "...........................................................................................");
        old.close();
        // Qt keeps one hex digit each for owner, user, group and other, so 0x6666 is read and
        // write for them all. The file thus starts wide open, and the 0600 found below proves that
        // the call narrowed the rights.
        old.setPermissions(QFileDevice::Permissions(0x6666));
    }
    EXPECT_TRUE(V_MAILIN(prompts, dir.path(), sample()));
    EXPECT_TRUE(prompts.calls().isEmpty());
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray(SampleIni));
    // The word struct is needed because the system header gives the function stat the same name.
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask strips the file type bits, which st_mode holds beside the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Mailin, RefusesBeforeTouchingTheFile)
{
    struct Case {
        MailMessage message;
        QString text;
        QString title;
        bool bell;
    };
    MailMessage noServer = sample();
    // A server name made of blanks counts as not filled in.
    noServer.smtp = QStringLiteral("   ");
    MailMessage noRecipient = sample();
    noRecipient.recipient.clear();
    // The first two messages lack a value and ring the bell. The third message is complete and
    // fails later, when the file cannot be created, because this test makes no telposta folder;
    // that refusal stays silent.
    const std::vector<Case> cases = {
        {noServer, QStringLiteral("Vyplňte SMTP server..."), QStringLiteral("NEVYPLNĚN POČÍTAČ ODCHOZÍ POŠTY"), true},
        {noRecipient, QStringLiteral("Vyplňte mail adresu adresáta v konfiguraci dávek..."),
         QStringLiteral("NEVYPLNĚN ADRESÁT"), true},
        {sample(), QStringLiteral("Nelze vytvořit TELPOSTA.INI..."), QStringLiteral("TELPOSTA.INI"), false},  // no folder
    };
    for (const Case& c : cases) {
        // A new recorder for each case lets the counts of prompts and bells start from zero.
        RecordingPrompts p;
        EXPECT_FALSE(V_MAILIN(p, dir.path(), c.message));
        ASSERT_EQ(p.calls().size(), 1);
        EXPECT_EQ(p.calls()[0].text, c.text);
        EXPECT_EQ(p.calls()[0].title, c.title);
        EXPECT_EQ(p.bells(), c.bell ? 1 : 0);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("TELPOSTA/TELPOSTA.INI"))));
}

TEST(Placeholders, AreFieldReferencesExpandedUntilNoneIsLeft)
{
    MapContext context;
    context.setFields([](QStringView alias, QStringView name) -> std::optional<Value> {
        if (alias.compare(u"firmy", Qt::CaseInsensitive) == 0 && name.compare(u"firma", Qt::CaseInsensitive) == 0)
            return Value(QStringLiteral("Novák &firmy.mesto&"));
        if (alias.compare(u"firmy", Qt::CaseInsensitive) == 0 && name.compare(u"mesto", Qt::CaseInsensitive) == 0)
            return Value(QStringLiteral("Brno"));
        if (alias.compare(u"firmy", Qt::CaseInsensitive) == 0 && name.compare(u"castka", Qt::CaseInsensitive) == 0)
            return Value(*Decimal::parse("12.50"));
        return std::nullopt;
    });
    // "&firmy.firma&" becomes "Novák &firmy.mesto&", and a further round turns that into "Novák
    // Brno". The number 12.50 is written with a decimal comma.
    EXPECT_EQ(expandPlaceholders(QStringLiteral("<b>&firmy.firma&</b> &firmy.castka&"), context),
              QStringLiteral("<b>Novák Brno</b> 12,50"));
    // A single ampersand has no partner, so it is plain text and stays.
    EXPECT_EQ(expandPlaceholders(QStringLiteral("bez páru & zůstává"), context), QStringLiteral("bez páru & zůstává"));
    // Never code: a command between the ampersands is a syntax error, not run.
    EXPECT_THROW(expandPlaceholders(QStringLiteral("&RUN rm -rf x&"), context), Error);
}

// Sets up two page templates and a data table of three names. Template A has two bodies, in square
// and curly brackets; template B leaves the second one blank.
class Merge : public veld::core::test::LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        veld::test::writeHtmlTemplates(dir.filePath(QStringLiteral("html.dbf")),
                                       {{"A", "stranka", "<h>", "[&d.jmeno&]", "{&d.jmeno&}", "</h>"},
                                        {"B", "jedna", "<h>", "[&d.jmeno&]", "", "</h>"}});
        // The field is five wide, so "Aa" reaches the page as "Aa" and three blanks.
        auto d = Table::create(dir.filePath(QStringLiteral("d.dbf")), {FieldDef::character(QStringLiteral("jmeno"), 5)});
        for (const char* n : {"Aa", "Bb", "Cc"})
            d->append({{0, Value(QString::fromLatin1(n))}});
        // Gives up this handle before the set opens the same file.
        d.reset();
        set.use(dir.filePath(QStringLiteral("html.dbf")), QStringLiteral("HTML"));
        set.setOrder(u"HTML", u"klic");
        // Opened last, so d is the selected table, whose rows the merge walks through.
        set.use(dir.filePath(QStringLiteral("d.dbf")), QStringLiteral("d"));
    }
    // Gives an empty array when the page cannot be opened, so a page that was not written fails
    // the comparison with its text.
    QByteArray page(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Merge, AlternatesTheBodiesStartingWithTelo)
{
    const MergedPage a = writeMergedPage(context, QStringLiteral("A"), false);
    EXPECT_TRUE(a.written);
    EXPECT_EQ(a.pageName, QStringLiteral("stranka.HTM"));
    // Rows one and three use the first body, row two the second.
    EXPECT_EQ(page(a.pageName), QByteArray("<h>[Aa   ]{Bb   }[Cc   ]</h>"));
    EXPECT_TRUE(set.cursor(u"d").eof());
    // The first merge left d at its end, yet this one writes all three rows, so a merge starts
    // from the top itself. With no second body the first serves each row.
    const MergedPage b = writeMergedPage(context, QStringLiteral("B"), false);
    EXPECT_EQ(page(b.pageName), QByteArray("<h>[Aa   ][Bb   ][Cc   ]</h>"));
    EXPECT_FALSE(writeMergedPage(context, QStringLiteral("Z"), false).found);
    EXPECT_TRUE(prompts.calls().isEmpty());
}

TEST_F(Merge, AnEmptyDataTableGivesHeadAndFoot)
{
    Table::create(dir.filePath(QStringLiteral("e.dbf")), {FieldDef::character(QStringLiteral("jmeno"), 5)});
    // Opening e selects it, so the merge finds no rows and writes no body.
    set.use(dir.filePath(QStringLiteral("e.dbf")), QStringLiteral("e"));
    EXPECT_EQ(page(writeMergedPage(context, QStringLiteral("B"), false).pageName), QByteArray("<h></h>"));
}

TEST_F(Merge, WritesTheOrderFileWithOrWithoutPrices)
{
    veld::test::writeOrderLines(dir.filePath(QStringLiteral("objd.dbf")), 4711, "K1", "Kladivo", "99.90", 2, "199.80");
    set.use(dir.filePath(QStringLiteral("objd.dbf")), QStringLiteral("objd"));
    // Opening objd selected it; without this step the merge would walk through the order lines
    // instead of d.
    set.select(u"d");
    // Both passes write 4711.dbf, named after the order number, so the second must replace the
    // first: one record again, with cena and celkem at zero while nazev and mnozstvi stay.
    for (bool prices : {true, false}) {
        set.setVariable(QStringLiteral("f_cena"), Value(prices));
        const MergedPage p = writeMergedPage(context, QStringLiteral("A"), true);
        EXPECT_EQ(p.orderName, QStringLiteral("4711.dbf"));
        auto t = Table::open(dir.filePath(p.orderName));
        EXPECT_EQ(t->version(), 0x03);
        ASSERT_EQ(t->recordCount(), 1u);
        EXPECT_EQ(t->value(1, u"nazev").text().trimmed(), QStringLiteral("Kladivo"));
        EXPECT_EQ(t->value(1, u"cena").number(), prices ? *Decimal::parse("99.90") : Decimal(0));
        EXPECT_EQ(t->value(1, u"celkem").number(), prices ? *Decimal::parse("199.80") : Decimal(0));
        EXPECT_EQ(t->value(1, u"mnozstvi").number(), Decimal(2));
    }
}

TEST(MailFolder, BeginsAndEndsWithTheSeparator)
{
    // The path already begins with a separator, so one is added at the end and none in front.
    EXPECT_EQ(mailFolder(QStringLiteral("/opt/veld")), QStringLiteral("/opt/veld/"));
}

}  // namespace
