// The vehicle register of the plate pickers and the fills of the form's opening.

#include "core/dansil/register.h"
#include "core/schema/layouts.h"

#include <gtest/gtest.h>

using namespace veld::core::dansil;
using veld::core::MemoryRecord;

namespace {

// Builds small records in memory and checks how they become a sorted register, how a typed plate
// finds its place in it, and which header fields are filled when the form opens. No table files
// are read. The register tests pass pointers to local records, and the opening test runs the fills
// several times on one header, so its steps depend on their order.
MemoryRecord vehicle(const char* spz, const char* field, const char* text)
{
    return MemoryRecord{{QStringLiteral("SPZ"), QString::fromUtf8(spz)},
                        {QString::fromLatin1(field), QString::fromUtf8(text)}};
}

// AUTO with two vehicles and FAUTO with three give five entries in plate
// order; a plate in both is listed twice; long values are cut.
TEST(VehicleRegister, BothTablesInPlateOrder)
{
    // The first record has the higher plate, so the expected order cannot come from mere copying.
    // AUTO records carry their description in TEXT, FAUTO records in NAZEV.
    const MemoryRecord a1 = vehicle("5T1 2345", "TEXT", "Tatra"), a2 = vehicle("1AB 0001", "TEXT", "Octavia");
    const MemoryRecord f1 = vehicle("3C 12", "NAZEV", "Přívěs"), f2 = vehicle("1AB 0001", "NAZEV", "Octavia znovu"),
                       f3 = vehicle("2ČA 0815XYZ", "NAZEV", "Dlouhý popis, který má víc než třicet znaků");
    const VehicleRegister reg = buildRegister({&a1, &a2}, {&f1, &f2, &f3});
    ASSERT_EQ(reg.size(), 5u);
    EXPECT_EQ(reg[0], (RegisterEntry{"1AB 0001", "Octavia"}));
    // For equal plates the AUTO entry comes before the FAUTO one.
    EXPECT_EQ(reg[1], (RegisterEntry{"1AB 0001", "Octavia znovu"}));
    // The plate of 11 characters is cut to 10 and the description to 30, which ends right after
    // "než". Letters with diacritics count as one character.
    EXPECT_EQ(reg[2].spz, QString::fromUtf8("2ČA 0815XY"));
    EXPECT_EQ(reg[2].text, QString::fromUtf8("Dlouhý popis, který má víc než"));
    EXPECT_EQ(reg[3].spz, "3C 12");
    EXPECT_EQ(reg[4].spz, "5T1 2345");
    // The stored form is shorter still, here the first seven characters with the space counted.
    EXPECT_EQ(storedPlate(reg[2]), QString::fromUtf8("2ČA 081"));
}

TEST(VehicleRegister, NearestPlate)
{
    const MemoryRecord a = vehicle("1AB 0001", "TEXT", ""), b = vehicle("3C 12", "TEXT", ""), c = vehicle("5T1 2345", "TEXT", "");
    // In plate order the three records have the indexes 0, 1 and 2. A search for "2" passes 1AB
    // 0001 and stops at 3C 12, index 1; "6" is above 5T1 2345 and gives -1, as does an empty
    // register.
    const VehicleRegister reg = buildRegister({&a, &b, &c}, {});
    EXPECT_EQ(nearestPlate(reg, u"3C 12"), 1) << "the same plate";
    EXPECT_EQ(nearestPlate(reg, u"3"), 1) << "a prefix";
    EXPECT_EQ(nearestPlate(reg, u"2"), 1) << "the next higher";
    EXPECT_EQ(nearestPlate(reg, u""), 0) << "empty: the first";
    EXPECT_EQ(nearestPlate(reg, u"6"), -1) << "beyond the last";
    EXPECT_EQ(nearestPlate({}, u"1"), -1);
}

TEST(Opening, OfficeFieldsFromTheFilingSettingsUnlessLocked)
{
    const MemoryRecord memtable{{QStringLiteral("DP_C_UFO"), "452"}, {QStringLiteral("DP_URAD"), QString::fromUtf8("Středočeský kraj")},
                                {QStringLiteral("UZ_PRAC"), QString::fromUtf8("Kolín")}, {QStringLiteral("DP_C_PRUFO"), "2109"}};
    MemoryRecord header(veld::core::schema::tableLayout(u"17SILDAN").fields);
    // A value already in D1 does not survive an unlocked opening: the one from the settings
    // replaces it.
    header.set(u"D1", "typed");
    openingFills(header, memtable, false);
    EXPECT_EQ(header.text(u"D1a"), "452");
    EXPECT_EQ(header.text(u"D1"), QString::fromUtf8("Středočeský kraj"));
    EXPECT_EQ(header.text(u"D1_UP"), QString::fromUtf8("Kolín"));
    EXPECT_EQ(header.text(u"D1_UFO"), "2109");
    EXPECT_EQ(header.text(u"ZAST_TYP"), QString::fromUtf8("fyzická"));

    MemoryRecord locked(veld::core::schema::tableLayout(u"17SILDAN").fields);
    locked.set(u"D1", "typed");
    openingFills(locked, memtable, true);
    EXPECT_EQ(locked.text(u"D1"), "typed");
    EXPECT_EQ(locked.text(u"ZAST_TYP"), QString::fromUtf8("fyzická")) << "also while locked";
    // ZAST_TYP behaves differently from the office fields: a value already there is kept even when
    // unlocked.
    locked.set(u"ZAST_TYP", QString::fromUtf8("právnická"));
    openingFills(locked, memtable, false);
    EXPECT_EQ(locked.text(u"ZAST_TYP"), QString::fromUtf8("právnická"));

    MemoryRecord empty;  // an empty MEMTABLE reads as nothing
    openingFills(locked, empty, false);
    // The previous unlocked call had put the office name into D1, so a blank here means that
    // missing settings clear the field.
    EXPECT_TRUE(locked.text(u"D1").trimmed().isEmpty());
}

}  // namespace
