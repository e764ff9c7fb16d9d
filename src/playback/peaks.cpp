/*
 * Turns a recording into a few levels of loudness bytes, and those bytes into the columns a
 * timeline draws. A load first tries the file on disk in the background; when that is missing, bad
 * or of another length, the recording is decoded, measured in 5 ms windows, reduced to levels and
 * saved. The outcome goes back to the main thread, where the store alone changes its tables and
 * tells listeners. The encoder and the decoder share one byte layout and have to change together,
 * with a new version number.
 */
#include "playback/peaks.h"

#include "library/memo.h"
#include "platform/audio/mono_decoder.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/regular_file.h"
#include "platform/work_pool.h"
#include "playback/memo_cache_name.h"
#include "playback/waveform_floor.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellory {

namespace {

constexpr char kMagic[] = "VLPK";
constexpr quint32 kVersion = 1;
constexpr int kMostLevels = 8;
// The reader takes more levels than makePeakLevels ever makes.
constexpr int kMostLevelsRead = 16;
constexpr int kBuildRate = 8000;
constexpr int kWindow = 40; // 5 ms at 8 kHz
// A read file's duration must be a real length: a NaN would pass every staleness test, and
// beyond this (months) the column arithmetic leaves the range of whole numbers.
constexpr double kLongestDuration = 1e7;

// The stretch one value covers: 0.005 s at level 0, 0.02 s at level 1, 0.08 s at level 2.
double valueSeconds(int level) { return std::pow(4.0, level) / 200.0; }

// The cap at 1 matters because norm comes from one level only, and a finer level can hold louder
// values. A norm of 0 means silence and must not be divided by.
quint8 toByte(double v, double norm)
{
    if (norm <= 0)
        return 0;
    return quint8(std::round(255.0 * std::sqrt(std::min(v / norm, 1.0))));
}

} // namespace

// Builds the coarser levels by root mean square, picks the level that sets the scale, then turns
// all levels into bytes against that one scale so that they stay comparable.
Peaks makePeakLevels(const std::vector<float> &level0, double duration)
{
    std::vector<std::vector<float>> levels{level0};
    while (levels.back().size() > 64 && int(levels.size()) < kMostLevels) {
        const std::vector<float> &last = levels.back();
        // Rounded up, so a last group of fewer than 4 keeps its own value, averaged over its real
        // count: 1025 values give 257.
        std::vector<float> next((last.size() + 3) / 4);
        for (size_t j = 0; j < next.size(); ++j) {
            double sum = 0;
            size_t n = 0;
            for (size_t i = 4 * j; i < std::min(4 * j + 4, last.size()); ++i, ++n)
                sum += double(last[i]) * double(last[i]);
            next[j] = float(std::sqrt(sum / double(n)));
        }
        levels.push_back(std::move(next));
        if (levels.back().size() <= 64)
            break;
    }
    // The scale comes from the level whose value length is nearest, as a ratio, to a
    // two-thousandth of the duration. For 600 s that is 0.3 s, so level 3 (0.32 s) is chosen. The
    // small constant keeps a zero duration out of the division.
    const double ref = duration > 0.001 ? duration / 2000.0 : 0.0000005;
    int r = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < int(levels.size()); ++k) {
        const double d = std::abs(std::log(valueSeconds(k) / ref));
        if (d < best) {
            best = d;
            r = k;
        }
    }
    // The loudest passage sets the top, unless it is silence: then the floor does.
    double norm = 0;
    for (float v : levels[size_t(r)])
        norm = std::max(norm, double(v));
    if (norm > 0)
        norm = std::max(norm, waveformFloorRms());
    Peaks peaks;
    peaks.duration = duration;
    for (const auto &level : levels) {
        QByteArray bytes(qsizetype(level.size()), '\0');
        for (size_t i = 0; i < level.size(); ++i)
            bytes[qsizetype(i)] = char(toByte(level[i], norm));
        peaks.levels.push_back(std::move(bytes));
    }
    return peaks;
}

bool waveformPeaksExamplesHold()
{
    // 5.12 s: a loud first half and a silent second one, at 200 values a second.
    std::vector<float> level0(1024, 0.0f);
    std::fill(level0.begin(), level0.begin() + 512, 0.5f);
    const Peaks halves = makePeakLevels(level0, 5.12);
    if (halves.levels.size() != 3 || halves.levels[1].size() != 256 || halves.levels[2].size() != 64)
        return false;
    // Each column is 2.56 s wide, so level 2 is read, 32 bytes to a column.
    if (halves.columns(2, 0, 5.12) != std::vector<float>{1.0f, 0.0f})
        return false;
    // A quarter of the loudest is half its byte (127.5 rounds up).
    if (makePeakLevels({1.0f, 0.25f}, 0.01).levels.front() != QByteArray("\xff\x80", 2))
        return false;
    const QByteArray file = encodePeaks(halves);
    return decodePeaks(file) == halves && !decodePeaks(file.left(file.size() - 1));
}

