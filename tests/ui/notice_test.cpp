#include "ui/notice.h"
#include "ui_test_main.h"

#include <QLineEdit>
#include <QTest>

using namespace veld::ui;

namespace {

StandardNotices& real() { return static_cast<StandardNotices&>(Notices::standard()); }

}  // namespace

TEST(Notice, CinkRingsTheBellOnceAndShowsNothing)
{
    const int before = real().beeps();
    CINK();
    EXPECT_EQ(real().beeps(), before + 1);
    EXPECT_EQ(real().statusWindow(), nullptr);

    RecordingNotices recorded;
    ServiceOverride<Notices> use(recorded);
    CINK();
    CINK();
    EXPECT_EQ(recorded.bells(), 2);
    EXPECT_TRUE(recorded.events().isEmpty());
    EXPECT_EQ(real().beeps(), before + 1);
}

TEST(Notice, StatusWithoutWaitStaysUntilReplacedOrCleared)
{
    showStatus("Probíhá aktualizace tabulek, čekejte...");
    ASSERT_NE(real().statusWindow(), nullptr);
    EXPECT_EQ(real().statusText(), "Probíhá aktualizace tabulek, čekejte...");
    QCoreApplication::processEvents();
    EXPECT_EQ(real().statusText(), "Probíhá aktualizace tabulek, čekejte...");

    showStatus("Soubor vytvořen...");
    EXPECT_EQ(real().statusText(), "Soubor vytvořen...");

    clearStatus();
    EXPECT_EQ(real().statusWindow(), nullptr);
}

TEST(Notice, StatusWithoutWaitGoesAtTheNextKeyAndTheKeyStillArrives)
{
    QLineEdit edit;
    edit.show();
    showStatus("Soubor vytvořen...");
    ASSERT_NE(real().statusWindow(), nullptr);
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_EQ(real().statusWindow(), nullptr);
    EXPECT_EQ(edit.text(), "x");
}

TEST(Notice, WaitingStatusReturnsAfterAKeyWhichDoesNothingElse)
{
    QLineEdit edit;
    edit.show();
    bool shownWhileWaiting = false;
    bool stillWaitingAfterEvents = false;
    QTimer::singleShot(0, [&] {
        shownWhileWaiting = real().waiting() && real().statusText() == "Tabulky nelze otevřít";
        QCoreApplication::processEvents();
        stillWaitingAfterEvents = real().waiting();
        QTest::keyClick(&edit, Qt::Key_X);
    });
    showStatusAndWait("Tabulky nelze otevřít");
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_TRUE(stillWaitingAfterEvents);
    EXPECT_FALSE(real().waiting());
    EXPECT_EQ(real().statusWindow(), nullptr);
    EXPECT_EQ(edit.text(), "");
}

TEST(Notice, WaitingStatusReturnsAfterAClick)
{
    QLineEdit edit;
    edit.show();
    QTimer::singleShot(0, [&] { QTest::mouseClick(&edit, Qt::LeftButton); });
    showStatusAndWait("Seznam");
    EXPECT_FALSE(real().waiting());
    EXPECT_EQ(real().statusWindow(), nullptr);
}

TEST(Notice, RecordingNoticesKeepTheOrder)
{
    RecordingNotices recorded;
    ServiceOverride<Notices> use(recorded);
    showStatus("a");
    showStatusAndWait("b");
    clearStatus();
    ASSERT_EQ(recorded.events().size(), 3);
    EXPECT_EQ(recorded.events()[0].kind, RecordingNotices::Kind::NoWait);
    EXPECT_EQ(recorded.events()[0].text, "a");
    EXPECT_EQ(recorded.events()[1].kind, RecordingNotices::Kind::Wait);
    EXPECT_EQ(recorded.events()[1].text, "b");
    EXPECT_EQ(recorded.events()[2].kind, RecordingNotices::Kind::Clear);
    EXPECT_EQ(real().statusWindow(), nullptr);
}
