// Every registered tax form: its tables load, every action they name is
// registered, and no fill or rule writes while the page table is locked.
#include "core/schema/layouts.h"
#include "core/taxform/form.h"

#include "dbf/error.h"

#include <QSet>
#include <gtest/gtest.h>

#include <tuple>

using namespace veld::core;
using namespace veld::core::taxform;
using veld::dbf::Value;

namespace {

// Walks through all registered forms, so a new one is covered as soon as it is registered. The
// names listed first guard against a form dropping out of the registry unnoticed.
TEST(TaxFormForms, EveryFormLoadsAndNamesOnlyActionsItHas)
{
    for (const char* name : {"dan", "dpril1", "dpril2", "danpu", "zdr"})
        ASSERT_NE(registeredForm(name), nullptr) << name;
    for (const Form* f : registeredForms()) {
        SCOPED_TRACE(f->name.toStdString());
        ASSERT_FALSE(f->pages.empty());
        ASSERT_FALSE(f->boxes.empty());
        EXPECT_TRUE(f->unknownCalls().isEmpty()) << f->unknownCalls().join("\n").toStdString();
        // its line rules form a graph without cycles, one rule per computed field
        EXPECT_TRUE(f->lines.error().isEmpty()) << f->lines.error().toStdString();
        QSet<QString> bindings;
        for (const FormBox& b : f->boxes) {
            // Boxes count their pages from 1, so the last page equals the size. A negative number
            // turns huge in the cast and fails too.
            EXPECT_LE(size_t(b.page), f->pages.size()) << b.binding.toStdString();
            bindings.insert(b.binding.toLower());
        }
        for (const FormPage& p : f->pages) {
            EXPECT_TRUE(p.table.startsWith('_')) << p.caption.toStdString();
            // a page whose tab cannot be chosen is never entered
            EXPECT_TRUE(p.off || p.firstField.isEmpty() != p.focusControl.isEmpty()) << p.caption.toStdString();
            if (!p.firstField.isEmpty()) {
                EXPECT_TRUE(bindings.contains(p.firstField.toLower())) << p.firstField.toStdString();
            }
        }
        // Names are found whatever their case, and the result is the same object, not an equal
        // copy.
        EXPECT_EQ(registeredForm(f->name.toUpper()), f);
    }
}

// A box of a date of birth reads a two-digit year into the past; every such
// box says so, and no other.
TEST(TaxFormForms, EveryDateOfBirthBoxSaysSo)
{
    // Drops a table prefix, so that _second.x is sought as x, and asks whether any known table has
    // a date field of that name. The box's own table is not singled out.
    const auto isDateField = [](const QString& binding) {
        const QString bare = binding.section(u'.', -1);
        for (const schema::TableLayout& t : schema::tableLayouts())
            if (const int i = t.fieldIndex(bare); i >= 0 && t.fields[size_t(i)].type == 'D')
                return true;
        return false;
    };
    int marked = 0;
    for (const Form* f : registeredForms())
        for (const FormBox& b : f->boxes) {
            // All three signs are needed. The caption alone would also match a heading or a field
            // that is not a date.
            const bool birth = b.kind == BoxKind::Text && b.caption.contains(QStringLiteral("Datum narození")) &&
                               isDateField(b.binding);
            EXPECT_EQ(b.birthDate, birth) << f->name.toStdString() << " " << b.binding.toStdString();
            marked += b.birthDate ? 1 : 0;
        }
    // The comparison above would hold as well if a reworded caption made both sides false. The
    // fixed count catches that.
    EXPECT_EQ(marked, 4);  // the representative's in two returns; the person's and the cooperating person's in the overview
    EXPECT_TRUE(parseFormBoxes("page\tkind\tbinding\tdate\n1\ttext\td1\tbirth\n")[0].birthDate);
    // The column takes birth and refuses an unknown word, so a slip in the table cannot pass for
    // an ordinary date.
    EXPECT_THROW(parseFormBoxes("page\tkind\tbinding\tdate\n1\ttext\td1\tpast\n"), veld::dbf::Error);
}

// Builds a small form by hand in which one action is registered and three names are not.
TEST(TaxFormForms, AnUnknownNameIsReportedOnceWithItsPlace)
{
    Form f;
    // A cell may list several actions parted by commas. The name known stands beside an unknown
    // one in the first box and alone in the second, and is reported in neither.
    f.boxes = parseFormBoxes("page\tkind\tbinding\tleave\tenter\n1\ttext\td1\tnone,known\t\n1\ttext\td2\tknown\tnone2\n");
    f.pages = parseFormPages("caption\ttable\tfirst\tfill\nStrana 1\t_x\td1\tnofill\n");
    f.actions.add("known", [](RuleContext&, const QString&) { return Messages{}; });
    // Boxes come before pages in the report. A box is placed by its page number and binding, a
    // page by its caption.
    EXPECT_EQ(f.unknownCalls(), (QStringList{"strana 1, d1: none", "strana 1, d2: none2", "Strana 1: nofill"}));
    MemoryRecord r;
    RuleContext c(r);
    // Running an unknown name throws instead of doing nothing, so a misspelt action cannot pass
    // for one that had no work.
    EXPECT_THROW(f.actions.run("none", c), veld::dbf::Error);
}

TEST(TaxFormForms, ColumnsOfTheTablesMayBeLeftOutButNotMisspelt)
{
    // The plus after the kind is no part of it: it sets the box beside the previous one.
    const auto boxes = parseFormBoxes("page\tkind\tbinding\tcol\tmost\n2\ttext+\tx\t4\t12\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].column, 4);
    EXPECT_EQ(boxes[0].most, veld::dbf::Decimal(12));
    EXPECT_TRUE(boxes[0].besidePrevious);
    EXPECT_THROW(parseFormBoxes("page\tkind\tbindin\n1\ttext\tx\n"), veld::dbf::Error);
    // A row with more cells than the heading has columns is refused, as the extra cell would
    // belong to nothing.
    EXPECT_THROW(parseFormBoxes("page\tkind\tbinding\n1\ttext\tx\tone too many\n"), veld::dbf::Error);
}

TEST(TaxFormForms, PageButtonsFollowTheTabsUnlessPagesNameTheirOrder)
{
    // without the column, and with it left empty, the tabs' order
    for (const char* table : {"caption\ttable\nA\t_x\nB\t_x\nC\t_x\n", "caption\ttable\torder\nA\t_x\t\nB\t_x\t\nC\t_x\t\n"})
        EXPECT_EQ(buttonSequence(parseFormPages(table)), (std::vector<int>{0, 1, 2})) << table;
    // the second tab comes last by button
    const auto pages = parseFormPages("caption\ttable\torder\nA\t_x\t1\nB\t_x\t3\nC\t_x\t2\n");
    // The column gives each tab its turn, and the result lists the tabs by turn, counted from 0: A
    // is first, C second and B third, so 0, 2, 1.
    EXPECT_EQ(buttonSequence(pages), (std::vector<int>{0, 2, 1}));
    EXPECT_THROW(parseFormPages("caption\ttable\torder\nA\t_x\tfirst\n"), veld::dbf::Error);
    // A heading needs no binding, so the table may go without that column.
    const auto heads = parseFormBoxes("page\tkind\tcaption\ttip\n1\thead+\tsl. 1\tNa dani...\n");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].tip, "Na dani...");
}

