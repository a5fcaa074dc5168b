#include "core/schema/layouts.h"

#include "dbf/error.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>

// Readable failures; static so that other test files may have their own.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using veld::core::schema::TableLayout;
using veld::core::schema::tableLayout;
using veld::core::schema::tableLayouts;

namespace {

const TableLayout& table(const char* name) { return tableLayout(QString::fromLatin1(name)); }

const veld::dbf::FieldDef& field(const char* tableName, const char* fieldName)
{
    const TableLayout& t = table(tableName);
    const int i = t.fieldIndex(QString::fromLatin1(fieldName));
    if (i < 0)
        throw std::runtime_error(std::string(tableName) + "." + fieldName + " missing");
    return t.fields[size_t(i)];
}

}  // namespace

TEST(SchemaLayouts, TablesInCreationOrderWithTheirFieldCounts)
{
    const std::vector<std::pair<QString, int>> expected = {
        {"17D_PRIL1", 120}, {"17D_PRIL2", 44}, {"17D_PRIL5", 71}, {"17DANPU", 255},  {"17DANPUK", 150},
        {"17DANS", 227},    {"17DANSOC", 209}, {"17DANZ", 246},   {"17DANZAM", 58},  {"17DANZDR", 123},
        {"17PRILZ", 50},    {"17SILDAN", 144}, {"17DAN", 247},
    };
    const auto& layouts = tableLayouts();
    ASSERT_EQ(layouts.size(), expected.size());
    size_t total = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_EQ(layouts[i].name, expected[i].first);
        EXPECT_EQ(int(layouts[i].fields.size()), expected[i].second) << layouts[i].name.toStdString();
        EXPECT_EQ(layouts[i].notes.size(), layouts[i].fields.size());
        total += layouts[i].fields.size();
    }
    EXPECT_EQ(total, 1944u);  // the return's line 35 has its own field beside line 201a
}

TEST(SchemaLayouts, RokFirstExceptPrilzAndBlokzEverywhere)
{
    for (const TableLayout& t : tableLayouts()) {
        SCOPED_TRACE(t.name.toStdString());
        const int rok = t.fieldIndex(u"rok");
        EXPECT_EQ(rok, t.name == "17PRILZ" ? 36 : 0);
        EXPECT_EQ(t.fields[size_t(rok)].type, 'N');
        EXPECT_EQ(t.fields[size_t(rok)].width, 4);
        const int blokz = t.fieldIndex(u"BLOKZ");
        ASSERT_GE(blokz, 0);
        EXPECT_EQ(t.fields[size_t(blokz)].type, 'L');
    }
    // Positions of the change lock as the layouts give them (1-based there).
    const std::vector<std::pair<const char*, int>> blokz = {
        {"17DAN", 212},    {"17D_PRIL1", 115}, {"17D_PRIL2", 41}, {"17D_PRIL5", 71}, {"17DANPU", 224},
        {"17DANPUK", 80},  {"17DANS", 217},    {"17DANZ", 194},   {"17DANZAM", 58},  {"17PRILZ", 38},
        {"17DANSOC", 79},  {"17DANZDR", 114},  {"17SILDAN", 126},
    };
    for (const auto& [name, pos] : blokz)
        EXPECT_EQ(table(name).fieldIndex(u"blokz") + 1, pos) << name;
}

TEST(SchemaLayouts, Danpu255FieldsEndingWithDen1)
{
    const TableLayout& t = table("17DANPU");
    ASSERT_EQ(t.fields.size(), 255u);
    EXPECT_EQ(t.fields.back().name, "den_1");
    EXPECT_EQ(t.fields.back().type, 'D');
}

TEST(SchemaLayouts, ExactlyThreeDefaultsAllOne)
{
    std::set<std::string> found;
    for (const TableLayout& t : tableLayouts())
        for (const auto& f : t.fields)
            if (!f.defaultValue.isNull()) {
                found.insert((t.name + "." + f.name).toStdString());
                EXPECT_EQ(f.defaultValue, veld::dbf::Value(1));
            }
    EXPECT_EQ(found, (std::set<std::string>{"17DANSOC.radopr", "17DANSOC.typbud", "17DANZDR.typ"}));
    EXPECT_EQ(field("17DANSOC", "radopr").width, 1);
    EXPECT_EQ(field("17DANSOC", "typbud").width, 10);
    EXPECT_EQ(field("17DANZDR", "typ").width, 1);
}

TEST(SchemaLayouts, OneMemoAndNothingNullable)
{
    int memos = 0;
    for (const TableLayout& t : tableLayouts())
        for (const auto& f : t.fields) {
            EXPECT_FALSE(f.nullable);
            if (f.type == 'M') {
                ++memos;
                EXPECT_EQ(t.name, "17SILDAN");
                EXPECT_EQ(f.name, "specifik");
                EXPECT_EQ(f.width, 4);
            }
        }
    EXPECT_EQ(memos, 1);
}

