// Rendering demos: lengths, joins and starts of real renders on generated tones, the measures
// that place blocks without rendering, and pieces that cannot be read.
#include "platform/work_pool.h"
#include "study/demo_audio.h"

#include "fixtures/audio_fixtures.h"
#include "support/eventually.h"

#include <QDir>
#include <QObject>
#include <QSemaphore>
#include <QThreadPool>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vellory {
namespace {

using DemoAudio::Piece;
using DemoAudio::Rendered;

// Stands for a time or length that is not a number, which rendering has to count as missing rather
// than calculate with.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Test recordings made once per run: tones at 48 and 44.1 kHz, a mono one, a stereo one with
// different sides, and two float files of constant values to see joins sample by sample.
class DemoRenderTest : public ::testing::Test
{
protected:
    // Runs once before the first test, so the tests share these files and must only read them. A
    // failed ASSERT returns from this function at once and leaves the later files unwritten.
    static void SetUpTestSuite()
    {
        // Has to come first, because path() dereferences this pointer to build the name of each
        // file below.
        folder = new QString(fixtures::freshFolder());
        ASSERT_TRUE(fixtures::writeTone(path("tone48.wav"), 440, 12, 48000, 1));
        ASSERT_TRUE(fixtures::writeTone(path("tone44.wav"), 440, 10, 44100, 1));
        // Two seconds of 0.25, followed by one second of 0.5 in half.wav. Both values are exact in
        // binary floating point, so a difference seen at a join comes from the mix and not from
        // how the sample was stored.
        ASSERT_TRUE(fixtures::writeWav(path("quarter.wav"), std::vector<float>(48000 * 2, 0.25f), 48000, 1,
                                       fixtures::WavSamples::Float32));
        ASSERT_TRUE(fixtures::writeWav(path("half.wav"), std::vector<float>(48000, 0.5f), 48000, 1,
                                       fixtures::WavSamples::Float32));
        // Samples are interleaved, left then right, so 48000 turns of the loop give 96000 values,
        // which is one second in two channels. The sides differ in sign and size, so swapped or
        // mixed channels would show.
        std::vector<float> sides;
        for (int i = 0; i < 48000; ++i) {
            sides.push_back(0.2f);
            sides.push_back(-0.4f);
        }
        ASSERT_TRUE(fixtures::writeWav(path("sides.wav"), sides, 48000, 2, fixtures::WavSamples::Float32));
        // A file that exists but holds text. Together with gone.wav, which is never written, it
        // covers both ways a recording can fail to be read.
        ASSERT_TRUE(fixtures::writeTextFile(path("notaudio.wav")));
    }
    // Deletes the files before the pointer, because the folder's name is needed to find them.
    static void TearDownTestSuite()
    {
        QDir(*folder).removeRecursively();
        delete folder;
        folder = nullptr;
    }
    static QString path(const char *name) { return *folder + u'/' + QString::fromLatin1(name); }
    static Piece piece(const char *name, double start, double end) { return Piece{path(name), start, end}; }

