#include "core/services/webservices.h"

#include "core/profile.h"
#include "core/services/textconv.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace veld::core {

WebServiceSettings WebServiceSettings::fromIni(const QString& iniPath)
{
    WebServiceSettings s;
    const QString section = QStringLiteral("Sluzby");
    auto read = [&](const char* key, QString& value) {
        value = getPrivateProfileString(section, QString::fromLatin1(key), value, 1024, iniPath).trimmed();
    };
    read("RegistrPlatcu", s.registerUrl);
    read("RegistrPlatcuNS", s.registerNamespace);
    read("VIES", s.viesUrl);
    read("VIESPopis", s.viesDescriptionUrl);
    read("VIESNS", s.viesNamespace);
    const int seconds = getPrivateProfileInt(section, QStringLiteral("Cekani"), 0, iniPath);
    if (seconds > 0)
        s.timeoutMs = seconds * 1000;
    return s;
}

QByteArray payerRequest(const QString& vatDigits, const QString& registerNamespace)
{
    const QString text = QStringLiteral(
                             "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"> "
                             "<soapenv:Body> "
                             "<StatusNespolehlivyPlatceRequest xmlns=\"%1\"> "
                             "<dic>%2</dic> "
                             "</StatusNespolehlivyPlatceRequest> "
                             "</soapenv:Body> "
                             "</soapenv:Envelope>")
                             .arg(xmlEscaped(registerNamespace), xmlEscaped(vatDigits));
    return text.toUtf8();
}

QByteArray vatCheckRequest(const QString& countryCode, const QString& vatNumber, const QString& viesNamespace)
{
    const QString ns = xmlEscaped(viesNamespace);
    const QString text = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?> "
                             "<SOAP-ENV:Envelope xmlns:SOAPSDK1=\"http://www.w3.org/2001/XMLSchema\" "
                             "xmlns:SOAPSDK2=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:SOAPSDK3=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                             "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"> "
                             "<SOAP-ENV:Body> "
                             "<checkVat xmlns=\"%1\"> "
                             "<countryCode xmlns:SOAPSDK4=\"%1\">%2</countryCode> "
                             "<vatNumber xmlns:SOAPSDK5=\"%1\">%3</vatNumber> "
                             "</checkVat> "
                             "</SOAP-ENV:Body> "
                             "</SOAP-ENV:Envelope>")
                             .arg(ns, xmlEscaped(countryCode), xmlEscaped(vatNumber));
    return text.toUtf8();
}

namespace {

constexpr qint64 MaxAnswerBytes = 4 * 1024 * 1024;

class NetworkTransport : public SoapTransport {
public:
    SoapReply post(const QString& url, const QString& soapAction, const QByteArray& body, int timeoutMs) override
    {
        SoapReply out;
        const QUrl address(url);
        const QString scheme = address.scheme().toLower();
        if (!address.isValid() || address.host().isEmpty() || (scheme != u"https" && scheme != u"http")) {
            out.error = QStringLiteral("Neplatná adresa služby: %1").arg(url);
            return out;
        }
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
        request.setRawHeader("SOAPAction", soapAction.toUtf8());
        request.setTransferTimeout(timeoutMs);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);

        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        enum class Stop { None, TooLong, Late, Cancelled } stop = Stop::None;
        const auto end = [reply, &stop](Stop why) {
            if (stop != Stop::None)
                return;
            stop = why;
            if (!reply->isFinished())
                reply->abort();
        };
        // An answer of these services is a few kilobytes; a flood is no answer.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [end](qint64 received, qint64) {
            if (received > MaxAnswerBytes)
                end(Stop::TooLong);
        });
        // The transfer timeout measures silence only: an answer trickling in
        // byte by byte, or through redirects, keeps it from running out.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, [end] { end(Stop::Late); });
        deadline.start(timeoutMs);
        m_cancel = [end] { end(Stop::Cancelled); };
        if (!reply->isFinished())
            loop.exec();
        m_cancel = nullptr;
        // Any HTTP answer counts here; whether it is the service's own
        // answer is for the caller to judge.
        if (stop == Stop::TooLong) {
            out.status = SoapReply::NotCompleted;
            out.error = QStringLiteral("Odpověď služby je příliš dlouhá.");
        } else if (stop == Stop::Late) {
            out.status = SoapReply::NotCompleted;
            out.error = QStringLiteral("Služba neodpověděla do %1 s.").arg((timeoutMs + 999) / 1000);
        } else if (stop == Stop::Cancelled) {
            out.status = SoapReply::NotCompleted;
            out.error = QStringLiteral("Ověření bylo přerušeno.");
        } else if (const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); code.isValid()) {
            out.status = SoapReply::Answered;
            out.httpStatus = code.toInt();
            out.body = reply->readAll();
        } else {
            out.status = SoapReply::NotCompleted;
            out.error = reply->errorString();
        }
        reply->deleteLater();
        return out;
    }

    void cancel() override
    {
        if (m_cancel)
            m_cancel();
    }

