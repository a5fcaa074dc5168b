// The print dialog of the tax forms as the user meets it in the program:
// opened from the form's toolbar, a preview from it, and the form behind it.
#include "program_support.h"

#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/maintextbox.h"

#include <QImage>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;
using veld::dbf::Value;

namespace {

// Gives null when the menu entry cannot be chosen, or when no open form of that name is a TaxForm,
// so callers assert the result before using it. The entry is read as UTF-8 for its Czech letters;
// the form's name is plain Latin.
TaxForm* openThroughMenu(const char* entry, const char* name)
{
    if (!chooseMenu(QStringLiteral("Formuláře"), QString::fromUtf8(entry)))
        return nullptr;
    auto* form = qobject_cast<TaxForm*>(openForm(QString::fromLatin1(name)));
    EXPECT_NE(form, nullptr) << name;
    // As a window manager does once the menu has gone (the offscreen platform has none).
    QApplication::setActiveWindow(mainWindow());
    QCoreApplication::processEvents();
    return form;
}

// Clicks the middle of the tab as a user would, rather than setting the page. The ASSERT returns
// from this helper alone, so a caller runs on after a failed switch, with the failure recorded.
void pickPage(TaxForm* form, int index)
{
    WrapTabBar* bar = form->pageFrame()->tabBar();
    userClick(bar, bar->tabRect(index).center());
    ASSERT_EQ(form->pageFrame()->tabBar()->current(), index);
}

// A missing pad gives false, just as a greyed one does. The EXPECT keeps the two apart: without
// it, a check that a pad is greyed would pass for a pad that does not exist.
bool padEnabled(MainApplication& app, const char* pad)
{
    QAction* a = app.systemMenu()->padAction(QString::fromUtf8(pad));
    EXPECT_NE(a, nullptr) << pad;
    return a && a->isEnabled();
}

}  // namespace

TEST(TaxFormPrintDialog, MenusFollowTheFormAgainAfterAPreview)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    runDemo(demo, [&](MainApplication& app) {
        TaxForm* sil = openThroughMenu("Silniční daň", "DANSIL");
        ASSERT_NE(sil, nullptr);
        clickInto(sil, "D1");
        EXPECT_TRUE(padEnabled(app, "Úpravy"));
        EXPECT_TRUE(padEnabled(app, "Okno"));
        bool sawPreview = false;
        bool greyedWhilePreviewed = false;
        // Both handlers are set up before the toolbar button is pressed. The preview's comes first
        // although its window opens second, because the print dialog's handler is what clicks the
        // preview button, and the preview's must be waiting by then.
        NextModal preview(
            [&](QWidget* modal) {
                sawPreview = true;
                activate(modal);
                greyedWhilePreviewed = !padEnabled(app, "Úpravy");
                QTest::keyClick(modal, Qt::Key_Escape);
            },
            QStringLiteral("NÁHLED"));
        NextModal print(
            [&](QWidget* modal) {
                activate(modal);
                auto* previewButton = modal->findChild<QPushButton*>(QStringLiteral("cmdPreview"));
                ASSERT_NE(previewButton, nullptr);
                userClick(previewButton);
                // Escape goes to the widget that has the focus in the dialog, as a real key press
                // would; focusWidget is null when no child has had it, and then the dialog itself
                // gets the key.
                QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
                QTest::keyClick(focus, Qt::Key_Escape);
            },
            QStringLiteral("PRINT_FORM"));
        pressButton(sil, "btnPrint");
        flushReleased();
        // Checked first, since greyedWhilePreviewed also stays false when the preview never
        // opened.
        ASSERT_TRUE(sawPreview);
        EXPECT_TRUE(greyedWhilePreviewed) << "a form's entries while the preview is in front";
        qDebug() << "after" << padEnabled(app, "Úpravy") << QApplication::activeWindow() << QApplication::focusWidget();
        // As a window manager does once the dialog has gone (the offscreen platform has none).
        activate(mainWindow());
        EXPECT_TRUE(padEnabled(app, "Úpravy"));
        EXPECT_TRUE(padEnabled(app, "Okno"));
        escIn(sil);
    });
}

TEST(TaxFormPrintDialog, TheFormsNumberBoxesKeepTheirValuesWhileTheDialogIsOpen)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    runDemo(demo, [&](MainApplication&) {
        TaxForm* pu = openThroughMenu("Daň z příjmu právnických osob", "danpu");
        ASSERT_NE(pu, nullptr);
        pickPage(pu, 2);
        auto* line10 = qobject_cast<MainTextBox*>(pu->control(QStringLiteral("pull10b")));
        ASSERT_NE(line10, nullptr);
        const QString before = line10->text();
        // The value comes from the demo data. Pinning it makes sure that the comparison below is
        // not between two empty boxes.
        EXPECT_EQ(before, QStringLiteral("37 925"));
        QString during;
        QImage drawn;
        NextModal print(
            [&](QWidget* modal) {
                // Lets pending events run first, so that a refresh set off by the opening dialog
                // has reached the box before its text is read.
                QCoreApplication::processEvents();
                during = line10->text();
                drawn = line10->grab().toImage();
                qDebug() << "during" << during << line10->displayText();
                QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
                QTest::keyClick(focus, Qt::Key_Escape);
            },
            QStringLiteral("PRINT_FORM"));
        pressButton(pu, "btnPrint");
        flushReleased();
        // Compared after the dialog has closed. If the handler never ran, during is still empty
        // and differs from 37 925, so a dialog that did not open fails here too.
        EXPECT_EQ(during, before);
        drawn.save(QStringLiteral("/tmp/dates_line10.png"));
        escIn(pu);
    });
}
