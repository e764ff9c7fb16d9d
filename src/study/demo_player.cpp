/*
 * Plays a demo's finished mix from memory through one audio output. play takes the mix from the
 * cache or asks the renderer for it, carryOn fades out what still sounds, and begin publishes a
 * Scheduled run that the output's render thread reads through the atomics in Shared. m_generation
 * rises with each new request, so callbacks of an older one can tell they are stale. A 50 ms watch
 * frees retired runs, reports block changes and notices the end. Apart from the render callback
 * and the output's start, the work belongs to the main thread.
 */
#include "study/demo_player.h"

#include "platform/assert_main_thread.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "platform/work_pool.h"
#include "playback/fade_gate.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vellory {

namespace {
constexpr int kMostFades = 240;        // buffer fades: at most 5 ms
constexpr float kFadeDownStep = -1.0f / 240;
// Twenty looks 2 ms apart give a fade about 40 ms to finish, well above the 5 ms that 240 frames
// last at 48 kHz.
constexpr int kFadeDownLooks = 20;
constexpr qint64 kFadeDownPollMs = 2;
constexpr qint64 kWatchMs = 50;
constexpr double kBlockTolerance = 0.001;
constexpr double kDemoEndMargin = 0.05;
} // namespace

// One scheduled run of a render: frames `from` … `from + count` with fades of `fade` frames.
// Never changed once published; freed on the main thread once no render call can see it.
struct DemoPlayer::Scheduled
{
    std::shared_ptr<const DemoAudio::Rendered> audio;
    qint64 from = 0;
    qint64 count = 0;
    int fade = 0;

    // Multiplies a linear fade-in by a linear fade-out. With count 9 and fade 3 the gains are 0,
    // 0.5, 1, 1, 1, 1, 1, 0.5, 0. A fade under 2 frames is skipped because its span would be 0 and
    // the division undefined.
    float gain(qint64 i) const
    {
        if (fade < 2)
            return 1.0f;
        float g = 1.0f;
        const float span = float(fade - 1);
        if (i < fade)
            g *= float(i) / span;
        const qint64 fromEnd = count - 1 - i;
        if (fromEnd < fade)
            g *= float(fromEnd) / span;
        return g;
    }
};

// What the output's render thread reads. No lock, no allocation on that thread.
struct DemoPlayer::Shared
{
    // Borrowed: m_live owns the run on the main thread, and this pointer only lets the render
    // thread find it.
    std::atomic<Scheduled *> buffer{nullptr};
    std::atomic<bool> playing{false};
    // Frames of the current run handed to the output, which may not have been heard yet. It stops
    // at the run's count.
    std::atomic<qint64> taken{0};
    std::atomic<float> volume{1};
    std::atomic<FadeGateUnit *> gate{nullptr};
    // Render calls entered and left. A retired run is stamped with begun, and collect compares
    // ended with that stamp.
    std::atomic<quint64> begun{0};
    std::atomic<quint64> ended{0};
    std::vector<float> left = std::vector<float>(FadeGateUnit::kScratchFrames);
    std::vector<float> right = std::vector<float>(FadeGateUnit::kScratchFrames);
    // The self-check tap. The render thread only tries the lock: while the main thread swaps
    // the tap, that block goes unheard rather than the sound waiting.
    std::mutex tapLock;
    Tap tap;
    std::vector<float> tapLeft = std::vector<float>(kTapFrames);
    std::vector<float> tapRight = std::vector<float>(kTapFrames);
    int tapFill = 0;

    void feedTap(const float *l, const float *r, int frames)
    {
        std::unique_lock lock(tapLock, std::try_to_lock);
        if (!lock.owns_lock() || !tap)
            return;
        int done = 0;
        while (done < frames) {
            const int n = std::min(frames - done, kTapFrames - tapFill);
            std::memcpy(tapLeft.data() + tapFill, l + done, sizeof(float) * size_t(n));
            std::memcpy(tapRight.data() + tapFill, r + done, sizeof(float) * size_t(n));
            tapFill += n;
            done += n;
            if (tapFill == kTapFrames) {
                // Runs on the render thread with tapLock held, so a tap must not call installTap,
                // removeTap or hasTap. It gets full blocks only; a remainder waits in tapFill for
                // the next call.
                tap(tapLeft.data(), tapRight.data(), kTapFrames);
                tapFill = 0;
            }
        }
    }

