// The web-service checks against a local server on loopback: the requests
// as sent, and the answers: valid, invalid, fault, no XML and no answer.

#include "core/services/webservices.h"

#include "../support/canned_server.h"

#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslConfiguration>
#include <gtest/gtest.h>
#include <ostream>

using namespace veld::core;
using veld::test::CannedServer;
using veld::test::ensureApplication;

namespace veld::core {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// PayerRow. Without it a failed comparison of rows would show raw bytes instead of text such as
// ANO between its bars.
inline void PrintTo(const PayerRow& r, std::ostream* os)
{
    *os << (r.typ + u'|' + r.hodnota + u'|' + r.datum).toStdString();
}
}

namespace {

// Points all three addresses at the given server and leaves the other settings, the XML namespaces
// among them, at their defaults. The paths are the ones the tests later look for in the request
// line. The server has to live as long as the queries made with these settings.
WebServiceSettings local(const CannedServer& server)
{
    WebServiceSettings s;
    s.registerUrl = server.url("/adistc/axis2/services/rozhraniCRPDPH.rozhraniCRPDPHSOAP");
    s.viesUrl = server.url("/taxation_customs/vies/services/checkVatService");
    s.viesDescriptionUrl = server.url("/taxation_customs/vies/checkVatService.wsdl");
    // Short, because the silent case waits out this limit once for each of its two queries. Tests
    // in which time must not decide the result, or which measure it, set their own value.
    s.timeoutMs = 300;
    return s;
}

// One unreliable payer with three accounts, one for each form of output: with a prefix, without a
// prefix, and a non-standard one without a bank code. The 30-digit number fits no built-in
// integer, so an account number has to stay text from the answer to the row. The elements here
// carry no prefix, while the VIES answers below use ns2.
const QByteArray RegisterAnswer =
    "<?xml version='1.0' encoding='UTF-8'?>"
    "<soapenv:Envelope xmlns:soapenv='http://schemas.xmlsoap.org/soap/envelope/'><soapenv:Body>"
    "<StatusNespolehlivyPlatceResponse xmlns='http://adis.mfcr.cz/rozhraniCRPDPH/'>"
    "<status statusCode='0' statusText='OK'/>"
    "<statusPlatceDPH dic='12345678' nespolehlivyPlatce='ANO' datumZverejneniNespolehlivosti='2016-05-02' cisloFu='451'>"
    "<zverejneneUcty>"
    "<ucet datumZverejneni='2013-04-01'><standardniUcet predcisli='19' cislo='2000145399' kodBanky='0800'/></ucet>"
    "<ucet datumZverejneni='2014-01-15'><standardniUcet cislo='123456789012345678901234567890' kodBanky='0100'/></ucet>"
    "<ucet datumZverejneni='2015-07-07'><nestandardniUcet cislo='CZ6508000000192000145399'/></ucet>"
    "</zverejneneUcty></statusPlatceDPH>"
    "</StatusNespolehlivyPlatceResponse></soapenv:Body></soapenv:Envelope>";

// The name holds an escaped ampersand, so the memo shows whether the text was decoded: M&amp;M has
// to come out as M&M. The failure cases and the trickle test reuse this answer, so its length and
// its ending matter there too.
const QByteArray ViesValid =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
    "<ns2:checkVatResponse xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">"
    "<ns2:countryCode>DE</ns2:countryCode><ns2:vatNumber>123456789</ns2:vatNumber>"
    "<ns2:requestDate>2017-03-01+01:00</ns2:requestDate><ns2:valid>true</ns2:valid>"
    "<ns2:name>M&amp;M GmbH</ns2:name><ns2:address>Hauptstr. 1, Berlin</ns2:address>"
    "</ns2:checkVatResponse></soap:Body></soap:Envelope>";

// An invalid number comes with dashes for name and address. They are filler and must not turn up
// in the memo.
const QByteArray ViesInvalid =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
    "<ns2:checkVatResponse xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">"
    "<ns2:countryCode>DE</ns2:countryCode><ns2:vatNumber>1</ns2:vatNumber><ns2:valid>false</ns2:valid>"
    "<ns2:name>---</ns2:name><ns2:address>---</ns2:address></ns2:checkVatResponse></soap:Body></soap:Envelope>";

// A well-formed envelope whose body is a fault. It parses without error, so only its content tells
// that there is no result.
const QByteArray Fault =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
    "<faultcode>soap:Server</faultcode><faultstring>MS_UNAVAILABLE</faultstring></soap:Fault></soap:Body></soap:Envelope>";

// What a proxy or a web server answers when the service is down.
const QByteArray ErrorPage =
    "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>503 Service Unavailable"
    "</title></head><body><h1>Service Unavailable</h1><p>valid</p></body></html>";

// A SOAP envelope, but not of the service asked.
const QByteArray OtherServiceAnswer =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
    "<ns2:otherResponse xmlns:ns2=\"urn:x\"><ns2:valid>true</ns2:valid></ns2:otherResponse></soap:Body></soap:Envelope>";

// Compares whole byte strings, so the single spaces between elements, the order of the attributes
// and the quotes all count. The query tests below compare the sent body with these same two
// functions and rely on this test for the actual text.
TEST(WebRequests, AreTheExactSoapTexts)
{
    // The register's request starts straight with the envelope, while the VAT request below has an
    // XML declaration first.
    EXPECT_EQ(payerRequest(QStringLiteral("12345678"), QStringLiteral("http://adis.mfcr.cz/rozhraniCRPDPH/")),
              QByteArray("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"> <soapenv:Body> "
                         "<StatusNespolehlivyPlatceRequest xmlns=\"http://adis.mfcr.cz/rozhraniCRPDPH/\"> "
                         "<dic>12345678</dic> </StatusNespolehlivyPlatceRequest> </soapenv:Body> </soapenv:Envelope>"));
    // The last check also hands this namespace to payerRequest. That does no harm, as it looks
    // only at the dic element.
    const QString ns = QStringLiteral("urn:ec.europa.eu:taxud:vies:services:checkVat:types");
    // The country and the number travel in separate elements, so the caller has to split
    // DE123456789 before it gets here. The namespace given as the third argument appears three
    // times in the text: on checkVat and on both of its children.
    EXPECT_EQ(vatCheckRequest(QStringLiteral("DE"), QStringLiteral("123456789"), ns),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?> "
                         "<SOAP-ENV:Envelope xmlns:SOAPSDK1=\"http://www.w3.org/2001/XMLSchema\" "
                         "xmlns:SOAPSDK2=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xmlns:SOAPSDK3=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"> <SOAP-ENV:Body> "
                         "<checkVat xmlns=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\"> "
                         "<countryCode xmlns:SOAPSDK4=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">DE"
                         "</countryCode> "
                         "<vatNumber xmlns:SOAPSDK5=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">123456789"
                         "</vatNumber> </checkVat> </SOAP-ENV:Body> </SOAP-ENV:Envelope>"));
    // A typed value cannot change the request's structure.
    EXPECT_TRUE(payerRequest(QStringLiteral("1</dic><x>"), ns).contains("<dic>1&lt;/dic&gt;&lt;x&gt;</dic>"));
}

