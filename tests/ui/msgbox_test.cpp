/*
 * Drives real message boxes with keys, clicks and close requests, then checks their results, looks
 * and displayed text, and separately runs the same functions on scripted answers. A real box
 * blocks its caller, so a handler is registered with onNextModal first and acts from inside the
 * call. That handler must also get the box closed, or the call would not return. The key and
 * button combinations sit in one table, which a single test walks through.
 */
#include "ui/msgbox.h"
#include "ui_test_main.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace veld::ui;

namespace {

// A click value fits only a kind that shows that button. KeyA and KeyN are the bare access letters
// of &Ano and &Ne, sent without Alt.
enum class Act { Enter, Esc, CloseBox, ClickOK, ClickYes, ClickNo, ClickCancel, KeyA, KeyN };

// The match is on the full text including the ampersand, so "Ano" would not find "&Ano". No match
// gives null.
QPushButton* buttonNamed(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

void press(QMessageBox* box, Act act)
{
    // Keys go to the widget with the focus, which is dependable only once the box is active. A
    // timeout is recorded as a failure, but the act is still tried.
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->isActiveWindow(); }, 5000));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    switch (act) {
    case Act::Enter: QTest::keyClick(focus, Qt::Key_Return); break;
    case Act::Esc: QTest::keyClick(focus, Qt::Key_Escape); break;
    // close() is only a request that the box may refuse; the caller sees a refusal because the box
    // is still visible.
    case Act::CloseBox: box->close(); break;
    case Act::ClickOK: QTest::mouseClick(buttonNamed(box, "OK"), Qt::LeftButton); break;
    case Act::ClickYes: QTest::mouseClick(buttonNamed(box, "&Ano"), Qt::LeftButton); break;
    case Act::ClickNo: QTest::mouseClick(buttonNamed(box, "&Ne"), Qt::LeftButton); break;
    case Act::ClickCancel: QTest::mouseClick(buttonNamed(box, "Storno"), Qt::LeftButton); break;
    case Act::KeyA:
    case Act::KeyN:
        // An access key presses its button with the button's short animation.
        QTest::keyClick(focus, act == Act::KeyA ? Qt::Key_A : Qt::Key_N);
        // Without this wait the caller would read isVisible() during the animation and record the
        // box as staying open.
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, 5000));
        break;
    }
}

struct Case {
    const char* name;
    BoxKind kind;
    Act act;
    // In such a row the result belongs to the later click on Ano. "No Esc" therefore expects 1,
    // where a box closed with its preselected button would give 0, as in "No Enter".
    bool staysOpen;  // the act has no effect; the test then answers Yes
    int result;      // of the operation (bool results as 1 and 0)
};

// The bool functions become 1 or 0, while MsgBoxYesCancel keeps its 1, 2 or 3. The final -1 equals
// no expected result in the table, so an unhandled kind fails its case.
int operation(BoxKind kind)
{
    const QString text = QStringLiteral("Text"), title = QStringLiteral("TITUL");
    switch (kind) {
    case BoxKind::OK: return MsgBoxOK(text, title);
    case BoxKind::Err: return MsgBoxErr(text, title);
    case BoxKind::Yes: return MsgBoxYes(text, title);
    case BoxKind::No: return MsgBoxNo(text, title);
    case BoxKind::YesCancel: return MsgBoxYesCancel(text, title);
    }
    return -1;
}

// OK and Err give 1 however they are closed. Yes and No ignore Esc and the close box and differ in
// what Enter picks. For YesCancel, Esc and the close box both count as Storno, 3.
const Case cases[] = {
    {"OK Enter", BoxKind::OK, Act::Enter, false, 1},
    {"OK Esc", BoxKind::OK, Act::Esc, false, 1},
    {"OK close box", BoxKind::OK, Act::CloseBox, false, 1},
    {"OK click", BoxKind::OK, Act::ClickOK, false, 1},
    {"Err Enter", BoxKind::Err, Act::Enter, false, 1},
    {"Err Esc", BoxKind::Err, Act::Esc, false, 1},
    {"Err close box", BoxKind::Err, Act::CloseBox, false, 1},
    {"Err click", BoxKind::Err, Act::ClickOK, false, 1},
    {"Yes Enter", BoxKind::Yes, Act::Enter, false, 1},
    {"Yes Esc", BoxKind::Yes, Act::Esc, true, 1},
    {"Yes close box", BoxKind::Yes, Act::CloseBox, true, 1},
    {"Yes click Yes", BoxKind::Yes, Act::ClickYes, false, 1},
    {"Yes click No", BoxKind::Yes, Act::ClickNo, false, 0},
    {"Yes key N", BoxKind::Yes, Act::KeyN, false, 0},
    {"No Enter", BoxKind::No, Act::Enter, false, 0},
    {"No Esc", BoxKind::No, Act::Esc, true, 1},
    {"No close box", BoxKind::No, Act::CloseBox, true, 1},
    {"No click Yes", BoxKind::No, Act::ClickYes, false, 1},
    {"No click No", BoxKind::No, Act::ClickNo, false, 0},
    {"No key A", BoxKind::No, Act::KeyA, false, 1},
    {"YesCancel Enter", BoxKind::YesCancel, Act::Enter, false, 1},
    {"YesCancel Esc", BoxKind::YesCancel, Act::Esc, false, 3},
    {"YesCancel close box", BoxKind::YesCancel, Act::CloseBox, false, 3},
    {"YesCancel click Yes", BoxKind::YesCancel, Act::ClickYes, false, 1},
    {"YesCancel click No", BoxKind::YesCancel, Act::ClickNo, false, 2},
    {"YesCancel click Cancel", BoxKind::YesCancel, Act::ClickCancel, false, 3},
};

}  // namespace

