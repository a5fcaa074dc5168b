// The graph of line rules: their order, the load errors of a graph that
// cannot be run, and for every registered form that each rule reads and
// writes no field its declaration does not name.
#include "core/taxform/form.h"
#include "core/taxform/linegraph.h"

#include "dbf/field.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cstdio>

using namespace veld::core;
using namespace veld::core::taxform;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

Actions sums(std::initializer_list<const char*> names)
{
    Actions a;
    for (const char* n : names)
        a.add(n, [](RuleContext&, const QString&) { return Messages{}; });
    return a;
}

std::vector<LineRule> rulesOf(const char* tsv) { return parseLineRules(QString::fromUtf8(tsv)); }

QStringList order(const LineGraph& g)
{
    QStringList calls;
    for (const LineRule& r : g.rules())
        calls << r.call;
    return calls;
}

TEST(TaxFormLines, RulesStandAfterTheRulesThatWriteWhatTheyRead)
{
    // Written bottom up on purpose: the table's order is no dependency order.
    const Actions a = sums({"l30", "l20", "l10", "side"});
    const LineGraph g(rulesOf("rule\treads\twrites\n"
                              "l30\tL20,_other.X\tL30\n"
                              "l20\tL10,L11\tL20\n"
                              "side\tY\t_other.X\n"
                              "l10\tA,B\tL10\n"),
                      "_main", &a);
    ASSERT_TRUE(g.error().isEmpty()) << g.error().toStdString();
    EXPECT_EQ(order(g), (QStringList{"side", "l10", "l20", "l30"}));
    ASSERT_NE(g.writer("_main.L20"), nullptr);
    EXPECT_EQ(g.writer("_main.L20")->call, "l20");
    EXPECT_EQ(g.writer("_main.A"), nullptr);
    EXPECT_TRUE(g.feeds("_other.X"));
    EXPECT_TRUE(g.feeds("_main.A"));
    EXPECT_FALSE(g.feeds("_main.L30"));
}

TEST(TaxFormLines, OnlyTheRulesBelowAChangedFieldRunEachOnceInOrder)
{
    const LineGraph g(rulesOf("rule\treads\twrites\n"
                              "l30\tL20\tL30\n"
                              "l20\tL10,L11\tL20\n"
                              "l10\tA\tL10\n"
                              "other\tB\tL40\n"),
                      "_main");
    ASSERT_TRUE(g.error().isEmpty());
    QStringList ran;
    const auto run = [&](const LineRule& r) {
        ran << r.call;
        return QSet<QString>(r.writes.begin(), r.writes.end());
    };
    QSet<QString> changed{"_main.A"};
    g.follow(changed, run);
    EXPECT_EQ(ran, (QStringList{"l10", "l20", "l30"}));
    // A rule that changes nothing stops the chain there.
    ran.clear();
    changed = {"_main.L11"};
    g.follow(changed, [&](const LineRule& r) {
        ran << r.call;
        return QSet<QString>{};
    });
    EXPECT_EQ(ran, (QStringList{"l20"}));
    ran.clear();
    changed = {};
    g.follow(changed, run, true);
    EXPECT_EQ(ran.size(), 4);
}

TEST(TaxFormLines, AGraphThatCannotRunIsALoadError)
{
    struct Case {
        const char* what;
        const char* tsv;
        const char* error;
    };
    const Case cases[] = {
        {"a cycle", "rule\treads\twrites\nl1\tL3\tL1\nl2\tL1\tL2\nl3\tL2\tL3\n", "pravidla l1, l2, l3 na sebe navzájem čekají"},
        {"a rule of itself", "rule\treads\twrites\nl1\tL1,A\tL1\n", "pravidlo l1 čte, co samo počítá"},
        {"two writers", "rule\treads\twrites\nl1\tA\tL1\nl2\tB\t_MAIN.l1\n", "pole _main.L1 počítají pravidla l1 i l2"},
        {"no action", "rule\treads\twrites\nl9\tA\tL9\n", "pravidlo l9 nemá akci"},
        {"nothing written", "rule\treads\twrites\nl1\tA\t\n", "pravidlo l1 nic nepočítá"},
    };
    const Actions a = sums({"l1", "l2", "l3"});
    for (const Case& c : cases) {
        const LineGraph g(rulesOf(c.tsv), "_main", &a);
        EXPECT_EQ(g.error().toStdString(), c.error) << c.what;
        EXPECT_TRUE(g.empty()) << c.what << ": a graph with an error runs nothing";
    }
    EXPECT_THROW(parseLineRules("rule\treads\twrites\tcolour\n"), veld::dbf::Error);
}

