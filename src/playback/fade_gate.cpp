/*
 * Scales up to two channels of pulled audio by a gain, and keeps a small pool of units ready for
 * that work. The main thread steers a unit through atomics (target, step and a jump count); render
 * reads them once per block, then writes back the gain it reached and the jump it has seen. A fade
 * therefore advances only while blocks are rendered, and isSilent turns true only after render has
 * brought the gain to 0. Units leave the pool opened to full gain, and recycle returns them to it.
 */
#include "playback/fade_gate.h"

#include "platform/assert_main_thread.h"
#include "platform/logger.h"

#include <cstring>
#include <mutex>

namespace vellory {

namespace {

std::unique_ptr<FadeGateUnit> makeUnit() { return std::make_unique<FadeGateUnit>(); }

struct Pool
{
    std::vector<std::unique_ptr<FadeGateUnit>> spares;
    int pending = 0;
    int made = 0;
    int failed = 0;
    int registrations = 0;
    bool registered = false;
    FadeGate::Maker maker = &makeUnit;
};

Pool &pool()
{
    static Pool p;
    return p;
}

std::mutex &registerLock()
{
    static std::mutex lock;
    return lock;
}

constexpr int kMostSpares = 4;
constexpr int kMostFailures = 7;

} // namespace

// The scratch is sized here once so that render never has to allocate.
FadeGateUnit::FadeGateUnit() : m_left(kScratchFrames, 0.0f), m_right(kScratchFrames, 0.0f) {}

int FadeGateUnit::render(int frames, GateBufferList &out, GatePull pull, void *context)
{
    // Refused before any state is touched, so the gain, a waiting jump and the pass count stay as
    // they were. The limit is the length of the scratch the input is pulled into.
    if (!pull || frames > kScratchFrames || frames < 0)
        return kTooManyFrames;
    FadeGateState &s = m_state;
    const float target = s.target.load(std::memory_order_acquire);
    const float step = s.step.load(std::memory_order_acquire);
    const int32_t jump = s.jump.load(std::memory_order_acquire);
    // A changed count means open ran since the last block: the gain goes straight to the target
    // instead of ramping.
    if (jump != s.seen.load(std::memory_order_relaxed)) {
        s.gain.store(target, std::memory_order_relaxed);
        s.seen.store(jump, std::memory_order_release);
    }
    const float g0 = s.gain.load(std::memory_order_relaxed);

    const int n = std::min(out.count, 2);
    const int bytes = frames * int(sizeof(float));
    m_pullList.count = n;
    if (n > 0)
        m_pullList.buffers[0] = {m_left.data(), bytes};
    if (n > 1)
        m_pullList.buffers[1] = {m_right.data(), bytes};
    const int status = pull(context, frames, m_pullList);
    s.passes.fetch_add(1, std::memory_order_relaxed);

    // A failed pull becomes silence and still returns 0; the error is kept only in lastError,
    // which later good blocks don't clear. The gain isn't advanced, so a fade under way goes on
    // from the same level in the next block.
    if (status != 0) {
        s.lastError.store(status, std::memory_order_relaxed);
        for (int i = 0; i < out.count && i < 2; ++i) {
            GateBuffer &b = out.buffers[i];
            if (!b.data)
                b.data = i == 0 ? m_left.data() : m_right.data();
            std::memset(b.data, 0, size_t(bytes));
            b.byteSize = bytes;
        }
        return 0;
    }

    float endGain = g0;
    for (int i = 0; i < n; ++i) {
        const float *src = m_pullList.buffers[i].data;
        if (!src)
            continue;
        GateBuffer &b = out.buffers[i];
        // A caller without its own memory is lent the scratch, which the next render overwrites.
        // Source and destination can then be the same buffer, hence the check before memcpy.
        if (!b.data)
            b.data = i == 0 ? m_left.data() : m_right.data();
        float *dst = b.data;
        if (g0 == target) {
            if (g0 == 1.0f) {
                if (dst != src)
                    std::memcpy(dst, src, size_t(bytes));
            } else {
                for (int k = 0; k < frames; ++k)
                    dst[k] = src[k] * g0;
            }
            endGain = g0;
        } else {
            const bool rising = target > g0;
            // Each channel starts again from g0, so both sides get the same gain at the same
            // frame. The step is signed and added before scaling: from 1 to 0 with step -0.25 the
            // frames are scaled by 0.75, 0.5, 0.25, 0, and then stay at 0 because overshoot is
            // clamped to the target.
            float x = g0;
            for (int k = 0; k < frames; ++k) {
                if (x != target) {
                    x += step;
                    if ((rising && x > target) || (!rising && x < target))
                        x = target;
                }
                dst[k] = src[k] * x;
            }
            endGain = x;
        }
        b.byteSize = bytes;
    }
    s.gain.store(endGain, std::memory_order_release);
    return 0;
}

QString FadeGateUnit::passesText() const
{
    return QStringLiteral("%1 passes, last input error %2")
        .arg(m_state.passes.load(std::memory_order_relaxed))
        .arg(m_state.lastError.load(std::memory_order_relaxed));
}

void FadeGate::open(FadeGateUnit &unit)
{
    assertMainThread();
    FadeGateState &s = unit.state();
    s.target.store(1.0f, std::memory_order_release);
    // With a step of 0 no ramp could reach the target; it is the jump count that brings the gain
    // to 1.
    s.step.store(0.0f, std::memory_order_release);
    s.jump.fetch_add(1, std::memory_order_release);
}

void FadeGate::fillSpares()
{
    Pool &p = pool();
    // Tops the pool up to four: with one spare left, three more are made. Failures add up over the
    // pool's life and successes don't reset them, so after the eighth no more units are tried.
    while (p.pending + int(p.spares.size()) <= kMostSpares - 1 && p.failed <= kMostFailures) {
        ++p.pending;
        {
            // The lock covers only the registration; the spares and counts are used outside it.
            std::lock_guard lock(registerLock());
            if (!p.registered) {
                p.registered = true;
                ++p.registrations;
            }
        }
        spareArrived(p.maker());
    }
}

void FadeGate::spareArrived(std::unique_ptr<FadeGateUnit> unit)
{
    Pool &p = pool();
    --p.pending;
    if (unit) {
        p.spares.push_back(std::move(unit));
        ++p.made;
    } else {
        ++p.failed;
        appLogger().error("A fade gate couldn't be made");
    }
}

std::optional<FadeGate> FadeGate::make()
{
    Pool &p = pool();
    // Units are made synchronously here, so an empty pool is filled before taking from it.
    if (p.spares.empty())
        fillSpares();
    std::unique_ptr<FadeGateUnit> unit;
    if (!p.spares.empty()) {
        unit = std::move(p.spares.back());
        p.spares.pop_back();
    }
    // Refilled after the take, so the next make normally finds a spare waiting.
    fillSpares();
    if (!unit)
        return std::nullopt;
    open(*unit);
    return FadeGate(std::move(unit));
}

// The unit must already be out of the render path: it is either handed to a later gate or, when
// four spares are waiting, destroyed on return.
void FadeGate::recycle(std::unique_ptr<FadeGateUnit> unit)
{
    if (!unit)
        return;
    open(*unit);
    Pool &p = pool();
    if (int(p.spares.size()) >= kMostSpares)
        return;
    p.spares.push_back(std::move(unit));
}

int FadeGate::spareCount() { return int(pool().spares.size()); }
int FadeGate::pending() { return pool().pending; }
int FadeGate::madeCount() { return pool().made; }
int FadeGate::failedCount() { return pool().failed; }
int FadeGate::registrations() { return pool().registrations; }
void FadeGate::setMakerForTest(Maker maker) { pool().maker = maker ? maker : &makeUnit; }
void FadeGate::resetPoolForTest()
{
    Pool &p = pool();
    p.spares.clear();
    p.pending = p.made = p.failed = p.registrations = 0;
    p.registered = false;
    p.maker = &makeUnit;
}

FadeGate::~FadeGate() = default;

void FadeGate::open()
{
    assertMainThread();
    if (m_unit)
        open(*m_unit);
}

void FadeGate::fadeOut(float step)
{
    assertMainThread();
    if (!m_unit)
        return;
    FadeGateState &s = m_unit->state();
    // The step is stored before the target because render loads the target first: a block that
    // sees this 0 also sees the step leading to it. The step has to be negative to go down.
    s.step.store(step, std::memory_order_release);
    s.target.store(0.0f, std::memory_order_release);
}

bool FadeGate::isSounding() const
{
    // Looks at the target alone, so it turns false as soon as a fade out is asked for, while the
    // tail can still be heard; isSilent tells when that has ended.
    return m_unit && m_unit->state().target.load(std::memory_order_acquire) != 0.0f;
}

bool FadeGate::isSilent() const
{
    if (!m_unit)
        return true;
    const FadeGateState &s = m_unit->state();
    // The jump check keeps a reopened gate from counting as silent on an old gain of 0 before
    // render has taken the jump in.
    return s.target.load(std::memory_order_acquire) == 0.0f && s.gain.load(std::memory_order_acquire) == 0.0f
           && s.seen.load(std::memory_order_acquire) == s.jump.load(std::memory_order_acquire);
}

} // namespace vellory