// Follows one register query both ways: what reached the server, then the rows made from the
// answer.
TEST(WebServices, RegisterAnswerGivesStatusAndAccounts)
{
    CannedServer server;
    server.answer("200 OK", RegisterAnswer);
    const WebServiceSettings s = local(server);
    const PayerQuery q = queryPayer(SoapTransport::standard(), s, QStringLiteral("12345678"));
    ASSERT_TRUE(q.answered);
    // An assertion that ends the test, because the next line indexes the list. The count also
    // shows that one query costs exactly one request, with no fetch of a description beforehand.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith("POST /adistc/axis2/services/rozhraniCRPDPH.rozhraniCRPDPHSOAP "));
    EXPECT_EQ(server.lastBody(), payerRequest(QStringLiteral("12345678"), s.registerNamespace));
    EXPECT_EQ(server.lastHeader("Content-Type"), QByteArray("text/xml; charset=utf-8"));
    // The two services take this header from different places: the register from its own address
    // with ?wsdl added, VIES from the separate viesDescriptionUrl.
    EXPECT_EQ(server.lastHeader("SOAPAction"), (s.registerUrl + QStringLiteral("?wsdl")).toUtf8());
    // The status comes first, then the accounts in the order of the answer. Prefix 19, number
    // 2000145399 and bank 0800 join to 19-2000145399/0800. Without a prefix the dash goes too, but
    // a missing bank code leaves its slash, so the non-standard account ends in one. Each date is
    // that of its own element; the first row takes the one on which the payer was published as
    // unreliable.
    const std::vector<PayerRow> expected = {
        {QStringLiteral("Nespolehlivý plátce"), QStringLiteral("ANO"), QStringLiteral("2016-05-02")},
        {QStringLiteral("Standardní účet"), QStringLiteral("19-2000145399/0800"), QStringLiteral("2013-04-01")},
        {QStringLiteral("Standardní účet"), QStringLiteral("123456789012345678901234567890/0100"),
         QStringLiteral("2014-01-15")},
        {QStringLiteral("Nestandardní účet"), QStringLiteral("CZ6508000000192000145399/"), QStringLiteral("2015-07-07")},
    };
    EXPECT_EQ(q.rows, expected);
}