    static int pull(void *context, int frames, GateBufferList &list)
    {
        auto *self = static_cast<Shared *>(context);
        float *l = list.count > 0 ? list.buffers[0].data : nullptr;
        float *r = list.count > 1 ? list.buffers[1].data : nullptr;
        Scheduled *s = self->buffer.load(std::memory_order_acquire);
        if (!s || !self->playing.load(std::memory_order_acquire)) {
            // Zeros must be written even when nothing plays, or the reused scratch buffers would
            // sound their old samples again. taken stays put meanwhile.
            if (l)
                std::memset(l, 0, sizeof(float) * size_t(frames));
            if (r)
                std::memset(r, 0, sizeof(float) * size_t(frames));
            return 0;
        }
        const qint64 at = self->taken.load(std::memory_order_relaxed);
        // Past the run's end the rest is silence: with count 1000 and 900 taken, a pull of 256
        // gives 100 frames of sound and 156 zeros.
        const qint64 n = std::clamp<qint64>(s->count - at, 0, frames);
        for (qint64 k = 0; k < frames; ++k) {
            float a = 0, b = 0;
            if (k < n) {
                const qint64 i = at + k;
                const float g = s->gain(i);
                a = s->audio->left[size_t(s->from + i)] * g;
                b = s->audio->right[size_t(s->from + i)] * g;
            }
            if (l)
                l[k] = a;
            if (r)
                r[k] = b;
        }
        self->taken.store(at + n, std::memory_order_release);
        return 0;
    }

    static void render(void *context, float *interleaved, int frames)
    {
        auto *self = static_cast<Shared *>(context);
        // Counted before pull loads the run, and ended only after its last use; collect relies on
        // both.
        self->begun.fetch_add(1, std::memory_order_acq_rel);
        const float volume = self->volume.load(std::memory_order_acquire);
        int done = 0;
        while (done < frames) {
            // A request larger than the scratch buffers is served in chunks, each passing gate,
            // tap and volume in turn.
            const int n = std::min(frames - done, int(FadeGateUnit::kMaxFramesToRender));
            GateBufferList out;
            out.count = 2;
            out.buffers[0] = {self->left.data(), n * int(sizeof(float))};
            out.buffers[1] = {self->right.data(), n * int(sizeof(float))};
            if (FadeGateUnit *gate = self->gate.load(std::memory_order_acquire))
                gate->render(n, out, &Shared::pull, self);
            else
                pull(self, n, out);
            // The tap listens after the gate but before the volume, so it still gets the sound
            // when silentForTest mutes the output.
            self->feedTap(out.buffers[0].data, out.buffers[1].data, n);
            for (int k = 0; k < n; ++k) {
                interleaved[2 * (done + k)] = out.buffers[0].data[k] * volume;
                interleaved[2 * (done + k) + 1] = out.buffers[1].data[k] * volume;
            }
            done += n;
        }
        self->ended.fetch_add(1, std::memory_order_acq_rel);
    }
};

DemoPlayer::DemoPlayer(std::unique_ptr<audio::AudioOutput> output, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_shared(std::make_unique<Shared>()), m_output(std::move(output))
{
    m_output->setRender(&Shared::render, m_shared.get());
}

DemoPlayer::~DemoPlayer()
{
    m_clock.cancel(m_watchTimer);
    // The background start holds a raw pointer to the output, so it has to finish before the
    // output is destroyed. The output in turn goes before m_shared, which its render callback
    // reads.
    settleStart();
    m_output->pause();
    m_output.reset(); // no render call runs past here
}

FadeGate *DemoPlayer::gate()
{
    // Tried once only. If no gate can be made, m_gate stays null, render pulls directly and halt
    // stops without a fade. A new gate is opened before the render thread can see it.
    if (!m_gateAsked) {
        m_gateAsked = true;
        if (std::optional<FadeGate> made = FadeGate::make()) {
            m_gate = std::make_unique<FadeGate>(std::move(*made));
            m_gate->open();
            m_shared->gate.store(m_gate->unit(), std::memory_order_release);
        }
        FadeGate::fillSpares();
    }
    return m_gate.get();
}

bool DemoPlayer::hasGate() const { return m_gate != nullptr; }

void DemoPlayer::installTap(Tap tap)
{
    assertMainThread();
    gate();
    std::lock_guard lock(m_shared->tapLock);
    m_shared->tap = std::move(tap);
    m_shared->tapFill = 0;
}

void DemoPlayer::removeTap()
{
    assertMainThread();
    // installTap asks for the gate first, so if that never happened there is no tap to remove.
    if (!m_gateAsked)
        return;
    // Declared outside the locked scope so that the old tap is destroyed after the lock is
    // released. Taking the lock also waits out a tap call in progress.
    Tap gone;
    {
        std::lock_guard lock(m_shared->tapLock);
        gone.swap(m_shared->tap);
        m_shared->tapFill = 0;
    }
}

bool DemoPlayer::hasTap() const
{
    std::lock_guard lock(m_shared->tapLock);
    return bool(m_shared->tap);
}

void DemoPlayer::setCurrent(std::optional<QUuid> id)
{
    if (m_current == id)
        return;
    m_current = id;
    Q_EMIT currentChanged();
}

void DemoPlayer::setPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
}

