#pragma once
// A web service on loopback for the tests: it answers every request with a
// canned status and body, or not at all, and keeps the requests it got. It
// serves from the event loop that the client's request runs.

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "loopback_tls.h"

namespace veld::test {

// The tests of the engine and the core run without an application object.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_core";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Answers every request with the canned status and body, or not at all;
// or sends the body one byte at a time (a trickle), or redirects elsewhere.
class CannedServer {
public:
    // With tls, it speaks HTTPS with the self-signed loopback certificate.
    explicit CannedServer(bool tls = false) : m_tls(tls)
    {
        ensureApplication();
        if (tls) {
            auto* server = new QSslServer;
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(QByteArray(LoopbackCertificate)));
            config.setPrivateKey(QSslKey(QByteArray(LoopbackKey), QSsl::Rsa));
            server->setSslConfiguration(config);
            m_server.reset(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_server->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
                    if (headEnd < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray& line : buffer->left(headEnd).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    if (buffer->size() < headEnd + 4 + length)
                        return;
                    m_requests.append(*buffer);
                    if (m_silent)
                        return;
                    const QByteArray location =
                        m_location.isEmpty() ? QByteArray() : "Location: " + m_location.toUtf8() + "\r\n";
                    QByteArray head = "HTTP/1.1 " + m_status + "\r\nContent-Type: text/xml; charset=utf-8\r\n" + location +
                                      "Connection: close\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                                      "\r\n\r\n";
                    if (m_trickleMs <= 0) {
                        socket->write(head + m_body);
                        socket->disconnectFromHost();
                        return;
                    }
                    // One byte of the body per interval; the timer ends with
                    // the body or with the connection.
                    socket->write(head);
                    auto* timer = new QTimer(socket);
                    auto sent = std::make_shared<qsizetype>(0);
                    QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
                        if (*sent >= m_body.size() || socket->state() != QAbstractSocket::ConnectedState) {
                            timer->stop();
                            socket->disconnectFromHost();
                            return;
                        }
                        socket->write(m_body.mid((*sent)++, 1));
                    });
                    timer->start(m_trickleMs);
                });
            }
        });
    }
    // The address of a path on this server.
    QString url(const char* path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(m_server->serverPort())
            .arg(QString::fromLatin1(path));
    }
    void answer(const QByteArray& status, const QByteArray& body)
    {
        m_status = status;
        m_body = body;
    }
    void silent() { m_silent = true; }
    // The body goes one byte every `intervalMs`.
    void trickle(int intervalMs) { m_trickleMs = intervalMs; }
    // Every request is sent on to `url` (307 keeps the POST).
    void redirectTo(const QString& url)
    {
        m_status = "307 Temporary Redirect";
        m_body.clear();
        m_location = url;
    }
    const QList<QByteArray>& requests() const { return m_requests; }
    QByteArray lastBody() const { return m_requests.last().mid(m_requests.last().indexOf("\r\n\r\n") + 4); }
    QByteArray lastHeader(const QByteArray& name) const
    {
        for (const QByteArray& line : m_requests.last().left(m_requests.last().indexOf("\r\n\r\n")).split('\n'))
            if (line.toLower().startsWith(name.toLower() + ":"))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }

private:
    bool m_tls = false;
    std::unique_ptr<QTcpServer> m_server;
    QByteArray m_status = "200 OK";
    QByteArray m_body;
    bool m_silent = false;
    int m_trickleMs = 0;
    QString m_location;
    QList<QByteArray> m_requests;
};

}  // namespace veld::test
