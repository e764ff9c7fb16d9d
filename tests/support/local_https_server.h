/*
 * Runs a small TLS server inside the test process. start() makes a key and certificate, adds the
 * certificate to the process's default trust and listens; each connection then goes to serve(),
 * which collects the request, records it and writes back what the handler returns. Set the handler
 * before the first request arrives, and read authority() only after start() has succeeded, since
 * the port is not known earlier. The sockets work through signals, so the thread that owns the
 * server must keep its event loop running while a client waits.
 */
#pragma once
// An HTTPS server on 127.0.0.1 for the update check: a certificate made by openssl for
// this run, trusted by this process only, and a handler that answers each request (or
// leaves it unanswered).
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QList>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace vellory::test {

class LocalHttpsServer
{
public:
    // The raw request in; the raw response out, or nothing to keep the client waiting.
    using Handler = std::function<QByteArray(const QByteArray &request)>;

    LocalHttpsServer() = default;
    ~LocalHttpsServer();

    // False (with `problem()`) when openssl or TLS is missing here.
    bool start();
    QString problem() const { return m_problem; }
    // "127.0.0.1:<port>"
    QString authority() const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<QByteArray> &requests() const { return m_requests; }

    // A whole HTTP/1.1 response.
    static QByteArray response(int status, const QByteArray &reason, const QByteArray &body,
                               const QList<QByteArray> &extraHeaders = {});

private:
    void serve(QSslSocket *socket);

    // Holds the key and certificate files, and is removed with the object.
    QTemporaryDir m_dir;
    QSslServer m_server;
    Handler m_handler;
    QList<QByteArray> m_requests;
    QString m_problem;
};

inline LocalHttpsServer::~LocalHttpsServer() { m_server.close(); }

inline bool LocalHttpsServer::start()
{
    if (!QSslSocket::supportsSsl()) {
        m_problem = QStringLiteral("no TLS backend");
        return false;
    }
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // The address has to be in subjectAltName as an IP entry, because clients check the host they
    // connected to against it. -nodes leaves the key without a passphrase, so it can be loaded
    // unattended.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished is also false when openssl could not be started at all; the error text after
    // the colon is then empty.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_problem = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile keyFile(key), certFile(cert);
    keyFile.open(QIODevice::ReadOnly);
    certFile.open(QIODevice::ReadOnly);
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    const QSslKey privateKey(&keyFile, QSsl::Rsa, QSsl::Pem);

    QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
    serving.setLocalCertificate(certificate);
    serving.setPrivateKey(privateKey);
    // Clients are not asked for a certificate of their own.
    serving.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(serving);

    // The test hook that trusts this run's certificate: the process's default TLS set-up.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    // Reaches only connections whose configuration is taken from the default after this point, so
    // call start() before making the client's. The addition stays for the rest of the process.
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        // QSslServer queues QSslSocket objects, which makes the cast valid.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(static_cast<QSslSocket *>(socket));
    });
    // No port is given, so the system picks a free one and parallel test runs do not collide.
    if (!m_server.listen(QHostAddress::LocalHost)) {
        m_problem = m_server.errorString();
        return false;
    }
    return true;
}

inline QString LocalHttpsServer::authority() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

inline void LocalHttpsServer::serve(QSslSocket *socket)
{
    // Shared with the readyRead lambda, so the bytes gathered so far last as long as that
    // connection does.
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, received] {
        *received += socket->readAll();
        // A request may come in several pieces; nothing is handled until the blank line that ends
        // its headers. Content-Length is not looked at, so body bytes still on their way are not
        // waited for.
        if (!received->contains("\r\n\r\n"))
            return;
        m_requests.append(*received);
        const QByteArray answer = m_handler ? m_handler(*received) : QByteArray();
        received->clear();
        // The socket stays open without a reply, which lets a test exercise the client's timeout
        // or cancel.
        if (answer.isEmpty())
            return;
        socket->write(answer);
        socket->flush();
        // Closes only after the written bytes have gone out, in keeping with the "Connection:
        // close" header that response() sends.
        socket->disconnectFromHost();
    });
}

inline QByteArray LocalHttpsServer::response(int status, const QByteArray &reason, const QByteArray &body,
                                      const QList<QByteArray> &extraHeaders)
{
    // Status 200, reason "OK" and body "{}" give "HTTP/1.1 200 OK", the JSON type,
    // "Content-Length: 2", any extra headers, "Connection: close", a blank line and the body.
    // Extra headers are passed without their line endings.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const QByteArray &header : extraHeaders)
        out += header + "\r\n";
    out += "Connection: close\r\n\r\n" + body;
    return out;
}

} // namespace vellory::test
