// The sound tap and its measures: steady-tone frequency, steps within pieces, the delay to a
// new pitch, loop laps; and the tap in a real player's graph on an offline output, which
// hears the sound after time-pitch and varispeed whatever the output gain; the time and
// pitch measure and the loop measure on that player, on its hand-driven clock.
#include "platform/clock.h"
#include "playback/offline_player.h"
#include "selfcheck/kit/sound_tap.h"
#include "selfcheck/kit/watchers.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace vellory {
namespace {

std::vector<float> sine(double hertz, int frames, double rate = 48000, double amplitude = 0.5, double phase = 0)
{
    std::vector<float> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[size_t(i)] = float(amplitude * std::sin(phase + 2.0 * std::numbers::pi * hertz * i / rate));
    return out;
}

TEST(KitSound, ASteadyToneNeedsTwelveUpwardCrossings)
{
    EXPECT_NEAR(*toneFrequency(sine(440, 48000), 48000), 440.0, 0.05);
    // 11 whole cycles give 11 crossings at most: not enough.
    EXPECT_FALSE(toneFrequency(sine(440, int(48000 * 11.0 / 440.0)), 48000));
    EXPECT_FALSE(toneFrequency(std::vector<float>(4800, 0.0f), 48000)) << "silence";
    EXPECT_FALSE(toneFrequency({}, 48000));
    EXPECT_TRUE(upwardZeroCrossings({0.5f}).empty());
    const std::vector<double> one = upwardZeroCrossings({-1.0f, 1.0f});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0], 0.5);
}

TEST(KitSound, StepsAreMeasuredWithinPiecesNeverAcrossJoins)
{
    QList<TapPiece> pieces{{0.0, {0.0f, 0.1f, 0.2f}}, {0.1, {0.9f, 0.85f}}, {0.2, {0.3f}}};
    EXPECT_FLOAT_EQ(biggestStep(pieces), 0.1f) << "the jump from 0.2 to 0.9 lies across a join";
    EXPECT_FLOAT_EQ(biggestStep({}), 0.0f);
    EXPECT_FLOAT_EQ(biggestStep({{0.0, {0.7f}}}), 0.0f);
    EXPECT_EQ(joinedSamples(pieces), (std::vector<float>{0.0f, 0.1f, 0.2f, 0.9f, 0.85f, 0.3f}));
}

TEST(KitSound, TheDelayToANewPitchEndsAtTheFirstShortCycle)
{
    QList<TapPiece> steady{{1.0, sine(440, 4800)}, {1.1, sine(440, 4800)}};
    EXPECT_EQ(millisecondsToNewPitch(steady, 48000, 0.9), 9999);
    // An octave up from 1.1 s: its first whole cycle ends one 880 Hz period after its first
    // upward crossing (which lies at the piece's start).
    QList<TapPiece> raised{{1.0, sine(440, 4800)}, {1.1, sine(880, 4800, 48000, 0.5, -0.01)}};
    const int ms = millisecondsToNewPitch(raised, 48000, 0.9);
    EXPECT_GE(ms, 200);
    EXPECT_LE(ms, 203);
    EXPECT_EQ(millisecondsToNewPitch({}, 48000, 0), 9999);
}

TEST(KitSound, ALapIsALiveTimeMoreThanATenthBehind)
{
    EXPECT_FALSE(loopLapped(5.0, 4.95));
    EXPECT_FALSE(loopLapped(5.0, 4.9));
    EXPECT_TRUE(loopLapped(5.0, 4.85));
    EXPECT_TRUE(loopLapped(9.8, 5.1));
    EXPECT_FALSE(loopLapped(5.0, 5.2));
}

TEST(KitSound, BlocksOfNoFramesOrOfNonNumbersAddNothing)
{
    SoundTap tap;
    const std::vector<float> block(2048, 0.25f);
    tap.feed(block.data(), 2, 0, 0, 48000);
    EXPECT_TRUE(tap.takePieces().isEmpty());
    std::vector<float> broken(2048, 0.1f);
    broken[100] = std::numeric_limits<float>::quiet_NaN();
    tap.feed(broken.data(), 2, 1024, 0, 48000);
    EXPECT_TRUE(tap.takePieces().isEmpty());
    EXPECT_EQ(tap.skippedBlocks(), 1);
    tap.feed(block.data(), 2, 1024, 1024, 44100);
    const QList<TapPiece> pieces = tap.takePieces();
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0].samples.size(), 1024u);
    EXPECT_DOUBLE_EQ(tap.rate(), 44100);
    EXPECT_TRUE(tap.takePieces().isEmpty()) << "taking empties the list";
}

TEST(KitSound, TheTapFeedsAPlaybackWatchWithEveryBlock)
{
    SoundTap tap;
    PlaybackWatch watch;
    tap.setWatch(&watch);
    const std::vector<float> block(2048, 0.1f);
    for (int i = 0; i < 3; ++i)
        tap.feed(block.data(), 2, 1024, qint64(i) * 1024, 48000);
    tap.drain();
    const PlaybackWatch::Counts counts = watch.counts();
    EXPECT_EQ(counts.buffers, 3);
    EXPECT_EQ(counts.frames, 3072);
    EXPECT_EQ(counts.dropped, 0);
}

