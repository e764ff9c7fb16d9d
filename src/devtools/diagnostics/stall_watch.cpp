/*
 * Watches the main thread for stalls during a listen and notes them once a second. A coroutine
 * reads the stall monitor, takes a snapshot of the model and hands both to the watch object, which
 * keeps the running count and the worst stall. The loop ends when that object returns a summary or
 * the model is gone.
 */
#include "devtools/diagnostics/stall_watch.h"

#include "analysis/listening/listen_progress.h"

#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/clock_sleep.h"
#include "model/connections/connections_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/stall_monitor.h"

#include <cmath>
#include <qcoro/qcorotask.h>

namespace vellory {
namespace {

QCoro::Task<> watchStalls(QPointer<AppModel> model, QDateTime started)
{
    StallMonitor monitor;
    monitor.start();
    StallWatch watch(started);
    for (;;) {
        co_await ClockSleep{Clock::shared(), 1000, model.data()};
        // The model can be destroyed during the sleep, so the guarded pointer is tested before it
        // is dereferenced below.
        if (!model)
            co_return;
        const double longest = monitor.stop().longestMs;
        monitor.start();
        if (const std::optional<QString> summary = watch.tick(longest, lookAtForStallWatch(*model), Clock::shared().now())) {
            // A stall in the final second gets its own line ahead of the summary that already
            // counts it.
            if (watch.lastStallLine())
                harnessNote(*watch.lastStallLine());
            harnessNote(*summary);
            co_return;
        }
        if (watch.lastStallLine())
            harnessNote(*watch.lastStallLine());
    }
}

} // namespace

std::optional<QString> StallWatch::tick(double longestMs, const StallWatchLook &look, const QDateTime &now)
{
    // Cleared first, so a quiet second does not repeat the previous stall's line.
    m_lastStall.reset();
    // Exactly 50 ms is no stall: readings of 72.4, 50.0 and 120.6 count as 2 stall seconds with a
    // longest of 121 ms.
    if (longestMs > 50.0) {
        ++m_stallSeconds;
        m_worst = std::max(m_worst, longestMs);
        const qint64 seconds = m_started.isValid() ? m_started.msecsTo(now) / 1000 : 0;
        m_lastStall = QStringLiteral("Stall watch: %1 ms at %2 s, %3 %4 of %5, connection check running %6, screen %7")
                          .arg(qint64(std::round(longestMs)))
                          .arg(seconds)
                          .arg(look.phase)
                          .arg(look.done)
                          .arg(look.total)
                          .arg(look.connectionChecks >= 1 ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(look.screen);
    }
    if (look.listening) {
        m_listenSeen = true;
        return std::nullopt;
    }
    // An idle listener alone is not the end, as it is also idle before the listen begins. The
    // listen must have been seen running, and the connections must be ready with no check still
    // going.
    if (m_listenSeen && look.connectionsReady && look.connectionChecks <= 0)
        return QStringLiteral("Stall watch: listen over. %1 seconds had a stall over 50 ms, the longest %2 ms")
            .arg(m_stallSeconds)
            .arg(qint64(std::round(m_worst)));
    return std::nullopt;
}

StallWatchLook lookAtForStallWatch(AppModel &model)
{
    StallWatchLook look;
    const ListenerSeam &listener = model.listener();
    look.listening = !listener.isIdle();
    const ListenProgress progress = listener.progress();
    look.phase = listenPhaseText(progress.phase);
    look.done = progress.done;
    look.total = progress.total;
    look.connectionsReady = model.relations().connectionsReady();
    look.connectionChecks = model.relations().connections().connectionChecks();
    look.screen = noteText(model.screen());
    return look;
}

void startStallWatch(AppModel *model)
{
    if (!model || !isSelfCheckBuild() || !Defaults::shared().boolValue(QStringLiteral("devStallWatch")))
        return;
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle.
    watchStalls(QPointer<AppModel>(model), Clock::shared().now());
}

} // namespace vellory
