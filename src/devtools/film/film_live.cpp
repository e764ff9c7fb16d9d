/*
 * Plays one film scene against the wall clock and sends text signals over D-Bus. The player resets
 * the director and the corner cards, shrinks the window, runs the set-up, waits out each step's
 * due time, and ends with the tear-down and a 1280 by 800 window. It drives the one shared
 * director, so two scenes must not play at once. The posting functions check the connection first
 * and drop the text when there is none.
 */
#include "devtools/film/film_live.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/clock_sleep.h"
#include "platform/clock.h"
#include "ui/design/environment/film_director.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLocale>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

// A due time already past gives a zero or negative wait, and the task then goes on at once without
// suspending.
QCoro::Task<> liveWait(qint64 ms)
{
    if (ms > 0)
        co_await ClockSleep{Clock::shared(), ms, nullptr};
}

// The 'g' format writes 12 as "12", which gets ".0" added, while 9.5 is left alone. A text with an
// exponent, such as "1e+20", is also left, since ".0" after it would no longer read as a number.
QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

void clearLiveCornerCards(AppModel &app)
{
    if (app.cornerCards().cornerCard())
        app.cornerCards().setCornerCard(std::nullopt);
    app.cornerCards().clearWaitingCornerCard();
}

} // namespace

QString filmMessageInterface() { return QStringLiteral("local.vellory.Vellory.s20.film"); }

QString filmMessagePath() { return QStringLiteral("/local/vellory/Vellory/film"); }

QString filmMessageMember() { return QStringLiteral("message"); }

void postFilmMessage(const QString &text, QDBusConnection bus)
{
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createSignal(filmMessagePath(), filmMessageInterface(), filmMessageMember());
    message << text;
    bus.send(message);
}

void postFilmMessage(const QString &text) { postFilmMessage(text, QDBusConnection::sessionBus()); }

QString framesSignalInterface(int session)
{
    return QStringLiteral("local.vellory.Vellory.s%1.frames").arg(session);
}

QDBusMessage framesSignal(int session, const QString &text)
{
    QDBusMessage message =
        QDBusMessage::createSignal(filmMessagePath(), framesSignalInterface(session), QStringLiteral("frames"));
    message << text;
    return message;
}

void postFramesMessage(int session, const QString &text, QDBusConnection bus)
{
    if (bus.isConnected())
        bus.send(framesSignal(session, text));
}

void postFramesMessage(int session, const QString &text) { postFramesMessage(session, text, QDBusConnection::sessionBus()); }

QString filmStartMessage(double seconds, double posterAt)
{
    return QStringLiteral("start|") + shortestDecimal(seconds) + QLatin1Char('|') + shortestDecimal(posterAt);
}

QCoro::Task<QString> playFilmSceneLive(FilmScene scene, AppModel &app, FilmLiveParts parts)
{
    const auto resize = parts.resize ? parts.resize : std::function<void(double, double)>(resizeMainWindow);
    FilmDirector &director = FilmDirector::shared();
    director.resetForScene();
    clearLiveCornerCards(app);
    resize(1024, 640);
    if (parts.orderMainFront)
        parts.orderMainFront();
    else if (QWidget *main = mainWindowForTests())
        main->raise();
    if (scene.setUp)
        scene.setUp(app);
    co_await liveWait(1500);
    parts.post(QStringLiteral("ready|") + scene.file);
    co_await liveWait(4000);
    parts.post(filmStartMessage(scene.seconds, scene.posterAt));
    Clock &clock = Clock::shared();
    const qint64 startMs = clock.elapsedMs();
    for (const FilmScene::Step &step : stepsInTimeOrder(scene.steps)) {
        // Due times count from the start, not from the step before, so delays do not add up. A
        // step at 2.6 is due 2600 ms in; if the one before it ended at 2700, the wait is -100 and
        // it runs at once.
        const qint64 dueMs = startMs + qint64(std::llround(step.at * 1000));
        co_await liveWait(dueMs - clock.elapsedMs());
        clearLiveCornerCards(app);
        if (step.run)
            step.run(app, director);
    }
    // The scene stays up one second past its length: one of 9.5 s is torn down about 10.5 s after
    // the start message.
    co_await liveWait(startMs + qint64(std::llround((scene.seconds + 1) * 1000)) - clock.elapsedMs());
    if (scene.tearDown)
        scene.tearDown(app);
    hoverHolds().filmHold = false;
    director.setHoverSong(std::nullopt);
    co_await liveWait(1500);
    resize(1280, 800);
    co_return QStringLiteral("played in real time for the recorder outside, ") + QString::asprintf("%.1f", scene.seconds) +
        QStringLiteral(" s, window 1024 by 640");
}

} // namespace vellory
