// Date boxes of the tax forms as a user meets them in the program: the form
// opened through "Formuláře", an empty date box entered by a click in its
// middle or at its left edge, the date typed key by key and left with Tab;
// the stored record and the filing file are read back.
#include "program_support.h"

#include "ui/filing/savexml.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"

#include <QFile>
#include <QScrollArea>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;
using veld::dbf::Value;

namespace {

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

// The page's tab clicked as the user picks it.
void pickPage(TaxForm* form, int index)
{
    WrapTabBar* bar = form->pageFrame()->tabBar();
    userClick(bar, bar->tabRect(index).center());
    ASSERT_EQ(form->pageFrame()->tabBar()->current(), index);
}

enum class At { Middle, LeftEdge };

// Clicks into the box, empties it by keys and leaves it, then clicks into
// the empty box, types the text and leaves the box with Tab.
void typeDate(TaxForm* form, const char* binding, At at, const char* typed)
{
    auto* box = qobject_cast<MainTextBox*>(form->control(QString::fromLatin1(binding)));
    ASSERT_NE(box, nullptr) << binding;
    // scrolled to, as the user scrolls the page to the box
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(box);
            break;
        }
    QCoreApplication::processEvents();
    userClick(box);
    ASSERT_TRUE(box->hasFocus()) << binding;
    userKey(Qt::Key_Home);
    userKey(Qt::Key_End, Qt::ShiftModifier);
    userKey(Qt::Key_Delete);
    userKey(Qt::Key_Tab);
    ASSERT_EQ(box->text(), QStringLiteral("  .  .    ")) << binding;
    userClick(box, at == At::Middle ? box->rect().center() : QPoint(2, box->height() / 2));
    ASSERT_TRUE(box->hasFocus()) << binding;
    QTest::keyClicks(box, QString::fromLatin1(typed));
    userKey(Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus()) << binding << " kept the focus";
}

QString shown(TaxForm* form, const char* binding)
{
    auto* box = qobject_cast<MainTextBox*>(form->control(QString::fromLatin1(binding)));
    return box ? box->text() : QString();
}

QString filed(MainForm* form, const QString& folder, const char* fileName)
{
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs(dialogs);
    const QString path = QDir(folder).filePath(QString::fromLatin1(fileName));
    dialogs.script(path);
    pressButton(form, "btnXML");
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(TaxFormDates, TypedAfterAClickAsTheUserTypesThem)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    QTemporaryDir out;
    runDemo(demo, [&](MainApplication&) {
        // The social overview: its birth date and line 15, a date of the tax year.
        TaxForm* soc = openThroughMenu("Sociální pojištění podnikatele", "SOC");
        ASSERT_NE(soc, nullptr);
        typeDate(soc, "DATNAROZ", At::Middle, "12041950");
        EXPECT_EQ(soc->readBoundFresh(QStringLiteral("_dansoc.DATNAROZ")), Value(QDate(1950, 4, 12)));
        EXPECT_EQ(shown(soc, "DATNAROZ"), "12.04.1950");
        typeDate(soc, "D14C", At::LeftEdge, "15032017");
        EXPECT_EQ(soc->readBoundFresh(QStringLiteral("_dansoc.D14C")), Value(QDate(2017, 3, 15)));
        EXPECT_EQ(shown(soc, "D14C"), "15.03.2017");
        // Two digits of a birth year before 1954 stay in the past.
        typeDate(soc, "DATNAROZ", At::LeftEdge, "120450");
        EXPECT_EQ(soc->readBoundFresh(QStringLiteral("_dansoc.DATNAROZ")), Value(QDate(1950, 4, 12)));
        const QString socFile = filed(soc, out.path(), "OSVC2017.xml");
        EXPECT_TRUE(socFile.contains(QStringLiteral("den=\"1950-04-12\""))) << socFile.toStdString();
        EXPECT_TRUE(socFile.contains(QStringLiteral("paud=\"2017-03-15\""))) << socFile.toStdString();
        escIn(soc);

        // The road tax: the representative's date of birth on "Strana 2c".
        TaxForm* sil = openThroughMenu("Silniční daň", "DANSIL");
        ASSERT_NE(sil, nullptr);
        pickPage(sil, 4);
        typeDate(sil, "DANPOR35", At::LeftEdge, "010146");
        EXPECT_EQ(sil->readBoundFresh(QStringLiteral("_sildan.DANPOR35")), Value(QDate(1946, 1, 1)));
        EXPECT_EQ(shown(sil, "DANPOR35"), "01.01.1946");
        escIn(sil);

        // The legal-person return's table E: two digits of a year of the tax
        // period's neighbourhood.
        TaxForm* pu = openThroughMenu("Daň z příjmu právnických osob", "danpu");
        ASSERT_NE(pu, nullptr);
        pickPage(pu, 9);
        typeDate(pu, "pulle1a", At::LeftEdge, "010116");
        EXPECT_EQ(pu->readBoundFresh(QStringLiteral("_danpuk.pulle1a")), Value(QDate(2016, 1, 1)));
        EXPECT_EQ(shown(pu, "pulle1a"), "01.01.2016");
        typeDate(pu, "pulle1b", At::Middle, "31.12.16");
        EXPECT_EQ(pu->readBoundFresh(QStringLiteral("_danpuk.pulle1b")), Value(QDate(2016, 12, 31)));
        escIn(pu);

        // The personal return's "Datum" on its first page.
        TaxForm* dan = openThroughMenu("Daň z příjmu fyzických osob", "DAN");
        ASSERT_NE(dan, nullptr);
        typeDate(dan, "d46", At::Middle, "01.01.15");
        EXPECT_EQ(dan->readBoundFresh(QStringLiteral("_dan.d46")), Value(QDate(2015, 1, 1)));
        EXPECT_EQ(shown(dan, "d46"), "01.01.2015");
        escIn(dan);
    });
}
