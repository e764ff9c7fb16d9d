/*
 * Turns the counters of a listening run into one fraction and one count of memos done. The quick
 * passes and the heavy pass are weighed against each other, and the result is held at its highest
 * value so far, so starting again from zero takes a new ListenProgress.
 */
#include "analysis/listening/listen_progress.h"

#include <algorithm>
#include <cmath>

namespace vellory {

void ListenProgress::update()
{
    const int quickTotal = soundsTotal + keysTotal;
    quickFraction = quickTotal == 0
                        ? 1.0
                        : double(std::min(soundsDone, soundsTotal) + std::min(keysDone, keysTotal)) / quickTotal;
    double overall = quickFraction;
    if (heavyTotal > 0) {
        const int heavyFinished = std::min(heavyDone, heavyTotal);
        // Partial work cannot exceed the memos still open, so the share stays at or below 1.
        const double partial = std::min(heavyPartial, double(heavyTotal - heavyFinished));
        const double heavyShare = std::min(1.0, (heavyFinished + partial) / heavyTotal);
        // With heavy work planned, the quick passes fill the first tenth of the bar. 245 sounds of
        // 490 quick steps give 0.05, and floor(245 * 0.05) is 12 memos done.
        overall = quickTotal == 0 ? heavyShare : 0.1 * quickFraction + 0.9 * heavyShare;
    }
    fraction = std::max(fraction, std::min(overall, 1.0));
    done = std::max(done, std::min(total, int(std::floor(total * fraction))));
}

bool listenProgressSelfCheck()
{
    ListenProgress p;
    p.phase = ListenProgress::Phase::Quick;
    p.total = 245;
    p.soundsDone = 245;
    p.soundsTotal = 245;
    p.keysTotal = 245;
    p.heavyTotal = 245;
    p.update();
    if (p.quickFraction != 0.5 || std::abs(p.fraction - 0.05) > 1e-9 || p.done != 12)
        return false;
    p.keysDone = 245;
    p.heavyDone = 139;
    p.update();
    if (p.quickFraction != 1.0 || p.done != 149)
        return false;
    // Fewer heavy memos than before must leave done at 149.
    p.heavyDone = 100;
    p.update();
    if (p.done != 149)
        return false;
    p.heavyDone = 400;
    p.update();
    if (p.done != 245 || p.fraction != 1.0)
        return false;

    ListenProgress fresh;
    fresh.phase = ListenProgress::Phase::Quick;
    fresh.total = 10;
    fresh.keysDone = 5;
    fresh.keysTotal = 10;
    fresh.update();
    return fresh.done == 5;
}

QString listenPhaseText(ListenProgress::Phase phase)
{
    switch (phase) {
    case ListenProgress::Phase::Idle: return QStringLiteral("idle");
    case ListenProgress::Phase::Quick: return QStringLiteral("quick");
    case ListenProgress::Phase::Heavy: return QStringLiteral("heavy");
    case ListenProgress::Phase::Done: return QStringLiteral("done");
    }
    return QStringLiteral("idle");
}

} // namespace vellory
