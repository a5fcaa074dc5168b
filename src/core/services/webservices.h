#pragma once
// The two web-service checks: the VAT-payer register of the tax
// administration (is a Czech VAT payer unreliable, which accounts has it
// published) and the EU VAT-number service. SOAP 1.1 over one synchronous
// HTTPS request with the certificate checked and a time limit; the answers
// are read by looking for names in the text of the parsed answer.

#include <QByteArray>
#include <QString>
#include <vector>

namespace veld::core {

// Service addresses and namespaces: the published ones unless the program's
// INI file names others in its section [Sluzby].
struct WebServiceSettings {
    QString registerUrl =
        QStringLiteral("https://adisrws.mfcr.cz/adistc/axis2/services/rozhraniCRPDPH.rozhraniCRPDPHSOAP");
    QString registerNamespace = QStringLiteral("http://adis.mfcr.cz/rozhraniCRPDPH/");
    QString viesUrl = QStringLiteral("https://ec.europa.eu/taxation_customs/vies/services/checkVatService");
    QString viesDescriptionUrl = QStringLiteral("https://ec.europa.eu/taxation_customs/vies/checkVatService.wsdl");
    QString viesNamespace = QStringLiteral("urn:ec.europa.eu:taxud:vies:services:checkVat:types");
    int timeoutMs = 30000;

    // Keys RegistrPlatcu, RegistrPlatcuNS, VIES, VIESPopis, VIESNS and Cekani
    // (seconds); a missing key keeps the published value.
    static WebServiceSettings fromIni(const QString& iniPath);
};

// The request texts, values escaped for XML.
QByteArray payerRequest(const QString& vatDigits, const QString& registerNamespace);
QByteArray vatCheckRequest(const QString& countryCode, const QString& vatNumber, const QString& viesNamespace);

// One synchronous SOAP call.
struct SoapReply {
    enum Status {
        NotOpened,     // the address is no http or https address
        NotCompleted,  // no answer: no connection, certificate refused, time over
        Answered,      // an answer came, whatever its status code
    } status = NotOpened;
    QByteArray body;
    int httpStatus = 0;  // the answer's status code, 0 without an answer
    QString error;       // why it did not complete
};
class SoapTransport {
public:
    virtual ~SoapTransport() = default;
    // `timeoutMs` is a deadline for the whole exchange, redirects included.
    virtual SoapReply post(const QString& url, const QString& soapAction, const QByteArray& body, int timeoutMs) = 0;
    // Ends a post in progress as not completed (the user cancelled it).
    virtual void cancel() {}
    // Over QtNetwork: runs the event loop until the answer comes, the time
    // is over or cancel() is called. The caller keeps the user's input
    // away from everything but its cancel button (a modal window).
    static SoapTransport& standard();
};

// The answer as the text of its parsed XML document, attribute values in
// double quotes; empty when the answer is no XML.
QString answerText(const QByteArray& answer);
// True when the answer is a well-formed SOAP envelope whose body holds the
// service's own answer element `response` (its local name); an error page of
// a web server, whatever its status code, is none.
bool isServiceAnswer(const QByteArray& answer, QStringView response);
// The fault string when the text is a SOAP fault, else empty; a fault
// without a string gives "Fault".
QString soapFault(const QString& text);

// One row of the register's answer (XPLATCEDIC).
struct PayerRow {
    QString typ;
    QString hodnota;
    QString datum;
    friend bool operator==(const PayerRow&, const PayerRow&) = default;
};
std::vector<PayerRow> parsePayerAnswer(const QString& text);

// The EU service's answer.
struct VatCheck {
    enum Outcome { Valid, Invalid, Unavailable } outcome = Unavailable;
    QString name;
    QString address;
    QString fault;  // why the service could not answer
    // The memo shown: "Platce DPH : Ano " with the firm and address, or
    // "Platce DPH : Ne".
    QString memo() const;
    QString letter() const { return outcome == Valid ? QStringLiteral("A") : QStringLiteral("N"); }
};
VatCheck parseVatAnswer(const QString& text);

// The calls, with the messages' texts left to the caller.
struct PayerQuery {
    bool answered = false;  // false: the register could not be asked or gave no answer
    std::vector<PayerRow> rows;
};
PayerQuery queryPayer(SoapTransport& transport, const WebServiceSettings& settings, const QString& vatDigits);
struct VatQuery {
    enum Failure { None, NotOpened, NotCompleted } failure = None;
    VatCheck check;
};
VatQuery queryVat(SoapTransport& transport, const WebServiceSettings& settings, const QString& vatNumber);

}  // namespace veld::core