// Covers conditions on a yes-or-no field, plain, turned round by an exclamation mark, and the word
// never.
TEST(TaxFormForms, BoxesFollowTheirFieldAndPagesMayBeOff)
{
    const auto boxes = parseFormBoxes("page\tkind\tbinding\tleast\tmost\twhile\tchange\n"
                                      "1\ttext\tx\t0\t12\td16\t\n1\tcheck\ty\t\t\t!d16\tk,l\n1\ttext\tz\t\t\tnever\t\n");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].least, veld::dbf::Decimal(0));
    EXPECT_EQ(boxes[1].change, (QStringList{"k", "l"}));
    EXPECT_EQ(whileField(boxes[1].enabledWhile), "d16");
    // The word never is no field name. Were it returned as one, the caller would go looking for
    // such a field.
    EXPECT_EQ(whileField(boxes[2].enabledWhile), "");
    // Each entry gives the box, the state of its field and whether the box may be used. Box 1
    // carries the exclamation mark and so answers the other way round from box 0; box 2 stays
    // unusable though the state is true.
    for (const auto& [b, set, usable] : {std::tuple{0, true, true}, std::tuple{0, false, false}, std::tuple{1, true, false},
                                         std::tuple{1, false, true}, std::tuple{2, true, false}})
        EXPECT_EQ(usableWhile(boxes[size_t(b)].enabledWhile, set), usable) << b << set;
    // Without a condition the box is usable whatever state is passed.
    EXPECT_TRUE(usableWhile(QString(), false));
    const auto pages = parseFormPages("caption\ttable\tfirst\toff\nA\t_x\tx\t\nB\t_x\t\t1\n");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0].off);
    EXPECT_TRUE(pages[1].off);
    Form f;
    f.boxes = boxes;
    // The two names of one cell are reported separately. The form has no pages here, so the page
    // number comes from the box.
    EXPECT_EQ(f.unknownCalls(), (QStringList{"strana 1, y: k", "strana 1, y: l"}));
}