    static QString *folder;
};
QString *DemoRenderTest::folder = nullptr;

// Each case gives pieces and the exact sample count, starts and number of missing pieces expected.
// A join overlaps two blocks by 1440 samples (0.03 s), or by a third of the shorter block when
// that is less.
TEST_F(DemoRenderTest, LengthsStartsAndMissingPiecesOfRealRenders)
{
    const double sample = 1.0 / 48000;
    struct Case
    {
        const char *name;
        std::vector<Piece> pieces;
        size_t samples;
        std::vector<double> starts;
        int missing;
    };
    // Two blocks of 480000 samples overlap by 1440, giving 958560 samples and a second start at
    // 478560 / 48000 = 9.97. A block of 0.06 s has 2880 samples, so its join is 960. A missing
    // piece starts where the sound so far ends, without an overlap: in the fifth case it gets 1,
    // while the readable piece after it starts at 0.97.
    const Case cases[] = {
        {"one block is exactly its stretch", {piece("tone48.wav", 1, 3)}, 96000, {0}, 0},
        {"two 10 s blocks join over 1440 samples",
         {piece("tone48.wav", 0, 10), piece("tone48.wav", 0, 10)}, 958560, {0, 9.97}, 0},
        {"a 0.06 s block after a long one joins over a third of itself",
         {piece("tone48.wav", 0, 10), piece("tone48.wav", 1, 1.06)}, 480000 + 2880 - 960, {0, (480000 - 960) * sample}, 0},
        {"an end past the recording is cut at its end", {piece("tone48.wav", 11, 30)}, 48000, {0}, 0},
        {"missing pieces keep their starts and their neighbours join",
         {piece("gone.wav", 0, 1), piece("tone48.wav", 0, 1), piece("notaudio.wav", 0, 1), piece("tone48.wav", 0, 1)},
         96000 - 1440, {0, 0, 1, 1 - 0.03}, 2},
        {"a start past the end, a reversed stretch and times that are not numbers are missing",
         {piece("tone48.wav", 20, 21), piece("tone48.wav", 3, 2), piece("tone48.wav", kNaN, 1),
          piece("tone48.wav", 0, kNaN), piece("tone48.wav", 0, 1)},
         48000, {0, 0, 0, 0, 0}, 4},
        {"a negative start reads from the head", {piece("tone48.wav", -5, 1)}, 48000, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Rendered> r = DemoAudio::render(c.pieces);
        // The result is dereferenced right below, so an empty one must end the test here.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->left.size(), c.samples);
        EXPECT_EQ(r->right.size(), r->left.size());
        EXPECT_EQ(r->missing, c.missing);
        // The loop indexes both lists by the same i, so their sizes have to agree before it runs.
        ASSERT_EQ(r->starts.size(), c.starts.size());
        for (size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_NEAR(r->starts[i], c.starts[i], 1e-9) << "start " << i;
    }
}

// A demo asked for renders while every worker of our work pool is busy with other work.
TEST_F(DemoRenderTest, ARenderInTheBackgroundWaitsBehindNoOtherWork)
{
    QThreadPool &shared = workPool();
    // busy counts the workers that have begun, and release holds them until the test lets them go.
    QSemaphore busy, release;
    // One blocking task for each thread the pool may have, so that no worker is left to take up
    // anything else.
    for (int i = 0; i < shared.maxThreadCount(); ++i)
        shared.start([&] {
            busy.release();
            release.acquire();
        });
    // Gets through only when every blocker has released once, which proves the pool is full before
    // the render is asked for. It gives up after 5 seconds.
    ASSERT_TRUE(busy.tryAcquire(shared.maxThreadCount(), 5000));
    QObject context;
    std::optional<Rendered> got;
    bool done = false;
    // The callback stores the result before it sets done, so once done is seen the result is there
    // to read.
    DemoAudio::renderInBackground({piece("tone48.wav", 0, 1)}, &context, [&](std::optional<Rendered> r) {
        got = std::move(r);
        done = true;
    });
    // The outcome is kept and asserted only later. The blocked tasks refer to semaphores on this
    // stack, so they must be released and finished before an assertion may leave the function.
    const bool rendered = test::eventually([&] { return done; }, 10'000);
    release.release(shared.maxThreadCount());
    shared.waitForDone();
    ASSERT_TRUE(rendered) << "the render waited for the work pool";
    ASSERT_TRUE(got);
    EXPECT_EQ(got->left.size(), 48000u);
}

// Missing pieces are only counted while at least one piece can be heard. With no pieces, or none
// that gives sound, there is no result at all; the stretch from 5 to 5 is in a good recording but
// has no length.
TEST_F(DemoRenderTest, NothingToHearGivesNoRender)
{
    EXPECT_FALSE(DemoAudio::render({}));
    EXPECT_FALSE(DemoAudio::render({piece("gone.wav", 0, 1), piece("notaudio.wav", 0, 1), piece("tone48.wav", 5, 5)}));
}

// The new piece is the shorter one, so the join is a third of it: 3, 6 and 9 samples give joins of
// 1, 2 and 3. The total for 3 samples is 48000 + 3 - 1 = 48002.
TEST_F(DemoRenderTest, ShortJoinsWeighOldAndNewSampleBySample)
{
    // A constant 0.25 then a piece of constant 0.5 whose length makes the join 1, 2 or 3 samples.
    const float oldValue = 0.25f, newValue = 0.5f;
    struct Case
    {
        int newSamples;
        std::vector<float> join; // the mix over the join
    };
    // The middle of a three-sample join lies halfway through the quarter period, so both weights
    // are about 0.7071. That gives 0.25 * 0.7071 + 0.5 * 0.7071, about 0.530, which is more than
    // either plain value.
    const float mid = oldValue * std::cos(std::numbers::pi_v<float> / 4) + newValue * std::sin(std::numbers::pi_v<float> / 4);
    const Case cases[] = {
        {3, {oldValue}},                  // one sample keeps the old one: the new first sample is not heard
        {6, {oldValue, newValue}},        // two: all old, then all new
        {9, {oldValue, mid, newValue}},   // three and more end exactly at a quarter period
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newSamples);
        const std::optional<Rendered> r =
            DemoAudio::render({piece("quarter.wav", 0, 1), piece("half.wav", 0, c.newSamples / 48000.0)});
        ASSERT_TRUE(r);
        const size_t f = c.join.size();
        ASSERT_EQ(r->left.size(), 48000 + size_t(c.newSamples) - f);
        EXPECT_NEAR(r->starts[1], (48000.0 - double(f)) / 48000, 1e-12);
        // The join covers the last f samples of the first block, so it begins at 48000 - f. Both
        // sides are checked because the mono sources must be joined alike on left and right.
        for (size_t k = 0; k < f; ++k) {
            EXPECT_NEAR(r->left[48000 - f + k], c.join[k], 1e-6) << "join sample " << k;
            EXPECT_NEAR(r->right[48000 - f + k], c.join[k], 1e-6) << "join sample " << k;
        }
        // The sample just before the join is still the old value alone and the last one is the new
        // value alone, so the mix does not spread beyond the join.
        EXPECT_FLOAT_EQ(r->left[48000 - f - 1], oldValue);
        EXPECT_FLOAT_EQ(r->left.back(), newValue);
    }
}

TEST_F(DemoRenderTest, ChannelsAndRatesComeOutAsTwoSidesAt48k)
{
    // Mono: equal on both sides at its own level (no −3 dB).
    const std::optional<Rendered> mono = DemoAudio::render({piece("quarter.wav", 0, 1)});
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->left, mono->right);
    EXPECT_FLOAT_EQ(mono->left[1000], 0.25f);

    // Each side must keep its own value and sign: folding the two to mono would give -0.1 on both.
    const std::optional<Rendered> stereo = DemoAudio::render({piece("sides.wav", 0, 1)});
    ASSERT_TRUE(stereo);
    EXPECT_FLOAT_EQ(stereo->left[1000], 0.2f);
    EXPECT_FLOAT_EQ(stereo->right[1000], -0.4f);

    // 44.1 kHz is converted: 10 s stays 10 s, and the tone keeps its level.
    const std::optional<Rendered> converted = DemoAudio::render({piece("tone44.wav", 0, 10)});
    ASSERT_TRUE(converted);
    // Conversion may shift the length slightly, so 48 samples, a thousandth of a second, are
    // allowed either way.
    EXPECT_NEAR(double(converted->left.size()), 480000.0, 48.0);
    // Looks for the peak in the second second only, clear of both ends of the converted sound.
    // That stretch holds 440 periods, enough for some sample to fall very near a crest.
    float peak = 0;
    for (size_t i = 48000; i < 96000; ++i)
        peak = std::max(peak, std::abs(converted->left[i]));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

// Five blocks with four joins last 5 * 12 - 4 * 0.03 = 59.88 s, and a sixth would bring the length
// to 71.85 s. So 495 pieces are missing, yet each of the 500 still has an entry in starts.
TEST_F(DemoRenderTest, ADemoPastTheLongestRenderCountsItsLastPiecesAsMissing)
{
    // 500 blocks of 12 s against a longest render of 60 s: what does not fit is missing.
    std::vector<Piece> pieces(500, piece("tone48.wav", 0, 12));
    const std::optional<Rendered> r = DemoAudio::render(pieces, nullptr, 60);
    ASSERT_TRUE(r);
    EXPECT_LE(r->seconds(), 60);
    EXPECT_EQ(r->starts.size(), pieces.size());
    EXPECT_EQ(r->missing, 500 - 5);
}

// blockStarts works from lengths alone and must agree with what render puts in starts, or a block
// would be marked at the wrong place in the sound.
TEST(DemoMeasures, BlockStartsMatchTheRenderRule)
{
    struct Case
    {
        std::vector<double> lengths;
        std::vector<double> starts;
    };
    // In the third case the short block limits the joins on both of its sides to 960 samples, so
    // the starts are 9.98 and 10.02. A length that is not a number takes up no time, so the block
    // after it also starts at 0.
    const Case cases[] = {
        {{}, {}},
        {{10, 10}, {0, 9.97}},
        {{10, 0.06, 10}, {0, (480000 - 960) / 48000.0, (480000 + 2880 - 960 - 960) / 48000.0}},
        {{kNaN, 1}, {0, 0}},
    };
    for (const Case &c : cases) {
        const std::vector<double> got = DemoAudio::blockStarts(c.lengths);
        ASSERT_EQ(got.size(), c.starts.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.starts[i], 1e-9);
    }
}

TEST(DemoMeasures, ExpectedLengthAndCouldNotMakeText)
{
    // Builds a demo with one block for each pair of start and end times. Only these times matter
    // to the length.
    auto demo = [](std::vector<std::pair<double, double>> stretches) {
        Demo d;
        for (auto [start, end] : stretches)
            d.blocks.append(DemoBlock{QUuid::createUuid(), QStringLiteral("m"), start, end, QStringLiteral("Verse"), {}});
        return d;
    };
    EXPECT_EQ(DemoAudio::expectedLength(demo({{0, 10}, {2, 7}})).joins, 1);
    // The lengths 10 and 5 make 15, less 0.03 for the one join.
    EXPECT_NEAR(DemoAudio::expectedLength(demo({{0, 10}, {2, 7}})).seconds, 14.97, 1e-9);
    EXPECT_EQ(DemoAudio::expectedLength(demo({})), (DemoAudio::Expected{0, 0}));
    EXPECT_NEAR(DemoAudio::expectedLength(demo({{0, 0.01}})).seconds, 0.01, 1e-12);
    // The estimate takes the full 0.03 s for a join, even between blocks too short for it. Here
    // 0.02 - 0.03 would be negative, so it is held at 0.
    EXPECT_EQ(DemoAudio::expectedLength(demo({{0, 0.01}, {0, 0.01}})).seconds, 0) << "never below 0";

    // Only a count of 1 has its own wording; 0 takes the same form as larger counts.
    EXPECT_EQ(DemoAudio::couldNotMakeText(1), QStringLiteral("That demo couldn’t be made: one of its recordings wouldn’t open."));
    EXPECT_EQ(DemoAudio::couldNotMakeText(3), QStringLiteral("That demo couldn’t be made: 3 of its recordings wouldn’t open."));
    EXPECT_EQ(DemoAudio::couldNotMakeText(0), QStringLiteral("That demo couldn’t be made: 0 of its recordings wouldn’t open."));
}

} // namespace
} // namespace vellory
