// The web-service checks as a caller runs them, against a service on
// loopback named in the program's INI file; and the sales registration,
// which this system cannot do.

#include "framework_support.h"

#include "../support/canned_server.h"
#include "dbf/tableset.h"
#include "ui/notice.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"
#include "ui/lists/listvyber.h"
#include "ui/lists/poznamka.h"
#include "ui/services/webchecks.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

using namespace veld::ui;
using namespace veld::ui::test;
using veld::test::CannedServer;

namespace {

// What the list and memo windows were given.
class RecordingViews : public ResultViews {
public:
    // Copies everything while the call lasts, because the check closes its result table once the
    // window is done. The selected table is walked from top to end, and each row becomes type,
    // value and date joined by bars.
    void showList(TableSet& tables, const QString& caption, const QString& formName) override
    {
        captions << caption + u'|' + formName;
        // A variable that is not set is recorded as the display text of an empty value, so the
        // test fails on a comparison and not on a missing value.
        pubTyp = tables.variable(u"pubTyp").value_or(Value()).toDisplayString();
        veld::dbf::Cursor& c = tables.cursor();
        alias = tables.selectedAlias();
        for (c.top(); !c.eof(); c.skip())
            rows << c.value(u"typ").text().trimmed() + u'|' + c.value(u"hodnota").text().trimmed() + u'|' +
                        c.value(u"datum").text().trimmed();
    }
    // The memo text is kept untrimmed, so tests can compare its blanks and carriage returns
    // exactly.
    void showMemo(TableSet& tables, const QString& caption) override
    {
        captions << caption;
        memos << tables.cursor().value(u"poznamka").text();
    }
    QStringList captions, rows, memos;
    QString pubTyp, alias;
};

// The register's own answer: the payer reliable, one account.
QByteArray registerAnswer()
{
    // One payer with one published account. The check turns this into two list rows, one for the
    // reliability mark NE and one for the account.
    return "<soapenv:Envelope xmlns:soapenv='http://schemas.xmlsoap.org/soap/envelope/'><soapenv:Body>"
           "<StatusNespolehlivyPlatceResponse xmlns='http://adis.mfcr.cz/rozhraniCRPDPH/'>"
           "<statusPlatceDPH dic='1' nespolehlivyPlatce='NE'><ucet datumZverejneni='2013-04-01'>"
           "<standardniUcet predcisli='19' cislo='2000145399' kodBanky='0800'/></ucet></statusPlatceDPH>"
           "</StatusNespolehlivyPlatceResponse></soapenv:Body></soapenv:Envelope>";
}

// The EU service's own answer.
QByteArray viesAnswer(const char* valid, const char* name, const char* address)
{
    // The arguments are pasted into the XML as they are, so they must hold no characters that need
    // escaping.
    return QByteArray("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                      "<ns2:checkVatResponse xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">"
                      "<ns2:valid>") +
           valid + "</ns2:valid><ns2:name>" + name + "</ns2:name><ns2:address>" + address +
           "</ns2:address></ns2:checkVatResponse></soap:Body></soap:Envelope>";
}

// Both services are played by one local server, while notices, boxes and result windows are
// recorded instead of shown. Each recorder stands before its override, so it is destroyed after
// it.
class WebChecks : public ::testing::Test {
protected:
    TestApp app;
    QuietErrors errors;
    RecordingNotices notices;
    ServiceOverride<Notices> noticeOverride{notices};
    RecordingViews views;
    ServiceOverride<ResultViews> viewOverride{views};
    CannedServer server;
    TableSet set;

