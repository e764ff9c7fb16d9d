/*
 * Carries rendered audio from the render thread to the main thread and measures pitch, steps and
 * loop laps from it. The player or demo tap writes blocks into a lock-free ring; a timer and the
 * reading calls drain it into timed pieces, which the measures then consume. Taps share ownership
 * of the ring, so it can outlive the object that made it. A measurement clears old pieces first,
 * lets playback run, then takes what was gathered.
 */
#include "selfcheck/kit/sound_tap.h"

#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/player.h"
#include "playback/player_tap.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/watchers.h"
#include "study/demo_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vellory {

// One thread writes and one reads. Both counters only grow, and the slot is the counter modulo the
// slot count, so written minus read is the number of slots waiting. Each side stores only its own
// counter, which is why neither needs a lock.
class SoundTapRing : public PlayerTap
{
public:
    static constexpr int kSlotFrames = 1024;
    static constexpr int kSlots = 256; // over 5 s of blocks at 48 kHz

    struct Slot
    {
        float samples[kSlotFrames];
        int frames = 0;
        double at = 0;
        // -1 means the position is not known.
        qint64 firstFrame = -1;
        double rate = 0;
    };

    SoundTapRing() : m_slots(new Slot[kSlots]) {}

    void heard(const float *interleaved, int frames, qint64 firstFrame) override
    {
        write(interleaved, audio::kOutputChannels, frames, firstFrame, audio::kOutputRate);
    }

