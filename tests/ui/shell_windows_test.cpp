// The windows of the running program as the user meets them: the instruction
// viewer beside the forms, the "Okno" popup, the list bar of the start screen,
// remembered places off the screen.
#include "program_support.h"

#include "core/profile.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

const QString DanCaption = QStringLiteral("Daň z příjmu fyzických osob");
const QString Pril1Caption = QStringLiteral("Daň z příjmu fyzických osob - příloha č.1");
const QString ViewerCaption = QStringLiteral("Poučení ");

}  // namespace

TEST(ShellWindows, TheInstructionViewerIsAWindowOfItsOwnRegisteredOnce)
{
    DemoProgram demo;
    User user;
    QRect viewerPlace;
    runDemo(demo, [&](MainApplication& app) {
        ASSERT_TRUE(chooseMenu("Formuláře", DanCaption));
        MainForm* dan = openForm("DAN");
        ASSERT_TRUE(standsInTheWorkArea(dan));
        EXPECT_FALSE(serviceEntriesEnabled());

        pressButton(dan, "btnPouceni");
        Pouceni* v = viewer();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(standsInTheWorkArea(v));
        EXPECT_NE(v->parentWidget(), dan->parentWidget()) << "not the form's own window";
        EXPECT_FALSE(dan->parentWidget()->isAncestorOf(v));
        EXPECT_EQ(workArea()->activeSubWindow(), v->parentWidget());
        EXPECT_EQ(oknoEntries(), QStringList({DanCaption, ViewerCaption}));
        EXPECT_EQ(app.nFormInstanceCount(), 2);

        // Minimised, then the form's button again: the same viewer, restored, no second bar.
        v->parentWidget()->showMinimized();
        workArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(dan->parentWidget()));
        pressButton(dan, "btnPouceni");
        EXPECT_EQ(viewer(), v);
        EXPECT_FALSE(v->parentWidget()->isMinimized());
        EXPECT_EQ(oknoEntries(), QStringList({DanCaption, ViewerCaption}));
        EXPECT_EQ(app.nFormInstanceCount(), 2);

        // The user moves it and closes it with Esc.
        v->parentWidget()->move(40, 30);
        viewerPlace = v->windowRect();
        escIn(v);
        EXPECT_EQ(viewer(), nullptr);
        EXPECT_EQ(app.nFormInstanceCount(), 1);
        EXPECT_EQ(oknoEntries(), QStringList({DanCaption}));

        // It comes back where it was left.
        pressButton(dan, "btnPouceni");
        ASSERT_NE(viewer(), nullptr);
        EXPECT_EQ(viewer()->windowRect(), viewerPlace);
        // Closed by its window's close box this time.
        qobject_cast<QMdiSubWindow*>(viewer()->parentWidget())->close();
        flushReleased();
        EXPECT_EQ(app.nFormInstanceCount(), 1);
        escIn(dan);
        EXPECT_EQ(app.nFormInstanceCount(), 0);
        EXPECT_TRUE(serviceEntriesEnabled());
    });
    EXPECT_TRUE(demo.ini().contains(QStringLiteral("POUCENI=%1,%2,").arg(viewerPlace.top()).arg(viewerPlace.left()).toUtf8()))
        << demo.ini().toStdString();
    EXPECT_EQ(demo.errorLog(), QString());
}