    void SetUp() override
    {
        // The server's address is known only once it runs, so the INI file is written here for
        // every test. The three addresses are put in by one arg call, so a percent sign inside one
        // of them is not taken for a placeholder.
        touch(QDir(app.dir.path()).filePath(QStringLiteral("VELD.INI")),
              QStringLiteral("[Sluzby]\r\nRegistrPlatcu=%1\r\nVIES=%2\r\nVIESPopis=%3\r\n")
                  .arg(server.url("/adistc/axis2/services/rozhraniCRPDPH.rozhraniCRPDPHSOAP"),
                       server.url("/taxation_customs/vies/services/checkVatService"),
                       server.url("/taxation_customs/vies/checkVatService.wsdl"))
                  .toUtf8());
        Table::create(app.dir.filePath(QStringLiteral("faktt.dbf")), {FieldDef::numeric(QStringLiteral("n"), 1)});
        // Gives each test a selected table to start from, so it can check that a service comes
        // back to it after using tables of its own.
        set.use(app.dir.filePath(QStringLiteral("faktt.dbf")), QStringLiteral("faktt"));
    }
};

TEST_F(WebChecks, PlatceInfoListsTheRegistersAnswer)
{
    server.answer("200 OK", registerAnswer());
    EXPECT_TRUE(PlatceInfo(set, QStringLiteral("12345678")));
    // The number is passed without a country code and the caption shows it with CZ in front. The
    // part after the bar is the form name handed to the view.
    EXPECT_EQ(views.captions, QStringList{QStringLiteral("Údaje o plátci CZ12345678|PLATCEDIC")});
    // The account is put together from three attributes: prefix 19, number 2000145399 and bank
    // 0800 become 19-2000145399/0800. The first row has no date, so it ends with an empty part.
    EXPECT_EQ(views.rows, (QStringList{QStringLiteral("Nespolehlivý plátce|NE|"),
                                       QStringLiteral("Standardní účet|19-2000145399/0800|2013-04-01")}));
    EXPECT_EQ(views.pubTyp, QStringLiteral("PLATCEDIC"));
    EXPECT_EQ(views.alias, QStringLiteral("XPLATCEDIC"));
    // The result table and the variable of the check live just as long as the call, and the
    // caller's table is selected again.
    EXPECT_FALSE(set.isUsed(u"XPLATCEDIC"));
    EXPECT_FALSE(set.variable(u"pubDic").has_value());
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("faktt"));
    ASSERT_FALSE(notices.events().isEmpty());
    EXPECT_EQ(notices.events().first().text, QStringLiteral("Probíhá zpracování, čekejte..."));
}

// The program's own windows: the list in the mode PLATCEDIC, whose button
// "Další informace o DIČ" asks the EU service and shows its answer read-only.
TEST_F(WebChecks, PlatceInfoShowsItsListWhoseButtonShowsTheEuServicesAnswer)
{
    // This inner override puts the real windows in place of the fixture's recorder until the end
    // of the test.
    ServiceOverride<ResultViews> onScreen{ResultViews::standard()};
    server.answer("200 OK", registerAnswer());
    QString listCaption, memoCaption, memoText;
    // Starts at a value no table can have, so a handler that did not run shows up in the check of
    // the row count.
    int listRows = -1;
    bool memoReadOnly = false;
    // Reports a missing button without leaving the handler, so the steps that close the windows
    // are still tried.
    const auto press = [](QWidget* form, const char* name) {
        if (auto* b = form->findChild<MainButton*>(QString::fromLatin1(name)))
            b->click();
        else
            ADD_FAILURE() << name;
    };
    onNextModal(
        [&](QWidget* w) {
            auto* list = qobject_cast<ListVyber*>(w);
            listCaption = list->windowTitle();
            listRows = int(set.cursor(u"XPLATCEDIC").table().recordCount());
            // The register has been answered by the time the list is shown. The same server must
            // now speak for the EU service, so its answer is exchanged before the button is
            // pressed.
            server.answer("200 OK", viesAnswer("true", "Firma s.r.o.", "Brno"));
            onNextModal(
                [&](QWidget* m) {
                    auto* memo = qobject_cast<Poznamka*>(m);
                    memoCaption = memo->caption();
                    memoText = memo->editBox()->toPlainText();
                    memoReadOnly = memo->editBox()->isReadOnly();
                    press(memo, "Mainbtnclose_modal1");
                },
                [](QWidget* m) { return qobject_cast<Poznamka*>(m) != nullptr; });
            // This click returns after the memo has been read and closed by the inner handler. The
            // list is closed next, which lets the outer call finish.
            press(list, "cmdDic");
            press(list, "Mainbtncancel1");
        },
        [](QWidget* w) { return qobject_cast<ListVyber*>(w) != nullptr; });
    EXPECT_TRUE(PlatceInfo(set, QStringLiteral("12345678")));
    EXPECT_EQ(listCaption, QStringLiteral("Údaje o plátci CZ12345678"));
    EXPECT_EQ(listRows, 2);
    EXPECT_EQ(memoCaption, QStringLiteral("Ověření DIČ pro účely DPH v členském státě"));
    EXPECT_TRUE(memoText.contains(QStringLiteral("Firma s.r.o.")));
    EXPECT_TRUE(memoReadOnly);
    // The server's last request carries a VAT number element, so the button did ask the EU service
    // and the memo was not made from the register's answer.
    EXPECT_TRUE(server.lastBody().contains("<vatNumber"));
    EXPECT_FALSE(set.isUsed(u"XPLATCEDIC"));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("faktt"));
}