TEST(MsgBox, KeysButtonsAndCloseBoxGiveTheirResults)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool stillOpen = false;
        test::onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            press(box, c.act);
            stillOpen = box->isVisible();
            // The operation is still waiting on a box that ignored the act, so it is answered here
            // to let the call return.
            if (stillOpen)
                QTest::mouseClick(buttonNamed(box, "&Ano"), Qt::LeftButton);
        });
        // This call has to come before the check of stillOpen, which is set by the handler running
        // within it.
        EXPECT_EQ(operation(c.kind), c.result);
        EXPECT_EQ(stillOpen, c.staysOpen);
    }
}

TEST(MsgBox, IconsButtonsAndPreselection)
{
    struct Look {
        BoxKind kind;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString preselected;
        // False for the two kinds that ignore Esc and closing in the table above, so no dead close
        // button is offered.
        bool closeButton;
    };
    const Look looks[] = {
        {BoxKind::OK, QMessageBox::Warning, {"OK"}, "OK", true},
        {BoxKind::Err, QMessageBox::Critical, {"OK"}, "OK", true},
        {BoxKind::Yes, QMessageBox::Question, {"&Ano", "&Ne"}, "&Ano", false},
        {BoxKind::No, QMessageBox::Question, {"&Ano", "&Ne"}, "&Ne", false},
        {BoxKind::YesCancel, QMessageBox::Question, {"&Ano", "&Ne", "Storno"}, "&Ano", true},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(int(look.kind));
        test::onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), look.icon);
            EXPECT_EQ(box->windowTitle(), "ODSTRANĚNÍ ZÁZNAMU");
            // The text passed in has a carriage return, which must arrive as a line feed. The
            // angle brackets must survive as characters, hence the plain text format checked next.
            EXPECT_EQ(box->text(), "První řádek\nDruhý <Další>");
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            QStringList shown;
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            // Both lists are sorted, so the test covers which buttons are present and not their
            // order on screen.
            shown.sort();
            QStringList expected = look.buttons;
            expected.sort();
            EXPECT_EQ(shown, expected);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), look.preselected);
            // The application has a focus widget only while one of its windows is active, so the
            // preselected button can be compared only after this wait.
            EXPECT_TRUE(QTest::qWaitFor([box] { return box->isActiveWindow(); }, 5000));
            EXPECT_EQ(QApplication::focusWidget(), box->defaultButton());
            EXPECT_EQ(bool(box->windowFlags() & Qt::WindowCloseButtonHint), look.closeButton);
            // look.buttons itself was not sorted, only its copy, so first() is still OK or &Ano
            // and closes every kind.
            QTest::mouseClick(buttonNamed(box, look.buttons.first()), Qt::LeftButton);
        });
        MessageBoxes::standard().ask(look.kind, "První řádek\rDruhý <Další>", "ODSTRANĚNÍ ZÁZNAMU");
    }
}

TEST(MsgBox, ScriptedBoxesRecordAndAnswer)
{
    ScriptedMessageBoxes boxes;
    // Declared after boxes, so it is destroyed first and the override never outlives the object it
    // refers to.
    ServiceOverride<MessageBoxes> use(boxes);
    // One answer is used per call, in order: 2 for a, 2 for b, 3 for c and 2 for d. The fifth call
    // finds none left and gets 1.
    boxes.script({AnswerNo, AnswerNo, AnswerCancel, AnswerNo});
    EXPECT_TRUE(MsgBoxOK("a", "A"));          // answered 2, still true
    EXPECT_FALSE(MsgBoxYes("b", "B"));
    EXPECT_EQ(MsgBoxYesCancel("c", "C"), 3);
    EXPECT_FALSE(MsgBoxNo("d", "D"));
    EXPECT_TRUE(MsgBoxErr("e", "E"));         // script ran dry: 1
    // An ASSERT, because the lines below index up to 4.
    ASSERT_EQ(boxes.calls().size(), 5);
    EXPECT_EQ(boxes.calls()[0].kind, BoxKind::OK);
    EXPECT_EQ(boxes.calls()[2].kind, BoxKind::YesCancel);
    EXPECT_EQ(boxes.calls()[4].kind, BoxKind::Err);
    EXPECT_EQ(boxes.calls()[3].text, "d");
    EXPECT_EQ(boxes.calls()[3].title, "D");
}

// The last check shows where joiners go: a/b counts as a path and gets one on each side of its
// slash, while the hyphen in 12-3 gets none.
TEST(MsgBox, NoLineBreakFallsInsideAPath)
{
    const QString paths[] = {"/home/novak/veld-2017/FIRMA_1/REINDEX.EXE", "C:\\TOOLS\\VELD2017\\error.txt",
                             "/tmp/a-b/c.d/e~f/123/x(1)/y"};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString text = "Nástroj " + path + " chybí.";
        const QString shown = boxDisplayText(text);
        EXPECT_EQ(QString(shown).remove(QChar(0x2060)), text) << "only joiners are added";
        // The paths contain no spaces, so the first and last space enclose the path. "Nástroj" has
        // 7 letters, which puts the space at 7 and from at 8.
        const qsizetype from = shown.indexOf(u' ') + 1;
        const qsizetype to = shown.lastIndexOf(u' ');
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shown);
        // toNextBoundary() gives -1 past the end. A break at from is allowed, since it lies
        // between the space and the path, so the comparison is strict.
        for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary())
            EXPECT_FALSE(at > from && at < to) << "a break at " << at;
    }
    // Words without a path are left as they are; line ends still break.
    EXPECT_EQ(boxDisplayText("Chyba: 12-3 a/b\rdruhý řádek"), QString("Chyba: 12-3 a") + QChar(0x2060) + "/"
                                                                 + QChar(0x2060) + "b\ndruhý řádek");
}
