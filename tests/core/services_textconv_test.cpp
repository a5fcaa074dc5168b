// Czech letters to plain ones, digits of a text, and a table as XML text.

#include "core/services/textconv.h"
#include "dbf/error.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::core;
using namespace veld::dbf;

namespace {

TEST(StrNoCZ, ReplacesTheTablesLettersOnly)
{
    // The letters ď, ť, ň and ó are not in the table and stay, in both cases. So "kůň" becomes
    // "kuň": ů is replaced, ň is not.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("ěéščřžýáíúů"), QStringLiteral("eescrzyaiuu")},
        {QStringLiteral("ĚÉŠČŘŽÝÁÍÚŮ"), QStringLiteral("EESCRZYAIUU")},
        {QStringLiteral("ďťňóĎŤŇÓ"), QStringLiteral("ďťňóĎŤŇÓ")},
        {QStringLiteral("Žluťoučký kůň"), QStringLiteral("Zluťoucky kuň")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StrNoCZ(in), out) << in.toStdString();
}

TEST(AlfaToDigit, JoinsTheDigits)
{
    // Digits are joined across blanks, signs and letters, so "34-5x6" adds 3456 and the minus does
    // not count. The result is a number: the zeros of "CZ00123" vanish, and a text without digits
    // gives 0.
    const std::vector<std::pair<QString, long long>> cases = {
        {QStringLiteral(" 12 34-5x6 "), 123456}, {QStringLiteral("CZ00123"), 123},
        {QStringLiteral("bez číslic"), 0},      {QString(), 0},
        {QStringLiteral("0"), 0},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AlfaToDigit(in), Decimal(out)) << in.toStdString();
    // Forty digits are more than the number can hold, which raises an error instead of a cut-off
    // value.
    EXPECT_THROW(AlfaToDigit(QString(40, u'9')), Error);
}

// Writes a table with two records: the first fills each field, the second just FIRMA, so the tests
// see both full and blank fields.
class ToXml : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TableSet set;
    QString path;
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Firmy.dbf"));
        auto t = Table::create(path, {FieldDef::character(QStringLiteral("FIRMA"), 20),
                                      FieldDef::numeric(QStringLiteral("CASTKA"), 8, 2),
                                      FieldDef::date(QStringLiteral("DATUM")), FieldDef::logical(QStringLiteral("OK")),
                                      FieldDef::memo(QStringLiteral("POZN"))});
        t->append({{0, Value(QStringLiteral("A & <B> \"C\""))}, {1, *Decimal::parse("1234.5")},
                   {2, QDate(2017, 3, 4)}, {3, true}, {4, Value(QStringLiteral("pozn"))}});
        t->append({{0, Value(QStringLiteral("Druhá"))}});
    }
};

TEST_F(ToXml, WritesEveryFieldWithAValueEscaped)
{
    set.use(path, QStringLiteral("firmy"));
    // The last argument indents the records by one more tab; the test below leaves it out and
    // finds the record tag at the margin.
    const QString xml = MyDBFToXML(set, Value(QString()), Value(QString()), Value(1));
    // The second record has no datum and no pozn element, because a blank date or memo is left
    // out. A number and a logical field have a value even when not filled in, so 0,00 and .F. are
    // written. Names are in lower case, and 1234.5 fills its two decimals.
    EXPECT_EQ(xml, QStringLiteral("<firmy_table>\r\n"
                                  "\t<firmy>\r\n"
                                  "\t\t<firma>A &amp; &lt;B&gt; &quot;C&quot;</firma>\r\n"
                                  "\t\t<castka>1234,50</castka>\r\n"
                                  "\t\t<datum>04.03.17</datum>\r\n"
                                  "\t\t<ok>.T.</ok>\r\n"
                                  "\t\t<pozn>pozn</pozn>\r\n"
                                  "\t</firmy>\r\n"
                                  "\t<firmy>\r\n"
                                  "\t\t<firma>Druhá</firma>\r\n"
                                  "\t\t<castka>0,00</castka>\r\n"
                                  "\t\t<ok>.F.</ok>\r\n"
                                  "\t</firmy>\r\n"
                                  "\r\n</firmy_table>"));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The check by an outside parser runs where xmllint is installed and is passed over elsewhere.
    if (!xmllint.isEmpty()) {
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("-")});
        p.write(xml.toUtf8());
        // The parser reads standard input up to its end, so without closing the channel it would
        // wait for more.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}

TEST_F(ToXml, ScopesAFileAndTheRecordName)
{
    Table::create(dir.filePath(QStringLiteral("other.dbf")), {FieldDef::numeric(QStringLiteral("n"), 1)});
    set.use(dir.filePath(QStringLiteral("other.dbf")), QStringLiteral("other"));
    // A variable of this name exists, so the record tag becomes firmy1 while the table tag stays
    // firmy_table.
    set.setVariable(QStringLiteral("firmy"), Value(1));  // the record element takes another name
    // The condition drops the second record, whose CASTKA is 0.
    const QString xml = MyDBFToXML(set, Value(path), Value(QStringLiteral("FOR CASTKA > 0")));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<firmy_table>\r\n<firmy1>\r\n\t<firma>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Druhá")));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("other"));
    EXPECT_EQ(set.aliases(), QStringList{QStringLiteral("other")});  // the file's table is closed again

    set.use(path, QStringLiteral("firmy"));
    // NEXT 1 counts from the current record, so standing on the second one yields "Druhá" and
    // nothing of the first, whose "&" would show as "&amp;".
    set.cursor(u"firmy").goTo(2);
    const QString next = MyDBFToXML(set, Value(QStringLiteral("FIRMY")), Value(QStringLiteral("NEXT 1")));
    EXPECT_TRUE(next.contains(QStringLiteral("Druhá")));
    EXPECT_FALSE(next.contains(QStringLiteral("&amp;")));
    EXPECT_EQ(set.cursor(u"firmy").recno(), 2u);  // back where it was
}

TEST_F(ToXml, WrongArgumentsAndMissingTablesGiveNothing)
{
    // A number as the table, an unknown alias, a missing file and a number as the scope each give
    // an empty text, without an error thrown.
    EXPECT_EQ(MyDBFToXML(set, Value(3), Value(false)), QString());
    EXPECT_EQ(MyDBFToXML(set, Value(QStringLiteral("nic")), Value(false)), QString());
    EXPECT_EQ(MyDBFToXML(set, Value(dir.filePath(QStringLiteral("nic.dbf"))), Value(false)), QString());
    set.use(path, QStringLiteral("firmy"));
    EXPECT_EQ(MyDBFToXML(set, Value(QStringLiteral("firmy")), Value(5)), QString());
}

TEST_F(ToXml, AnEmptyTableGivesBothTags)
{
    Table::create(dir.filePath(QStringLiteral("prazdna.dbf")), {FieldDef::numeric(QStringLiteral("n"), 1)});
    set.use(dir.filePath(QStringLiteral("prazdna.dbf")), QStringLiteral("prazdna"));
    // The line break before the closing tag is written even without records, hence the blank line
    // between the tags.
    EXPECT_EQ(MyDBFToXML(set, Value(QString()), Value(false)), QStringLiteral("<prazdna_table>\r\n\r\n</prazdna_table>"));
}

}  // namespace
