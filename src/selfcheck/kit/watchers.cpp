/*
 * Measures playback and processor load in three separate ways. The playback watch compares each
 * block with the one before it, under a lock, and hands out copies of its counts. The overload
 * counter takes a base reading at the start and reports the growth since. The census reads each
 * thread's processor time from the proc file system; two snapshots taken some time apart are
 * subtracted to find the busy threads, which are then sorted, cut to a number of rows and put into
 * words.
 */
#include "selfcheck/kit/watchers.h"

#include "platform/audio/audio_output.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace vellory {

void PlaybackWatch::note(int frames, std::optional<qint64> firstFrame, std::optional<double> at, double rate)
{
    std::lock_guard guard(m_lock);
    m_counts.rate = rate;
    // A block that began at 1000 with 512 frames makes 1512 the expected start of the next. Any
    // other start, earlier or later, adds one, however large the gap.
    if (firstFrame && m_lastSample && *firstFrame != *m_lastSample + m_lastFrames)
        ++m_counts.dropped;
    // At 44100 frames a second, 512 frames last about 11.6 ms, so a block coming 70 ms after the
    // last is about 58.4 ms late and is counted. Early blocks give a negative lateness and leave
    // the worst at its value.
    if (at && m_lastAt && *at > *m_lastAt && rate > 0) {
        const double lateness = (*at - *m_lastAt) - double(m_lastFrames) / rate;
        m_counts.worstLate = std::max(m_counts.worstLate, lateness);
        if (lateness > 0.05)
            ++m_counts.late;
    }
    if (firstFrame)
        m_lastSample = firstFrame;
    if (at)
        m_lastAt = at;
    // Set only after both checks, which need the length of the previous block.
    m_lastFrames = frames;
    ++m_counts.buffers;
    m_counts.frames += frames;
}

PlaybackWatch::Counts PlaybackWatch::counts() const
{
    // The whole struct is copied under the lock, so the numbers belong together even while blocks
    // are being noted on another thread.
    std::lock_guard guard(m_lock);
    return m_counts;
}

bool OutputOverloads::start(const audio::AudioOutput &output)
{
    const std::optional<qint64> now = output.underflows();
    m_stopped = 0;
    if (!now) {
        m_output = nullptr;
        return false;
    }
    // Only the address is kept, so the output has to stay alive until stop() or the next start().
    m_output = &output;
    m_base = *now;
    return true;
}

void OutputOverloads::stop()
{
    // The value has to be read before the output is let go, because value() gives the stored count
    // once there is no output.
    m_stopped = value();
    m_output = nullptr;
}

qint64 OutputOverloads::value() const
{
    if (!m_output)
        return m_stopped;
    // If the output no longer gives a count, the base stands in for it and the result is 0.
    return m_output->underflows().value_or(m_base) - m_base;
}

namespace ThreadCensus {

Snapshot snapshotOf(const QString &taskFolder)
{
    Snapshot out;
    // The stat file gives times in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s.
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const QStringList ids = QDir(taskFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        bool numeric = false;
        const quint64 tid = id.toULongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(taskFolder + QLatin1Char('/') + id + QStringLiteral("/stat"));
        // A thread can end between the listing and this read, so a failed open only leaves that
        // thread out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name in parentheses may hold spaces and parentheses: the fields follow the last ')'.
        const int close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        // Skipping the parenthesis and the space puts field 3 at index 0, so field n is at n - 3:
        // user time, 14, is at 11 and nice, 19, is at 16. That is why at least 17 fields are
        // needed.
        const QList<QByteArray> fields = line.mid(close + 2).simplified().split(' ');
        // After the name: state (3), …, utime (14), stime (15), …, priority (18), nice (19).
        if (fields.size() < 17)
            continue;
        bool okUser = false, okSystem = false, okNice = false, okPriority = false;
        const double user = fields[11].toDouble(&okUser);
        const double system = fields[12].toDouble(&okSystem);
        // The kernel gives realtime threads a negative priority in this field. Other threads are
        // placed by their nice value: 10 gives 21 and -5 gives 36.
        const int kernelPriority = fields[15].toInt(&okPriority);
        const int nice = fields[16].toInt(&okNice);
        if (!okUser || !okSystem || !okNice || !okPriority || ticks <= 0)
            continue;
        Thread thread;
        QFile comm(taskFolder + QLatin1Char('/') + id + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            thread.name = QString::fromUtf8(comm.readAll()).trimmed();
        // Realtime threads (the sound output's) rank with the interface.
        thread.priority = kernelPriority < 0 ? 47 : std::clamp(31 - nice, 0, 63);
        thread.seconds = (user + system) / ticks;
        out.insert(tid, thread);
    }
    return out;
}

Snapshot snapshot() { return snapshotOf(QStringLiteral("/proc/self/task")); }

QList<Busy> busiest(const Snapshot &before, const Snapshot &after, int top, double seconds)
{
    // Over 10 s a thread needs more than 0.2 s to be listed; 0.5 s gives a share of 0.05. Shares
    // are of one processor, so together they can exceed 1.
    const double threshold = 0.02 * seconds;
    QList<Busy> out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const double busy = it->seconds - (before.contains(it.key()) ? before.value(it.key()).seconds : 0.0);
        if (busy > threshold && seconds > 0)
            out.append({it->name.isEmpty() ? QStringLiteral("unnamed") : it->name, it->priority, busy / seconds, it.key()});
    }
    sortCensusRows(out);
    // The cut follows the sort so that the busiest rows are the ones kept. A negative `top` keeps
    // them all.
    if (top >= 0 && out.size() > top)
        out.resize(top);
    return out;
}

} // namespace ThreadCensus

void sortCensusRows(QList<ThreadCensus::Busy> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ThreadCensus::Busy &a, const ThreadCensus::Busy &b) { return a.share > b.share; });
}

QString busyThreadLine(const ThreadCensus::Busy &busy)
{
    const int p = busy.priority;
    // The bounds are tested in rising order, so each priority takes the first band it fits: 21 is
    // utility, 31 default, 36 user initiated and 47 interface.
    const char *kind = p < 10 ? "background" : p <= 25 ? "utility" : p <= 33 ? "default" : p <= 43 ? "user initiated" : "interface";
    return busy.name + QStringLiteral(" at ") + QString::number(p) + QStringLiteral(" (") + QLatin1String(kind) +
           QStringLiteral(") ") + QString::number(qint64(std::round(busy.share * 100.0))) + QStringLiteral("%");
}

} // namespace vellory
