// The firm's data going into a form's boxes: whole or not at all, a phone
// number without its blanks where it must, a value the user typed kept where
// the fill keeps it, and the return type kept once chosen.
#include "core/firmfill.h"

#include <gtest/gtest.h>

using veld::core::FirmFill;
using veld::core::MemoryRecord;
using veld::dbf::Value;

namespace {

QString t(const MemoryRecord& r, const char* f) { return r.text(QString::fromLatin1(f)); }

// 17DANSOC: D5 (phone) C(10), D5A (the box "11.1 Email") C(30).
TEST(FirmFill, ANumberLosesItsBlanksBeforeAnyDigit)
{
    struct Case {
        const char* phone;
        const char* stored;
        bool said;
    };
    const Case cases[] = {
        {"321 723 45", "321 723 45", false},      // fits as it stands
        {"321 723 456", "321723456", false},      // eleven characters: the blanks give way
        {"+420 321 723 456", "", true},           // thirteen digits and a sign: does not fit
        {"602123456   ", "602123456   ", false},  // trailing blanks of the stored text
    };
    for (const Case& c : cases) {
        MemoryRecord r;
        FirmFill fill(r, QStringLiteral("17DANSOC"), QStringLiteral("soc"));
        fill.putNumber(u"D5", QString::fromLatin1(c.phone));
        EXPECT_EQ(t(r, "D5"), QString::fromLatin1(c.stored).left(10)) << c.phone;
        ASSERT_EQ(fill.messages().size(), c.said ? 1u : 0u) << c.phone;
        if (c.said) {
            EXPECT_EQ(fill.messages()[0].text,
                      QString::fromUtf8("Údaj firmy „+420 321 723 456“ je pro pole „10. Telefon“ příliš dlouhý (pole "
                                        "pojme 10 znaků), a proto do něj nebyl přenesen. Zkraťte jej v údajích firmy, "
                                        "nebo pole vyplňte sami."));
        }
    }
}

TEST(FirmFill, AValueTooLongIsNotPutAndAnEarlierCutOfItGoes)
{
    const QString mail = QStringLiteral("jan.novak@truhlarstvi-novak-kolin.cz");  // 36 characters
    {
        MemoryRecord r{{"D5A", Value(mail.left(30))}};  // what the fill cut before
        FirmFill fill(r, QStringLiteral("17DANSOC"), QStringLiteral("soc"));
        fill.put(u"D5A", mail);
        EXPECT_EQ(t(r, "D5A"), "");
        ASSERT_EQ(fill.messages().size(), 1u);
        EXPECT_TRUE(fill.messages()[0].text.contains(QString::fromUtf8("pole „11.1 Email“")));
    }
    {
        MemoryRecord r{{"D5A", Value("jan@novak.cz")}};  // the user's own, shorter
        FirmFill fill(r, QStringLiteral("17DANSOC"), QStringLiteral("soc"));
        fill.put(u"D5A", mail);
        EXPECT_EQ(t(r, "D5A"), "jan@novak.cz");
    }
}

// 17DANS: VZ4f, the municipality.
TEST(FirmFill, AValueTheUserTypedStaysWhereTheFillKeepsIt)
{
    struct Case {
        const char* held;
        const char* stored;
    };
    const Case cases[] = {
        {"", "Kolín"},
        {"Kolín", "Kolín"},
        {"Palackého 1254/18 Kolín", "Kolín"},  // what an earlier version put there
        {"Kolín 2", "Kolín 2"},                  // the user's correction
    };
    for (const Case& c : cases) {
        MemoryRecord r{{"VZ4f", Value(QString::fromUtf8(c.held))},
                       {"SYS.ULICE", Value(QString::fromUtf8("Palackého 1254/18"))},
                       {"SYS.MESTO", Value(QString::fromUtf8("Kolín"))}};
        FirmFill fill(r, QStringLiteral("17DANS"), QStringLiteral("dans"));
        fill.putUnlessTyped(u"VZ4f", r.text(u"SYS.MESTO"), {veld::core::joinedStreetAndTown(r)});
        EXPECT_EQ(t(r, "VZ4f"), QString::fromUtf8(c.stored)) << c.held;
    }
}

TEST(FirmFill, TheReturnTypeIsOrdinaryOnlyUntilOneIsChosen)
{
    for (const auto& [held, kept] : {std::pair{"", "řádné"}, std::pair{"   ", "řádné"},
                                     std::pair{"dodatečné", "dodatečné"}, std::pair{"opravné", "opravné"}}) {
        MemoryRecord r{{"D4", Value(QString::fromUtf8(held))}};
        veld::core::presetReturnType(r, u"D4");
        EXPECT_EQ(t(r, "D4"), QString::fromUtf8(kept)) << held;
    }
}

}  // namespace
