// The personal return typed into as a user does: what is typed is what is
// stored, whatever opens between two boxes; the lock holds for every box.
#include "dan_typing_support.h"

#include "../support/child_process.h"
#include "ui/framework/control.h"
#include "ui/framework/mainchoice.h"

#include <QClipboard>

using namespace veld;
using namespace veld::ui;
using namespace veld::ui::test;
using dbf::Decimal;

namespace {

// The empty check matters because an empty box has an empty selection, so selectedText() would
// equal text() and the box would pass with nothing selected. The colour check tells a box drawn as
// entered from one that merely holds the focus.
bool freshEntry(MainTextBox* b)
{
    return b->hasFocus() && b->selectedText() == b->text() && !b->text().isEmpty() &&
           b->palette().color(QPalette::Base) == focusColour;
}

}  // namespace

TEST(DanTyping, AfterAWarningTheNextBoxIsAFreshEntry)
{
    TypedDan dan;
    dan.onPage(4, [&](TaxForm* form) {  // Strana 2c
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
            // A new answerer for each case, so the titles start empty. It has to be running before
            // the Tab below: the real message box is modal and holds up tab() until the timer
            // presses Enter on it.
            AnsweredByEnter answer;
            TypedDan::click(TypedDan::box(form, c.left));
            TypedDan::typeKeys(QString::fromLatin1(c.typed));
            TypedDan::tab();
            answer.timer.stop();
            // The whole list is compared, so a missing warning and a second one both fail.
            EXPECT_EQ(answer.titles, QStringList{QString::fromUtf8(c.title)});
            MainTextBox* next = TypedDan::box(form, c.next);
            EXPECT_TRUE(freshEntry(next)) << c.next << " shows \"" << next->text().toStdString() << "\" selected \""
                                          << next->selectedText().toStdString() << "\"";
            // No click comes first: the keys go to whatever box has the focus. With its content
            // still selected, "12" replaces it; had the warning cost the box its selection, the
            // digits would mix with the old value.
            TypedDan::typeKeys(QStringLiteral("12"));
            EXPECT_EQ(next->text().trimmed(), "12");
            TypedDan::tab();
            EXPECT_EQ(dan.stored("17DAN", c.nextField).number(), Decimal(12)) << c.next;
        }
    });
}

// Tries typing, pasting, Backspace and F2 on boxes of different kinds, first on the form just
// locked and then on one opened anew, and checks the box and the file after each box.
TEST(DanTyping, TheLockHoldsForEveryBoxWhateverItsMask)
{
    TypedDan dan;
    dan.onPage(0, [&](TaxForm* form) {
        QTest::mouseClick(form->lockBox(), Qt::LeftButton);
        ASSERT_TRUE(form->lockBox()->isChecked());
        // Gives Ctrl+V something to paste; with an empty clipboard the paste would change nothing
        // even in an unlocked box.
        QApplication::clipboard()->setText(QStringLiteral("777"));
        struct Box {
            int page;
            const char* binding;
            const char* table;
            const char* field;
        } boxes[] = {
            {2, "_d_pril2.d201", "17D_PRIL2", "D201"},  // line 31, page 2a
            {4, "d47_2", "17DAN", "D47_2"},            // line 46
            {4, "d48_1", "17DAN", "D48_1"},            // line 47, months
            {4, "d58", "17DAN", "D58"},                // line 60
            {0, "d6", "17DAN", "D6"},                  // a text box
        };
        // Takes the form as a parameter and looks up each box anew, because the second pass runs
        // on another form object.
        auto tryEverything = [&](TaxForm* f) {
            for (const Box& b : boxes) {
                TypedDan::showPage(f, b.page);
                MainTextBox* box = TypedDan::box(f, b.binding);
                // Spaces are dropped before comparing, since an amount shows its thousands apart
                // only while it lacks the focus: "24 840" turns into "24840" on entry without any
                // change of value.
                const auto plain = [box] { return box->text().remove(u' '); };
                const QString shown = plain();
                TypedDan::click(box);
                ASSERT_TRUE(box->hasFocus()) << b.binding;
                TypedDan::typeKeys(QStringLiteral("9999"));
                // These three keys are sent to the box itself, whereas the digits above go to the
                // focused widget; the focus check before them makes the two the same.
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClick(box, Qt::Key_F2);
                EXPECT_EQ(plain(), shown) << b.binding;
                TypedDan::tab();
                EXPECT_EQ(plain(), shown) << b.binding;
                const dbf::Value v = dan.stored(b.table, b.field);
                // The record was never filled in these fields, so untouched means zero for a
                // number and blank for the other types.
                if (v.type() == dbf::ValueType::Number)
                    EXPECT_TRUE(v.number().isZero()) << b.binding;
                else
                    EXPECT_TRUE(v.text().trimmed().isEmpty()) << b.binding;
            }
        };
        tryEverything(form);
        // Closing releases the form, so the old pointer must not be used again; it is replaced by
        // the result of open().
        dan.close(form);
        form = dan.open();  // opens locked
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->lockBox()->isChecked());
        tryEverything(form);
    });
}

