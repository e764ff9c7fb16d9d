#pragma once
// The fade gate: a gain stage of one or two channels behind every player source, so pauses,
// seeks and loop jumps take the sound down in a few milliseconds instead of clicking.
// The main thread writes target, step and jump; the render thread writes the rest. Every
// field is atomic: the main thread publishes with release, the render thread reads with acquire.
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

struct FadeGateState
{
    std::atomic<float> gain{1};       // render thread: gain of the last rendered sample
    std::atomic<float> target{1};     // main thread
    std::atomic<float> step{0};       // main thread: per-sample increment while ramping
    std::atomic<int32_t> jump{0};     // main thread: bumped to snap the gain to the target
    std::atomic<int32_t> seen{0};     // render thread: the jump last acted on
    std::atomic<int32_t> passes{0};   // render thread: input pulls made
    std::atomic<int32_t> lastError{0}; // render thread: last non-zero pull status, never reset
};

// One buffer of one channel, as the render call hands them around: `data` may be missing, in
// which case the gate points it at its own scratch memory.
struct GateBuffer
{
    float *data = nullptr;
    int byteSize = 0;
};
struct GateBufferList
{
    int count = 0;
    GateBuffer buffers[2];
};

// The render path's input: fills `list` (whose buffers it may repoint) with `frames` frames and
// gives 0, or a failure status.
using GatePull = int (*)(void *context, int frames, GateBufferList &list);

class FadeGateUnit
{
public:
    static constexpr int kScratchFrames = 8192;
    static constexpr int kMaxFramesToRender = 4096;
    static constexpr int kTooManyFrames = -10874;

    FadeGateUnit();
    FadeGateUnit(const FadeGateUnit &) = delete;
    FadeGateUnit &operator=(const FadeGateUnit &) = delete;

    FadeGateState &state() { return m_state; }
    const FadeGateState &state() const { return m_state; }

    // Render thread. `out` holds up to 2 buffers of the caller (more are left alone). No lock,
    // no allocation. Returns 0, or kTooManyFrames (touching nothing) without a pull or for more
    // than kScratchFrames frames; a failing pull gives silence and returns 0.
    int render(int frames, GateBufferList &out, GatePull pull, void *context);

    // "N passes, last input error E".
    QString passesText() const;

private:
    FadeGateState m_state;
    std::vector<float> m_left;
    std::vector<float> m_right;
    GateBufferList m_pullList;
};

// Holder of one gate unit taken from the process-wide pool of spares. Main thread only.
class FadeGate
{
public:
    // A gate holding the newest spare unit (opened), or nothing when none is ready.
    static std::optional<FadeGate> make();
    // Tops the pool of spares up to 4. Making a unit is synchronous here, so requests are
    // answered at once and `pending` is back to 0 when this returns.
    static void fillSpares();
    // Hands a unit back: opened again and kept when fewer than 4 spares wait.
    static void recycle(std::unique_ptr<FadeGateUnit> unit);
    // One answered request: a unit, or nothing when it could not be made.
    static void spareArrived(std::unique_ptr<FadeGateUnit> unit);

    static int spareCount();
    static int pending();
    static int madeCount();
    static int failedCount();
    static int registrations();
    // Tests: how units are made (nothing = a failure), and the pool back to its launch state.
    using Maker = std::unique_ptr<FadeGateUnit> (*)();
    static void setMakerForTest(Maker maker);
    static void resetPoolForTest();

    FadeGate(FadeGate &&) noexcept = default;
    FadeGate &operator=(FadeGate &&) noexcept = default;
    ~FadeGate();

    FadeGateUnit *unit() const { return m_unit.get(); }
    bool holdsUnit() const { return m_unit != nullptr; }
    // Gives the unit up (for recycling); the holder then holds nothing.
    std::unique_ptr<FadeGateUnit> takeUnit() { return std::move(m_unit); }

    // Target 1, step 0, then a snap: the next render starts at gain 1.
    void open();
    // Step first, then target 0, so a render never sees the new target with an old step.
    void fadeOut(float step);
    bool isSounding() const;
    // Target 0, gain 0 and every requested snap done.
    bool isSilent() const;

    static void open(FadeGateUnit &unit);

private:
    explicit FadeGate(std::unique_ptr<FadeGateUnit> unit) : m_unit(std::move(unit)) {}
    std::unique_ptr<FadeGateUnit> m_unit;
};

} // namespace vellory