std::vector<float> Peaks::columns(int count, double start, double span) const
{
    // Written as !(span > 0) so that a NaN is refused too.
    if (count <= 0 || !(span > 0) || !std::isfinite(span) || !std::isfinite(start) || levels.empty())
        return {};
    const double w = span / count;
    // Takes the coarsest level whose values are no longer than a column: columns of 0.1 s read
    // level 2 (0.08 s). Columns under 0.02 s stay on level 0.
    int k = 0;
    while (k + 1 < int(levels.size()) && valueSeconds(k + 1) <= w)
        ++k;
    const double rate = 200.0 / std::pow(4.0, k);
    const QByteArray &level = levels[size_t(k)];
    const qint64 L = level.size();
    std::vector<float> out(size_t(count), 0.0f);
    // An index as a whole number, held within the level's reach before the conversion.
    auto index = [&](double seconds) { return qint64(std::clamp(std::trunc(seconds * rate), -1.0, double(L) + 1)); };
    for (int i = 0; i < count; ++i) {
        const qint64 a = index(start + i * w);
        // At least one value is read for a column, so when zoomed in further than the values go,
        // neighbours repeat a value instead of dropping to 0.
        const qint64 b = std::max(index(start + (i + 1) * w), a + 1);
        // Columns wholly before or after the level keep their 0.
        if (a < L && b > 0) {
            int m = 0;
            for (qint64 j = std::max<qint64>(a, 0); j < std::min(b, L); ++j)
                m = std::max(m, int(quint8(level[j])));
            const float v = float(m) / 255.0f;
            // Squaring undoes the square root of toByte: byte 128 comes back as about 0.25.
            out[size_t(i)] = v * v;
        }
    }
    return out;
}

// Little-endian layout: the 4 magic bytes, version at 4, duration at 8, level count at 16, one
// 32-bit length per level from 20, then the levels' bytes, finest first.
QByteArray encodePeaks(const Peaks &peaks)
{
    QByteArray out;
    auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    out.append(kMagic, 4);
    put32(kVersion);
    char d[8];
    qToLittleEndian(peaks.duration, d);
    out.append(d, 8);
    put32(quint32(peaks.levels.size()));
    for (const QByteArray &level : peaks.levels)
        put32(quint32(level.size()));
    for (const QByteArray &level : peaks.levels)
        out.append(level);
    return out;
}

std::optional<Peaks> decodePeaks(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    // 20 bytes are the fixed head, so the reads below stay inside the data.
    if (size < 20 || std::memcmp(bytes.constData(), kMagic, 4) != 0)
        return std::nullopt;
    const char *p = bytes.constData();
    if (qFromLittleEndian<quint32>(p + 4) != kVersion)
        return std::nullopt;
    const quint32 n = qFromLittleEndian<quint32>(p + 16);
    // The count is bounded and the table of lengths must fit before any length is read.
    if (n < 1 || n > kMostLevelsRead || size < 20 + 4 * qint64(n))
        return std::nullopt;
    qint64 total = 20 + 4 * qint64(n);
    std::vector<qint64> lengths;
    for (quint32 i = 0; i < n; ++i) {
        lengths.push_back(qFromLittleEndian<quint32>(p + 20 + 4 * i));
        total += lengths.back();
    }
    // Lengths are summed in 64 bits, so large ones cannot wrap round to a matching size. A file
    // cut short or with bytes left over is refused.
    if (total != size)
        return std::nullopt;
    Peaks peaks;
    peaks.duration = qFromLittleEndian<double>(p + 8);
    if (!(peaks.duration >= 0 && peaks.duration <= kLongestDuration))
        return std::nullopt;
    qint64 at = 20 + 4 * qint64(n);
    for (qint64 length : lengths) {
        peaks.levels.push_back(bytes.mid(at, length));
        at += length;
    }
    return peaks;
}