// Conditions may also compare a field with a number, as in d16a=1, and the field's name is what
// stands before the equals sign.
TEST(TaxFormForms, BoxesMayFollowANumberAndPagesMayShowSheets)
{
    const auto boxes = parseFormBoxes("page\tkind\tbinding\twhile\tvalid\thint\tlist\tchoices\n"
                                      "1\ttext\tx\td16a=1\tkind:a\tZadejte.\t\t\n"
                                      "1\ttext\ty\t!d20a=25\t\t\t\t\n"
                                      "1\tlist\td15a\t\t\t\tlistboxSPZ1\tXAUTO.SPZ 75;XAUTO.TEXT 225\n"
                                      "1\tedit\tspecifik\t\t\t\t\t\n");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(whileField(boxes[0].enabledWhile), "d16a");
    EXPECT_EQ(whileField(boxes[1].enabledWhile), "d20a");
    EXPECT_EQ(boxes[0].valid, "kind:a");
    EXPECT_EQ(boxes[0].hint, "Zadejte.");
    EXPECT_EQ(boxes[2].kind, BoxKind::List);
    EXPECT_EQ(boxes[2].list, "listboxSPZ1");
    EXPECT_EQ(boxes[3].kind, BoxKind::Edit);
    // With kind 2 and rate 25 both boxes are unusable: 2 is not 1, and the second box is barred
    // exactly at 25. With 0 and 900 the first stays barred and the second opens.
    for (const auto& [kind, rate, first, second] :
         {std::tuple{1, 0, true, true}, std::tuple{2, 25, false, false}, std::tuple{0, 900, false, true}}) {
        MemoryRecord r{{"d16a", Value(kind)}, {"d20a", Value(rate)}};
        // The work is split in two: whileHolds compares the record with the number, and
        // usableWhile then applies the exclamation mark. If the first applied it as well, the two
        // would cancel out.
        EXPECT_EQ(usableWhile(boxes[0].enabledWhile, whileHolds(boxes[0].enabledWhile, r)), first) << kind;
        EXPECT_EQ(usableWhile(boxes[1].enabledWhile, whileHolds(boxes[1].enabledWhile, r)), second) << rate;
    }
    // a list without its columns cannot be read
    EXPECT_THROW(parseFormBoxes("page\tkind\tbinding\n1\tlist\td15a\n"), veld::dbf::Error);
    const auto pages = parseFormPages("caption\ttable\tfirst\tsheets\ttab\nA\t_x\tx\t\t\nB\t_x\tx\tpridat\tcolumns\n");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].sheets.isEmpty());
    EXPECT_FALSE(pages[0].tabByColumns);
    EXPECT_EQ(pages[1].sheets, "pridat");
    EXPECT_TRUE(pages[1].tabByColumns);
    Form f;
    f.boxes = boxes;
    f.pages = pages;
    // The unknown check is reported with its argument, as kind:a, and a page's sheets entry is
    // looked up among the actions like any other name.
    EXPECT_EQ(f.unknownCalls(), (QStringList{"strana 1, x: kind:a", "B: pridat"}));
}

// The context's own lock, when set, outweighs the BLOKZ of the record at hand. Both directions are
// tried, each with a record that says the opposite.
TEST(TaxFormForms, TheLockOfAFormOfSheetsIsTheHeaderRecords)
{
    Actions a;
    int runs = 0;
    a.add("rule", [&](RuleContext&, const QString&) {
        ++runs;
        return Messages{};
    });
    MemoryRecord laterSheet{{"BLOKZ", Value(false)}};
    RuleContext c(laterSheet);
    c.lock = true;  // the header record is locked
    // Asking and running have to agree: runs says no, and run then returns without calling the
    // action, as the counter shows.
    EXPECT_FALSE(a.runs("rule", c));
    a.run("rule", c);
    EXPECT_EQ(runs, 0);
    MemoryRecord lockedSheet{{"BLOKZ", Value(true)}};
    RuleContext open(lockedSheet);
    open.lock = false;  // a later sheet's own BLOKZ means nothing
    a.run("rule", open);
    EXPECT_EQ(runs, 1);
}

