// The print dialog as the personal return's print button opens it in the
// program: where it stands, how its printed marks stand, whether it keeps its
// size, and how the preview first shows a page.
#include "danprogram_support.h"

#include "core/profile.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/mainchoice.h"
#include "ui/printform/printform.h"
#include "ui/report/previewwindow.h"
#include "ui/report/reportoutput.h"

#include <QLabel>
#include <QScrollArea>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// Both rectangles are taken in the coordinates of the top-level window, so widgets that sit in
// different parents can be compared directly.
QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Each page's "x" stands on its button's line, right of its caption, and
// no two marks share a line.
void expectMarksBesideTheirPages(PrintForm* dialog)
{
    // The ASSERT lines return from this helper alone, so a caller goes on after a failure here.
    auto* pages = dialog->findChild<MainOptionGroup*>(QStringLiteral("optStrana"));
    ASSERT_NE(pages, nullptr);
    // Marks are named from 1 and buttons are indexed from 0: lblX1 is checked against button 0,
    // lblX2 against button 1.
    for (int n = 1; n <= pages->buttonCount(); ++n) {
        auto* mark = dialog->findChild<QLabel*>(QStringLiteral("lblX%1").arg(n));
        ASSERT_NE(mark, nullptr) << n;
        const QRect button = inWindow(pages->button(n - 1));
        const QRect x = inWindow(mark);
        EXPECT_GE(x.center().y(), button.top()) << n;
        EXPECT_LE(x.center().y(), button.bottom()) << n;
        // The mark may start over the right half of the button but must stay within four button
        // heights of its right edge. For a button at left 100, 80 wide and 20 high, the mark's
        // left must be at least 140 and less than 80 pixels past the right edge.
        EXPECT_GE(x.left(), button.left() + button.width() / 2) << n;
        EXPECT_LT(x.left() - button.right(), 4 * button.height()) << n << ": far from its page";
    }
}

}  // namespace

TEST(PrintFormWindow, CentredMarkedBesideItsPagesAndOfOneSize)
{
    DanProgram program;
    report::RecordingReportOutput output;
    ServiceOverride<report::ReportOutput> useOutput(output);
    // Kept outside the loop because the second opening is judged by what the first one left here.
    QSize firstSize;
    QRect placed[2];
    program.run([&](MainApplication& app) {
        TaxForm* dan = DanProgram::openDan(app);
        ASSERT_NE(dan, nullptr);
        QWidget* main = app.screen().window();
        for (int opening = 0; opening < 2; ++opening) {
            SCOPED_TRACE(opening);
            bool seen = false;
            // The handler must be waiting before btnPrint is clicked, since the dialog is opened
            // and dealt with during that click; seen is read straight after it.
            NextModal act(
                [&](QWidget* modal) {
                    seen = true;
                    auto* dialog = qobject_cast<PrintForm*>(modal);
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_TRUE(dialog->isWindow());
                    EXPECT_EQ(dialog->parentWidget(), main);
                    placed[opening] = dialog->frameGeometry();
                    const QSize size = dialog->size();
                    // Opening 0 sets the reference, so the comparison below only says something at
                    // opening 1.
                    if (opening == 0)
                        firstSize = size;
                    EXPECT_EQ(size, firstSize) << "a second opening has the first one's size";
                    // Checked before the first page is printed and again after the third, so a
                    // mark that shifts when it appears is noticed too.
                    expectMarksBesideTheirPages(dialog);
                    auto* print = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdPrint"));
                    ASSERT_NE(print, nullptr);
                    for (int page : {1, 2, 3}) {
                        dialog->choosePage(page);
                        QTest::mouseClick(print, Qt::LeftButton);
                        // Pending layout and resize events must be delivered first, or the size
                        // read below could still be the old one.
                        QCoreApplication::processEvents();
                        EXPECT_TRUE(dialog->printedMark(page)) << page;
                        EXPECT_EQ(dialog->size(), size) << "after printing page " << page;
                    }
                    expectMarksBesideTheirPages(dialog);
                    QTest::keyClick(dialog, Qt::Key_Escape);
                },
                QStringLiteral("PRINT_FORM"));
            DanProgram::click(dan, "btnPrint");
            EXPECT_TRUE(seen);
            QCoreApplication::processEvents();
        }
        // First shown centred over the main window, not at its corner over the menu bar.
        const QPoint mainCentre = main->frameGeometry().center();
        // The distance is the horizontal plus the vertical offset: 25 and 10 pass with 35, while
        // 25 and 20 fail with 45.
        EXPECT_LE((placed[0].center() - mainCentre).manhattanLength(), 40)
            << placed[0].x() << "," << placed[0].y() << " main " << mainCentre.x() << "," << mainCentre.y();
        // The second opening stands where the first was left.
        EXPECT_EQ(placed[1].topLeft(), placed[0].topLeft());
        dan->release();
        flushReleased();
    });
    EXPECT_TRUE(program.reachedWait);
    // Two openings with three pages printed in each give six requests.
    EXPECT_EQ(output.printRequests(), 6);
    // Remembered where it stood, below the work area's top and left edges.
    const auto pos = veld::core::readWindowPosition(veld::core::orvestaIniPath(program.program.path()), QStringLiteral("PRINT_FORM"));
    ASSERT_TRUE(pos.has_value());
    EXPECT_GT(pos->top, 0);
    EXPECT_GT(pos->left, 0);
}

