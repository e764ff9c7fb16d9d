/*
 * Runs one HTTPS GET with a time limit and a size limit, and gives the outcome to a callback. Each
 * fetch is an object of its own that collects the body as it arrives. Timeout, excess size,
 * completion and refusal all end in answer(), which lets only the first through, stops the rest
 * and schedules the object's deletion.
 */
#include "platform/https_fetch.h"

#include "platform/clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace vellory {

namespace {

// Owns the manager and the reply of one fetch; deletes itself once answered.
class HttpsFetch : public QObject
{
public:
    HttpsFetch(Clock &clock, qsizetype maxBytes, QObject *context, std::function<void(FetchAnswer)> done)
        : m_clock(clock), m_maxBytes(maxBytes), m_context(context), m_done(std::move(done))
    {
    }

    void start(const QNetworkRequest &request, qint64 limitMs)
    {
        // Scheduled before the request is sent, so the limit covers the whole fetch and not just
        // the wait for data.
        m_timer = m_clock.schedule(limitMs, [this] { answer({FetchAnswer::Kind::failed, {}}); }, this);
        m_manager = new QNetworkAccessManager(this);
        // No jar at all: nothing is sent and nothing the server sets is kept.
        m_manager->setCookieJar(nullptr);
        m_reply = m_manager->get(request);
        connect(m_reply, &QNetworkReply::readyRead, this, &HttpsFetch::read);
        connect(m_reply, &QNetworkReply::finished, this, &HttpsFetch::finished);
    }

    void answer(FetchAnswer answer)
    {
        if (m_answered)
            return;
        // Set before the reply is aborted and the callback run, so nothing they set off can answer
        // a second time.
        m_answered = true;
        // A fetch refused before it started never touched the clock.
        if (m_timer)
            m_clock.cancel(m_timer);
        if (m_reply) {
            // abort() emits finished(), which would lead back into this object; the connections
            // are cut first.
            m_reply->disconnect(this);
            m_reply->abort();
        }
        // If the context has been destroyed meanwhile, the answer is dropped without calling back.
        if (m_context)
            m_done(std::move(answer));
        // Deletion is deferred because this can run inside a signal of the reply, which the object
        // owns through its manager.
        deleteLater();
    }

private:
    void read()
    {
        // Asks for one byte beyond the limit to tell "full" from "too large": with a limit of 100
        // and 60 held, it reads up to 41. A total of 100 passes and 101 is refused.
        m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
        if (m_body.size() > m_maxBytes)
            answer({FetchAnswer::Kind::tooLarge, {}});
    }

    void finished()
    {
        // Takes what is still buffered. This may itself answer tooLarge, hence the check that
        // follows.
        read();
        if (m_answered)
            return;
        // Without an HTTP status this is 0, so it fails as any status other than 200 does, 204
        // included.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_reply->error() != QNetworkReply::NoError || status != 200)
            return answer({FetchAnswer::Kind::failed, {}});
        answer({FetchAnswer::Kind::body, m_body});
    }

    Clock &m_clock;
    qsizetype m_maxBytes;
    QPointer<QObject> m_context;
    std::function<void(FetchAnswer)> m_done;
    Clock::TimerId m_timer = 0;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_answered = false;
};

} // namespace

void fetchOverHttps(const QNetworkRequest &request, Clock &clock, qint64 limitMs, qsizetype maxBytes,
                    QObject *context, std::function<void(FetchAnswer)> done)
{
    // No parent and no other owner: the object lives until answer() deletes it, so both paths
    // below must lead there.
    auto *fetch = new HttpsFetch(clock, maxBytes, context, std::move(done));
    if (request.url().scheme() != QLatin1String("https") || request.url().host().isEmpty()) {
        // Answered on a later turn, as every other fetch is.
        QTimer::singleShot(0, fetch, [fetch] { fetch->answer({FetchAnswer::Kind::failed, {}}); });
        return;
    }
    fetch->start(request, limitMs);
}

} // namespace vellory
