#pragma once
#include <QByteArray>
#include <QNetworkRequest>
#include <functional>

class QObject;

namespace vellory {

class Clock;

// What one small fetch came back with.
struct FetchAnswer
{
    enum class Kind {
        body,     // status 200 and the whole body, within the size bound
        failed,   // no answer in time, a network or TLS error, any other status, not https
        tooLarge, // the body ran past the size bound; reading stopped there
    };
    Kind kind = Kind::failed;
    QByteArray body;
};

// One GET of `request` over https through a network access manager of its own, made for
// this fetch and gone after it (so no cookie or cache outlives it, and no cookie is
// sent). Races `limitMs` on `clock`: whichever ends first decides, and the other is
// stopped. Reads at most `maxBytes` of body. `done` is called exactly once, later, on
// the main thread; never when `context` has gone first. `clock` must outlive the fetch.
void fetchOverHttps(const QNetworkRequest &request, Clock &clock, qint64 limitMs, qsizetype maxBytes,
                    QObject *context, std::function<void(FetchAnswer)> done);

} // namespace vellory
