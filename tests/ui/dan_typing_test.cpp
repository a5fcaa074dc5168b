// The personal return typed into as a user does: what is typed is what is
// stored, whatever opens between two boxes; the lock holds for every box.
#include "dan_typing_support.h"

#include "ui/framework/control.h"

using namespace veld;
using namespace veld::ui;
using namespace veld::ui::test;
using dbf::Decimal;

namespace {

bool freshEntry(MainTextBox* b)
{
    return b->hasFocus() && b->selectedText() == b->text() && !b->text().isEmpty() &&
           b->palette().color(QPalette::Base) == focusColour;
}

}  // namespace

TEST(DanTyping, AfterAWarningTheNextBoxIsAFreshEntry)
{
    TypedDan dan;
    dan.run([&] {
        TaxForm* form = dan.open();
        ASSERT_NE(form, nullptr);
        TypedDan::showPage(form, 4);  // Strana 3a
        struct Case {
            const char* left;
            const char* typed;
            const char* next;
            const char* nextField;
            const char* title;
        } cases[] = {
            {"d50_2", "30000", "d50a_2", "D50a_2", "ŽIVOTNÍ POJIŠTĚNÍ"},
            {"d47_2", "500", "d48_1", "D48_1", "HODNOTA DARU"},
        };
        for (const Case& c : cases) {
            AnsweredByEnter answer;
            TypedDan::click(TypedDan::box(form, c.left));
            TypedDan::typeKeys(QString::fromLatin1(c.typed));
            TypedDan::tab();
            answer.timer.stop();
            EXPECT_EQ(answer.titles, QStringList{QString::fromUtf8(c.title)});
            MainTextBox* next = TypedDan::box(form, c.next);
            EXPECT_TRUE(freshEntry(next)) << c.next << " shows \"" << next->text().toStdString() << "\" selected \""
                                          << next->selectedText().toStdString() << "\"";
            TypedDan::typeKeys(QStringLiteral("12"));
            EXPECT_EQ(next->text().trimmed(), "12");
            TypedDan::tab();
            EXPECT_EQ(dan.stored("17DAN", c.nextField).number(), Decimal(12)) << c.next;
        }
    });
}