TEST(SchemaLayouts, ThirteenCharacterNamesAndNoLonger)
{
    std::set<std::string> longNames;
    for (const TableLayout& t : tableLayouts())
        for (const auto& f : t.fields) {
            EXPECT_LE(f.name.size(), 13);
            EXPECT_EQ(f.name, f.name.toLower());
            if (f.name.size() > 10)
                longNames.insert((t.name + "." + f.name).toStdString());
        }
    EXPECT_EQ(longNames,
              (std::set<std::string>{"17DAN.zast_ev_cislo", "17SILDAN.zast_ev_cislo", "17SILDAN.sest_prijmeni"}));
}

TEST(SchemaLayouts, FixedWidthsOfTheTypes)
{
    for (const TableLayout& t : tableLayouts()) {
        std::set<QString> names;
        for (const auto& f : t.fields) {
            EXPECT_TRUE(names.insert(f.name).second) << "duplicate " << f.name.toStdString();
            if (f.type == 'D') {
                EXPECT_EQ(f.width, 8);
            } else if (f.type == 'L') {
                EXPECT_EQ(f.width, 1);
            }
            if (f.type != 'N') {
                EXPECT_EQ(f.decimals, 0);
            }
        }
    }
}

namespace {

// Rows checked by hand against each layout, one table driven set per family.
struct Row {
    const char* table;
    int position;  // 1-based
    const char* name;
    char type;
    int width;
    int decimals;
    const char* pages;
    const char* lines;
    const char* attributes;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.table << '.' << r.name; }

}  // namespace

class SchemaLayoutRow : public testing::TestWithParam<Row> {};

TEST_P(SchemaLayoutRow, MatchesTheLayout)
{
    const Row& r = GetParam();
    const TableLayout& t = table(r.table);
    ASSERT_GE(int(t.fields.size()), r.position);
    const auto& f = t.fields[size_t(r.position - 1)];
    const auto& n = t.notes[size_t(r.position - 1)];
    EXPECT_EQ(f.name, QString::fromLatin1(r.name));
    EXPECT_EQ(f.type, r.type);
    EXPECT_EQ(f.width, r.width);
    EXPECT_EQ(f.decimals, r.decimals);
    EXPECT_EQ(n.pages.join(u','), QString::fromUtf8(r.pages));
    EXPECT_EQ(n.lines.join(u','), QString::fromUtf8(r.lines));
    EXPECT_EQ(n.attributes.join(u','), QString::fromUtf8(r.attributes));
}