TEST(TaxFormLines, APendingRecordKeepsWritesAndRefusesWhatDoesNotFit)
{
    MemoryRecord stored{{"_t.A", Value(5)}, {"_t.B", Value(1)}};
    const veld::dbf::FieldDef width10 = veld::dbf::FieldDef::numeric("B", 10);
    PendingRecord pending(stored, [&](const QString& f) { return f == "_t.B" ? &width10 : nullptr; });
    TableRecord view(pending, "_t");
    view.set(u"A", Value(5));
    view.set(u"B", Value(Decimal(9999999999LL)));
    EXPECT_EQ(view.number(u"B"), Decimal(9999999999LL));
    EXPECT_EQ(stored.number(u"_t.B"), Decimal(1)) << "nothing written before commit";
    EXPECT_EQ(pending.pending(), (QStringList{"_t.B"})) << "A holds what it held";
    EXPECT_FALSE(pending.overflow());
    view.set(u"B", Value(Decimal(10000013244LL)));
    ASSERT_TRUE(pending.overflow());
    EXPECT_EQ(pending.overflow()->field, "_t.B");
    EXPECT_EQ(pending.overflow()->most, Decimal(9999999999LL));
    EXPECT_EQ(view.number(u"B"), Decimal(9999999999LL)) << "the value that does not fit is kept out";
    pending.commit();
    EXPECT_EQ(stored.number(u"_t.B"), Decimal(9999999999LL));
    // A negative amount takes its sign's place.
    EXPECT_EQ(largestWhenTooLarge(width10, Value(Decimal(-999999999))), std::nullopt);
    EXPECT_TRUE(largestWhenTooLarge(width10, Value(Decimal(-1000000000))));
    EXPECT_EQ(largestWhenTooLarge(veld::dbf::FieldDef::numeric("G", 10, 2), Value(Decimal(9999999))), std::nullopt);
    EXPECT_EQ(largestWhenTooLarge(veld::dbf::FieldDef::numeric("G", 10, 2), Value(Decimal(10000000))),
              Decimal::parse("9999999.99"));
}

// Runs the rule over a record in memory holding `value` in each of `inputs`;
// what it read and wrote, qualified.
std::pair<QSet<QString>, QSet<QString>> trace(const Form& f, const LineRule& rule, const QSet<QString>& inputs,
                                              const Value& value)
{
    MemoryRecord stored;
    for (const QString& in : inputs)
        stored.set(in, value);
    TableRecord view(stored, rule.table);
    TracedRecord traced(view, rule.table);
    RuleContext context(traced);
    try {
        (void)f.actions.run(rule.call, context);
    } catch (const veld::dbf::Error&) {
        // a rule that needs the form's tables is traced as far as it got
    }
    return {traced.read(), traced.written()};
}

// Every declared rule, run over records that take each branch the probes
// reach, reads and writes only what its declaration names: a read left out
// would let its line go stale.
TEST(TaxFormLines, EveryRuleOfEveryFormReadsAndWritesOnlyWhatItDeclares)
{
    for (const Form* f : registeredForms()) {
        SCOPED_TRACE(f->name.toStdString());
        EXPECT_TRUE(f->lines.error().isEmpty()) << f->lines.error().toStdString();
        for (const LineRule& rule : f->lines.rules()) {
            SCOPED_TRACE(rule.call.toStdString());
            const QSet<QString> declared(rule.reads.begin(), rule.reads.end());
            const QSet<QString> writes(rule.writes.begin(), rule.writes.end());
            QSet<QString> inputs = declared;
            for (const Value& v : {Value(), Value(0), Value(1), Value(1000), Value(-7), Value(Decimal(123456)),
                                   Value(QStringLiteral("A")), Value(true)}) {
                const auto [read, written] = trace(*f, rule, inputs, v);
                for (const QString& r : read)
                    EXPECT_TRUE(declared.contains(r) || writes.contains(r) || r.endsWith(".BLOKZ"))
                        << "reads " << r.toStdString() << " undeclared";
                for (const QString& w : written)
                    EXPECT_TRUE(writes.contains(w)) << "writes " << w.toStdString() << " undeclared";
            }
        }
    }
}

}  // namespace

namespace {

// Not a check: prints, for every call the field tables make on leaving a box,
// what it reads and writes over records that take the branches the probes
// reach, as rows for a form's rules.tsv (run with
// --gtest_also_run_disabled_tests). What a row declares is then read
// against the rule by hand.
TEST(TaxFormLines, DISABLED_PrintTracedRules)
{
    for (const Form* f : registeredForms()) {
        std::printf("== %s\n", qPrintable(f->name));
        QSet<QString> seen;
        for (const FormBox& b : f->boxes) {
            for (const QString& call : b.leave + b.change) {
                if (seen.contains(call))
                    continue;
                seen.insert(call);
                LineRule rule;
                rule.call = call;
                rule.table = f->pages.at(size_t(b.page - 1)).table.toLower();
                QSet<QString> inputs, reads, writes;
                for (int round = 0; round < 4; ++round)
                    for (const Value& v : {Value(), Value(1), Value(1000), Value(-7), Value(QStringLiteral("A")),
                                           Value(true)}) {
                        const auto [read, written] = trace(*f, rule, inputs, v);
                        reads.unite(read);
                        writes.unite(written);
                        inputs.unite(read);
                    }
                reads.remove(qualifiedField("BLOKZ", rule.table));
                QStringList r(reads.begin(), reads.end()), w(writes.begin(), writes.end());
                r.sort();
                w.sort();
                std::printf("%s\t%s\t%s\t%s\n", qPrintable(call), qPrintable(r.join(',')), qPrintable(w.join(',')),
                            qPrintable(rule.table));
            }
        }
    }
}

}  // namespace
