#include "selfcheck/session27/split_playback_check.h"

#include "analysis/stems/give_way.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/owned_player.h"
#include "platform/harness_note.h"
#include "platform/stall_monitor.h"
#include "platform/uptime.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/sound_tap.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/split_probe.h"
#include "songs/songs_model.h"
#include "model/playing/playing_model.h"

#include <QDir>
#include <QPointer>
#include <cmath>
#include <unistd.h>

namespace vellory {
namespace {

QString cutWhole(double value) { return QString::number(qint64(std::trunc(value))); }
QString trueOrFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

std::optional<Memo> splitPlaybackMemo(const QList<Memo> &memos)
{
    std::optional<Memo> longest;
    for (const Memo &memo : memos)
        if (!longest || memo.duration.value_or(0) > longest->duration.value_or(0))
            longest = memo;
    if (!longest || !longest->duration || *longest->duration < 170)
        return std::nullopt;
    return longest;
}

QList<ThreadCensus::Busy> priorityOffenders(const QList<ThreadCensus::Busy> &busy, quint64 mainID)
{
    QList<ThreadCensus::Busy> out;
    for (const ThreadCensus::Busy &thread : busy)
        if (thread.priority >= 32 && thread.share > 0.25 && thread.id != mainID)
            out << thread;
    return out;
}

QString playbackMinuteLine(const PlaybackMinute &m)
{
    return QStringLiteral("60 s played while it split (") + QString::number(m.windows) + QStringLiteral(" windows, ") +
           QString::number(m.wholeSplits) + QStringLiteral(" whole splits): ") + QString::number(m.buffers) +
           QStringLiteral(" buffers, ") + QString::asprintf("%.1f", m.seconds) + QStringLiteral(" s of sound, ") +
           QString::number(m.dropped) + QStringLiteral(" dropped, ") + QString::number(m.late) +
           QStringLiteral(" late (the worst ") + cutWhole(m.worstLateMs) +
           QStringLiteral(" ms after it was due), the output ran out of time ") + QString::number(m.overloads) +
           QStringLiteral(" times (asked: ") + trueOrFalse(m.asked) + QStringLiteral("), not playing at ") +
           QString::number(m.notPlaying) + QStringLiteral(" of 60 looks");
}

bool playbackMinuteHolds(const PlaybackMinute &m)
{
    return m.seconds >= 55 && m.dropped == 0 && m.late == 0 && m.overloads == 0 && m.notPlaying <= 1 && m.windows >= 3;
}

ClickBudget clickBudget(double lastRoundSeconds)
{
    ClickBudget budget;
    budget.window = std::max(lastRoundSeconds / 24.0, 0.05);
    budget.hold = std::clamp(3 * budget.window, 1.5, 10.0);
    budget.most = int(std::ceil(3.0 / (budget.hold + budget.window))) + 1;
    return budget;
}

QString clicksLine(int waits, int windows, const ClickBudget &budget)
{
    return QStringLiteral("3 s of clicks: the split waited ") + QString::number(waits) + QStringLiteral(" times and took ") +
           QString::number(windows) + QStringLiteral(" windows (") + QString::number(budget.most) +
           QStringLiteral(" at most, at about ") + QString::asprintf("%.2f", budget.window) + QStringLiteral(" s a window)");
}

bool clicksHold(int waits, int windows, const ClickBudget &budget) { return waits >= 1 && windows <= budget.most; }

bool cancelHolds(qint64 ms, const QStringList &leftBehind) { return ms < 1000 && leftBehind.isEmpty(); }

QCoro::Task<bool> splitPlaybackCheck(AppModel &app)
{
    const std::optional<Memo> memo = splitPlaybackMemo(app.songs().allMemos());
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    if (!memo || !owned) {
        harnessNote(QStringLiteral("Split playback test: no 3 minute recording in this library (run "
                                   "make_selftest_library). Holds: false"));
        co_return false;
    }
    QPointer<AppModel> model(&app);
    Session24Tests::Checks checks;
    GiveWay &giveWay = GiveWay::shared();
    giveWay.setAppOnlyForTest(true);

    const int loads = stemModelSlot().mainThreadLoads();
    checks.note(QStringLiteral("the model was loaded off the main thread (loads on it: ") + QString::number(loads) +
                    QStringLiteral(")"),
                loads == 0);

    startSplitProbe(memo->url);
    std::function<bool()> underWay = [&giveWay] { return giveWay.counters().windows >= 2; };
    const bool started = co_await waitUntil(90, underWay);
    checks.note(QStringLiteral("a split of ") + memo->title + QStringLiteral(" (") + cutWhole(memo->duration.value_or(0)) +
                    QStringLiteral(" s) is under way"),
                started);

    const ThreadCensus::Snapshot before = ThreadCensus::snapshot();
    const int windowsBefore = giveWay.counters().windows;
    co_await pause(6000);
    const ThreadCensus::Snapshot after = ThreadCensus::snapshot();
    const QList<ThreadCensus::Busy> busy = ThreadCensus::busiest(before, after, 8, 6);
    QStringList busyLines;
    for (const ThreadCensus::Busy &thread : busy)
        busyLines << busyThreadLine(thread);
    checks.add(QStringLiteral("in 6 s of splitting (") + QString::number(giveWay.counters().windows - windowsBefore) +
               QStringLiteral(" windows) the busiest threads were: ") + textListLiteral(busyLines));
    QStringList offenders;
    for (const ThreadCensus::Busy &thread : priorityOffenders(busy, quint64(::getpid())))
        offenders << thread.name + QStringLiteral(" at ") + QString::number(thread.priority);
    checks.note(QStringLiteral("no thread above the default priority did more than a quarter of a core's work while it "
                               "split: ") +
                    textListLiteral(offenders),
                offenders.isEmpty());

    Player &player = owned->real();
    StallMonitor stalls;
    PlaybackWatch watch;
    OutputOverloads overloads;
    PlaybackMinute minute;
    minute.asked = overloads.start(player.engine().output());
    SoundTap tap;
    tap.setWatch(&watch);
    tap.install(player); // mutes the player for the check
    const qint64 roundsBefore = splitProbeState().rounds;
    const int minuteWindowsBefore = giveWay.counters().windows;
    app.playing().play(*memo, 0);
    co_await pause(1500);
    stalls.start();
    for (int look = 0; look < 60; ++look) {
        co_await pause(1000);
        if (!player.isPlaying())
            ++minute.notPlaying;
    }
    const StallMonitor::Reading stalled = stalls.stop();
    tap.drain();
    player.unload();
    tap.remove(player);
    overloads.stop();
    const PlaybackWatch::Counts counts = watch.counts();
    minute.windows = giveWay.counters().windows - minuteWindowsBefore;
    minute.wholeSplits = splitProbeState().rounds - roundsBefore;
    minute.buffers = counts.buffers;
    minute.seconds = counts.seconds();
    minute.dropped = counts.dropped;
    minute.late = counts.late;
    minute.worstLateMs = counts.worstLate * 1000;
    minute.overloads = overloads.value();
    checks.note(playbackMinuteLine(minute), playbackMinuteHolds(minute));
    checks.note(QStringLiteral("the main thread's longest silence meanwhile: ") + cutWhole(stalled.longestMs) +
                    QStringLiteral(" ms (") + QString::number(stalled.over100) + QStringLiteral(" over 100 ms)"),
                stalled.over100 == 0);

    const int clickWaitsBefore = giveWay.counters().waits;
    const int clickWindowsBefore = giveWay.counters().windows;
    const double clicksFrom = systemUptime();
    while (systemUptime() - clicksFrom < 3.0) {
        giveWay.noteInput();
        co_await pause(100);
    }
    const int clickWindows = giveWay.counters().windows - clickWindowsBefore;
    co_await pause(1500);
    const int clickWaits = giveWay.counters().waits - clickWaitsBefore;
    const ClickBudget budget = clickBudget(splitProbeState().lastRoundSeconds);
    checks.note(clicksLine(clickWaits, clickWindows, budget), clicksHold(clickWaits, clickWindows, budget));

    const double cancelFrom = systemUptime();
    co_await stopSplitProbe();
    const qint64 cancelMs = qint64(std::trunc((systemUptime() - cancelFrom) * 1000));
    const QStringList left =
        QDir(stemFolder(QString::fromLatin1(kSplitProbeID))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    checks.note(QStringLiteral("a cancel in the middle of a split is answered in ") + QString::number(cancelMs) +
                    QStringLiteral(" ms and leaves no file behind (") + textListLiteral(left) + QStringLiteral(")"),
                cancelHolds(cancelMs, left));

    giveWay.setAppOnlyForTest(false);
    co_return checks.report(QStringLiteral("Split playback test"));
}

} // namespace vellory