private:
    std::function<void()> m_cancel;
};

// Why an answer is none of the service's own.
QString notServiceAnswer(const SoapReply& reply)
{
    return QStringLiteral("Služba nevrátila svou odpověď (stav HTTP %1).").arg(reply.httpStatus);
}

// The text between the next two double quotes from `from`; `end` is left
// after the closing quote.
QString quotedAfter(const QString& text, qsizetype from, qsizetype* end = nullptr)
{
    const qsizetype open = text.indexOf(u'"', from);
    if (open < 0)
        return {};
    const qsizetype close = text.indexOf(u'"', open + 1);
    if (close < 0)
        return {};
    if (end)
        *end = close + 1;
    return text.mid(open + 1, close - open - 1);
}

// The text after the next ">" up to the following "<".
QString elementTextAfter(const QString& text, qsizetype from, qsizetype* end = nullptr)
{
    const qsizetype open = text.indexOf(u'>', from);
    if (open < 0)
        return {};
    qsizetype close = text.indexOf(u'<', open + 1);
    if (close < 0)
        close = text.size();
    if (end)
        *end = close;
    return text.mid(open + 1, close - open - 1);
}

// The answer's texts still carry the entities of the serialised document.
QString unescaped(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

}  // namespace

SoapTransport& SoapTransport::standard()
{
    static NetworkTransport transport;
    return transport;
}

QString answerText(const QByteArray& answer)
{
    QXmlStreamReader reader(answer);
    // Names as the answer spells them, prefixes and declarations included.
    reader.setNamespaceProcessing(false);
    QString text;
    QXmlStreamWriter writer(&text);
    bool any = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return {};
        if (reader.tokenType() == QXmlStreamReader::StartElement)
            any = true;
        if (reader.tokenType() != QXmlStreamReader::StartDocument && reader.tokenType() != QXmlStreamReader::EndDocument)
            writer.writeCurrentToken(reader);
    }
    return any ? text : QString();
}

bool isServiceAnswer(const QByteArray& answer, QStringView response)
{
    static const QString envelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    QXmlStreamReader reader(answer);
    int depth = 0;
    bool envelope = false, body = false, found = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::StartElement) {
            ++depth;
            const bool soap = reader.namespaceUri() == envelopeNs;
            if (depth == 1)
                envelope = soap && reader.name() == u"Envelope";
            else if (depth == 2 && envelope && soap && reader.name() == u"Body")
                body = true;
            else if (depth == 3 && body && reader.name() == response)
                found = true;
        } else if (reader.tokenType() == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return !reader.hasError() && envelope && found;
}

QString soapFault(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral(":Fault>")) >= 0 ? text.indexOf(QStringLiteral(":Fault>"))
                                                                       : text.indexOf(QStringLiteral("<Fault>"));
    if (at < 0)
        return {};
    const qsizetype f = text.indexOf(QStringLiteral("faultstring"), at);
    const QString reason = f >= 0 ? unescaped(elementTextAfter(text, f)).trimmed() : QString();
    return reason.isEmpty() ? QStringLiteral("Fault") : reason;
}