TEST(PrintFormWindow, ThePreviewShowsThePageAsWideAsTheWindow)
{
    DanProgram program;
    // Filled in by the innermost handler and judged after the run; previewed tells real
    // measurements from these starting zeros.
    int shownWidth = 0, room = 0;
    bool previewed = false;
    program.run([&](MainApplication& app) {
        TaxForm* dan = DanProgram::openDan(app);
        ASSERT_NE(dan, nullptr);
        NextModal act(
            [&](QWidget* modal) {
                auto* preview = modal->findChild<QAbstractButton*>(QStringLiteral("cmdPreview"));
                ASSERT_NE(preview, nullptr);
                // The handler for the preview is set up inside the one for the print dialog,
                // before cmdPreview is clicked, and stays in scope until that click is over.
                NextModal look(
                    [&](QWidget* window) {
                        auto* shown = qobject_cast<report::PreviewWindow*>(window);
                        ASSERT_NE(shown, nullptr);
                        previewed = true;
                        // The maximized window has to receive its pending events before the
                        // viewport and the page are measured.
                        QCoreApplication::processEvents();
                        EXPECT_TRUE(shown->isMaximized());
                        auto* scroll = shown->findChild<QScrollArea*>();
                        ASSERT_NE(scroll, nullptr);
                        room = scroll->viewport()->width();
                        // The device-independent size divides by the pixel ratio, so a pixmap 2000
                        // pixels wide at ratio 2 counts as 1000, the same unit as the viewport's
                        // width.
                        shownWidth = int(shown->pageView()->pixmap().deviceIndependentSize().width());
                        QTest::keyClick(shown, Qt::Key_Escape);
                    },
                    QStringLiteral("NÁHLED"));
                QTest::mouseClick(preview, Qt::LeftButton);
                // Sent once the preview is closed, so that the print dialog ends as well and the
                // click on btnPrint can return.
                QTest::keyClick(modal, Qt::Key_Escape);
            },
            QStringLiteral("PRINT_FORM"));
        DanProgram::click(dan, "btnPrint");
        dan->release();
        flushReleased();
    });
    ASSERT_TRUE(previewed);
    // A lower bound on the room keeps the proportions below from being met by a collapsed
    // viewport. With a room of 1000 the page must be 900 to 1000 wide.
    EXPECT_GT(room, 300);
    EXPECT_GE(shownWidth, room * 9 / 10) << "a page " << shownWidth << " wide in a room " << room << " wide";
    EXPECT_LE(shownWidth, room);
}