void DemoPlayer::play(const Demo &demo, double from)
{
    assertMainThread();
    if (demo.id != playAllDemoID)
        onBlock = nullptr;
    // Makes earlier requests stale, including a render still under way, even when this one comes
    // to nothing.
    const int g = ++m_generation;
    if (m_cache && m_cache->demo == demo) {
        carryOn(demo, from, g, m_cache->rendered);
        return;
    }
    if (!renderer)
        return;
    ++m_renders;
    // Whatever plays now goes on playing while the render runs.
    QPointer<DemoPlayer> self(this);
    renderer(demo, [self, demo, from, g](std::optional<DemoAudio::Rendered> rendered) {
        // A result that comes too late is dropped before it reaches the cache; a failed or empty
        // one leaves the player as it was.
        if (!self || !rendered || rendered->left.empty() || self->m_generation != g)
            return;
        auto shared = std::make_shared<const DemoAudio::Rendered>(std::move(*rendered));
        self->m_cache = Cached{demo, shared};
        self->carryOn(demo, from, g, shared);
    });
}

void DemoPlayer::carryOn(const Demo &demo, double from, int g, std::shared_ptr<const DemoAudio::Rendered> rendered)
{
    m_lastRendered = rendered;
    // Only now that there is something to play does the memo player make way.
    if (unloadMemoPlayer)
        unloadMemoPlayer();
    gate();
    // No expected generation is given, so the old sound is stopped in any case; the check inside
    // decides whether this demo may still begin. It also ensures that the m_lastRendered which
    // begin reads is the one set above.
    halt(std::nullopt, [this, demo, from, g] {
        if (m_generation == g)
            begin(demo, from, g);
    });
}

void DemoPlayer::begin(const Demo &demo, double from, int g)
{
    const std::shared_ptr<const DemoAudio::Rendered> rendered = m_lastRendered;
    if (!rendered)
        return;
    setCurrent(demo.id);
    if (m_starts != rendered->starts) {
        m_starts = rendered->starts;
        Q_EMIT startsChanged();
    }
    const double duration = double(rendered->left.size()) / DemoAudio::kRate;
    if (m_duration != duration) {
        m_duration = duration;
        Q_EMIT durationChanged();
    }
    const double asked = std::isfinite(from) ? std::max(from, 0.0) : 0.0;
    // A start at or past the end is pulled back to 0.05 s before it: in a 10 s demo, 12 becomes
    // 9.95. A demo shorter than the margin starts at 0.
    m_offset = std::min(std::max(m_duration - kDemoEndMargin, 0.0), asked);
    const qint64 frames = qint64(rendered->left.size());
    const qint64 first = std::min(qint64(m_offset * DemoAudio::kRate), frames);
    if (frames - first == 0)
        return;
    auto scheduled = std::make_unique<Scheduled>();
    scheduled->audio = rendered;
    scheduled->from = first;
    scheduled->count = frames - first;
    // At most a third of the run, so the two fades cannot overlap: 600 frames get fades of 200,
    // 48,000 get 240, and 5 or fewer get none.
    scheduled->fade = fadesCuts && scheduled->count > 5 ? int(std::min<qint64>(scheduled->count / 3, kMostFades)) : 0;
    m_scheduledFrames = scheduled->count;

    // An earlier halt may have left the gate closed, which would keep the new run silent.
    if (m_gate)
        m_gate->open();
    m_shared->volume.store(silentForTest ? 0.0f : 1.0f, std::memory_order_release);
    // Started on the work pool so that the main thread does not wait for the device; the isRunning
    // check on m_starting prevents a second start meanwhile.
    if (!m_output->isRunning() && !m_starting.isRunning()) {
        audio::AudioOutput *output = m_output.get();
        m_starting = QtConcurrent::run(&workPool(), [output] { return output->start(); }); // a failure is dropped
    }
    // The order matters: the count is reset and the playback position noted before the run is
    // visible, and playing is set last, so the first pull begins at the run's first frame.
    m_shared->taken.store(0, std::memory_order_release);
    m_publishedAt = m_output->playedBackFrames();
    publish(scheduled.release());
    m_shared->playing.store(true, std::memory_order_release);
    setPlaying(true);
    // Forgotten so that the first watch reports the block even if it is the one reported last.
    m_lastBlock.reset();
    m_clock.cancel(m_watchTimer);
    scheduleWatch();
    Q_UNUSED(g);
}

