// The instruction tables of attachments no. 1 and no. 2, of the
// social-insurance overview and of the withholding settlement: makedemo builds
// reportd17/POUC_D1.DBF, POUC_D2.DBF, POUCSOC.DBF and POUCDANS.DBF from their
// sources, one entry per bound field of the form
// (a field on two pages has one), keyed as the control writes it.

#include "core/dans/form.h"
#include "core/dpril1/form.h"
#include "core/dpril2/form.h"
#include "core/soc/form.h"
#include "core/report/instructions.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using veld::dbf::Table;
using veld::dbf::TableSet;
using veld::core::taxform::BoxKind;
using veld::core::taxform::FormBox;

namespace {

// Both paths are fixed when the test is compiled: the build passes them in as string macros, which
// join with the literal next to them. The tool must therefore have been built in that same build
// folder.
const QString Tool = QStringLiteral(VELD_BINARY_DIR "/tools/makedemo");
const QString Root = QStringLiteral(VELD_SOURCE_DIR);

// The report folder that makedemo builds from the shipped one; one build serves
// every test.
class DprilInstructions : public ::testing::Test {
protected:
    // Runs once before the first test of the class. The steps depend on each other, so each failed
    // check ends the setup, and reports is set only after the tool has ended with code 0.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        ASSERT_TRUE(QFile::exists(Tool)) << Tool.toStdString();
        QProcess p;
        // The source and report folders are passed as full paths built from Root, and the tool is
        // also started there.
        p.setWorkingDirectory(Root);
        p.start(Tool, {Root + "/demo/source", dir->filePath("program"), "--reports", Root + "/reportd17"});
        // Waits at most a minute, because the default wait of QProcess is only 30 seconds.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        reports = dir->filePath("program/reportd17");
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the folder with the built tables, so nothing may read
        // from reports after this.
        delete dir;
        dir = nullptr;
    }
    static QTemporaryDir* dir;
    static QString reports;
};

// Static members need this definition outside the class, and the pointer stays null until the
// setup creates the folder.
QTemporaryDir* DprilInstructions::dir = nullptr;
QString DprilInstructions::reports;

// Character fields in a DBF are padded with blanks to their width, so keys and captions are
// compared without them.
QString trimmed(const veld::dbf::Value& v) { return v.text().trimmed(); }

// Pairs an instruction table with the form it explains. The hand count is independent of both, so
// a box that vanished together with its entry would still be noticed.
struct Attachment {
    const char* file;
    const std::vector<FormBox>& (*boxes)();
    int bound;  // counted by hand from the form's pages
};

// The lambdas capture nothing, so they convert to plain function pointers. Their return type is
// spelled out because they would otherwise return a copy of the vector and no longer fit the
// member's type.
const Attachment Attachments[] = {
    {"POUC_D1", []() -> const std::vector<FormBox>& { return veld::core::dpril1::form().boxes; }, 108},
    {"POUC_D2", []() -> const std::vector<FormBox>& { return veld::core::dpril2::form().boxes; }, 37},
    {"POUCSOC", []() -> const std::vector<FormBox>& { return veld::core::soc::form().boxes; }, 130},
    {"POUCDANS", []() -> const std::vector<FormBox>& { return veld::core::dans::form().boxes; }, 188},
};

// Compares name, type and width position by position, so the order of the columns matters too. The
// number of columns is checked first and stops the test, which keeps the index within both lists.
TEST_F(DprilInstructions, TheTablesHaveTheLayoutTheFormsRead)
{
    const auto& want = veld::core::report::instructionFields();
    for (const Attachment& a : Attachments) {
        auto table = Table::open(reports + "/" + a.file + ".DBF");
        ASSERT_EQ(table->fields().size(), want.size()) << a.file;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(table->fields()[i].name, want[i].name) << a.file;
            EXPECT_EQ(table->fields()[i].type, want[i].type) << a.file << " " << i;
            EXPECT_EQ(table->fields()[i].width, want[i].width) << a.file << " " << i;
        }
    }
}

