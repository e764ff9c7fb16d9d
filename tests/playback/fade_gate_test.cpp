/*
 * Renders fade units against a constant input and compares the samples, then exercises the static
 * pool that hands such units to gates. A unit's state holds gain, target and step for ramps, and a
 * pair of counters, jump and seen, for snaps: a snap is asked for by raising jump and is done once
 * a render has brought seen level with it. Input reaches the unit through a pull callback and an
 * untyped context. The pool is shared by the whole process, so the tests that use it reset it
 * first.
 */
#include "playback/fade_gate.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vellory;

namespace {

// Passed as the untyped context of a pull. With the default value of 1 the rendered samples equal
// the gain itself.
struct Input
{
    float value = 1.0f;
    int status = 0;
};

// The buffers are filled even when the status is an error, so silence after a failed pull must
// come from render and not from untouched memory.
int constantPull(void *context, int frames, GateBufferList &list)
{
    auto *input = static_cast<Input *>(context);
    for (int b = 0; b < list.count; ++b)
        for (int i = 0; i < frames; ++i)
            list.buffers[b].data[i] = input->value;
    return input->status;
}

} // namespace

TEST(FadeGateUnit, RendersGainsAndRampsAsItsStateAsks)
{
    struct Case
    {
        // The length of expected also sets how many frames are rendered, and endGain is the gain
        // left in the state afterwards.
        const char *name;
        float gain, target, step;
        bool snap;
        std::vector<float> expected;
        float endGain;
    };
    // The step is added before the first sample is written: from 1 by -0.25 the output starts at
    // 0.75. A ramp stops at its target, so 0, 0.2, 0.4 goes on to 0.5 and not 0.6.
    const Case cases[] = {
        {"open passes", 1, 1, 0, false, {1, 1, 1, 1}, 1},
        {"half holds", 0.5f, 0.5f, 0, false, {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f},
        {"fade to zero", 1, 0, -0.25f, false, {0.75f, 0.5f, 0.25f, 0, 0, 0}, 0},
        {"overshoot clamps", 0, 0.5f, 0.2f, false, {0.2f, 0.4f, 0.5f, 0.5f}, 0.5f},
        {"snap to silence", 1, 0, -0.001f, true, {0, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FadeGateUnit unit;
        unit.state().gain = c.gain;
        unit.state().target = c.target;
        unit.state().step = c.step;
        // With a step of -0.001 a ramp would still stand near 1 after three frames; only the snap
        // explains zeros from the first sample.
        if (c.snap)
            unit.state().jump = 1;
        const int frames = int(c.expected.size());
        std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
        GateBufferList out;
        out.count = 2;
        out.buffers[0].data = left.data();
        out.buffers[1].data = right.data();
        Input input;
        EXPECT_EQ(unit.render(frames, out, &constantPull, &input), 0);
        for (int i = 0; i < frames; ++i) {
            EXPECT_FLOAT_EQ(left[size_t(i)], c.expected[size_t(i)]) << i;
            // Compared exactly, since a gain that moved on between channels would give the right
            // one later values of the ramp.
            EXPECT_EQ(left[size_t(i)], right[size_t(i)]) << "both channels ramp alike";
        }
        EXPECT_FLOAT_EQ(unit.state().gain.load(), c.endGain);
        EXPECT_EQ(unit.state().seen.load(), unit.state().jump.load());
        EXPECT_EQ(out.buffers[0].byteSize, frames * 4);
    }
}

TEST(FadeGateUnit, RefusesTooManyFramesOrNoInputAndSilencesAFailingPull)
{
    FadeGateUnit unit;
    // One frame over the accepted 8192, with memory to match, so the refusal is about the count
    // and not about a short buffer.
    std::vector<float> left(8193, 7.0f);
    GateBufferList out;
    out.count = 1;
    out.buffers[0].data = left.data();
    Input input;
    EXPECT_EQ(unit.render(8193, out, &constantPull, &input), FadeGateUnit::kTooManyFrames);
    // A missing pull is reported with the same code as too many frames.
    EXPECT_EQ(unit.render(16, out, nullptr, &input), FadeGateUnit::kTooManyFrames);
    // A refused call does not count as a pass.
    EXPECT_EQ(unit.state().passes.load(), 0);
    EXPECT_EQ(unit.render(8192, out, &constantPull, &input), 0);
    EXPECT_EQ(unit.state().passes.load(), 1);

    // Gain and target are equal, so no ramp is running and any change of gain would come from the
    // failing pull.
    unit.state().gain = 0.7f;
    unit.state().target = 0.7f;
    input.status = -1;
    // The failed pull is not passed on to the caller: render returns 0, writes silence, and keeps
    // the error in lastError.
    EXPECT_EQ(unit.render(32, out, &constantPull, &input), 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(left[size_t(i)], 0.0f);
    EXPECT_EQ(unit.state().lastError.load(), -1);
    EXPECT_FLOAT_EQ(unit.state().gain.load(), 0.7f);
    input.status = 0;
    unit.render(32, out, &constantPull, &input);
    // The three passes are the 8192 frames, the failed pull and the good one after it. The good
    // pull does not clear the earlier error.
    EXPECT_EQ(unit.passesText(), QStringLiteral("3 passes, last input error -1"));
    EXPECT_EQ(FadeGateUnit().passesText(), QStringLiteral("0 passes, last input error 0"));
}

TEST(FadeGateUnit, FillsItsOwnScratchWhenTheOutputHasNoMemory)
{
    FadeGateUnit unit;
    // No data pointers are set here; render puts its own into the list, a different one for each
    // channel.
    GateBufferList out;
    out.count = 2;
    Input input{0.25f, 0};
    ASSERT_EQ(unit.render(8, out, &constantPull, &input), 0);
    ASSERT_NE(out.buffers[0].data, nullptr);
    ASSERT_NE(out.buffers[1].data, nullptr);
    EXPECT_NE(out.buffers[0].data, out.buffers[1].data);
    EXPECT_EQ(out.buffers[1].data[7], 0.25f);
}

TEST(FadeGate, IsSilentOnlyAfterTheRenderThreadActedOnEverySnap)
{
    FadeGate::resetPoolForTest();
    auto gate = FadeGate::make();
    ASSERT_TRUE(gate) << "making a gate is synchronous: the pool is filled at once";
    gate->fadeOut(-1.0f);
    gate->unit()->state().gain = 0;
    // Raising jump by hand leaves seen behind. The gain is already 0, yet the gate may not call
    // itself silent until a render has caught up; meanwhile it is not sounding either, so the two
    // answers are not opposites.
    gate->unit()->state().jump.fetch_add(1);
    EXPECT_FALSE(gate->isSilent());
    EXPECT_FALSE(gate->isSounding());
    GateBufferList out;
    out.count = 1;
    Input input;
    gate->unit()->render(4, out, &constantPull, &input);
    EXPECT_TRUE(gate->isSilent());
}

TEST(FadeGate, PoolKeepsFourSparesRegistersOnceAndStopsAfterEightFailures)
{
    FadeGate::resetPoolForTest();
    // Filling tops the pool up to four spares; the repeated calls add none and do not register
    // again.
    FadeGate::fillSpares();
    FadeGate::fillSpares();
    FadeGate::fillSpares();
    EXPECT_EQ(FadeGate::spareCount(), 4);
    EXPECT_EQ(FadeGate::pending(), 0);
    EXPECT_EQ(FadeGate::registrations(), 1);

    auto gate = FadeGate::make();
    ASSERT_TRUE(gate);
    EXPECT_EQ(FadeGate::spareCount(), 4) << "one taken, one made in its place";
    EXPECT_EQ(FadeGate::madeCount(), 5);
    // The unit is moved out of its gate and offered back to a pool that already holds four.
    FadeGate::recycle(gate->takeUnit());
    EXPECT_EQ(FadeGate::spareCount(), 4) << "a fifth spare is dropped";
    // This refill still works, so the pool is back at four before the maker is replaced by one
    // that fails.
    auto a = FadeGate::make();
    FadeGate::setMakerForTest([]() -> std::unique_ptr<FadeGateUnit> { return nullptr; });
    auto b = FadeGate::make(); // takes a spare, the refill fails
    EXPECT_EQ(FadeGate::spareCount(), 3);
    FadeGate::recycle(b->takeUnit());
    EXPECT_EQ(FadeGate::spareCount(), 4) << "onto three it makes four";

    FadeGate::resetPoolForTest();
    FadeGate::setMakerForTest([]() -> std::unique_ptr<FadeGateUnit> { return nullptr; });
    FadeGate::fillSpares();
    // A maker that returns null is tried eight times in all, and the next fill must leave the
    // count there.
    EXPECT_EQ(FadeGate::failedCount(), 8);
    FadeGate::fillSpares();
    EXPECT_EQ(FadeGate::failedCount(), 8) << "no request after the eighth failure";
    // With no spare left and no more requests allowed, make returns an empty pointer, which
    // callers have to check for.
    EXPECT_FALSE(FadeGate::make());
    // The pool outlives this test, so its failures are not left for the next one.
    FadeGate::resetPoolForTest();
}