    void write(const float *data, int stride, int frames, qint64 firstFrame, double rate)
    {
        if (!data || frames <= 0 || rate <= 0)
            return;
        using namespace std::chrono;
        const double now = duration<double>(steady_clock::now().time_since_epoch()).count();
        int done = 0;
        while (done < frames) {
            // A block longer than a slot is split: 2500 frames fill slots of 1024, 1024 and 452.
            const int n = std::min(frames - done, kSlotFrames);
            const quint64 w = m_written.load(std::memory_order_relaxed);
            // The acquire pairs with the reader's release, so a slot is reused only after the
            // reader has finished with it. When the ring is full the rest of the block is dropped
            // and counted once, as the render thread must not wait.
            if (w - m_read.load(std::memory_order_acquire) >= quint64(kSlots)) {
                m_overruns.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            Slot &slot = m_slots[w % kSlots];
            const float *from = data + size_t(done) * size_t(stride);
            for (int i = 0; i < n; ++i)
                slot.samples[i] = from[size_t(i) * size_t(stride)];
            slot.frames = n;
            // Each part is stamped from its offset in the block: at 48 kHz the second slot is 1024
            // frames, about 21.3 ms, after the first.
            slot.at = now + done / rate;
            slot.firstFrame = firstFrame < 0 ? -1 : firstFrame + done;
            slot.rate = rate;
            // Published last, with release, so the reader never sees a half-filled slot.
            m_written.store(w + 1, std::memory_order_release);
            done += n;
        }
    }

    // Main thread: hands each written slot to `take`, oldest first.
    template<typename Take>
    void drain(Take take)
    {
        // Read once, so slots written during this drain wait for the next one.
        const quint64 w = m_written.load(std::memory_order_acquire);
        quint64 r = m_read.load(std::memory_order_relaxed);
        for (; r < w; ++r) {
            take(m_slots[r % kSlots]);
            // Advanced only after the slot has been taken; earlier, the writer could overwrite it
            // while it is being copied.
            m_read.store(r + 1, std::memory_order_release);
        }
    }

    qint64 overruns() const { return m_overruns.load(std::memory_order_relaxed); }

private:
    std::unique_ptr<Slot[]> m_slots;
    std::atomic<quint64> m_written{0};
    std::atomic<quint64> m_read{0};
    std::atomic<qint64> m_overruns{0};
};

SoundTap::SoundTap() : m_ring(std::make_shared<SoundTapRing>())
{
    m_drainTimer.setInterval(20);
    m_drainTimer.callOnTimeout([this] { drain(); });
}

SoundTap::~SoundTap() = default;

void SoundTap::install(Player &player)
{
    player.silentForTest = true;
    install(player.engine());
}

void SoundTap::install(PlaybackEngine &engine)
{
    engine.setTap(m_ring);
    m_drainTimer.start();
}

void SoundTap::install(DemoPlayer &demo)
{
    demo.silentForTest = true;
    // Captures the ring by shared pointer, not this object, so the callback keeps its target
    // alive.
    demo.installTap([ring = m_ring](const float *left, const float *, int frames) {
        ring->write(left, 1, frames, -1, audio::kOutputRate);
    });
    m_drainTimer.start();
}

void SoundTap::remove(Player &player)
{
    // The tap comes out before the last drain, which then collects what the timer had not yet
    // moved.
    player.engine().setTap(nullptr);
    player.silentForTest = false;
    m_drainTimer.stop();
    drain();
}

void SoundTap::remove(DemoPlayer &demo)
{
    demo.removeTap();
    demo.silentForTest = false;
    m_drainTimer.stop();
    drain();
}

void SoundTap::feed(const float *data, int stride, int frames, qint64 firstFrame, double rate)
{
    m_ring->write(data, stride, frames, firstFrame, rate);
}

void SoundTap::drain()
{
    m_ring->drain([this](const SoundTapRing::Slot &slot) {
        // The watch is told before the samples are checked, so it also hears of blocks that are
        // left out below.
        if (m_watch)
            m_watch->note(slot.frames, slot.firstFrame >= 0 ? std::optional<qint64>(slot.firstFrame) : std::nullopt,
                          slot.at, slot.rate);
        const bool numbers =
            std::all_of(slot.samples, slot.samples + slot.frames, [](float v) { return std::isfinite(v); });
        if (!numbers) {
            ++m_skipped;
            return;
        }
        m_rate = slot.rate;
        m_pieces.append({slot.at, std::vector<float>(slot.samples, slot.samples + slot.frames)});
    });
}

void SoundTap::clear()
{
    // Draining first throws away sound still in the ring; otherwise it would turn up in the next
    // read as if it were new.
    drain();
    m_pieces.clear();
}

QList<TapPiece> SoundTap::takePieces()
{
    drain();
    return std::exchange(m_pieces, {});
}

double SoundTap::rate()
{
    drain();
    return m_rate;
}

qint64 SoundTap::overruns() const { return m_ring->overruns(); }

std::vector<double> upwardZeroCrossings(const std::vector<float> &s)
{
    std::vector<double> out;
    // Samples of -0.25 and 0.75 at j put the crossing at j + 0.25. The test makes the divisor
    // positive, and a sample of exactly 0 counts only when the next one is above it.
    for (size_t j = 0; j + 1 < s.size(); ++j)
        if (s[j] <= 0 && s[j + 1] > 0)
            out.push_back(double(j) - double(s[j] / (s[j + 1] - s[j])));
    return out;
}

std::optional<double> toneFrequency(const std::vector<float> &samples, double rate)
{
    const std::vector<double> c = upwardZeroCrossings(samples);
    if (c.size() < 12 || !(c.back() > c.front()))
        return std::nullopt;
    // One cycle fewer than crossings: 101 crossings spread over 10909 samples at 48 kHz are 100
    // cycles in 0.2273 s, about 440 Hz.
    return double(c.size() - 1) / ((c.back() - c.front()) / rate);
}

std::vector<float> joinedSamples(const QList<TapPiece> &pieces)
{
    std::vector<float> out;
    size_t total = 0;
    for (const TapPiece &piece : pieces)
        total += piece.samples.size();
    out.reserve(total);
    for (const TapPiece &piece : pieces)
        out.insert(out.end(), piece.samples.begin(), piece.samples.end());
    return out;
}

float biggestStep(const QList<TapPiece> &pieces)
{
    float biggest = 0;
    for (const TapPiece &piece : pieces)
        for (size_t j = 0; j + 1 < piece.samples.size(); ++j)
            biggest = std::max(biggest, std::abs(piece.samples[j + 1] - piece.samples[j]));
    return biggest;
}

int millisecondsToNewPitch(const QList<TapPiece> &pieces, double rate, double since)
{
    // At 48 kHz a 440 Hz period is about 109 samples and the limit about 82, so a tone must rise
    // above roughly 587 Hz to count; 880 Hz, at 54.5 samples, does.
    const double limit = 0.75 * rate / 440.0;
    for (const TapPiece &piece : pieces) {
        const std::vector<double> c = upwardZeroCrossings(piece.samples);
        for (size_t k = 0; k + 1 < c.size(); ++k)
            if (c[k + 1] - c[k] < limit)
                return int((piece.at + c[k + 1] / rate - since) * 1000.0);
    }
    return 9999;
}

// Going from 7.9 to 5.1 is a lap, while slipping back by 0.05 is not.
bool loopLapped(double previous, double now) { return now < previous - 0.1; }

QCoro::Task<TimeAndPitch> measureTimeAndPitch(SoundTap &tap, Player &player)
{
    co_await pause(450);
    tap.clear();
    const double t0 = player.liveTime();
    Clock &clock = Clock::shared();
    const qint64 start = clock.elapsedMs();
    co_await pause(1000);
    const double t1 = player.liveTime();
    // The pause may overrun, so the rate is divided by the time that really passed.
    const double elapsed = double(clock.elapsedMs() - start) / 1000.0;
    const QList<TapPiece> pieces = tap.takePieces();
    const std::optional<double> frequency = toneFrequency(joinedSamples(pieces), tap.rate());
    co_return TimeAndPitch{elapsed > 0 ? (t1 - t0) / elapsed : 0.0, frequency.value_or(0.0)};
}

QCoro::Task<LoopMeasure> measureLoop(Player &player, SoundTap &tap, double speed, double pitch, double varispeed,
                                     double from, double to)
{
    player.setSound(speed, pitch, varispeed);
    player.seek(5.0);
    player.setLoop(TimeRange{from, to});
    // Lets the new sound, the seek and the loop settle, so that their own jumps are cleared away
    // and not measured.
    co_await pause(300);
    tap.clear();
    LoopMeasure out;
    double previous = player.liveTime();
    for (int look = 0; look < 60; ++look) {
        co_await pause(40);
        const double now = player.liveTime();
        if (loopLapped(previous, now))
            ++out.timesRound;
        // Once set to false it stays so for the whole run.
        if (now > to + 0.02 || now < from - 0.02)
            out.alwaysInside = false;
        previous = now;
    }
    // Taken before the loop is cleared, so that change cannot add a step of its own.
    out.biggestStep = biggestStep(tap.takePieces());
    player.setLoop(std::nullopt);
    co_return out;
}

} // namespace vellory