TEST(ShellWindows, TheViewerShowsTheCallingFormsEntryAndOutlivesTheForm)
{
    DemoProgram demo;
    User user;
    runDemo(demo, [&](MainApplication& app) {
        ASSERT_TRUE(chooseMenu("Formuláře", DanCaption));
        MainForm* dan = openForm("DAN");
        ASSERT_NE(dan, nullptr);
        clickInto(dan, "d2");
        pressButton(dan, "btnPouceni");
        EXPECT_EQ(viewerKey(), QStringLiteral("d2"));

        ASSERT_TRUE(chooseMenu("Formuláře", Pril1Caption));
        MainForm* pril1 = openForm("DPRIL1");
        ASSERT_NE(pril1, nullptr);
        clickInto(pril1, "d101");
        pressButton(pril1, "btnPouceni");
        EXPECT_EQ(viewerKey(), QStringLiteral("d101")) << "the calling form's entry";
        EXPECT_EQ(viewer()->caller(), pril1);
        EXPECT_EQ(oknoEntries(), QStringList({DanCaption, ViewerCaption, Pril1Caption}));
        EXPECT_EQ(app.nFormInstanceCount(), 3);

        // Back to the return: its entry again.
        workArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(dan->parentWidget()));
        pressButton(dan, "btnPouceni");
        EXPECT_EQ(viewerKey(), QStringLiteral("d2"));

        // The return closes: the viewer stays and goes on working on its own.
        escIn(dan);
        ASSERT_NE(viewer(), nullptr);
        EXPECT_EQ(viewer()->caller(), nullptr);
        EXPECT_EQ(viewerKey(), QStringLiteral("d2"));
        userClick(viewer()->findChild<QPushButton*>(QStringLiteral("btnDalsi")));
        EXPECT_NE(viewerKey(), QStringLiteral("d2"));
        EXPECT_FALSE(viewerKey().isEmpty());
        EXPECT_EQ(oknoEntries(), QStringList({ViewerCaption, Pril1Caption}));

        escIn(pril1);
        escIn(viewer());
        EXPECT_EQ(viewer(), nullptr);
        EXPECT_EQ(app.nFormInstanceCount(), 0);
        EXPECT_TRUE(serviceEntriesEnabled());
    });
    EXPECT_EQ(demo.errorLog(), QString());
}

TEST(ShellWindows, OknoOpensOnAClickAndOnAltOWithOneEntryPerWindow)
{
    DemoProgram demo;
    User user;
    runDemo(demo, [&](MainApplication&) {
        ASSERT_TRUE(chooseMenu("Formuláře", DanCaption));
        ASSERT_TRUE(chooseMenu("Formuláře", Pril1Caption));
        EXPECT_EQ(oknoEntries(), QStringList({DanCaption, Pril1Caption}));

        clickInto(openForm("DPRIL1"), "d101");
        userKey(Qt::Key_O, Qt::AltModifier);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr) << "Alt+O opens no list";
        EXPECT_EQ(popup->objectName(), "Window");
        ASSERT_EQ(popup->actions().size(), 2);
        // Choosing the return's bar brings it forward.
        userClick(popup, popup->actionGeometry(popup->actions()[0]).center());
        flushReleased();
        EXPECT_EQ(workArea()->activeSubWindow(), openForm("DAN")->parentWidget());
    });
}

TEST(ShellWindows, AClickOnAListBarItemOpensItsForm)
{
    DemoProgram demo;
    User user;
    runDemo(demo, [&](MainApplication& app) {
        CoolButton* item = listBarItem(QStringLiteral("Daň z příjmu"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible());
        // The pointer stays where it clicked (the offscreen platform keeps no pointer of its own).
        const QPoint pointer = item->mapToGlobal(item->lblCaption->geometry().center());
        const auto probeBefore = IsMouseOut::pointerPosition();
        IsMouseOut::pointerPosition() = [pointer] { return pointer; };
        // On the caption.
        userClick(item, item->lblCaption->geometry().center());
        MainForm* dan = openForm("DAN");
        ASSERT_NE(dan, nullptr) << "a click on the caption opened nothing";
        EXPECT_TRUE(standsInTheWorkArea(dan));
        EXPECT_EQ(dan->caption(), DanCaption);
        // The form covers the item: for the item the pointer has left it.
        ASSERT_TRUE(dan->parentWidget()->geometry().contains(
            workArea()->viewport()->mapFromGlobal(item->mapToGlobal(item->rect().center()))));
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->look() == CoolButton::Look::Plain; }));
        escIn(dan);
        ASSERT_EQ(openForm("DAN"), nullptr);
        // The pointer has not moved: a click where it stands opens the form again.
        const QPoint at = item->mapTo(mainWindow(), item->lblCaption->geometry().center());
        QTest::mouseClick(mainWindow()->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ASSERT_NE(openForm("DAN"), nullptr) << "a second click on the item opened nothing";
        escIn(openForm("DAN"));
        IsMouseOut::pointerPosition() = probeBefore;
        // On the picture.
        userClick(item, item->Icon->geometry().center());
        EXPECT_NE(openForm("DAN"), nullptr) << "a click on the picture opened nothing";
        EXPECT_EQ(app.nFormInstanceCount(), 1);
    });
}