// Shows that keys and fields are the same set: no key occurs twice, each bound field is among the
// keys, and both sets have the same size. An entry left over from a removed field would make the
// sizes differ.
TEST_F(DprilInstructions, EveryBoundFieldHasExactlyOneEntry)
{
    for (const Attachment& a : Attachments) {
        auto table = Table::open(reports + "/" + a.file + ".DBF");
        QSet<QString> keys;
        // Records of a DBF table are numbered from 1, so the last one is recordCount() itself.
        for (quint32 r = 1; r <= table->recordCount(); ++r) {
            const QString key = trimmed(table->value(r, u"DPOL"));
            EXPECT_FALSE(keys.contains(key)) << a.file << " twice: " << key.toStdString();
            keys.insert(key);
            EXPECT_FALSE(trimmed(table->value(r, u"POLOZKA")).isEmpty()) << a.file << " " << key.toStdString();
            EXPECT_FALSE(trimmed(table->value(r, u"DMEMO")).isEmpty()) << a.file << " " << key.toStdString();
        }
        // A set, because a field shown on two pages has two boxes but one entry.
        QSet<QString> fields;
        for (const FormBox& box : a.boxes()) {
            if (box.kind == BoxKind::Heading || box.binding.isEmpty())
                continue;
            fields.insert(box.binding);
            EXPECT_TRUE(keys.contains(box.binding)) << a.file << " " << box.binding.toStdString();
        }
        const int bound = int(fields.size());
        EXPECT_EQ(int(keys.size()), bound) << a.file;
        EXPECT_EQ(bound, a.bound) << a.file;
    }
}

// The lookup takes the first key that begins with the field, so a field whose
// name begins another's must still find its own entry.
TEST_F(DprilInstructions, AFieldFindsItsOwnEntryBeforeLongerKeys)
{
    // Chosen mostly for names that begin other names: D_11 also begins D_111, and VZ1 begins VZ1a,
    // VZ13, VZ130 and VZ139. The caption is checked as well because its number need not match the
    // field's name, as with D205 and its 201.
    const struct {
        const char* file;
        const char* field;
        const char* inCaption;
    } rows[] = {
        {"POUC_D1", "proc", "Uplatňuji výdaje procentem z příjmů"},
        {"POUC_D1", "proclim", "Uplatňuji nižší limit"},
        {"POUC_D1", "D_11", "1. Hmotný majetek – na začátku"},
        {"POUC_D1", "D_111", "8. Rezervy – na začátku"},
        {"POUC_D1", "D_12", "1. Hmotný majetek – na konci"},
        {"POUC_D1", "D_121", "9. Mzdy"},
        {"POUC_D1", "b1", "řádek 1: Název"},
        {"POUC_D1", "d113", "113 Dílčí základ daně"},
        {"POUC_D2", "D205", "201 Příjmy podle § 9 zákona"},
        {"POUC_D2", "D_3_45", "Úhrn kladných rozdílů"},
        {"POUC_D2", "D213", "209 Dílčí základ daně"},
        {"POUCSOC", "O8", "34. Určený vyměřovací základ"},
        {"POUCSOC", "O6", "31. Vypočtený vyměřovací základ"},
        {"POUCSOC", "D14", "16. Rozhodnutí finančního úřadu"},
        {"POUCSOC", "O3", "26. Daňový základ"},
        {"POUCDANS", "VZ1", "01 Daňové identifikační číslo"},
        {"POUCDANS", "VZ1a", "01c Kód rozlišení"},
        {"POUCDANS", "VZ13", "Leden, sl. 3"},
        {"POUCDANS", "VZ130", "Prosinec, sl. 10"},
        {"POUCDANS", "VZ139", "Úhrn, sl. 8"},
    };
    for (const auto& row : rows) {
        // A new set for each row, so no lookup depends on where the previous one left the cursor.
        TableSet set;
        veld::core::report::openInstructions(set, reports + "/" + row.file + ".DBF");
        ASSERT_TRUE(veld::core::report::findInstruction(set, QString::fromLatin1(row.field))) << row.field;
        auto& c = set.cursor(QString::fromLatin1(veld::core::report::InstructionAlias));
        // The lookup leaves the cursor on the entry it found, which is read here. The key has to
        // equal the field in full: D_111 found for D_11 would satisfy the lookup but fail this
        // check.
        EXPECT_EQ(trimmed(c.value(u"DPOL")), QString::fromLatin1(row.field));
        // The captions contain Czech letters and are decoded as UTF-8, while the field names are
        // plain ASCII.
        EXPECT_TRUE(trimmed(c.value(u"POLOZKA")).contains(QString::fromUtf8(row.inCaption)))
            << row.field << ": " << trimmed(c.value(u"POLOZKA")).toStdString();
        EXPECT_FALSE(veld::core::report::instructionToolTip(set, QString::fromLatin1(row.field)).isEmpty()) << row.field;
    }
}

}  // namespace