// The preset copies D31 into D31a on entry. The typed 3000 differs from the preset 5000, so a
// preset run at the wrong moment shows up in the box.
TEST(DanTyping, EntryPresetsRunOnlyWhenTheBoxIsReallyEntered)
{
    TypedDan dan;
    dan.onPage(3, [&](TaxForm* form) {  // Strana 2b
        dan.storeElsewhere("17DAN", "D31", dbf::Value(5000));  // the preset reads the record as it is
        MainTextBox* d31a = TypedDan::box(form, "d31a");
        TypedDan::click(d31a);
        // Read before the box is left: the preset has already written to the file on entry.
        EXPECT_EQ(dan.stored("17DAN", "D31a").number(), Decimal(5000)) << "the preset on a click";
        EXPECT_TRUE(freshEntry(d31a));
        EXPECT_EQ(d31a->selectedText().trimmed(), "5000");
        // Held only in the box until the Tab further down, so a preset run when the focus comes
        // back would replace it with 5000.
        TypedDan::typeKeys(QStringLiteral("3000"));

        // Another window, then a popup menu, take the focus and give it back.
        QWidget other;
        other.show();
        activate(&other);
        activate(form->window());
        EXPECT_TRUE(d31a->hasFocus());
        QMenu menu;
        menu.addAction(QStringLiteral("Kopírovat"));
        // popup() returns at once, so the test itself can close the menu and look at the box
        // again.
        menu.popup(d31a->mapToGlobal(QPoint(0, d31a->height())));
        QCoreApplication::processEvents();
        menu.close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d31a->hasFocus());
        EXPECT_EQ(d31a->text().trimmed(), "3000");
        TypedDan::tab();
        EXPECT_EQ(dan.stored("17DAN", "D31a").number(), Decimal(3000));

        // Tab back into it is an entry: the preset again.
        QTest::keyClick(TypedDan::focused(), Qt::Key_Backtab);
        EXPECT_TRUE(d31a->hasFocus());
        // D31 still holds 5000, so the new entry overwrites the 3000 stored a moment ago.
        EXPECT_EQ(dan.stored("17DAN", "D31a").number(), Decimal(5000));
        EXPECT_TRUE(freshEntry(d31a));
    });
}

TEST(DanTyping, AmountsShowTheirThousandsApartTypingStaysDigits)
{
    TypedDan dan;
    dan.onPage(5, [&](TaxForm* form) {  // Strana 3a fills line 64
        MainTextBox* d40 = TypedDan::box(form, "d40_2");
        MainTextBox* months = TypedDan::box(form, "d42a_1");
        EXPECT_EQ(d40->text().trimmed(), "24 840");
        TypedDan::click(d40);
        EXPECT_EQ(d40->text().trimmed(), "24840");
        EXPECT_TRUE(freshEntry(d40));
        // Replaces the selected 24840 rather than adding to it.
        TypedDan::typeKeys(QStringLiteral("1234567"));
        EXPECT_EQ(d40->text().trimmed(), "1234567");
        TypedDan::tab();
        EXPECT_EQ(dan.stored("17DAN", "D40_2").number(), Decimal(1234567));
        EXPECT_EQ(d40->text().trimmed(), "1 234 567");
        // The Tab has led straight to the months box, so the next keys need no click.
        EXPECT_TRUE(months->hasFocus());
        TypedDan::typeKeys(QStringLiteral("12"));
        TypedDan::tab();
        EXPECT_EQ(months->text().trimmed(), "12");  // months are no amount
    });
}

TEST(DanTyping, AnImpossibleDateIsSaidAndTheBoxKeepsTheFocusAndItsValue)
{
    TypedDan dan;
    const QString attachment = QStringLiteral("Daň z příjmu fyzických osob - příloha č.1");
    dan.onPage(3, [&](TaxForm* form) {  // Strana 2a
        MainTextBox* end = TypedDan::box(form, "C3");
        TypedDan::click(end);
        // Only digits are typed; the box supplies the dots, and the two-digit year 17 is stored as
        // 2017.
        TypedDan::typeKeys(QStringLiteral("150317"));
        TypedDan::tab();
        EXPECT_EQ(dan.stored("17D_PRIL1", "C3").date(), QDate(2017, 3, 15));

        TypedDan::click(end);
        const int bells = dan.user.notices.bells();
        TypedDan::typeKeys(QStringLiteral("310217"));
        TypedDan::tab();
        EXPECT_TRUE(end->hasFocus());
        EXPECT_TRUE(dan.user.sawNotice(
            QStringLiteral("Neplatné datum „31.02.17“. Zadejte den, měsíc a rok, např. 15.03.2017.")));
        EXPECT_EQ(dan.user.notices.bells(), bells + 1);
        // what was typed stays, selected, to be typed over or put right
        EXPECT_EQ(end->text(), "31.02.17  ");
        // Ten characters, the width of a date with a four-digit year: the two blanks at the end
        // are the year digits not typed.
        EXPECT_EQ(end->selectedText(), "31.02.17  ");
        EXPECT_EQ(dan.stored("17D_PRIL1", "C3").date(), QDate(2017, 3, 15));
        // Typed without a click, since the focus never left and the refused date is still
        // selected.
        TypedDan::typeKeys(QStringLiteral("300617"));
        TypedDan::tab();
        EXPECT_FALSE(end->hasFocus());
        EXPECT_EQ(dan.stored("17D_PRIL1", "C3").date(), QDate(2017, 6, 30));
    }, attachment, QStringLiteral("DPRIL1"));
}

