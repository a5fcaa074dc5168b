// The barcode reader's file into receipts, issues and the stock-take.

#include "core/services/barcode.h"
#include "core/services/procedures.h"
#include "dbf/tableset.h"
#include "services_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace veld::core;
using namespace veld::dbf;

namespace {

// Meant for literals that are valid numbers, since the parse result is dereferenced unchecked.
Decimal dec(const char* s) { return *Decimal::parse(s); }

TEST(ReadLine, SplitsCodeQuantityAndName)
{
    // A code longer than 15 characters keeps its last 15, the width of cislo in the item table:
    // the 18-digit code loses its leading 123. Only the first two commas separate, so "a,b" stays
    // whole as the name. A missing or non-numeric quantity reads as 0 and the line is still
    // accepted.
    const std::vector<std::pair<QString, ReadItem>> cases = {
        {QStringLiteral("ABC,5"), {QStringLiteral("ABC"), 5, QString()}},
        {QStringLiteral("123456789012345678,2.5"), {QStringLiteral("456789012345678"), dec("2.5"), QString()}},
        {QStringLiteral("X1,3,Šroub M6"), {QStringLiteral("X1"), 3, QStringLiteral("Šroub M6")}},
        {QStringLiteral("X1,3,a,b"), {QStringLiteral("X1"), 3, QStringLiteral("a,b")}},
        {QStringLiteral("X2"), {QStringLiteral("X2"), 0, QString()}},
        {QStringLiteral("X3,abc"), {QStringLiteral("X3"), 0, QString()}},
    };
    for (const auto& [line, item] : cases)
        EXPECT_EQ(parseReadLine(line), item) << line.toStdString();
}

// Gives each test a folder with an item table, an issue header, empty issue lines and the
// settings, all open in the table set under upper-case aliases. The reader's file is left to the
// test, as one of them needs it to be absent.
class Barcode : public veld::core::test::LibraryFixture {
protected:
    void SetUp() override
    {
        // The base class points the context's program folder at the temporary folder, where
        // reader() puts its file.
        LibraryFixture::SetUp();
        auto items = Table::create(dir.filePath(QStringLiteral("skladt.dbf")),
                                   {FieldDef::character(QStringLiteral("cislo"), 15),
                                    FieldDef::character(QStringLiteral("nazev"), 30),
                                    FieldDef::numeric(QStringLiteral("PR_PROD"), 10, 2),
                                    FieldDef::numeric(QStringLiteral("PROD_C"), 10, 2),
                                    FieldDef::numeric(QStringLiteral("NAKUP_C"), 10, 2),
                                    FieldDef::numeric(QStringLiteral("POKL_C"), 10, 2),
                                    FieldDef::numeric(QStringLiteral("SAZBA"), 3),
                                    FieldDef::numeric(QStringLiteral("STAV"), 12, 3),
                                    FieldDef::numeric(QStringLiteral("FYZ_STAV"), 12, 3),
                                    FieldDef::numeric(QStringLiteral("ROZDIL"), 12, 3),
                                    FieldDef::numeric(QStringLiteral("pr_nak"), 10, 2),
                                    FieldDef::character(QStringLiteral("sklad"), 3),
                                    FieldDef::character(QStringLiteral("skupina"), 3),
                                    FieldDef::character(QStringLiteral("mj"), 3),
                                    FieldDef::character(QStringLiteral("ucet"), 6)});
        // The single item K1: selling price 100, both PROD_C and POKL_C 0, rate 21, stock 10 and
        // pr_nak 50. The numbers in braces are field positions in the list above, so inserting a
        // field there shifts them.
        items->append({{0, Value(QStringLiteral("K1"))}, {1, Value(QStringLiteral("Kladivo"))}, {2, 100},
                       {3, 0}, {5, 0}, {6, 21}, {7, 10}, {10, 50}, {11, Value(QStringLiteral("S1"))},
                       {13, Value(QStringLiteral("ks"))}});
        // Closes the file before the table set opens it by path below; the header and settings
        // tables are treated the same way.
        items.reset();
        auto head = Table::create(dir.filePath(QStringLiteral("vydejt.dbf")),
                                  {FieldDef::numeric(QStringLiteral("id"), 5), FieldDef::character(QStringLiteral("doklad"), 10)});
        // The only header record, whose document number V9 the imported lines have to take over.
        head->append({{0, 9}, {1, Value(QStringLiteral("V9"))}});
        head.reset();
        Table::create(dir.filePath(QStringLiteral("vydejd.dbf")),
                      {FieldDef::numeric(QStringLiteral("id"), 5), FieldDef::character(QStringLiteral("doklad"), 10),
                       FieldDef::numeric(QStringLiteral("radek"), 4), FieldDef::character(QStringLiteral("sklad"), 3),
                       FieldDef::character(QStringLiteral("skupina"), 3), FieldDef::character(QStringLiteral("cislo"), 15),
                       FieldDef::character(QStringLiteral("nazev"), 30), FieldDef::character(QStringLiteral("mj"), 3),
                       FieldDef::numeric(QStringLiteral("sazba"), 3), FieldDef::character(QStringLiteral("ucet"), 6),
                       FieldDef::numeric(QStringLiteral("mnozstvi"), 12, 3), FieldDef::numeric(QStringLiteral("cena"), 10, 2),
                       FieldDef::numeric(QStringLiteral("celkem"), 12, 2), FieldDef::numeric(QStringLiteral("cenanak"), 10, 2)});
        auto sys = Table::create(dir.filePath(QStringLiteral("sys.dbf")),
                                 {FieldDef::numeric(QStringLiteral("PRCENA"), 1), FieldDef::numeric(QStringLiteral("HRAN2"), 1),
                                  FieldDef::character(QStringLiteral("HRAN3"), 11),
                                  FieldDef::logical(QStringLiteral("VYDNAKUP"))});
        // These settings lead to rounding up ("nahoru"). VYDNAKUP is left out and so keeps its
        // empty value.
        sys->append({{0, 1}, {1, 3}, {2, Value(QStringLiteral("nahoru"))}});
        sys.reset();
        for (const char* t : {"skladt", "vydejt", "vydejd", "sys"})
            set.use(dir.filePath(QString::fromLatin1(t) + QStringLiteral(".dbf")), QString::fromLatin1(t).toUpper());
        // Makes cislo the order in force, with CISLOSK defined beside it. The issue test checks
        // that cislo is in force again after the import.
        set.setOrder(u"SKLADT", u"cislo");
        set.defineOrder(u"SKLADT", OrderDefinition{QStringLiteral("CISLOSK"), QStringLiteral("cislo"), QString()});
    }
    // The file is flushed and closed when f goes out of scope, so the import reads complete
    // content. A failed ASSERT leaves only this helper and not the calling test.
    void reader(const QByteArray& bytes)
    {
        QFile f(dir.filePath(QStringLiteral("DATA.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(Barcode, IssueLinesGetThePriceRuleAndUnknownCodesAreListed)
{
    // One code comes twice with an unknown one between, to show that an unmatched line is skipped
    // without ending the import.
    reader("K1,2\r\nNEZNAMY,1,Nic\r\nK1,1\r\n");
    const BarcodeImport r = OFFCarKod(context, QStringLiteral("P"));
    ASSERT_TRUE(r.opened);
    ASSERT_EQ(r.unmatched.size(), 1u);
    EXPECT_EQ(r.unmatched[0].code, QStringLiteral("NEZNAMY"));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("VYDEJD"));
    Cursor& d = set.cursor(u"VYDEJD");
    // Two records for the same code: repeated readings become separate lines and are not added
    // together.
    ASSERT_EQ(d.table().recordCount(), 2u);
    d.top();
    // Type P: POKL_C is 0, so 100 / 100 * 21, rounded up to whole crowns.
    EXPECT_EQ(d.value(u"cena").number(), Decimal(21));
    // The quantity 2 of the first reading times the price of 21.
    EXPECT_EQ(d.value(u"celkem").number(), Decimal(42));
    EXPECT_EQ(d.value(u"radek").number(), Decimal(1));
    EXPECT_EQ(d.value(u"doklad").text().trimmed(), QStringLiteral("V9"));
    // The purchase price comes from the item's pr_nak of 50; NAKUP_C was never filled.
    EXPECT_EQ(d.value(u"cenanak").number(), Decimal(50));
    EXPECT_EQ(d.value(u"sklad").text().trimmed(), QStringLiteral("S1"));
    EXPECT_EQ(d.value(u"mj").text().trimmed(), QStringLiteral("ks"));
    d.skip();
    // Line numbers count the written lines only. The unknown code between the two readings uses up
    // no number.
    EXPECT_EQ(d.value(u"radek").number(), Decimal(2));
    EXPECT_EQ(set.orderName(u"SKLADT").toUpper(), QStringLiteral("CISLO"));
}

TEST_F(Barcode, StockTakeSetsTheCountAndTheDifference)
{
    // Ends in a bare line feed, where the issue test uses carriage return and line feed; both
    // endings have to work.
    reader("K1,7\n");
    EXPECT_TRUE(OFFCarKod(context, QStringLiteral("SK_INV")).unmatched.empty());
    Cursor& items = set.cursor(u"SKLADT");
    items.top();
    EXPECT_EQ(items.value(u"FYZ_STAV").number(), Decimal(7));
    // The difference is recorded stock minus counted stock, 10 - 7 = 3, so a shortage is positive.
    EXPECT_EQ(items.value(u"ROZDIL").number(), Decimal(3));
    // A stock-take ends with the item table selected, whereas an issue ends on its lines table.
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("SKLADT"));
}

TEST_F(Barcode, AMissingFileChangesNothing)
{
    // reader() was not called, so DATA.TXT does not exist. The import must report this through
    // opened and a single prompt whose title ends with the file name, and write no lines.
    const BarcodeImport r = OFFCarKod(context, QStringLiteral("V"));
    EXPECT_FALSE(r.opened);
    // Fatal on a mismatch, because the checks below read the first recorded call.
    ASSERT_EQ(prompts.calls().size(), 1);
    EXPECT_EQ(prompts.calls()[0].text, QStringLiteral("Soubor nelze otevřít..."));
    EXPECT_TRUE(prompts.calls()[0].title.endsWith(QStringLiteral("DATA.TXT")));
    EXPECT_EQ(set.cursor(u"VYDEJD").table().recordCount(), 0u);
}

}  // namespace
