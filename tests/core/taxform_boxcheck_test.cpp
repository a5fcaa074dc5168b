// What a box takes, read from its field table: a value outside is refused
// with the range or the accepted texts named.
#include "core/taxform/boxcheck.h"
#include "core/taxform/form.h"

#include <gtest/gtest.h>

using namespace veld::core::taxform;
using veld::dbf::Decimal;
using veld::dbf::Value;

namespace {

// Looks up a box of a registered form by its binding, ignoring case, and takes the first match.
// Gives null for an unknown form or binding. The pointer leads into the registered form itself, so
// the caller does not own it.
const FormBox* boxOf(const char* form, const char* binding)
{
    const Form* f = registeredForm(QString::fromLatin1(form));
    if (!f)
        return nullptr;
    for (const FormBox& b : f->boxes)
        if (b.binding.compare(QString::fromLatin1(binding), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

TEST(TaxFormBoxCheck, TheFormsBoxesNameWhatTheyTake)
{
    struct Case {
        const char* form;
        const char* binding;
        Value value;
        const char* refusal;  // null: taken
    };
    // Both ends of the range are taken, 0 and 12, and the values just outside or beyond are not. A
    // single space counts as an empty box, which the list of accepted texts allows.
    const Case cases[] = {
        {"zdr", "ZDR4", Value(14), "Neplatný vstup. Zadejte 0 až 12"},
        {"zdr", "ZDR4", Value(-1), "Neplatný vstup. Zadejte 0 až 12"},
        {"zdr", "ZDR4", Value(12), nullptr},
        {"zdr", "ZDR4", Value(0), nullptr},
        {"zdr", "ZDR5", Value(13), "Neplatný vstup. Zadejte 0 až 12"},
        {"prilz", "d1_6", Value("X"), "Neplatný vstup. Zadejte Z nebo D, nebo nechte pole prázdné"},
        {"prilz", "d1_6", Value("Z"), nullptr},
        {"prilz", "d1_6", Value(" "), nullptr},
    };
    for (const Case& c : cases) {
        const FormBox* box = boxOf(c.form, c.binding);
        // Ends the test before the box is dereferenced, should a form or a binding be renamed.
        ASSERT_NE(box, nullptr) << c.form << " " << c.binding;
        const auto said = refusal(*box, c.value);
        if (c.refusal) {
            ASSERT_TRUE(said.has_value()) << c.binding;
            EXPECT_EQ(*said, QString::fromUtf8(c.refusal));
        } else {
            EXPECT_FALSE(said.has_value()) << c.binding << " " << said.value_or(QString()).toStdString();
        }
    }
}

TEST(TaxFormBoxCheck, OneBoundOrTheOtherOrAList)
{
    // Each box sets only the limits its case needs; the others stay unset, which differs from a
    // limit of 0.
    FormBox most;
    most.most = Decimal(12);
    FormBox least;
    least.least = Decimal(0);
    FormBox fraction;
    fraction.least = *Decimal::parse("0.5");
    fraction.most = Decimal(1000000);
    FormBox three;
    three.accepted = QStringList{"A", "N", "X"};
    FormBox none;
    struct Case {
        // A reference, so the boxes above have to outlive the list of cases.
        const FormBox& box;
        const char* says;
    };
    // Numbers are written the Czech way: 0.5 as 0,5 and a million with its thousands apart. A list
    // puts nebo before its last text only, and a box without limits says nothing.
    for (const Case& c : {Case{most, "Zadejte nejvýše 12"}, Case{least, "Zadejte nejméně 0"},
                          Case{fraction, "Zadejte 0,5 až 1 000 000"}, Case{three, "Zadejte A, N nebo X"},
                          Case{none, ""}})
        EXPECT_EQ(whatTheBoxTakes(c.box), QString::fromUtf8(c.says));
    EXPECT_FALSE(refusal(none, Value(99999)).has_value());
    EXPECT_TRUE(refusal(least, Value(-1)).has_value());
    EXPECT_FALSE(refusal(least, Value(QString())).has_value());  // a text is no number out of range
}

}  // namespace
