// The return's "XML" button with the DPFDP5 writer set as its filing hook:
// the save step's dialog, the file written from the form's year records, and
// nothing written when the dialog is cancelled; written or refused, the
// focus ends on the close button.
#include "framework_support.h"

#include "core/dpfdp5/dpfdp5.h"
#include "core/schema/veld2017.h"
#include "dbf/tableset.h"
#include "ui/filing/savexml.h"
#include "ui/forms/dan/dan.h"
#include "ui/forms/dan/dpfdp5filing.h"
#include "ui/notice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>

namespace veld::ui::test {
namespace {

// Gives empty bytes for a file that cannot be opened. Two missing files would therefore compare
// equal, so a test must check that the content is not empty before comparing.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each recorder or scripted service is declared before the override that refers to it, so the
// override is undone first when the fixture is destroyed.
struct DanFiling : ::testing::Test {
    TestApp app;
    MainWindow main;
    QuietErrors quiet;
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};
    ScriptedSaveFileDialogs dialogs;
    ServiceOverride<SaveFileDialogs> useDialogs{dialogs};
    QString data;
    QPointer<TaxForm> form;

    // The order matters: the data folder is set and its tables are created before the form starts
    // up on them, and the filing hook goes into the settings from which the form is built.
    void SetUp() override
    {
        app.app->setDataDir(QStringLiteral("DATA"));
        data = app.app->dataPath();
        QDir().mkpath(data);
        core::schema::VELD2017(data, {});
        TaxFormSettings s = forms::danSettings();
        s.writeFiling = forms::writeDpfdp5;
        form = new TaxForm(s);
        ASSERT_TRUE(form->startUp());
        // The value holds an á, so the written file shows which encoding was used.
        form->tables().cursor(QStringLiteral("_dan")).setValue(u"D6", Value(QString::fromUtf8("Novák")));
    }
    void TearDown() override
    {
        // The pointer turns null if the form has already been deleted. Pending deletions are
        // carried out here, while the application and main window still exist.
        if (form)
            form->release();
        flushDeletes();
    }
};

TEST_F(DanFiling, TheXmlButtonWritesTheReturnsFile)
{
    const QString path = app.dir.filePath("DANFO.xml");
    dialogs.script(path);
    form->findChild<QPushButton*>("btnXML")->click();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].title, QString::fromUtf8("Název nového souboru xml"));
    EXPECT_EQ(dialogs.calls()[0].proposedName, "DANFO.xml");
    const QByteArray written = bytesOf(path);
    ASSERT_FALSE(written.isEmpty());
    const QString again = app.dir.filePath("again.xml");
    // Writes a second file from the same tables by calling the writer directly. Equal bytes mean
    // the button added and lost nothing on the way.
    core::dpfdp5::writeFile(form->tables(), again);
    EXPECT_EQ(written, bytesOf(again));
    EXPECT_TRUE(written.contains("Nov\xe1k"));  // windows-1250
    EXPECT_EQ(notices.bells(), 1);
    EXPECT_EQ(notices.events().back().text, QString::fromUtf8("Soubor vytvořen..."));
}

TEST_F(DanFiling, WrittenOrRefusedTheFocusEndsOnTheCloseButton)
{
    // Focus can only be followed in a window that is shown and active. It is put on the XML button
    // before each click, so ending on the close button is a real move in both cases.
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    QWidget* close = form->findChild<QWidget*>("Mainbtnclose_modal1");
    ASSERT_NE(close, nullptr);
    QWidget* xml = form->findChild<QPushButton*>("btnXML");

    dialogs.script(app.dir.filePath("DANFO.xml"));
    xml->setFocus(Qt::OtherFocusReason);
    static_cast<QPushButton*>(xml)->click();
    EXPECT_EQ(form->focusWidget(), close);

    // The folder in this path does not exist, so the file cannot be created and the form must
    // report the path in the title of its box.
    const QString refused = app.dir.filePath("missing/DANFO.xml");
    dialogs.script(refused);
    const qsizetype before = quiet.boxes.calls().size();  // the form reports its missing companion tables
    xml->setFocus(Qt::OtherFocusReason);
    static_cast<QPushButton*>(xml)->click();
    ASSERT_EQ(quiet.boxes.calls().size(), before + 1);
    EXPECT_EQ(quiet.boxes.calls().back().text, QString::fromUtf8("Soubor nelze vytvořit..."));
    EXPECT_EQ(quiet.boxes.calls().back().title, refused);
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_EQ(form->focusWidget(), close);
}

TEST_F(DanFiling, ACancelledDialogWritesNothing)
{
    form->findChild<QPushButton*>("btnXML")->click();
    EXPECT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(QDir(app.dir.path()).entryList({"*.xml"}, QDir::Files).isEmpty());
    EXPECT_EQ(notices.bells(), 0);
}

}  // namespace
}  // namespace veld::ui::test
