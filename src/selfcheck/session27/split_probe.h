#pragma once
// The split probe: keeps the stem splitter busy on one recording, one whole split after
// another under the memo id "s27-split-probe", and notes every round with its length and the
// give-way counters, until it is stopped. Its state is the process's and is touched only on
// the main thread; the splits run on a pool thread at utility priority.
#include "analysis/stems/split_turns.h"
#include "platform/result.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vellory {

inline constexpr char kSplitProbeID[] = "s27-split-probe";

// One split of `file` under `memoID`, run off the main thread; the token stops it. Gives
// nothing on success, else the failure (a cancellation as ErrorKind::cancelled).
using ProbeSplit =
    std::function<QCoro::Task<std::optional<Failure>>(QString file, QString memoID, std::shared_ptr<CancelToken> cancel)>;

// The real split: loads the stem model (off the main thread) and splits with the app's own
// splitter on a pool thread at utility priority.
ProbeSplit poolSplit();

struct SplitProbeState
{
    bool running = false;          // a probe task holds the state (until stopSplitProbe)
    bool ended = false;            // its task has ended
    qint64 rounds = 0;             // successful rounds since launch; never reset
    double lastRoundSeconds = 0;   // the last successful round's length
};
const SplitProbeState &splitProbeState();

// "Split probe: round 3 of take.m4a took 41.2 s; windows so far 1200, waited 2 times for 0.8 s".
QString splitProbeRoundNote(qint64 round, const QString &fileName, double seconds, int windows, int waits,
                            double waitedSeconds);

// Starts a probe on the file unless one holds the state (a second start changes nothing):
// removes the probe's stem folder first. `split` unset: the real one.
void startSplitProbe(const QString &file, ProbeSplit split = {});
// In the self-check build with the text default devSplitDuring set (a relative path taken
// against the current folder), starts a probe on it.
void startSplitProbeIfAsked();
// Cancels the probe, waits for its task to end, clears it and removes the probe's stem
// folder (also when none ran).
QCoro::Task<> stopSplitProbe();

} // namespace vellory