TEST_F(WebChecks, PlatceInfoSaysWhenTheRegisterGaveNoAnswer)
{
    server.answer("500 Internal Server Error", "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                               "<soap:Body><soap:Fault><faultstring>down</faultstring></soap:Fault>"
                                               "</soap:Body></soap:Envelope>");
    EXPECT_FALSE(PlatceInfo(set, QStringLiteral("12345678")));
    EXPECT_TRUE(views.captions.isEmpty());
    // The failure is told by a passing notice, and the empty captions above show that no list was
    // opened for it.
    EXPECT_EQ(notices.events().last().kind, RecordingNotices::Kind::Wait);
    EXPECT_EQ(notices.events().last().text, QStringLiteral("Nepodařilo se ověřit spolehlivost plátce"));
}

TEST_F(WebChecks, DicokShowsTheFirmOfAValidNumber)
{
    server.answer("200 OK", viesAnswer("true", "Firma s.r.o.", "Brno"));
    EXPECT_EQ(DICOK(set, QStringLiteral("CZ12345678")), QStringLiteral("A"));
    EXPECT_EQ(views.captions, QStringList{QStringLiteral("Ověření DIČ pro účely DPH v členském státě")});
    // The memo is the verdict, the name and the address joined by carriage returns. The blank
    // after Ano is part of the text.
    EXPECT_EQ(views.memos, QStringList{QStringLiteral("Platce DPH : Ano \rFirma s.r.o.\rBrno")});
    // CZ12345678 is split for the request: the two letters go into the country element and the
    // rest is sent as the number.
    EXPECT_TRUE(server.lastBody().contains("<countryCode xmlns:SOAPSDK4=\"urn:ec.europa.eu:taxud:vies:services:checkVat:"
                                           "types\">CZ</countryCode> <vatNumber"));
    EXPECT_FALSE(set.isUsed(u"XDIC"));
    server.answer("200 OK", viesAnswer("false", "---", "---"));
    EXPECT_EQ(DICOK(set, QStringLiteral("CZ1"), true), QStringLiteral("N"));
    // The count is still the one from the first call, so the second left no memo.
    EXPECT_EQ(views.memos.size(), 1);  // nothing shown with the no-display flag
}

TEST_F(WebChecks, DicokSaysTheServiceIsUnavailableInsteadOfNo)
{
    // The body is HTML with its tags left open, so it cannot be parsed as XML either.
    server.answer("503 Service Unavailable", "<html><body>Service unavailable");
    // The return value is the same N that an invalid number gives. What tells the user the
    // difference is the box checked below.
    EXPECT_EQ(DICOK(set, QStringLiteral("DE123")), QStringLiteral("N"));
    EXPECT_TRUE(views.memos.isEmpty());
    ASSERT_EQ(errors.boxes.calls().size(), 1);
    EXPECT_TRUE(errors.boxes.calls()[0].text.startsWith(QStringLiteral("Chyba v komunikaci s WS!")));
    EXPECT_EQ(errors.boxes.calls()[0].title, QStringLiteral("CHYBA KOMUNIKACE"));
}

// A web server's error page, whatever its status, is no answer: not "Ne",
// not an empty list, but "could not check".
TEST_F(WebChecks, AnErrorPageIsNoAnswer)
{
    // This page is well-formed XML and even contains the word valid, so neither successful parsing
    // nor a search for that word may count as an answer. With the status 200 the HTTP code gives
    // no hint either.
    const QByteArray page = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>"
                            "<h1>Service Unavailable</h1><p>valid</p></body></html>";
    for (const QByteArray& status : {QByteArray("503 Service Unavailable"), QByteArray("200 OK")}) {
        server.answer(status, page);
        // Boxes are cleared so that the count of one holds for each round. Notices keep adding up,
        // which is why the last one is looked at.
        errors.boxes.clear();
        EXPECT_EQ(DICOK(set, QStringLiteral("DE123")), QStringLiteral("N"));
        EXPECT_TRUE(views.memos.isEmpty()) << status.constData();
        ASSERT_EQ(errors.boxes.calls().size(), 1);
        EXPECT_TRUE(errors.boxes.calls()[0].text.startsWith(QStringLiteral("Chyba v komunikaci s WS!")));
        EXPECT_EQ(errors.boxes.calls()[0].title, QStringLiteral("CHYBA KOMUNIKACE"));
        EXPECT_FALSE(PlatceInfo(set, QStringLiteral("12345678")));
        EXPECT_TRUE(views.captions.isEmpty()) << status.constData();
        EXPECT_EQ(notices.events().last().text, QStringLiteral("Nepodařilo se ověřit spolehlivost plátce"));
    }
}

