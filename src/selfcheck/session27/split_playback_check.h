#pragma once
// The split playback check: while the split probe splits the library's longest recording
// (at least 170 s) round after round, no thread above the default priority does the work,
// a minute of that recording plays with no dropped or late block, the main thread answers,
// clicks hold the next window back, and stopping the probe is answered within a second and
// leaves no stem file. One "Split playback test" report. Main thread.
#include "selfcheck/kit/watchers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

// The longest memo (no duration counts 0; the earlier on a tie) when it lasts 170 s or more.
std::optional<Memo> splitPlaybackMemo(const QList<Memo> &memos);

// Busy threads above the default priority (32 and up: a negative nice or a real-time
// policy) doing more than a quarter of a core, the main thread (`mainID`) never among them.
QList<ThreadCensus::Busy> priorityOffenders(const QList<ThreadCensus::Busy> &busy, quint64 mainID);

struct PlaybackMinute
{
    int windows = 0;
    qint64 wholeSplits = 0;
    int buffers = 0;
    double seconds = 0;
    int dropped = 0;
    int late = 0;
    double worstLateMs = 0;
    qint64 overloads = 0;
    bool asked = false;
    int notPlaying = 0;
};
QString playbackMinuteLine(const PlaybackMinute &minute);
// 55 s of sound or more, nothing dropped or late, no overload, at most one look not
// playing and at least 3 windows done meanwhile.
bool playbackMinuteHolds(const PlaybackMinute &minute);

// One window's time (the last round over 24, at least 0.05 s), the hold after input (three
// windows kept within 1.5 to 10 s) and the most windows 3 s of clicks may see.
struct ClickBudget
{
    double window = 0;
    double hold = 0;
    int most = 0;
};
ClickBudget clickBudget(double lastRoundSeconds);
QString clicksLine(int waits, int windows, const ClickBudget &budget);
bool clicksHold(int waits, int windows, const ClickBudget &budget);

// Under a second and no file left.
bool cancelHolds(qint64 ms, const QStringList &leftBehind);

QCoro::Task<bool> splitPlaybackCheck(AppModel &app);

} // namespace vellory