std::optional<Peaks> buildPeaks(const QString &path, double duration, const std::atomic<bool> *stop)
{
    audio::DecodeRequest request;
    request.sampleRate = kBuildRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return std::nullopt;
    std::vector<float> level0;
    // A length the memo may not really have (a damaged cache, a forged row) sizes nothing:
    // the levels follow the decoded audio.
    const bool trusted = isTrustedLength(duration);
    // Only a first guess at 200 values a second: 60 s reserves 12016, an untrusted length 216.
    level0.reserve(size_t(std::max(1.0, trusted ? duration : 1.0) * 200) + 16);
    double sum = 0;
    int inWindow = 0;
    for (;;) {
        auto run = (*decoder)->readRun();
        if (!run)
            return std::nullopt;
        // Asked before an empty run is taken as the end, so a decode stopped halfway does not pass
        // for a whole recording.
        if ((*decoder)->stopped())
            return std::nullopt;
        if (run->empty())
            break;
        for (float s : *run) {
            // The sum and its count carry over from run to run, as a window may straddle two of
            // them.
            sum += double(s) * double(s);
            if (++inWindow == kWindow) {
                level0.push_back(float(std::sqrt(sum / kWindow)));
                sum = 0;
                inWindow = 0;
            }
        }
    }
    // The last, shorter window is divided by its own count, or the ending would look quieter than
    // it is.
    if (inWindow > 0)
        level0.push_back(float(std::sqrt(sum / inWindow)));
    if (level0.empty())
        return std::nullopt;
    // Without a usable length the decoded audio gives it: 12000 values stand for 60 s.
    const double d = trusted && duration > 0 ? duration : double(level0.size()) / 200.0;
    return makePeakLevels(level0, d);
}

std::optional<Peaks> readPeaks(const QString &memoID)
{
    // A regular file of a sane size only: at 200 bytes a second, 64 MB is far beyond any memo.
    const Result<QByteArray> bytes = readRegularFile(peaksFilePath(memoID), 64 * 1024 * 1024);
    if (!bytes)
        return std::nullopt;
    return decodePeaks(*bytes);
}

void savePeaks(const QString &memoID, const Peaks &peaks)
{
    QDir().mkpath(peaksFolder());
    // QSaveFile writes beside the target and replaces it only on a successful commit, so a failed
    // write leaves an earlier file whole.
    QSaveFile file(peaksFilePath(memoID));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(encodePeaks(peaks));
    file.commit();
}

PeakStore &PeakStore::shared()
{
    static PeakStore *store = new PeakStore;
    return *store;
}

PeakStore::PeakStore(QObject *parent) : QObject(parent) {}

// `done` says that this call is over, not that peaks exist: it also runs after a failed build, and
// at once while another load of the same memo is still working. readyChanged is the signal that
// they are there.
void PeakStore::load(const Memo &memo, std::function<void()> done)
{
    if (m_ready.contains(memo.id) || m_building.contains(memo.id)) {
        if (done)
            done();
        return;
    }
    m_building.insert(memo.id);
    // The store may be deleted while the job runs. The pointer is looked at only back on the main
    // thread, and `done` runs either way.
    QPointer<PeakStore> self(this);
    const QString id = memo.id;
    const QString url = memo.url;
    const std::optional<double> duration = memo.duration;
    runInBackground([self, id, url, duration, done] {
        std::optional<Peaks> read = readPeaks(id);
        // A file for 60.0 s is rebuilt when the memo now lasts 60.6 s. A memo without a duration
        // takes the file as it is.
        if (read && duration && *duration > 0 && std::abs(read->duration - *duration) > 0.5)
            read.reset();
        if (read) {
            runOnMain([self, id, read, done] {
                if (self)
                    self->finish(id, read);
                if (done)
                    done();
            });
            return;
        }
        const qint64 started = Clock::shared().elapsedMs();
        std::optional<Peaks> built = buildPeaks(url, duration.value_or(0));
        // Taken before the save, so the figure covers decoding and levels but not the disk.
        const double seconds = double(Clock::shared().elapsedMs() - started) / 1000.0;
        // Kept on disk from here: a file's sync to disk would hold up the main thread.
        if (built)
            savePeaks(id, *built);
        runOnMain([self, id, built, seconds, done] {
            if (self) {
                if (built)
                    self->m_lastBuildSeconds = seconds;
                self->finish(id, built);
            }
            if (done)
                done();
        });
    });
}

void PeakStore::finish(const QString &memoID, std::optional<Peaks> peaks)
{
    // Removed on failure too, so a later load can try again.
    m_building.remove(memoID);
    if (!peaks)
        return;
    m_ready.insert(memoID, std::move(*peaks));
    // Sent after the insert, so listeners find the peaks in ready().
    emit readyChanged(memoID);
}

} // namespace vellory