// Takes ownership of `scheduled`. The old run is swapped out before begun is read, so the stamp
// covers the calls that may still hold it: stamped 7, it is kept until ended reaches 7.
void DemoPlayer::publish(Scheduled *scheduled)
{
    Scheduled *old = m_shared->buffer.exchange(scheduled, std::memory_order_acq_rel);
    if (m_live)
        m_retired.emplace_back(m_shared->begun.load(std::memory_order_acquire), std::move(m_live));
    Q_UNUSED(old);
    m_live.reset(scheduled);
    collect();
}

void DemoPlayer::stopNode()
{
    // Cleared without a fade; halt comes here once the gate is silent or when no fade applies.
    // Calling it again is harmless, as m_live is then empty.
    m_shared->playing.store(false, std::memory_order_release);
    m_shared->buffer.store(nullptr, std::memory_order_release);
    if (m_live)
        m_retired.emplace_back(m_shared->begun.load(std::memory_order_acquire), std::move(m_live));
    m_shared->taken.store(0, std::memory_order_release);
    collect();
}

void DemoPlayer::collect()
{
    // ended is read before begun, so equal values mean that no render call was running at the
    // second read.
    const quint64 ended = m_shared->ended.load(std::memory_order_acquire);
    const bool idle = m_shared->begun.load(std::memory_order_acquire) == ended;
    m_retired.remove_if([&](const auto &entry) { return idle || ended >= entry.first; });
}

// Stops the current run, faded if possible, then calls `then`. With `expecting` set, a changed
// generation makes it do nothing at all, and `then` is dropped too; this keeps the late halt of a
// pause from cutting off a play that followed it.
void DemoPlayer::halt(std::optional<int> expecting, std::function<void()> then)
{
    // Only one fade runs at a time. A halt that arrives during it waits, and its generation is
    // checked when its turn comes.
    if (m_fadingDown) {
        m_afterFade.push_back([this, expecting, then] { halt(expecting, then); });
        return;
    }
    if (expecting && *expecting != m_generation)
        return;
    const bool fade = fadesCuts && m_output->isRunning() && m_shared->playing.load() && m_gate &&
                      m_gate->unit()->state().target.load() != 0.0f;
    if (!fade) {
        stopNode();
        if (then)
            then();
        return;
    }
    m_fadingDown = true;
    m_gate->fadeOut(kFadeDownStep);
    fadeDownStep(0, std::move(then));
}

void DemoPlayer::fadeDownStep(int looks, std::function<void()> then)
{
    // The number of looks is limited because the gate falls silent only while the output keeps
    // pulling.
    if (!m_gate->isSilent() && looks < kFadeDownLooks) {
        QPointer<DemoPlayer> self(this);
        m_clock.schedule(kFadeDownPollMs, [self, looks, then] {
            if (self)
                self->fadeDownStep(looks + 1, then);
        }, this);
        return;
    }
    // A fade-down, once begun, always ends by stopping the node.
    stopNode();
    // Cleared before the callbacks, since they may call halt again. The waiting list is swapped
    // out for the same reason: if one of them starts a new fade, the others queue up afresh.
    m_fadingDown = false;
    if (then)
        then();
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_afterFade);
    for (auto &next : waiting)
        next();
}

