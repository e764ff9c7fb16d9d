/*
 * Measures a first launch against one process-wide zero and keeps the results in a single static
 * state. The zero is set at startup or taken from the shared clock on first use, and the moments
 * after it are stored as seconds since that zero. Entry, songs on screen and full listen are each
 * kept from their first call only, while stage times add up over repeated calls. The getters read
 * the same state without changing it.
 */
#include "platform/eval_clock.h"

#include "platform/app_identity.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"

namespace vellory {

namespace {
// The optionals tell "not reached yet" from a moment recorded at 0 seconds, and an empty one is
// what lets the first call record.
struct EvalClock
{
    std::optional<QDateTime> start;
    std::optional<double> secondsToEntry;
    QString entryReason;
    QMap<QString, QString> keysAtEntry;
    QMap<QString, int> temposAtEntry;
    QMap<QString, double> stageTimes;
    std::optional<double> secondsToSongs;
    std::optional<double> secondsFullListen;
};

EvalClock &clockState()
{
    static EvalClock state;
    return state;
}

// Whole milliseconds turned into seconds: 1500 ms gives 1.5. A `from` later than now gives a
// negative value.
double secondsFrom(const QDateTime &from) { return double(from.msecsTo(Clock::shared().now())) / 1000.0; }
} // namespace

bool evalReportIsOn(const QString &bundleIdentifier, bool evalReportSet)
{
    return bundleIdentifier.endsWith(QLatin1String(".selftest")) && evalReportSet;
}

bool evalReportIsOn()
{
    return evalReportIsOn(bundleIdentifier(), Defaults::shared().switchOn(QStringLiteral("evalReport")));
}

QDateTime evalClockStart()
{
    // Reading the clock can start it: with no start set, the first caller gets 0 seconds and later
    // ones count from that call.
    EvalClock &state = clockState();
    if (!state.start)
        state.start = Clock::shared().now();
    return *state.start;
}

void setEvalClockStart(const QDateTime &start)
{
    assertMainThread();
    // Replaces a zero already taken. Moments recorded earlier keep the seconds they were given, so
    // this belongs before the first reading.
    clockState().start = start;
}

double secondsSinceEvalClockStart() { return secondsFrom(evalClockStart()); }

void addEvalStageTime(const QString &stage, const QDateTime &since)
{
    assertMainThread();
    // A stage not seen before starts at 0.0, since the map's operator[] inserts it; runs of 2.0 s
    // and 1.5 s then total 3.5.
    clockState().stageTimes[stage] += secondsFrom(since);
}

const QMap<QString, double> &evalStageTimes() { return clockState().stageTimes; }

bool evalClockIn(const QString &reason, const QMap<QString, QString> &keysAtEntry,
                 const QMap<QString, int> &temposAtEntry)
{
    EvalClock &state = clockState();
    // The entry time doubles as the "already entered" mark, so the reason, keys and tempos stay
    // those of the first entry.
    if (state.secondsToEntry)
        return false;
    const double seconds = secondsSinceEvalClockStart();
    state.secondsToEntry = seconds;
    state.entryReason = reason;
    state.keysAtEntry = keysAtEntry;
    state.temposAtEntry = temposAtEntry;
    appLogger().log("Eval clock: in after %{public}.*fs (%{public}s), showing %{public}ld keys and %{public}ld tempos", 1,
                    seconds, reason, qint64(keysAtEntry.size()), qint64(temposAtEntry.size()));
    return true;
}

bool evalClockEntered() { return clockState().secondsToEntry.has_value(); }
std::optional<double> evalSecondsToEntry() { return clockState().secondsToEntry; }
QString evalEntryReason() { return clockState().entryReason; }

namespace {
// `line` is a log format taking a precision and then the seconds: with precision 1, 12.34 is
// logged as 12.3.
void recordMoment(std::optional<double> &moment, const char *line)
{
    if (moment)
        return;
    moment = secondsSinceEvalClockStart();
    appLogger().log(line, 1, *moment);
}
} // namespace

void evalClockSongsOnScreen()
{
    assertMainThread();
    recordMoment(clockState().secondsToSongs, "Eval clock: songs on screen after %{public}.*fs");
}

void evalClockFullListenDone()
{
    assertMainThread();
    recordMoment(clockState().secondsFullListen, "Eval clock: full listen done after %{public}.*fs");
}

std::optional<double> evalSecondsToSongs() { return clockState().secondsToSongs; }
std::optional<double> evalSecondsFullListen() { return clockState().secondsFullListen; }
const QMap<QString, QString> &evalKeysAtEntry() { return clockState().keysAtEntry; }
const QMap<QString, int> &evalTemposAtEntry() { return clockState().temposAtEntry; }

bool labelPairsIsOn() { return Defaults::shared().switchOn(QStringLiteral("labelPairs")); }

void resetEvalClockForTests() { clockState() = EvalClock{}; }

} // namespace vellory