std::vector<PayerRow> parsePayerAnswer(const QString& text)
{
    std::vector<PayerRow> rows;
    // The payer's status and its date stand in one element, in whichever order
    // the register writes its attributes: both are looked for before the
    // first account.
    qsizetype firstAccount = text.indexOf(QStringLiteral("<ucet"));
    const QString head = firstAccount < 0 ? text : text.left(firstAccount);
    QString statusDate;
    if (const qsizetype d = head.indexOf(QStringLiteral("datumZverejneniNespolehlivosti")); d >= 0)
        statusDate = unescaped(quotedAfter(head, d + 30));
    if (const qsizetype s = head.indexOf(QStringLiteral("nespolehlivyPlatce")); s >= 0)
        rows.push_back({QStringLiteral("Nespolehlivý plátce"), unescaped(quotedAfter(head, s + 18)), statusDate});

    qsizetype pos = firstAccount < 0 ? text.size() : firstAccount;
    while ((pos = text.indexOf(QStringLiteral("<ucet"), pos)) >= 0) {
        qsizetype end = text.indexOf(QStringLiteral("</ucet>"), pos);
        const QString account = text.mid(pos, end < 0 ? -1 : end - pos);
        pos = end < 0 ? text.size() : end + 7;
        auto attribute = [&](const char* name) {
            const qsizetype at = account.indexOf(QString::fromLatin1(name));
            return at < 0 ? QString() : unescaped(quotedAfter(account, at + qsizetype(qstrlen(name))));
        };
        const QString date = attribute("datumZverejneni");
        const bool nonStandard = account.contains(QStringLiteral("nestandardniUcet"));
        const QString number = attribute("cislo");
        const QString bank = attribute("kodBanky");
        const QString prefix = attribute("predcisli");
        const QString written = (prefix.isEmpty() ? QString() : prefix + u'-') + number + u'/' + bank;
        rows.push_back({nonStandard ? QStringLiteral("Nestandardní účet") : QStringLiteral("Standardní účet"), written,
                        date});
    }
    return rows;
}

QString VatCheck::memo() const
{
    if (outcome != Valid)
        return QStringLiteral("Platce DPH : Ne");
    return QStringLiteral("Platce DPH : Ano ") + u'\r' + name + u'\r' + address;
}

VatCheck parseVatAnswer(const QString& text)
{
    VatCheck check;
    if (text.isEmpty()) {
        check.fault = QStringLiteral("Služba nevrátila odpověď.");
        return check;
    }
    if (const QString fault = soapFault(text); !fault.isEmpty()) {
        check.fault = fault;
        return check;
    }
    const qsizetype v = text.indexOf(QStringLiteral("valid"));
    if (v < 0) {
        check.outcome = VatCheck::Invalid;
        return check;
    }
    qsizetype pos = v;
    const QString valid = elementTextAfter(text, v, &pos);
    if (valid != u"true") {
        check.outcome = VatCheck::Invalid;
        return check;
    }
    check.outcome = VatCheck::Valid;
    if (const qsizetype n = text.indexOf(QStringLiteral("name"), pos); n >= 0) {
        check.name = unescaped(elementTextAfter(text, n, &pos));
        if (const qsizetype a = text.indexOf(QStringLiteral("address"), pos); a >= 0)
            check.address = unescaped(elementTextAfter(text, a));
    }
    return check;
}

PayerQuery queryPayer(SoapTransport& transport, const WebServiceSettings& settings, const QString& vatDigits)
{
    PayerQuery query;
    const SoapReply reply = transport.post(settings.registerUrl, settings.registerUrl + QStringLiteral("?wsdl"),
                                           payerRequest(vatDigits, settings.registerNamespace), settings.timeoutMs);
    if (reply.status != SoapReply::Answered)
        return query;
    const QString text = answerText(reply.body);
    // Only the register's own answer speaks of the payer: an error page, a
    // fault or a stranger's XML is none.
    if (text.isEmpty() || !soapFault(text).isEmpty()
        || !isServiceAnswer(reply.body, u"StatusNespolehlivyPlatceResponse"))
        return query;
    query.answered = true;
    query.rows = parsePayerAnswer(text);
    return query;
}

VatQuery queryVat(SoapTransport& transport, const WebServiceSettings& settings, const QString& vatNumber)
{
    VatQuery query;
    const SoapReply reply =
        transport.post(settings.viesUrl, settings.viesDescriptionUrl,
                       vatCheckRequest(vatNumber.left(2), vatNumber.mid(2), settings.viesNamespace), settings.timeoutMs);
    if (reply.status == SoapReply::NotOpened) {
        query.failure = VatQuery::NotOpened;
        query.check.fault = reply.error;
        return query;
    }
    if (reply.status == SoapReply::NotCompleted) {
        query.failure = VatQuery::NotCompleted;
        query.check.fault = reply.error;
        return query;
    }
    const QString text = answerText(reply.body);
    query.check = parseVatAnswer(text);
    // A web server's error page is no answer "not valid"; a fault keeps its
    // own reason.
    if (query.check.outcome != VatCheck::Unavailable && !isServiceAnswer(reply.body, u"checkVatResponse")) {
        query.check = VatCheck();
        query.check.fault = notServiceAnswer(reply);
    }
    return query;
}

}  // namespace veld::core