void DemoPlayer::pause()
{
    assertMainThread();
    if (!m_isPlaying)
        return;
    // Read while m_isPlaying is still true; afterwards time() would return the old offset.
    m_offset = time();
    const int g = ++m_generation;
    setPlaying(false);
    m_clock.cancel(m_watchTimer);
    QMetaObject::invokeMethod(this, [this, g] { halt(g, {}); }, Qt::QueuedConnection);
}

void DemoPlayer::stop()
{
    assertMainThread();
    // Done even when nothing plays, so that a render still under way cannot start sounding later.
    // The cache stays, and the same demo can play again without a render.
    const int g = ++m_generation;
    QMetaObject::invokeMethod(this, [this, g] { halt(g, {}); }, Qt::QueuedConnection);
    setPlaying(false);
    setCurrent(std::nullopt);
    m_offset = 0;
    m_clock.cancel(m_watchTimer);
    onBlock = nullptr;
}

void DemoPlayer::togglePlay(const Demo &demo)
{
    assertMainThread();
    if (m_current == demo.id && m_isPlaying) {
        pause();
        return;
    }
    // Resumes only if the demo still equals the cached one; after an edit the old offset could
    // fall in another block, so it plays from 0.
    const bool resume = m_current == demo.id && m_cache && m_cache->demo == demo;
    play(demo, resume ? m_offset : 0);
}

double DemoPlayer::time() const
{
    if (!m_isPlaying)
        return m_offset;
    const qint64 taken = m_shared->taken.load(std::memory_order_acquire);
    // Counts what was heard, not what was handed out, and never more than was taken. From offset 2
    // with 48,000 frames played since publishing and 50,000 taken, the time is 3 s.
    const qint64 heard = std::clamp<qint64>(m_output->playedBackFrames() - m_publishedAt, 0, taken);
    return std::min(m_duration, m_offset + double(heard) / DemoAudio::kRate);
}

std::optional<int> DemoPlayer::currentBlockIndex() const
{
    if (!m_current)
        return std::nullopt;
    const double t = time();
    // Searched from the back, so the latest start already reached wins, and of equal starts the
    // later index. The 1 ms tolerance keeps rounding just under a start from naming the block
    // before.
    for (int i = int(m_starts.size()) - 1; i >= 0; --i)
        if (t + kBlockTolerance >= m_starts[size_t(i)])
            return i;
    return std::nullopt;
}

std::optional<Demo> DemoPlayer::currentDemo() const
{
    if (!m_current || !m_cache)
        return std::nullopt;
    return m_cache->demo;
}

void DemoPlayer::settleStart()
{
    assertMainThread();
    if (m_starting.isValid())
        m_starting.waitForFinished();
}

void DemoPlayer::scheduleWatch()
{
    QPointer<DemoPlayer> self(this);
    const int g = m_generation;
    // One shot that renews itself. Both checks of the generation are needed: the first ends a
    // chain left from an older request, the second covers a change made during watch itself.
    m_watchTimer = m_clock.schedule(kWatchMs, [self, g] {
        if (!self || !self->m_isPlaying || self->m_generation != g)
            return;
        self->watch();
        if (self->m_isPlaying && self->m_generation == g)
            self->scheduleWatch();
    }, this);
}

void DemoPlayer::watch()
{
    assertMainThread();
    collect();
    if (!m_isPlaying)
        return;
    const qint64 taken = m_shared->taken.load(std::memory_order_acquire);
    // The output takes frames ahead of what is heard, so both counts must reach the end, or the
    // last moments would be cut off.
    if (taken >= m_scheduledFrames && m_output->playedBackFrames() - m_publishedAt >= m_scheduledFrames) {
        // Played to its end: paused at 0, the demo stays current.
        stopNode();
        setPlaying(false);
        m_offset = 0;
        return;
    }
    const std::optional<int> block = currentBlockIndex();
    // Only a change of block is reported, and up to one watch interval late.
    if (block && block != m_lastBlock) {
        m_lastBlock = block;
        if (onBlock)
            onBlock(*block);
    }
}

} // namespace vellory