// A proper answer that lists no payer still counts as answered. Callers can thus tell nothing
// found from the failures below, where answered is false.
TEST(WebServices, RegisterWithoutTheSearchedNamesGivesAnEmptyList)
{
    CannedServer server;
    server.answer("200 OK",
                  "<soapenv:Envelope xmlns:soapenv='http://schemas.xmlsoap.org/soap/envelope/'><soapenv:Body>"
                  "<StatusNespolehlivyPlatceResponse xmlns='http://adis.mfcr.cz/rozhraniCRPDPH/'>"
                  "<status statusCode='0' statusText='OK'/></StatusNespolehlivyPlatceResponse></soapenv:Body>"
                  "</soapenv:Envelope>");
    const PayerQuery q = queryPayer(SoapTransport::standard(), local(server), QStringLiteral("1"));
    EXPECT_TRUE(q.answered);
    EXPECT_TRUE(q.rows.empty());
}

// One bad reply, played to both services. With silent set the server sends nothing, and status and
// body have no effect.
struct FailureCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* name;
    QByteArray status;
    QByteArray body;
    bool silent;
};

class WebFailures : public ::testing::TestWithParam<FailureCase> {};

// The same reply serves the register and the VAT query in turn, as both addresses lead to one
// server. Neither may draw a conclusion from it.
TEST_P(WebFailures, AreNoAnswerAboutThePayerOrTheNumber)
{
    const FailureCase& c = GetParam();
    CannedServer server;
    server.answer(c.status, c.body);
    if (c.silent)
        server.silent();
    const WebServiceSettings s = local(server);
    EXPECT_FALSE(queryPayer(SoapTransport::standard(), s, QStringLiteral("12345678")).answered);
    const VatQuery v = queryVat(SoapTransport::standard(), s, QStringLiteral("DE123456789"));
    // Unavailable, not Invalid: a service that is down must not make a good number look bad. The
    // letter N and a fault text go with this outcome, so there is something to show the user.
    EXPECT_EQ(v.check.outcome, VatCheck::Unavailable);
    EXPECT_EQ(v.check.letter(), QStringLiteral("N"));
    EXPECT_FALSE(v.check.fault.isEmpty());
    // Failure tells only whether the HTTP exchange ran to its end. A 500 or 503 with a body did,
    // so it gives None although the outcome is Unavailable; of these cases only the silent server
    // gives NotCompleted.
    EXPECT_EQ(v.failure, c.silent ? VatQuery::NotCompleted : VatQuery::None);
}

