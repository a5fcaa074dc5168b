// The mail services as a caller opens them: the merge opens the compose
// form, which hands the message to TELPOSTA or to the desktop's mail client;
// the settings form keeps the firm's mail account.

#include "framework_support.h"

#include "core/services/mail.h"
#include "dbf/codepage.h"
#include "dbf/tableset.h"

#include "../support/library_tables.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maintextbox.h"
#include "ui/services/mailforms.h"
#include "ui/shell/processstarter.h"
#include "ui/utility.h"

#include <QFileInfo>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

// Finds a button by its object name and presses it. A missing button fails the test with its name,
// but the assertion leaves this helper only, so the calling handler goes on to its next step.
void click(QWidget* form, const char* name)
{
    auto* button = form->findChild<MainButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

class MailServices : public ::testing::Test {
protected:
    TestApp app;
    QuietErrors errors;
    // Each recorder is declared before the override that receives it. Members are destroyed in
    // reverse order, so the override goes first and does not outlive the object it was given.
    shell::RecordingProcessStarter starter;
    ServiceOverride<shell::ProcessStarter> starts{starter};
    RecordingShellOpener shell;
    ServiceOverride<ShellOpener> opens{shell};
    TableSet set;

    void SetUp() override
    {
        const QDir folder(app.dir.path());
        folder.mkdir(QStringLiteral("TELPOSTA"));
        folder.mkdir(QStringLiteral("FIRMA"));
        app.app->setDataDir(QStringLiteral("FIRMA"));
        // The row gives the key FAKT, the page name faktura and the pieces of the page. The merge
        // puts the field named between the ampersands in its place, so the record below yields a
        // paragraph with Novák in it, written to faktura.HTM.
        veld::test::writeHtmlTemplates(folder.filePath(QStringLiteral("html.dbf")),
                                       {{"FAKT", "faktura", "<p>", "&data.jmeno&", "", "</p>"}});
        auto data = Table::create(folder.filePath(QStringLiteral("data.dbf")),
                                  {FieldDef::character(QStringLiteral("jmeno"), 10)});
        data->append({{0, Value(QStringLiteral("Novák"))}});
        // The handle is dropped so that the table set opens the file without a second one held by
        // the test.
        data.reset();
        makeSys(false);
        set.use(folder.filePath(QStringLiteral("html.dbf")), QStringLiteral("HTML"));
        set.setOrder(u"HTML", u"klic");
        set.use(folder.filePath(QStringLiteral("FIRMA/SYS.DBF")), QStringLiteral("SYS"));
        // The merge starts from this table, and the first test expects it to be the selected one
        // again afterwards.
        set.use(folder.filePath(QStringLiteral("data.dbf")), QStringLiteral("data"));
    }
    // Writes the firm's single settings record. The numbers in the append are positions in the
    // field list above it, so a field added or moved there needs the numbers changed as well. The
    // argument lands in E_OUTLOOK, which chooses between the mail program and the desktop's
    // client.
    void makeSys(bool outlook)
    {
        auto sys = Table::create(QDir(app.dir.path()).filePath(QStringLiteral("FIRMA/SYS.DBF")),
                                 {FieldDef::character(QStringLiteral("E_MAIL"), 30), FieldDef::character(QStringLiteral("SMTP"), 30),
                                  FieldDef::character(QStringLiteral("POP3"), 30),
                                  FieldDef::character(QStringLiteral("UZIVATEL"), 30),
                                  FieldDef::character(QStringLiteral("I_HESLO"), 30),
                                  FieldDef::logical(QStringLiteral("E_OUTLOOK"))});
        sys->append({{0, Value(QStringLiteral("ucetni@firma.cz"))}, {1, Value(QStringLiteral("smtp.firma.cz"))},
                     {2, Value(QStringLiteral("pop3.firma.cz"))}, {3, Value(QStringLiteral("ucetni"))},
                     {4, Value(QStringLiteral("heslo"))}, {5, outlook}});
    }
    // Reads the file afresh on each call, decoded from code page 1250. A file that cannot be
    // opened gives an empty string, so the checks for its lines then fail.
    QString ini() const
    {
        QFile f(QDir(app.dir.path()).filePath(QStringLiteral("TELPOSTA/TELPOSTA.INI")));
        return f.open(QIODevice::ReadOnly) ? veld::dbf::decode(f.readAll(), 1250) : QString();
    }
    // The merge with the compose form answered by act.
    void merge(const QString& copy, const std::function<void(QWidget*)>& act)
    {
        // The handler is queued before the merge because the merge does not return until the
        // compose form is closed. It runs the test's own steps first and then closes the form, so
        // a test using this helper need not close it.
        bool shown = false;
        onNextModal([&](QWidget* form) {
            shown = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Příprava e-mailu"));
            act(form);
            click(form, "mainbtnclose_modal");
        });
        // The address is passed with blanks around it on purpose: the first test expects the form
        // to show it trimmed.
        V_HTML(set, QStringLiteral("FAKT"), QStringLiteral("  klient@example.cz "), false, copy);
        EXPECT_TRUE(shown);
        flushDeletes();
    }
};

TEST_F(MailServices, TheComposeFormHandsEachAddressToTelposta)
{
    // With a copy address given, a single press of the send button has to produce two messages,
    // one for the client and one for the copy.
    merge(QStringLiteral("kopie@example.cz"), [&](QWidget* form) {
        auto* subject = form->findChild<MainTextBox*>(QStringLiteral("txtPredmet"));
        subject->setText(QStringLiteral("Faktura 7"));
        EXPECT_EQ(form->findChild<MainTextBox*>(QStringLiteral("txtEmail"))->text(), QStringLiteral("klient@example.cz"));
        click(form, "cmdPriloha");
        // The starter's reply is set before the send button is pressed, since the programs are
        // started within that click.
        starter.answer(true);
        click(form, "cmdOdeslat");
    });
    // The attachment opened in its viewer is the page the merge wrote.
    ASSERT_EQ(shell.opened().size(), 1);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make two names of the same file differ. That the page exists is asserted
    // separately below.
    EXPECT_EQ(QFileInfo(shell.opened()[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(QDir(app.dir.path()).filePath(QStringLiteral("faktura.HTM"))).canonicalFilePath());
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("data"));
    QFile page(QDir(app.dir.path()).filePath(QStringLiteral("faktura.HTM")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The field is ten characters wide, so Novák comes out with five blanks after it: the merge
    // inserts the value untrimmed. The comparison is on bytes, which also checks the page's code
    // page.
    EXPECT_EQ(page.readAll(), veld::dbf::encode(QStringLiteral("<p>Novák     </p>"), 1250));

    ASSERT_EQ(starter.starts().size(), 2);
    for (const auto& start : starter.starts()) {
        EXPECT_TRUE(start.program.endsWith(QStringLiteral("TELPOSTA/TELPOSTA.EXE")));
        EXPECT_EQ(start.arguments, QStringList{QStringLiteral("SEND")});
    }
    // The copy went as a message of its own: the second file replaced the first.
    const QString last = ini();
    // The line breaks on both sides tie each check to a whole line, so a longer key with the same
    // ending or a value with something after it does not match.
    EXPECT_TRUE(last.contains(QStringLiteral("\r\nAdresat=kopie@example.cz\r\n")));
    EXPECT_TRUE(last.contains(QStringLiteral("\r\nPredmet=Faktura 7\r\n")));
    // The server name has 13 characters in a field of 30, so 17 blanks follow it: the value goes
    // into the file at its full stored width.
    EXPECT_TRUE(last.contains(QStringLiteral("\r\nSMTP=smtp.firma.cz                 \r\n")));
    // The folder and the file name travel apart: Cesta carries the path and Soubory just the name
    // of the page.
    EXPECT_TRUE(last.contains(QStringLiteral("\r\nCesta=") + veld::core::mailFolder(app.dir.path()) + QStringLiteral("\r\n")));
    EXPECT_TRUE(last.contains(QStringLiteral("\r\nSoubory=faktura.HTM\r\n")));
}

TEST_F(MailServices, AnEmptyServerStartsNothing)
{
    // The server is emptied in the open table before the form is shown. Sending must then be
    // refused with a box before the settings file is written, which the last check confirms by its
    // absence.
    set.cursor(u"SYS").setValue(u"SMTP", Value(QString()));
    merge({}, [&](QWidget* form) { click(form, "cmdOdeslat"); });
    EXPECT_TRUE(starter.starts().isEmpty());
    ASSERT_FALSE(errors.boxes.calls().isEmpty());
    EXPECT_EQ(errors.boxes.calls().last().title, QStringLiteral("NEVYPLNĚN POČÍTAČ ODCHOZÍ POŠTY"));
    EXPECT_FALSE(QFile::exists(QDir(app.dir.path()).filePath(QStringLiteral("TELPOSTA/TELPOSTA.INI"))));
}

TEST_F(MailServices, TheDesktopPathAttachesBothFilesThroughXdgEmail)
{
    // The fixture's record has this field false, so the switch to the desktop's client is made
    // here for this test alone.
    set.cursor(u"SYS").setValue(u"E_OUTLOOK", Value(true));
    bool shown = false;
    // The shared merge helper is not used because this call passes true as its fourth argument,
    // which the helper fixes at false.
    onNextModal([&](QWidget* form) {
        shown = true;
        form->findChild<MainTextBox*>(QStringLiteral("txtPredmet"))->setText(QStringLiteral(" Objednávka "));
        click(form, "cmdOdeslat");
        click(form, "mainbtnclose_modal");
    });
    // The order number 55 gives the second attachment its name, 55.dbf, expected next to the page
    // in the program's folder.
    veld::test::writeOrderLines(QDir(app.dir.path()).filePath(QStringLiteral("objd.dbf")), 55, "K1", "Kladivo", "1.00", 1,
                                "1.00");
    set.use(QDir(app.dir.path()).filePath(QStringLiteral("objd.dbf")), QStringLiteral("objd"));
    // Another table has been opened since the fixture's setup, so the merge's own data table is
    // selected again before the call.
    set.select(u"data");
    V_HTML(set, QStringLiteral("FAKT"), QStringLiteral("klient@example.cz"), true);
    flushDeletes();
    ASSERT_TRUE(shown);
    ASSERT_EQ(starter.starts().size(), 1);
    const auto& start = starter.starts()[0];
    EXPECT_TRUE(start.program.endsWith(QStringLiteral("xdg-email")));
    const QString folder = QDir(app.dir.path()).absolutePath();
    // The order of the arguments counts: each file needs its own attach option right before it,
    // and the address comes last. The subject was typed with blanks around it and arrives trimmed.
    EXPECT_EQ(start.arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Objednávka"),
                           QStringLiteral("--attach"), folder + QStringLiteral("/faktura.HTM"), QStringLiteral("--attach"),
                           folder + QStringLiteral("/55.dbf"), QStringLiteral("mailto:klient@example.cz")}));
    EXPECT_TRUE(errors.boxes.calls().isEmpty());
}

TEST_F(MailServices, SettingsWithoutTheFirmsTableReportTheMissingFile)
{
    QFile::remove(QDir(app.dir.path()).filePath(QStringLiteral("FIRMA/SYS.DBF")));
    // With the file removed and the set closed, SYS can be found neither on disk nor among the
    // open tables.
    set.closeAll();
    auto* form = new SysMailForm;
    // No handler for a modal window is queued here, so the form has to give up by itself and
    // return false instead of waiting for a user.
    EXPECT_EQ(form->exec(), QVariant(false));
    flushDeletes();
    ASSERT_FALSE(errors.boxes.calls().isEmpty());
    EXPECT_TRUE(errors.boxes.calls().last().text.contains(QStringLiteral("SYS.DBF")));
}

TEST(XdgEmail, TheRecipientCannotBeReadAsAnOption)
{
    // The recipient looks like an attach option. Put behind the mailto prefix it no longer starts
    // with a dash, so it is read as an address. The empty strings and the empty file list add no
    // arguments, which leaves two.
    const QStringList args = xdgEmailArguments(QStringLiteral("--attach=/etc/passwd"), QString(), QString(), {});
    EXPECT_EQ(args.size(), 2);
    EXPECT_TRUE(args.last().startsWith(QStringLiteral("mailto:")));
}

class MailSettings : public MailServices {
protected:
    // The settings form as the compose form's button opens it.
    void settings(const std::function<void(QWidget*)>& act)
    {
        // Each call runs a whole merge: the compose form opens, and the settings form opens above
        // it from inside the handler. The caller's steps must close the settings form themselves,
        // as nothing here does it for them.
        merge({}, [&](QWidget* compose) {
            bool shown = false;
            onNextModal(
                [&](QWidget* form) {
                    shown = true;
                    EXPECT_EQ(form->windowTitle(), QStringLiteral("Konfigurace programu TELPOSTA"));
                    act(form);
                },
                [compose](QWidget* w) { return w != compose; });
            click(compose, "cmdNastaveni");
            EXPECT_TRUE(shown);
        });
    }
    // Opens the table file anew instead of asking the set's cursor, so the result is what was
    // really stored. Records count from 1, and the padding of the fixed-width field is trimmed.
    QString stored(const char16_t* field)
    {
        auto t = Table::open(QDir(app.dir.path()).filePath(QStringLiteral("FIRMA/SYS.DBF")));
        return t->value(1, field).text().trimmed();
    }
};

TEST_F(MailSettings, OkStoresAfterTheQuestionAndStornoLeavesTheTable)
{
    settings([&](QWidget* form) {
        auto* smtp = form->findChild<MainTextBox*>(QStringLiteral("txtsmtp"));
        ASSERT_NE(smtp, nullptr);
        EXPECT_EQ(smtp->text(), QStringLiteral("smtp.firma.cz"));
        EXPECT_EQ(form->findChild<MainTextBox*>(QStringLiteral("txti_heslo"))->echoMode(), QLineEdit::Password);
        smtp->setText(QStringLiteral("mail.jinde.cz"));
        // The question appears inside the click on OK, so its answer has to be scripted first.
        errors.boxes.script({AnswerYes});
        click(form, "mainbtnok");
    });
    EXPECT_EQ(stored(u"SMTP"), QStringLiteral("mail.jinde.cz"));
    ASSERT_EQ(errors.boxes.calls().size(), 1);
    EXPECT_EQ(errors.boxes.calls()[0].text, QStringLiteral("Data byla změněna, chcete změny uložit !"));
    EXPECT_EQ(errors.boxes.calls()[0].kind, BoxKind::YesCancel);

    settings([&](QWidget* form) {
        form->findChild<MainTextBox*>(QStringLiteral("txtuzivatel"))->setText(QStringLiteral("jiny"));
        click(form, "mainbtncancel");
    });
    EXPECT_EQ(stored(u"UZIVATEL"), QStringLiteral("ucetni"));

    settings([&](QWidget* form) { click(form, "mainbtnok"); });  // no change, no question
    // The count is still the one from the first pass, so this single check covers both Storno with
    // a changed field and OK without a change: neither asked anything.
    EXPECT_EQ(errors.boxes.calls().size(), 1);
}

TEST_F(MailSettings, CancelledQuestionKeepsTheFormOpen)
{
    settings([&](QWidget* form) {
        form->findChild<MainTextBox*>(QStringLiteral("txtpop3"))->setText(QStringLiteral("x"));
        errors.boxes.script({AnswerCancel});
        click(form, "mainbtnok");
        EXPECT_TRUE(form->isVisible());
        // Cancel returned to the form with the typed text still in it, so the second OK asks
        // again. No then has to close the form, as no other step does, and the stored server stays
        // as it was.
        errors.boxes.script({AnswerNo});
        click(form, "mainbtnok");
    });
    EXPECT_EQ(stored(u"POP3"), QStringLiteral("pop3.firma.cz"));
}

TEST_F(MailSettings, OkStoresOnlyWhatTheUserChangedAndKeepsAnotherProgramsChange)
{
    settings([&](QWidget* form) {
        form->findChild<MainTextBox*>(QStringLiteral("txtsmtp"))->setText(QStringLiteral("mail.jinde.cz"));
        {
            // Another program changes the incoming server meanwhile.
            auto t = Table::open(QDir(app.dir.path()).filePath(QStringLiteral("FIRMA/SYS.DBF")));
            // The form has already loaded its values, so it still holds pop3.firma.cz. If OK wrote
            // every field back, it would put that over pop.novy.cz. The block also drops this
            // handle before OK stores.
            t->setValue(1, t->fieldIndex(u"POP3"), Value(QStringLiteral("pop.novy.cz")));
        }
        errors.boxes.script({AnswerYes});
        click(form, "mainbtnok");
    });
    EXPECT_EQ(stored(u"SMTP"), QStringLiteral("mail.jinde.cz"));
    EXPECT_EQ(stored(u"POP3"), QStringLiteral("pop.novy.cz"));
}

TEST_F(MailSettings, OFirmeStartsTheMailProgramWithoutArgument)
{
    settings([&](QWidget* form) {
        // The start without arguments is what tells this button from sending, where the same
        // starter receives SEND. The settings form stays open after it, so it is cancelled next.
        click(form, "cmdOFirme");
        click(form, "mainbtncancel");
    });
    ASSERT_EQ(starter.starts().size(), 1);
    EXPECT_TRUE(starter.starts()[0].arguments.isEmpty());
}

}  // namespace
