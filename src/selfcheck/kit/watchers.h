#pragma once
// Watchers of how playback holds up while heavy work runs beside it: the blocks the sound
// tap sees, the output's underflows, and the process's busiest threads.
#include <QHash>
#include <QList>
#include <QString>
#include <mutex>
#include <optional>

namespace vellory {

namespace audio {
class AudioOutput;
}

// Fed by the sound tap with every block: counts blocks and frames, blocks whose first frame
// is not where the previous one ended (dropped), and blocks that came more than 50 ms later
// than the previous block's length allows (late).
class PlaybackWatch
{
public:
    // `firstFrame` and `at` (monotonic seconds) are skipped in their checks when absent.
    void note(int frames, std::optional<qint64> firstFrame, std::optional<double> at, double rate);

    struct Counts
    {
        int buffers = 0;
        qint64 frames = 0;
        int dropped = 0;
        int late = 0;
        double worstLate = 0; // seconds
        double rate = 44100;
        double seconds() const { return rate > 0 ? double(frames) / rate : 0; }
    };
    Counts counts() const;

private:
    mutable std::mutex m_lock;
    std::optional<qint64> m_lastSample;
    std::optional<double> m_lastAt;
    int m_lastFrames = 0;
    Counts m_counts;
};

// The output's underflows between start() and stop().
class OutputOverloads
{
public:
    // False when the output has no device behind it to run short (the null output): the
    // count is then not taken and stays 0.
    bool start(const audio::AudioOutput &output);
    void stop();
    qint64 value() const;

private:
    const audio::AudioOutput *m_output = nullptr;
    qint64 m_base = 0;
    qint64 m_stopped = 0;
};

namespace ThreadCensus {

struct Thread
{
    QString name;      // empty when it has none
    int priority = 0;  // on the report's scale: 31 at nice 0, a step up per nice level down
    double seconds = 0; // processor time so far, user plus system
};
using Snapshot = QHash<quint64, Thread>;

// Every thread of the process, from /proc/self/task; threads that cannot be read are left out.
Snapshot snapshot();
// A snapshot read from a task folder laid out like /proc/self/task (tests).
Snapshot snapshotOf(const QString &taskFolder);

struct Busy
{
    QString name;
    int priority = 0;
    double share = 0;
    quint64 id = 0; // the thread's id (the process id for the main thread)
};
// The threads busy more than 2 % of `seconds` between the snapshots, busiest first (stable),
// at most `top`; a thread born in between counts all its time; no name reads "unnamed".
QList<Busy> busiest(const Snapshot &before, const Snapshot &after, int top, double seconds);

} // namespace ThreadCensus

// The census's rows by their share, largest first; equal shares keep their order.
void sortCensusRows(QList<ThreadCensus::Busy> &rows);

// "name at 31 (default) 3%".
QString busyThreadLine(const ThreadCensus::Busy &busy);

} // namespace vellory