TEST(DanTyping, TheBoxShowsWhatWasStored)
{
    TypedDan dan;
    dan.onPage(0, [&](TaxForm* form) {
        MainTextBox* surname = TypedDan::box(form, "d6");

        // Characters the table's code page cannot hold are refused as typed.
        TypedDan::click(surname);
        const int bells = dan.user.notices.bells();
        TypedDan::typeText(QString::fromUtf8("Jan😀王ě"));
        EXPECT_EQ(surname->text(), QString::fromUtf8("Janě"));
        // Two refused characters, two bells: typeText sends the surrogate pair of the emoji as one
        // key, so it rings once.
        EXPECT_EQ(dan.user.notices.bells(), bells + 2);
        QApplication::clipboard()->setText(QString::fromUtf8("k王"));
        QTest::keyClick(surname, Qt::Key_V, Qt::ControlModifier);
        // The paste keeps the character that fits and drops the other, instead of being refused
        // whole.
        EXPECT_EQ(surname->text(), QString::fromUtf8("Janěk"));
        TypedDan::tab();
        EXPECT_EQ(dan.stored("17DAN", "D6").text().trimmed(), QString::fromUtf8("Janěk"));

        // A write another instance refuses (it holds the record): the box
        // shows the stored value again.
        dan.close(form);
        // The member initializer saves the current wait before the constructor body sets it to 0,
        // and the destructor puts it back, so the setting does not leak into later tests.
        struct NoLockWait {
            int before = dbf::Table::lockWait();
            NoLockWait() { dbf::Table::setLockWait(0); }
            ~NoLockWait() { dbf::Table::setLockWait(before); }
        };
        const QString path = dan.data + "/17DAN.DBF";
        {
            NoLockWait refusedAtOnce;
            veld::test::Child holder([&] {
                // release() gives up the owning pointer, so the table is not closed, and its lock
                // not lost, when the lambda returns.
                dbf::Table* t = dbf::Table::open(path).release();  // held while the child lives
                return QByteArray(t->lockRecord(1) ? "locked" : "free");
            });
            // The lock must be held before the form writes; otherwise the write could succeed and
            // the test would prove nothing.
            ASSERT_EQ(holder.report(), "locked");
            form = dan.open();
            ASSERT_NE(form, nullptr);
            TypedDan::showPage(form, 0);
            surname = TypedDan::box(form, "d6");
            // Forgets earlier boxes, so the one found below can only come from this write.
            dan.user.boxes.clear();
            TypedDan::click(surname);
            TypedDan::typeText(QString::fromUtf8("Novák"));
            TypedDan::tab();
            EXPECT_TRUE(dan.user.sawBox(QStringLiteral("Záznam je používán či editován, nelze dokončit operaci."),
                                        QStringLiteral("POUŽÍVANÝ ZÁZNAM")));
            EXPECT_EQ(surname->text(), QString::fromUtf8("Janěk"));
        }
        EXPECT_EQ(dan.stored("17DAN", "D6").text().trimmed(), QString::fromUtf8("Janěk"));
    });
}

TEST(DanTyping, ABoxReadsItsFieldWhenEnteredAndWritesOnlyWhatTheUserChanged)
{
    TypedDan dan;
    dan.onPage(3, [&](TaxForm* form) {  // Strana 2b
        MainTextBox* d32 = TypedDan::box(form, "d32");
        EXPECT_EQ(d32->text().trimmed(), "0");
        // Written after the page was filled, so the box still shows 0 until it is entered.
        dan.storeElsewhere("17DAN", "D32", dbf::Value(30000));
        TypedDan::click(d32);
        EXPECT_EQ(d32->text().trimmed(), "30000") << "what the other instance stored";
        EXPECT_TRUE(freshEntry(d32));
        // The box still holds the 30000 read on entry; writing it back on Tab would undo this
        // 45000.
        dan.storeElsewhere("17DAN", "D32", dbf::Value(45000));
        TypedDan::tab();  // nothing typed: nothing written
        EXPECT_EQ(dan.stored("17DAN", "D32").number(), Decimal(45000));

        // Typed: the last writer wins.
        TypedDan::click(d32);
        // The same number the box has just read. Typing alone counts as a change: a comparison
        // with the value at entry would find none and leave the 60000 stored below in place.
        TypedDan::typeKeys(QStringLiteral("45000"));
        dan.storeElsewhere("17DAN", "D32", dbf::Value(60000));
        TypedDan::tab();
        EXPECT_EQ(dan.stored("17DAN", "D32").number(), Decimal(45000));
        EXPECT_EQ(d32->text().trimmed(), "45 000");
    });
}
