/*
 * Opens recordings as playable sources, at once or ahead of time on a background queue, and does
 * the frame arithmetic for playing them. One slot holds the latest recording opened ahead:
 * openAhead fills it, and open empties it, waiting for the queue when the path matches and opening
 * afresh otherwise. One mutex guards the slot and another guards each request's result, so nobody
 * waits for a file to open while holding the slot. The remaining methods turn played frames back
 * into file times and build faded or blended buffers.
 */
#include "playback/player_source.h"
#include "platform/main_thread.h"

#include "platform/serial_queue.h"

#include <QDateTime>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace vellory {

namespace {

using FileStamp = std::pair<qint64, QDateTime>;

// A size of -1 marks a missing file.
FileStamp fileStamp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {-1, {}};
    return {info.size(), info.lastModified()};
}

// A recording opened ahead: the file as it stood when opened, and the source once open.
struct Ahead
{
    QString path;
    // Atomic because callers clear it without taking the request's mutex. It is read once, before
    // opening starts, so an opening under way still finishes.
    std::atomic<bool> wanted{true};
    std::mutex mutex;
    std::condition_variable opened;
    // Also set when opening failed or was skipped, so a waiter wakes either way and must check
    // source itself.
    bool done = false;
    FileStamp stamp{-1, {}};
    std::shared_ptr<PlayerSource> source;
};

std::mutex aheadSlot;
std::shared_ptr<Ahead> ahead; // under aheadSlot

} // namespace

// Refusing a rate of zero here lets timeOfPlayed divide by rate().
std::shared_ptr<PlayerSource> PlayerSource::openNow(const QString &path, bool restLater)
{
    auto audio = SourceAudio::open(path, restLater);
    if (!audio || (*audio)->frames() <= 0 || (*audio)->rate() <= 0)
        return nullptr;
    auto source = std::make_shared<PlayerSource>();
    source->m_audio = std::move(audio).value();
    return source;
}

void PlayerSource::openAhead(const QString &path, std::function<void(double rate)> then)
{
    static SerialQueue queue(QStringLiteral(".player-open"));
    auto next = std::make_shared<Ahead>();
    next->path = path;
    {
        const std::lock_guard lock(aheadSlot);
        // A repeated request keeps the first one and answers at once, with rate 0 if that one is
        // still opening or failed.
        if (ahead && ahead->path == path) {
            if (then) {
                double rate = 0;
                {
                    const std::lock_guard opened(ahead->mutex);
                    if (ahead->done && ahead->source)
                        rate = ahead->source->rate();
                }
                then(rate);
            }
            return;
        }
        if (ahead)
            ahead->wanted = false;
        ahead = next;
    }
    queue.async([next, then] {
        FileStamp stamp{-1, {}};
        std::shared_ptr<PlayerSource> source;
        if (next->wanted) {
            // Stamped before opening, so a file changed meanwhile no longer matches in open and is
            // read again.
            stamp = fileStamp(next->path);
            if (stamp.first >= 0)
                source = openNow(next->path, true);
        }
        const double rate = source ? source->rate() : 0.0;
        const std::lock_guard lock(next->mutex);
        next->stamp = stamp;
        next->source = std::move(source);
        next->done = true;
        next->opened.notify_all();
        if (then)
            runOnMain([then, rate] { then(rate); });
    });
}

std::shared_ptr<PlayerSource> PlayerSource::open(const QString &path)
{
    std::shared_ptr<Ahead> taken;
    {
        const std::lock_guard lock(aheadSlot);
        // Taking empties the slot even for another path, so an opened source is handed out once.
        taken = std::exchange(ahead, nullptr);
    }
    if (taken && taken->path != path)
        taken->wanted = false;
    else if (taken) {
        std::unique_lock lock(taken->mutex);
        taken->opened.wait(lock, [&] { return taken->done; });
        if (taken->source && fileStamp(path) == taken->stamp) {
            // It was opened with restLater set, so the remainder is asked for now.
            taken->source->audio()->decodeRest();
            return std::move(taken->source);
        }
    }
    return openNow(path, false);
}

