#pragma once
// An HTTPS server on 127.0.0.1 for the update check: a certificate made by openssl for
// this run, trusted by this process only, and a handler that answers each request (or
// leaves it unanswered).
#include <QByteArray>
#include <QList>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <functional>

namespace vellory::test {

class LocalHttpsServer
{
public:
    // The raw request in; the raw response out, or nothing to keep the client waiting.
    using Handler = std::function<QByteArray(const QByteArray &request)>;

    LocalHttpsServer();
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

    QTemporaryDir m_dir;
    QSslServer m_server;
    Handler m_handler;
    QList<QByteArray> m_requests;
    QString m_problem;
};

} // namespace vellory::test
