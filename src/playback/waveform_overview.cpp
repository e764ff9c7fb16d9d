/*
 * Produces loudness columns for memos and keeps them in memory and on disk. A load tries memory,
 * then the kept file, then a full decode, which writes the file for next time; a sketch is a quick
 * sampled look that gives way to the full waveform. File work and decoding run in the background,
 * while the maps are changed in the steps handed back to the main thread. Those steps hold the
 * object by QPointer and check it before use, since it may be gone by then. Queued builds take
 * turns through WaveformQueue, one at a time.
 */
#include "playback/waveform_overview.h"

#include "platform/audio/mono_decoder.h"
#include "platform/main_thread.h"
#include "platform/regular_file.h"
#include "platform/work_pool.h"
#include "playback/memo_cache_name.h"
#include "playback/waveform_floor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

namespace vellory {

namespace {
constexpr int kFileBytes = kOverviewValues * 4;
constexpr int kBuildRate = 8000;

} // namespace

// Only a file of exactly kFileBytes is accepted; anything shorter or longer counts as not there
// and leads to a new build.
std::optional<Waveform> readWaveformFile(const QString &memoID)
{
    const Result<QByteArray> read = readRegularFile(waveformFilePath(memoID), kFileBytes);
    if (!read || read->size() != kFileBytes)
        return std::nullopt;
    const QByteArray &bytes = *read;
    Waveform values(kOverviewValues);
    for (int i = 0; i < kOverviewValues; ++i)
        values[size_t(i)] = qFromLittleEndian<float>(bytes.constData() + 4 * i);
    return values;
}

// False when either file or its date is missing, so a recording that cannot be found does not
// discard a kept waveform. Equal dates count as fresh.
bool waveformFileIsStale(const QString &memoID, const QString &recordingPath)
{
    const QFileInfo cache(waveformFilePath(memoID));
    const QFileInfo recording(recordingPath);
    const QDateTime cacheDate = cache.lastModified();
    const QDateTime recordingDate = recording.lastModified();
    if (!cache.exists() || !recording.exists() || !cacheDate.isValid() || !recordingDate.isValid())
        return false;
    return recordingDate > cacheDate;
}

void writeWaveformFile(const Waveform &values, const QString &memoID)
{
    if (values.size() != size_t(kOverviewValues))
        return;
    QDir().mkpath(waveformsFolder());
    QByteArray bytes(kFileBytes, '\0');
    for (int i = 0; i < kOverviewValues; ++i)
        qToLittleEndian(values[size_t(i)], bytes.data() + 4 * i);
    // QSaveFile puts the new file in place at commit(), so a reader meets the old content or the
    // whole new one, not half of it.
    QSaveFile file(waveformFilePath(memoID));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(bytes);
    file.commit();
}

// Sums squares per column in one pass, then takes roots. A read error or a stop gives nothing at
// all, so a partly summed waveform is not mistaken for a finished one.
std::optional<Waveform> buildWaveform(const QString &path, double length, const std::atomic<bool> *stop)
{
    audio::DecodeRequest request;
    request.sampleRate = kBuildRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return std::nullopt;
    std::vector<double> sums(kOverviewValues, 0.0);
    std::vector<qint64> counts(kOverviewValues, 0);
    // At 8000 samples a second a length of 10 s gives 80000, so sample 40000 falls halfway along
    // the columns. The lower limit of 1 prevents a division by zero.
    const double total = std::max(length * kBuildRate, 1.0);
    qint64 n = 0;
    for (;;) {
        auto run = (*decoder)->read();
        if (!run || (*decoder)->stopped())
            return std::nullopt;
        if (run->empty())
            break;
        for (size_t k = 0; k < run->size(); ++k) {
            // The recording can run longer than the stated length; the surplus goes into the last
            // column instead of past the end.
            const int column = int(std::min(std::floor(double(n + qint64(k)) / total * kOverviewValues),
                                             double(kOverviewValues - 1)));
            const float s = (*run)[k];
            sums[size_t(column)] += double(s * s);
            ++counts[size_t(column)];
        }
        n += qint64(run->size());
    }
    Waveform values(kOverviewValues, 0.0f);
    float most = 0;
    for (int i = 0; i < kOverviewValues; ++i) {
        if (counts[size_t(i)] > 0)
            values[size_t(i)] = float(std::sqrt(sums[size_t(i)] / double(counts[size_t(i)])));
        most = std::max(most, values[size_t(i)]);
    }
    // The loudest column is 1, unless the memo is silence: then the floor is, and it stays flat.
    if (most > 0) {
        // A memo whose loudest column is half the floor is drawn with a top of 0.5, not 1.
        const float top = std::max(most, float(waveformFloorRms()));
        for (float &v : values)
            v /= top;
    }
    return values;
}

// Blocks its caller until each stretch is read, so it belongs on a background thread. One
// unreadable stretch discards the whole sketch.
std::optional<Waveform> sketchWaveform(const QString &path, double length, int stretches)
{
    // Written as a negation so that NaN is turned away as well.
    if (stretches < 1 || !(length > 0))
        return std::nullopt;
    // Each stretch is a seek and a short decode; a few threads of their own read them side by side.
    constexpr double kStretchSeconds = 0.2;
    Waveform values(size_t(stretches), 0.0f);
    std::atomic<bool> failed = false;
    QThreadPool readers;
    readers.setMaxThreadCount(6);
    std::vector<int> places(static_cast<size_t>(stretches));
    std::iota(places.begin(), places.end(), 0);
    // The threads share no lock: each writes only its own element of values, and failed is atomic.
    // The call returns after the last one, which keeps the captured references valid.
    QtConcurrent::blockingMap(&readers, places, [&](int i) {
        audio::DecodeRequest request;
        request.sampleRate = kBuildRate;
        // Centred in its share: 60 s in 20 stretches makes shares of 3 s, and the first is read
        // from 1.5 - 0.1 = 1.4 s.
        request.start = std::max(0.0, (i + 0.5) * length / stretches - kStretchSeconds / 2);
        request.duration = kStretchSeconds;
        const auto samples = audio::readMono(path, request);
        if (!samples) {
            failed = true;
            return;
        }
        double sum = 0;
        for (float v : *samples)
            sum += double(v) * double(v);
        values[size_t(i)] = samples->empty() ? 0.0f : float(std::sqrt(sum / double(samples->size())));
    });
    if (failed)
        return std::nullopt;
    const float most = *std::max_element(values.begin(), values.end());
    if (most > 0) {
        const float top = std::max(most, float(waveformFloorRms()));
        for (float &v : values)
            v /= top;
    }
    return values;
}

WaveformQueue &WaveformQueue::shared()
{
    static WaveformQueue queue;
    return queue;
}

// Runs the turn at once when idle, else keeps it in order of arrival. Each turn must lead to
// exactly one leave(), or those behind it wait forever. There is no lock, so both methods have to
// be called on the same thread.
void WaveformQueue::enter(std::function<void()> turn)
{
    if (!m_busy) {
        // Set before the call, because a turn may leave() before it returns; set afterwards, the
        // queue would stay busy with nobody in it.
        m_busy = true;
        turn();
        return;
    }
    m_waiting.push_back(std::move(turn));
}

void WaveformQueue::leave()
{
    // Hands over with m_busy still true, so the place passes straight to the next in line.
    if (!m_waiting.empty()) {
        auto next = std::move(m_waiting.front());
        // Removed before it runs, as a turn that gives up at once calls leave() again from inside
        // next().
        m_waiting.pop_front();
        next();
        return;
    }
    m_busy = false;
}

WaveformOverviews::WaveformOverviews(QObject *parent) : QObject(parent) {}

// The full waveform replaces the sketch. The length it belongs to is noted for the check in
// loadWaveform(); a failed build has none to note.
void WaveformOverviews::store(const QString &memoID, Waveform values, std::optional<double> length)
{
    m_sketches.remove(memoID);
    m_waveforms.insert(memoID, std::move(values));
    if (length)
        m_lengths.insert(memoID, *length);
    emit waveformsChanged(memoID);
}

// Calls done exactly once on each path, even when the object is gone. Cancelling has no effect on
// reading the kept file; it is asked about only in build().
void WaveformOverviews::loadWaveform(const Memo &memo, bool queued, std::function<bool()> cancelled,
                                     std::function<void()> done)
{
    if (m_waveforms.contains(memo.id)) {
        const auto recorded = m_lengths.constFind(memo.id);
        // A memo still growing or edited gets a new look: noted at 60 s, it is kept at 60.3 s but
        // dropped and loaded again at 61 s.
        if (recorded != m_lengths.cend() && memo.duration && std::abs(*recorded - *memo.duration) > 0.5) {
            m_waveforms.remove(memo.id);
            emit waveformsChanged(memo.id);
        } else {
            if (done)
                done();
            return;
        }
    }
    QPointer<WaveformOverviews> self(this);
    runInBackground([self, memo, queued, cancelled, done] {
        std::optional<Waveform> read;
        if (!waveformFileIsStale(memo.id, memo.url))
            read = readWaveformFile(memo.id);
        runOnMain([self, memo, queued, cancelled, done, read] {
            if (!self) {
                if (done)
                    done();
                return;
            }
            if (read) {
                self->store(memo.id, *read, memo.duration.value_or(0));
                if (done)
                    done();
                return;
            }
            self->build(memo, queued, cancelled, done);
        });
    }, QThread::HighPriority);
}

void WaveformOverviews::build(const Memo &memo, bool queued, std::function<bool()> cancelled,
                              std::function<void()> done)
{
    QPointer<WaveformOverviews> self(this);
    auto run = [self, memo, queued, cancelled, done] {
        // Much can change while a build waits, so a queued one checks again when its turn comes.
        // It must leave the queue even when there is nothing to do.
        if (queued && (!self || (cancelled && cancelled()) || self->m_waveforms.contains(memo.id))) {
            WaveformQueue::shared().leave();
            if (done)
                done();
            return;
        }
        const double length = memo.duration.value_or(0);
        runInBackground([self, memo, queued, cancelled, done, length] {
            std::optional<Waveform> built = buildWaveform(memo.url, length);
            // Kept on disk from here: a file's sync to disk would hold up the main thread.
            if (built)
                writeWaveformFile(*built, memo.id);
            runOnMain([self, memo, queued, cancelled, done, built, length] {
                // Outside the check of self: the queue is shared, and others may be waiting after
                // this object is gone.
                if (queued)
                    WaveformQueue::shared().leave();
                if (self) {
                    if (built)
                        self->store(memo.id, *built, length);
                    else if (!(cancelled && cancelled()))
                        self->store(memo.id, Waveform(kOverviewValues, 0.0f), std::nullopt);
                }
                if (done)
                    done();
            });
        }, queued ? QThread::LowPriority : QThread::HighPriority);
    };
    if (queued)
        WaveformQueue::shared().enter(run);
    else
        run();
}

void WaveformOverviews::readKeptNow(const Memo &memo)
{
    if (m_waveforms.contains(memo.id) || waveformFileIsStale(memo.id, memo.url))
        return;
    if (std::optional<Waveform> kept = readWaveformFile(memo.id))
        store(memo.id, *kept, memo.duration.value_or(0));
}

void WaveformOverviews::sketch(const Memo &memo, std::function<void()> then)
{
    // A short memo's whole build takes no longer than its first look would.
    constexpr double kLeastSeconds = 30;
    const double length = memo.duration.value_or(0);
    if (const auto taking = m_sketching.find(memo.id); taking != m_sketching.end()) {
        if (then)
            taking->push_back(std::move(then));
        return;
    }
    if (length < kLeastSeconds || m_waveforms.contains(memo.id) || m_sketches.contains(memo.id)) {
        if (then)
            then();
        return;
    }
    m_sketching.insert(memo.id, {});
    // About one stretch every three seconds, at most 80: a few tens of milliseconds.
    const int stretches = std::min(80, int(length / 3));
    QPointer<WaveformOverviews> self(this);
    runInBackground([self, id = memo.id, url = memo.url, length, stretches, then] {
        std::optional<Waveform> sketched = sketchWaveform(url, length, stretches);
        runOnMain([self, id, sketched, then] {
            std::vector<std::function<void()>> waiting;
            if (self) {
                waiting = self->m_sketching.take(id);
                if (sketched && !self->m_waveforms.contains(id)) {
                    self->m_sketches.insert(id, *sketched);
                    emit self->waveformsChanged(id);
                }
            }
            if (then)
                then();
            for (const auto &next : waiting)
                next();
        });
    }, QThread::HighPriority);
}

void WaveformOverviews::warm(const QList<Memo> &memos, std::function<void()> done)
{
    QList<Memo> wanted;
    for (const Memo &memo : memos) {
        if (!m_waveforms.contains(memo.id))
            wanted.append(memo);
    }
    if (wanted.isEmpty()) {
        if (done)
            done();
        return;
    }
    QPointer<WaveformOverviews> self(this);
    runInBackground([self, wanted, done] {
        QList<std::pair<Memo, Waveform>> kept;
        for (const Memo &memo : wanted) {
            if (waveformFileIsStale(memo.id, memo.url))
                continue;
            if (auto values = readWaveformFile(memo.id))
                kept.append({memo, *values});
        }
        runOnMain([self, kept, done] {
            if (self) {
                for (const auto &[memo, values] : kept) {
                    if (!self->m_waveforms.contains(memo.id))
                        self->store(memo.id, values, memo.duration.value_or(0));
                }
            }
            if (done)
                done();
        });
    }, QThread::LowPriority);
}

} // namespace vellory