// Some of these carry bait. OtherServiceAnswer says valid true in a foreign response, and the
// error page has the bare word valid in a paragraph. The case cutShort drops the last 20 bytes,
// that is the 16 of the closing Envelope tag and 4 of the Body tag: the result true is still there
// in full, but the document no longer closes, so it must not be believed.
INSTANTIATE_TEST_SUITE_P(Cases, WebFailures,
                         ::testing::Values(FailureCase{"fault", "500 Internal Server Error", Fault, false},
                                           FailureCase{"notxml", "503 Service Unavailable", "Service Unavailable", false},
                                           FailureCase{"empty", "200 OK", "", false},
                                           FailureCase{"timeout", "200 OK", "", true},
                                           // Web servers' error pages, well-formed as XML or not.
                                           FailureCase{"xhtml503", "503 Service Unavailable", ErrorPage, false},
                                           FailureCase{"xhtml200", "200 OK", ErrorPage, false},
                                           FailureCase{"html200", "200 OK", "<html><body>Chyba<br></body></html>", false},
                                           FailureCase{"strangerXml", "200 OK", "<a><b/></a>", false},
                                           FailureCase{"otherService", "200 OK", OtherServiceAnswer, false},
                                           FailureCase{"cutShort", "200 OK", ViesValid.left(ViesValid.size() - 20), false}),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// One server plays all three replies, as each call of answer replaces the one before. The checks
// of the request therefore belong right after the first query.
TEST(WebServices, ViesValidAndInvalid)
{
    CannedServer server;
    server.answer("200 OK", ViesValid);
    const WebServiceSettings s = local(server);
    // The first two letters are split off as the country: DE123456789 is sent as DE and 123456789,
    // which the check of the body below confirms.
    const VatQuery valid = queryVat(SoapTransport::standard(), s, QStringLiteral("DE123456789"));
    EXPECT_EQ(valid.failure, VatQuery::None);
    EXPECT_EQ(valid.check.outcome, VatCheck::Valid);
    EXPECT_EQ(valid.check.letter(), QStringLiteral("A"));
    // The memo's lines are parted by a bare carriage return, and a space stands before the first
    // one. Both belong to the expected text.
    EXPECT_EQ(valid.check.memo(), QStringLiteral("Platce DPH : Ano \rM&M GmbH\rHauptstr. 1, Berlin"));
    EXPECT_EQ(server.lastBody(), vatCheckRequest(QStringLiteral("DE"), QStringLiteral("123456789"), s.viesNamespace));
    EXPECT_EQ(server.lastHeader("SOAPAction"), s.viesDescriptionUrl.toUtf8());
    EXPECT_TRUE(server.requests()[0].startsWith("POST /taxation_customs/vies/services/checkVatService "));

    server.answer("200 OK", ViesInvalid);
    const VatQuery invalid = queryVat(SoapTransport::standard(), s, QStringLiteral("DE1"));
    EXPECT_EQ(invalid.check.outcome, VatCheck::Invalid);
    // The memo ends after the verdict: the dashes sent for name and address are left out, and no
    // empty lines stand in for them.
    EXPECT_EQ(invalid.check.memo(), QStringLiteral("Platce DPH : Ne"));
    // XML that is no answer of the service says nothing about the number.
    server.answer("200 OK", "<x>no such element</x>");
    EXPECT_EQ(queryVat(SoapTransport::standard(), s, QStringLiteral("DE1")).check.outcome, VatCheck::Unavailable);
}

// The time limit is a deadline for the whole exchange: an answer trickling
// in one byte at a time, directly or behind a redirect, is cut off there.
TEST(WebServices, ATrickleEndsAtTheDeadline)
{
    // Bytes keep coming, so a limit that starts anew with every byte would not fire here. Only a
    // limit counted from the start of the exchange ends it.
    CannedServer slow;
    slow.trickle(40);  // the answer would take some 20 s
    // The 40 bytes of the register's answer only make the body longer. It is not meant to be read
    // to its end.
    slow.answer("200 OK", ViesValid + RegisterAnswer.left(40));
    CannedServer redirecting;
    redirecting.redirectTo(slow.url("/taxation_customs/vies/services/checkVatService"));
    // Each round makes a VAT query and a payer query, first straight to the slow server and then
    // through the redirect. That is two times two requests reaching the slow server, the four
    // counted at the end.
    for (const CannedServer* first : {&slow, &redirecting}) {
        WebServiceSettings s = local(*first);
        s.timeoutMs = 800;
        QElapsedTimer clock;
        clock.start();
        const VatQuery v = queryVat(SoapTransport::standard(), s, QStringLiteral("DE123456789"));
        // Well above the limit of 800 ms, to spare a busy machine, and far below the time the
        // whole answer would take.
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(v.failure, VatQuery::NotCompleted);
        EXPECT_EQ(v.check.outcome, VatCheck::Unavailable);
        // The message speaks in whole seconds, and 800 ms has to read as 1 s. Cutting off the
        // fraction would give 0 s.
        EXPECT_EQ(v.check.fault, QStringLiteral("Služba neodpověděla do 1 s."));
        clock.restart();
        EXPECT_FALSE(queryPayer(SoapTransport::standard(), s, QStringLiteral("12345678")).answered);
        EXPECT_LT(clock.elapsed(), 3000);
    }
    EXPECT_FALSE(redirecting.requests().isEmpty());
    // Shows that the redirect was really followed. Otherwise the second round could have failed
    // for another reason and still passed the checks above.
    EXPECT_GE(slow.requests().size(), 4);
}

// The first server is given no answer of its own, so Valid can only come from the second. Both
// hops have to fit into the 300 ms of the local settings.
TEST(WebServices, ARedirectToTheServiceIsFollowed)
{
    CannedServer service;
    service.answer("200 OK", ViesValid);
    CannedServer redirecting;
    redirecting.redirectTo(service.url("/taxation_customs/vies/services/checkVatService"));
    const VatQuery v = queryVat(SoapTransport::standard(), local(redirecting), QStringLiteral("DE123456789"));
    EXPECT_EQ(v.check.outcome, VatCheck::Valid) << v.check.fault.toStdString();
}

// The name alone is 5 MiB, 5,242,880 bytes, more than the transport accepts.
TEST(WebServices, AFloodIsNoAnswer)
{
    CannedServer server;
    server.answer("200 OK", "<r><valid>true</valid><name>" + QByteArray(5 * 1024 * 1024, 'x') + "</name></r>");
    WebServiceSettings s = local(server);
    // Long enough that the size and not the time ends the exchange. Both give NotCompleted, so
    // with a short limit the test would prove nothing about size.
    s.timeoutMs = 20000;
    const VatQuery q = queryVat(SoapTransport::standard(), s, QStringLiteral("DE1"));
    // This is the telling check. Read to its end, the body would give None here and still be
    // Unavailable, as its root is no answer of the service.
    EXPECT_EQ(q.failure, VatQuery::NotCompleted);
    EXPECT_EQ(q.check.outcome, VatCheck::Unavailable);
}

TEST(WebServices, AnAddressThatIsNoWebAddressIsNotOpened)
{
    // Qt's network classes need an application object, and no server is created in this test.
    ensureApplication();
    WebServiceSettings s;
    // Qt's network access opens file addresses as well, so the scheme has to be checked before the
    // request is made. The register's address below has no scheme at all.
    s.viesUrl = QStringLiteral("file:///etc/passwd");
    s.registerUrl = QStringLiteral("nesmysl");
    // NotOpened stands for an address turned down before any request, apart from NotCompleted,
    // where an exchange was begun.
    EXPECT_EQ(queryVat(SoapTransport::standard(), s, QStringLiteral("CZ1")).failure, VatQuery::NotOpened);
    EXPECT_FALSE(queryPayer(SoapTransport::standard(), s, QStringLiteral("1")).answered);
}

// Asks the same server twice, before and after its certificate is made known, so that trust is the
// only thing that differs.
TEST(WebServices, TheServicesCertificateIsChecked)
{
    CannedServer server(true);
    server.answer("200 OK", ViesValid);
    WebServiceSettings s = local(server);
    // A TLS handshake takes longer than a plain connection, and the trusted query below must not
    // fail for lack of time.
    s.timeoutMs = 5000;
    // Nobody vouches for the loopback certificate: no answer is taken.
    const VatQuery refused = queryVat(SoapTransport::standard(), s, QStringLiteral("DE123456789"));
    EXPECT_EQ(refused.failure, VatQuery::NotCompleted);
    // The refusal comes during the handshake, before any HTTP is sent, so the number asked about
    // does not reach a server that could not prove itself.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(queryPayer(SoapTransport::standard(), s, QStringLiteral("1")).answered);

    // Trusted, the same server is asked and answers.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    // Starts from a copy of the current default, so that only the one certificate is added. The
    // query below has to pick up the new default although earlier ones ran under the old.
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(QSslCertificate(QByteArray(veld::test::LoopbackCertificate)));
    QSslConfiguration::setDefaultConfiguration(trusting);
    const VatQuery trusted = queryVat(SoapTransport::standard(), s, QStringLiteral("DE123456789"));
    // The default holds for the whole process. It is put back right after the query, before the
    // checks, so that later tests do not trust the loopback certificate.
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_EQ(trusted.failure, VatQuery::None) << trusted.check.fault.toStdString();
    EXPECT_EQ(trusted.check.outcome, VatCheck::Valid);
}

// Reads the settings twice from one path: first with no file there, then with a file that sets
// just two values.
TEST(WebServiceSettings, ComeFromTheIniWithThePublishedDefaults)
{
    QTemporaryDir dir;
    // Only a path so far; the file does not exist yet, and the first reading therefore gives the
    // pure defaults.
    const QString ini = dir.filePath(QStringLiteral("VELD.INI"));
    const WebServiceSettings defaults = WebServiceSettings::fromIni(ini);
    // The beginning and the end are checked, not the host in between.
    EXPECT_TRUE(defaults.registerUrl.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(defaults.registerUrl.endsWith(QStringLiteral("/adistc/axis2/services/rozhraniCRPDPH.rozhraniCRPDPHSOAP")));
    EXPECT_TRUE(defaults.viesUrl.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(defaults.viesUrl.endsWith(QStringLiteral("/taxation_customs/vies/services/checkVatService")));
    EXPECT_TRUE(defaults.viesDescriptionUrl.endsWith(QStringLiteral("/taxation_customs/vies/checkVatService.wsdl")));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cekani is given in seconds and kept in milliseconds, so 5 becomes 5000. The register's
    // address is left out on purpose of the last check: a missing key keeps its default even when
    // others in the section are set.
    f.write("[Sluzby]\r\nVIES=http://127.0.0.1:1/x\r\nCekani=5\r\n");
    // Closing writes out the buffer. Without it the second reading could find an empty file.
    f.close();
    const WebServiceSettings set = WebServiceSettings::fromIni(ini);
    EXPECT_EQ(set.viesUrl, QStringLiteral("http://127.0.0.1:1/x"));
    EXPECT_EQ(set.timeoutMs, 5000);
    EXPECT_EQ(set.registerUrl, defaults.registerUrl);
}

}  // namespace