class KitTapOnAPlayer : public test::OfflinePlayerTest
{
protected:
    // 1 s of a playing 440 Hz memo as the tap heard it.
    double heardFrequency(double speed, double pitch)
    {
        playTone(440, speed, pitch);
        renderSides(0.5); // past the fade in and the stretcher's start
        tap.clear();
        const Sides sides = renderSides(1.0);
        const QList<TapPiece> pieces = tap.takePieces();
        EXPECT_EQ(joinedSamples(pieces).size(), sides.left.size()) << "every frame, once";
        for (float v : sides.left)
            EXPECT_EQ(v, 0.0f) << "the output gain is 0 for the check";
        return toneFrequency(joinedSamples(pieces), tap.rate()).value_or(0);
    }
    // A 10 s memo of a steady tone (0 Hz: silence), playing from its start.
    void playTone(double hertz, double speed, double pitch)
    {
        Memo memo;
        memo.id = QStringLiteral("tap-%1-%2-%3").arg(hertz).arg(speed).arg(pitch);
        memo.url = QDir(folder).filePath(memo.id + QStringLiteral(".wav"));
        memo.duration = 10;
        EXPECT_TRUE(fixtures::writeTone(memo.url, hertz, 10.0, kRate, 1, 0.5));
        EXPECT_TRUE(player->load(memo));
        player->source()->audio()->waitUntilComplete();
        player->setSound(speed, pitch, 1.0);
        player->play(0);
        player->settleStart();
    }
    // Renders blocks, the clock moving with them, until the measure has given its answer.
    template<typename Result>
    void renderUntil(const std::optional<Result> &result, double atMostSeconds)
    {
        for (int b = 0; b < int(atMostSeconds * 100) && !result; ++b)
            renderSides(0.01);
    }
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override { Clock::setShared(nullptr); }
    SoundTap tap;
};

TEST_F(KitTapOnAPlayer, TimeAndPitchAreMeasuredOverOneSecondAfterTheChangeSettles)
{
    tap.install(*player);
    struct Case
    {
        double hertz, speed, pitch;
        double timeRate, heard;
    };
    for (const Case &c : {Case{440, 1, 0, 1, 440}, Case{440, 2, 0, 2, 440}, Case{440, 1, 12, 1, 880},
                          Case{440, 0.5, -12, 0.5, 220}, Case{0, 1, 0, 1, 0}}) {
        playTone(c.hertz, c.speed, c.pitch);
        std::optional<TimeAndPitch> measured;
        [](SoundTap &t, Player &p, std::optional<TimeAndPitch> &out) -> QCoro::Task<> {
            out = co_await measureTimeAndPitch(t, p);
        }(tap, *player, measured);
        const qint64 start = clock.elapsedMs();
        renderUntil(measured, 3.0);
        ASSERT_TRUE(measured) << c.speed << " " << c.pitch;
        EXPECT_NEAR(double(clock.elapsedMs() - start), 1450.0, 20.0) << "450 ms to settle, then one second";
        EXPECT_NEAR(measured->timeRate, c.timeRate, 0.03 * c.timeRate) << c.speed << " " << c.pitch;
        EXPECT_NEAR(measured->frequency, c.heard, 0.005 * c.heard + 0.5) << c.speed << " " << c.pitch;
    }
}

TEST_F(KitTapOnAPlayer, ALoopIsWatchedForItsLapsAndItsJoinsAndClearedAfter)
{
    tap.install(*player);
    struct Case
    {
        double speed;
        double from, to;
        int fewestLaps, mostLaps;
    };
    // 2.4 s of looks after 0.3 s to settle: that much sound at the speed, over the loop's length.
    for (const Case &c : {Case{1, 5.0, 5.5, 4, 5}, Case{2, 5.0, 6.0, 4, 5}, Case{1, 5.0, 8.0, 0, 0}}) {
        playTone(440, 1, 0);
        renderSides(0.3);
        std::optional<LoopMeasure> measured;
        [](Player &p, SoundTap &t, Case k, std::optional<LoopMeasure> &out) -> QCoro::Task<> {
            out = co_await measureLoop(p, t, k.speed, 0, 1.0, k.from, k.to);
        }(*player, tap, c, measured);
        renderUntil(measured, 5.0);
        ASSERT_TRUE(measured) << c.speed << " " << c.to;
        EXPECT_TRUE(measured->alwaysInside) << c.speed << " " << c.to;
        EXPECT_GE(measured->timesRound, c.fewestLaps) << c.speed << " " << c.to;
        EXPECT_LE(measured->timesRound, c.mostLaps) << c.speed << " " << c.to;
        EXPECT_GT(measured->biggestStep, 0.0f) << "the loop was heard";
        EXPECT_LT(measured->biggestStep, 0.1f) << "no click at the joins";
        EXPECT_FALSE(player->loop()) << "the loop is cleared after";
    }
}

TEST_F(KitTapOnAPlayer, TheTapHearsTheToneAtItsPitchWhateverTheSpeed)
{
    tap.install(*player);
    EXPECT_TRUE(player->silentForTest);
    EXPECT_NEAR(heardFrequency(1.0, 0), 440.0, 1.0);
    EXPECT_NEAR(heardFrequency(2.0, 0), 440.0, 1.0);
    EXPECT_NEAR(heardFrequency(1.0, 12), 880.0, 2.0);
    tap.remove(*player);
    EXPECT_FALSE(player->silentForTest);
    EXPECT_FALSE(player->engine().hasTap());
}

} // namespace
} // namespace vellory