// Rounds to the nearest frame and stays on an existing one: in a 1000-frame file, any later time
// gives 999.
qint64 PlayerSource::frameAt(double seconds) const
{
    const qint64 f = qint64(std::round(seconds * rate()));
    return std::clamp<qint64>(f, 0, std::max<qint64>(frames() - 1, 0));
}

double PlayerSource::timeOfPlayed(qint64 played) const
{
    qint64 p = std::max<qint64>(played, 0);
    qint64 frame = 0;
    if (!pieces.empty()) {
        bool inside = false;
        // With pieces of 50 frames from 100 and 30 from 400, played frame 60 is 10 into the
        // second: frame 410.
        for (const Piece &piece : pieces) {
            if (p < piece.count) {
                frame = piece.from + p;
                inside = true;
                break;
            }
            p -= piece.count;
        }
        if (!inside)
            frame = pieces.back().from + pieces.back().count;
    } else if (loop && p >= firstPass) {
        // Later passes begin loopJoin frames into the loop. With loop 1000 to 2000, join 100 and
        // firstPass 500, a pass is 900 frames, so played 1450 gives 1100 + 950 % 900 = 1150. The
        // minimum of 1 avoids a modulo by zero.
        const qint64 pass = std::max<qint64>(loop->end - loop->start - loopJoin, 1);
        frame = loop->start + loopJoin + (p - firstPass) % pass;
    } else {
        frame = origin + p;
    }
    frame = std::min(frame, frames());
    return double(frame) / rate();
}

// Channels lie one after another, count samples each. A short read returns an empty vector.
std::vector<float> PlayerSource::readPlanar(qint64 from, qint64 count) const
{
    std::vector<float> planar(size_t(count) * size_t(channels()), 0.0f);
    const qint64 got = m_audio->read(from, count, planar.data(), channels() > 1 ? planar.data() + count : nullptr);
    if (got < count)
        return {};
    return planar;
}

std::shared_ptr<const std::vector<float>> PlayerSource::ramp(qint64 from, qint64 count, bool fadeIn) const
{
    if (count <= 0)
        return nullptr;
    std::vector<float> planar = readPlanar(from, count);
    if (planar.empty())
        return nullptr;
    // Five frames fade in as 0, 0.25, 0.5, 0.75, 1; a single frame would otherwise divide by zero.
    const double denominator = count > 1 ? double(count - 1) : 1.0;
    for (int c = 0; c < channels(); ++c) {
        for (qint64 i = 0; i < count; ++i) {
            const double x = double(i) / denominator;
            planar[size_t(c * count + i)] *= float(fadeIn ? x : 1.0 - x);
        }
    }
    return std::make_shared<const std::vector<float>>(std::move(planar));
}

std::shared_ptr<const std::vector<float>> PlayerSource::loopBlend(qint64 tail, qint64 head, qint64 count) const
{
    if (count <= 1)
        return nullptr;
    std::vector<float> a = readPlanar(tail, count);
    std::vector<float> b = readPlanar(head, count);
    if (a.empty() || b.empty())
        return nullptr;
    const float pi = float(M_PI);
    for (int c = 0; c < channels(); ++c) {
        for (qint64 j = 0; j < count; ++j) {
            // The squares of sine and cosine sum to 1, which keeps the power of unrelated signals
            // level. The blend starts as pure tail and ends as pure head; midway each weighs about
            // 0.707.
            const float angle = float(j) / float(count - 1) * pi / 2;
            const size_t k = size_t(c * count + j);
            a[k] = b[k] * std::sin(angle) + a[k] * std::cos(angle);
        }
    }
    return std::make_shared<const std::vector<float>>(std::move(a));
}

} // namespace vellory