// A check in progress ends when the user presses "Storno" in its window.
TEST_F(WebChecks, TheUserCanCancelACheckInProgress)
{
    // Replaces the file from the fixture's setup. The placeholder stands twice in the text, and
    // arg fills both places with the same address.
    touch(QDir(app.dir.path()).filePath(QStringLiteral("VELD.INI")),
          QStringLiteral("[Sluzby]\r\nVIES=%1\r\nRegistrPlatcu=%1\r\nCekani=60\r\n")
              .arg(server.url("/taxation_customs/vies/services/checkVatService"))
              .toUtf8());
    server.trickle(50);
    // The answer is a good one, and blanks after the root element are allowed in XML. Together
    // with the slow sending they keep the reply on its way when the button is pressed, so an N can
    // come only from the cancelling.
    server.answer("200 OK", viesAnswer("true", "Firma s.r.o.", "Brno") + QByteArray(200, ' '));
    bool pressed = false;
    // The progress window is created inside the check, so it has to be searched for among the
    // top-level windows by its object name. The flag stays false if it was not there yet or not
    // visible.
    const auto pressStorno = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible() || progress->objectName() != u"WebCheckProgress")
                continue;
            auto* storno = progress->findChild<QPushButton*>();
            if (!storno)
                continue;
            EXPECT_EQ(storno->text(), QStringLiteral("Storno"));
            // The click is sent to the native window and not to the button, so it passes through
            // the normal event delivery and would be blocked if another modal window stood in
            // front. The button's centre is therefore mapped to window coordinates.
            QTest::mouseClick(storno->window()->windowHandle(), Qt::LeftButton, {},
                              storno->mapTo(storno->window(), storno->rect().center()));
            pressed = true;
        }
    };
    QElapsedTimer clock;
    clock.start();
    // The timer is started before the blocking call and can fire only if the check keeps events
    // running while it waits.
    QTimer::singleShot(400, pressStorno);
    EXPECT_EQ(DICOK(set, QStringLiteral("DE123")), QStringLiteral("N"));
    EXPECT_TRUE(pressed);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(views.memos.isEmpty());
    ASSERT_EQ(errors.boxes.calls().size(), 1);
    EXPECT_EQ(errors.boxes.calls()[0].text, QStringLiteral("Chyba v komunikaci s WS!\rOvěření bylo přerušeno."));

    // Flag and clock are reset so that the second check proves its own cancelling and its own time
    // limit.
    pressed = false;
    clock.restart();
    QTimer::singleShot(400, pressStorno);
    EXPECT_FALSE(PlatceInfo(set, QStringLiteral("12345678")));
    EXPECT_TRUE(pressed);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(notices.events().last().text, QStringLiteral("Nepodařilo se ověřit spolehlivost plátce"));
}

TEST_F(WebChecks, VEetSaysPlainlyThatNoSaleIsRegistered)
{
    auto sys = Table::create(app.dir.filePath(QStringLiteral("sys.dbf")), {FieldDef::character(QStringLiteral("PATHEET"), 200)});
    // PATHEET points to the folder in which SYSEET.DBF is created further down. The path carries
    // its closing slash.
    sys->append({{0, Value(app.dir.path() + u'/')}});
    sys.reset();
    set.use(app.dir.filePath(QStringLiteral("sys.dbf")), QStringLiteral("SYS"));
    // The configuration table does not exist yet, so the first call ends with a notice and an
    // empty code.
    EXPECT_EQ(V_EET(set, Value(15)), QString());
    EXPECT_EQ(notices.events().last().text, QStringLiteral("Není nastavena lokální konfigurace EET, nelze získat FIK kód..."));
    auto eet = Table::create(app.dir.filePath(QStringLiteral("SYSEET.DBF")), {FieldDef::logical(QStringLiteral("eet"))});
    eet->append({{0, false}});
    EXPECT_EQ(V_EET(set, Value(15)), QString());
    EXPECT_TRUE(errors.boxes.calls().isEmpty());  // switched off: silently
    // The handle was kept open to switch the same record on. Records count from 1 and fields from
    // 0, so this is the logical field of the first record.
    eet->setValue(1, 0, Value(true));
    eet.reset();
    // Even when switched on, the procedure returns an empty code, but now a box says so, where the
    // switched-off case stayed silent.
    EXPECT_EQ(V_EET(set, Value(15)), QString());
    ASSERT_EQ(errors.boxes.calls().size(), 1);
    EXPECT_TRUE(errors.boxes.calls()[0].text.contains(QStringLiteral("JADU.EET")));
}

}  // namespace