TEST(ShellWindows, APlaceRememberedOffTheScreenOpensInsideTheWorkArea)
{
    DemoProgram demo;
    User user;
    const QString ini = veld::core::orvestaIniPath(demo.folder);
    ASSERT_TRUE(veld::core::writePrivateProfileString("WindowPositions", "DAN", "3000,4000,700,500", ini));
    ASSERT_TRUE(veld::core::writePrivateProfileString("WindowPositions", "DPRIL1", "10,20,9000,9000", ini));
    runDemo(demo, [&](MainApplication&) {
        ASSERT_TRUE(chooseMenu("Formuláře", DanCaption));
        EXPECT_TRUE(standsInTheWorkArea(openForm("DAN")));
        ASSERT_TRUE(chooseMenu("Formuláře", Pril1Caption));
        EXPECT_TRUE(standsInTheWorkArea(openForm("DPRIL1")));
    });
}

// A print preview of the road tax opened from its print dialog, closed with
// "Zavřít", the dialog closed with its close button: the form is the active
// window again and the "Úpravy" and "Okno" pads are enabled at once, without
// the user clicking into the form first (no window manager activates it).
TEST(ShellWindows, AfterThePrintDialogTheFormIsActiveAndItsPadsEnabled)
{
    DemoProgram demo;
    User user;
    bool previewed = false, dialogShown = false;
    runDemo(demo, [&](MainApplication& app) {
        ASSERT_TRUE(chooseMenu("Formuláře", "Silniční daň"));
        MainForm* form = openForm("DANSIL");
        ASSERT_TRUE(standsInTheWorkArea(form));
        ASSERT_TRUE(app.systemMenu()->padAction("Úpravy")->isEnabled());
        NextModal preview(
            [&](QWidget* modal) {
                previewed = true;
                QTest::keyClick(modal, Qt::Key_Escape);
            },
            QStringLiteral("NÁHLED"));
        NextModal print(
            [&](QWidget* modal) {
                dialogShown = true;
                auto* previewButton = modal->findChild<QPushButton*>(QStringLiteral("cmdPreview"));
                ASSERT_NE(previewButton, nullptr);
                userClick(previewButton);
                QPointer<QWidget> dialog(modal);
                ASSERT_TRUE(dialog) << "the dialog stays after the preview";
                auto* close = modal->findChild<QAbstractButton*>(QStringLiteral("Mainbtnclose_modal1"));
                ASSERT_NE(close, nullptr);
                userClick(close);
            },
            QStringLiteral("PRINT_FORM"));
        pressButton(form, "btnPrint");
        flushReleased();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::activeWindow(), mainWindow());
        EXPECT_EQ(workArea()->activeSubWindow(), form->parentWidget());
        EXPECT_TRUE(app.systemMenu()->padAction("Úpravy")->isEnabled());
        EXPECT_TRUE(app.systemMenu()->padAction("Okno")->isEnabled());
        EXPECT_TRUE(form->isAncestorOf(QApplication::focusWidget())) << "the keys go to the form again";
    });
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(dialogShown);
}

// Without a window manager a dialog has no frame: it draws its own edge, so
// the form's boxes it lies over are not taken for the dialog's own.
TEST(ShellWindows, ThePrintDialogDrawsItsOwnEdge)
{
    DemoProgram demo;
    User user;
    bool dialogShown = false;
    runDemo(demo, [&](MainApplication&) {
        ASSERT_TRUE(chooseMenu("Formuláře", "Daň z příjmu právnických osob"));
        MainForm* form = openForm("danpu");
        ASSERT_NE(form, nullptr);
        NextModal print(
            [&](QWidget* modal) {
                dialogShown = true;
                const QImage image = modal->grab().toImage();
                const QColor edge = modal->palette().color(QPalette::Shadow);
                for (const QPoint at : {QPoint(0, image.height() / 2), QPoint(image.width() - 1, image.height() / 2),
                                        QPoint(image.width() / 2, 0), QPoint(image.width() / 2, image.height() - 1)})
                    EXPECT_EQ(image.pixelColor(at).rgb(), edge.rgb()) << at.x() << "," << at.y();
                QTest::keyClick(modal, Qt::Key_Escape);
            },
            QStringLiteral("PRINT_FORM"));
        pressButton(form, "btnPrint");
        flushReleased();
    });
    EXPECT_TRUE(dialogShown);
}