INSTANTIATE_TEST_SUITE_P(Rows, SchemaLayoutRow, testing::Values(
    // personal return and its attachments
    Row{"17DAN", 3, "rok2", 'D', 8, 0, "", "", ""},
    Row{"17DAN", 5, "d1a", 'C', 3, 0, "", "", "c_ufo_cil"},
    Row{"17DAN", 9, "d2", 'C', 14, 0, "", "02", "rod_c"},
    Row{"17DAN", 10, "d3a", 'C', 9, 0, "", "03", ""},
    Row{"17DAN", 30, "d17a", 'C', 20, 0, "", "17", "c_faxu"},
    Row{"17DAN", 32, "d18", 'C', 15, 0, "", "18", "k_stat,stat"},
    Row{"17DAN", 60, "d43", 'N', 10, 0, "Strana 2b", "43", ""},
    Row{"17DAN", 112, "d41b_2", 'N', 10, 0, "", "", ""},
    Row{"17DAN", 122, "d45_2", 'N', 10, 0, "", "68", "kc_op15_1e2"},
    Row{"17DAN", 155, "d72", 'N', 8, 0, "", "91", "kc_zbyvpred"},
    Row{"17DAN", 206, "banka_1", 'C', 8, 0, "", "", "zvp_naz_bank"},
    Row{"17DAN", 223, "t_1_45", 'N', 3, 0, "Strana 3b", "", "m_detiztpp"},
    Row{"17DAN", 247, "zast_ev_cislo", 'C', 36, 0, "", "", "zast_ev_cislo,zast_ic"},
    Row{"17D_PRIL1", 16, "d111", 'N', 10, 0, "Strana 1a,Strana 1b", "111", ""},
    Row{"17D_PRIL1", 84, "es41", 'C', 10, 0, "", "", ""},
    Row{"17D_PRIL1", 99, "f34", 'N', 2, 0, "Strana 2c", "", "ucsdruz_podprij"},
    Row{"17D_PRIL1", 112, "h14", 'N', 3, 0, "", "", "rozdos_*"},
    Row{"17D_PRIL2", 42, "d201a", 'N', 10, 0, "Strana 1a", "201a", "kc_par9_nem"},
    Row{"17D_PRIL2", 44, "d35zahr", 'N', 10, 0, "Strana 2a", "35", "kc_prij6zahr"},
    Row{"17D_PRIL5", 46, "d513_4", 'N', 10, 0, "", "", ""},
    Row{"17D_PRIL5", 45, "d513_3", 'N', 2, 0, "", "", ""},
    // legal-person return
    Row{"17DANPU", 5, "pu02", 'C', 9, 0, "Strana 1a", "03", ""},
    Row{"17DANPU", 18, "pu05", 'N', 12, 0, "Strana 1a,Strana 3a", "02", ""},
    Row{"17DANPU", 133, "pullg3", 'N', 10, 2, "Strana 6b", "", ""},
    Row{"17DANPU", 224, "blokz", 'L', 1, 0, "", "", ""},
    Row{"17DANPUK", 71, "pullj41", 'N', 4, 0, "", "", ""},
    Row{"17DANPUK", 147, "pullf32c", 'N', 12, 0, "Strana 5c", "", ""},
    // employer's settlements
    Row{"17DANS", 163, "vz140", 'N', 10, 0, "Strana 2a,Strana 3a", "", ""},
    Row{"17DANS", 164, "vz131", 'N', 10, 0, "Strana 2a", "", "s_kc_dpsi01,kc_dpsii01"},
    Row{"17DANS", 176, "vz128a", 'C', 10, 0, "Strana 2a", "", "cj_dpsi07"},
    Row{"17DANZ", 79, "vz25ch", 'C', 10, 0, "Strana 2", "", "cj_dpzi03"},
    Row{"17DANZ", 189, "vz27s", 'N', 8, 0, "Strana 2", "", "kc_dpzii02"},
    Row{"17DANZ", 216, "vz27gb", 'N', 6, 0, "Strana 2", "", "kc_dpzi06"},
    Row{"17DANZAM", 52, "r9d", 'C', 10, 0, "Strana 1", "", "c_obce_zuj"},
    Row{"17PRILZ", 36, "d6_5", 'N', 7, 0, "Strana 1", "", "kc_castka"},
    Row{"17PRILZ", 37, "rok", 'N', 4, 0, "", "", ""},
    // social and health insurance, road tax
    Row{"17DANSOC", 3, "radopr", 'N', 1, 0, "Strana 1a", "", "typ"},
    Row{"17DANSOC", 68, "k1", 'N', 3, 2, "", "", ""},
    Row{"17DANSOC", 76, "k9", 'N', 5, 4, "", "", ""},
    Row{"17DANSOC", 158, "uhrzal1_12", 'L', 1, 0, "Strana 2a", "", "m13"},
    Row{"17DANZDR", 48, "d24_1_12", 'L', 1, 0, "Strana 1", "", "Mes1_13"},
    Row{"17DANZDR", 99, "k1", 'N', 7, 1, "", "", ""},
    Row{"17SILDAN", 52, "d19b", 'N', 4, 1, "Strana 2a", "19", "hmotnost"},
    Row{"17SILDAN", 79, "d21b5", 'C', 5, 0, "Strana 2a", "", "md_dpovin5"},
    Row{"17SILDAN", 137, "specifik", 'M', 4, 0, "Strana 2b", "", ""},
    Row{"17SILDAN", 139, "sest_prijmeni", 'C', 36, 0, "Strana 2c", "", "sest_prijmeni"}),
    [](const testing::TestParamInfo<Row>& p) {
        std::string n = std::string(p.param.table) + "_" + p.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(SchemaLayouts, MeaningKeptWhole)
{
    const TableLayout& t = table("17DANSOC");
    const auto& n = t.notes[size_t(t.fieldIndex(u"typbud"))];
    EXPECT_EQ(n.meaning, QString::fromUtf8("section G: activity for the advances of the next year, 1 \"hlavní činnost\", "
                                           "2 \"vedlejší činnost\" (`ved` of `zal`, \"H\" for 1 and \"V\" otherwise) "
                                           "(page \"Strana 2b\"); default 1"));
}

TEST(SchemaLayouts, LookupIgnoresCaseAndRefusesOtherNames)
{
    EXPECT_EQ(tableLayout(u"17dan").name, "17DAN");
    EXPECT_EQ(table("17SILDAN").fieldIndex(u"SEST_PRIJMENI"), 138);
    EXPECT_EQ(table("17SILDAN").fieldIndex(u"nic"), -1);
    try {
        tableLayout(u"DENIK");
        FAIL();
    } catch (const veld::dbf::Error& e) {
        EXPECT_EQ(e.kind(), veld::dbf::ErrorKind::NoSuchTable);
        EXPECT_TRUE(e.message().contains("DENIK"));
    }
}

// What the forms' fills write into a text field is cut to its width; a memo's
// width is no bound on its text, and a name the layout lacks takes it whole.
TEST(SchemaLayouts, FitTextCutsOnlyTextFields)
{
    const QString longText(60, u'x');
    EXPECT_EQ(table("17DAN").fitText(u"d1", longText), QString(14, u'x'));
    EXPECT_EQ(table("17DAN").fitText(u"D1", QStringLiteral("krátký")), QStringLiteral("krátký"));
    EXPECT_EQ(table("17SILDAN").fitText(u"SPECIFIK", longText), longText);
    EXPECT_EQ(table("17DAN").fitText(u"ROK", QStringLiteral("201799")), "201799");
    EXPECT_EQ(table("17DAN").fitText(u"nic", longText), longText);
}