// One guard for all: every action of every form, run as the frame runs it on
// a locked record, writes nothing; only the one that passes the lock may
// answer with its message.
TEST(TaxFormForms, NoFillOrRuleWritesWhileThePageTableIsLocked)
{
    int passing = 0;
    for (const Form* f : registeredForms())
        for (const QString& name : f->actions.names()) {
            SCOPED_TRACE((f->name + " " + name).toStdString());
            // The fields hold values so that the rules have something to work on; an empty record
            // would make it too easy to write nothing. Setting them up this way does not count as
            // writing, so zero can be expected below.
            MemoryRecord r{{"BLOKZ", Value(true)}, {"D38", Value(5)}, {"D36a", Value(1)}, {"D39", Value(10000)},
                           {"D47_2", Value(999)}, {"T_1_02", Value("Nováková")}, {"D72", Value(-100)},
                           {"SYS.DICO", Value("CZ1")}};
            RuleContext c(r, nullptr, "d46_1");
            // Every name is run with an argument after the colon, also those that may not use one.
            // The part after the colon must not hinder finding the action.
            const Messages m = f->actions.run(name + ":1", c);
            EXPECT_EQ(r.writes(), 0);
            const bool passes = f->actions.options(name)->passesLock;
            passing += passes ? 1 : 0;
            if (!passes) {
                EXPECT_TRUE(m.empty());
            }
        }
    // Another action that passes the lock has to be counted here on purpose. It still may not
    // write, as the check above applies to it too.
    EXPECT_EQ(passing, 1);  // the return's check of line 44
}

// A page of a second table follows the lock of the table it names and may
// carry another pair of page buttons; a box may be keyed in the instruction
// table otherwise than by its binding.
TEST(TaxFormForms, APageMayFollowAnotherTablesLockAndABoxItsOwnKey)
{
    // The first page shows _second but is locked by _main. The second names no table, and the
    // empty text leaves it to the lock of its own. Its row is also shorter than the heading:
    // missing cells at the end read as empty.
    const auto pages = parseFormPages("caption\ttable\tfirst\tlock\nA\t_second\tx\t_main\nB\t_main\ty\n");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lockTable, "_main");
    EXPECT_EQ(pages[1].lockTable, "");
    const auto led = parseFormPages("caption\ttable\tnav\nA\t_x\tboth\nB\t_x\tmain\nC\t_x\t\n");
    EXPECT_EQ(led[0].navigation, "both");
    EXPECT_EQ(led[1].navigation, "main");
    EXPECT_EQ(led[2].navigation, "");
    // Only the known words are taken in this column, so a wrong one shows up on loading and not as
    // missing buttons.
    EXPECT_THROW(parseFormPages("caption\ttable\tnav\nA\t_x\tall\n"), veld::dbf::Error);
    // The first binding carries its table, while the key for the instruction is the bare x.
    const auto boxes = parseFormBoxes("page\tkind\tbinding\tkey\n1\ttext\t_second.x\tx\n1\ttext\ty\n");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].instructionKey, "x");
    EXPECT_EQ(boxes[1].instructionKey, "");

    Actions a;
    // The plus turns the lambda into a plain function pointer, which picks the form of add for
    // actions that take just the record.
    a.add("total", +[](veld::core::RecordAccess& r) { r.set(QStringLiteral("X"), Value(1)); });
    MemoryRecord page{{"BLOKZ", Value(false)}, {"X", Value(0)}};
    MemoryRecord main{{"BLOKZ", Value(true)}};
    RuleContext c(page);
    // Here the lock is read from another record. The context keeps a pointer, so main has to
    // outlive it.
    c.lockRecord = &main;
    EXPECT_FALSE(a.runs("total", c));
    a.run("total", c);
    EXPECT_EQ(page.writes(), 0) << "ran while the main table is locked";
    // Unlocking main is enough: the same context lets the action run, so the lock is read anew at
    // each call and not kept from the first.
    main.set(QStringLiteral("BLOKZ"), Value(false));
    EXPECT_TRUE(a.runs("total", c));
    a.run("total", c);
    EXPECT_EQ(page.get(u"X"), Value(1));
}

}  // namespace
