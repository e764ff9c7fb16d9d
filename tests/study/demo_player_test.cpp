// The demo player on an offline output and a hand-driven clock: soft starts and stops, seeks,
// requests that overlap, the end of a demo, the block under the playhead, and the memo player
// never sounding with it.
#include "study/demo_player.h"

#include "fixtures/audio_fixtures.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/fade_gate.h"
#include "playback/player.h"
#include "support/eventually.h"
#include "support/memos.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

constexpr float kLevel = 0.5f;

// Each block runs from 0 for the given number of seconds. Block ids are new on every call, so two
// calls with equal arguments do not give equal demos; a test that plays the same demo again must
// keep the object.
Demo demoOf(int n, std::vector<double> seconds)
{
    Demo d;
    d.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    d.songID = QStringLiteral("S");
    d.name = QStringLiteral("Demo %1").arg(n);
    for (double s : seconds)
        d.blocks.append(DemoBlock{QUuid::createUuid(), QStringLiteral("m"), 0, s, QStringLiteral("Verse"), {}});
    return d;
}

// A constant level for the blocks' summed length; starts by the join rule.
DemoAudio::Rendered renderOf(const Demo &demo)
{
    std::vector<double> lengths;
    for (const DemoBlock &b : demo.blocks)
        lengths.push_back(b.end - b.start);
    DemoAudio::Rendered r;
    r.starts = DemoAudio::blockStarts(lengths);
    const double seconds = DemoAudio::expectedLength(demo).seconds;
    // Rounds instead of cutting off, because the product can fall just below a whole number. Two
    // 10 s blocks give 19.97 s, or 958560 samples.
    r.left.assign(size_t(std::llround(seconds * DemoAudio::kRate)), kLevel);
    r.right = r.left;
    return r;
}

// Three things move only when a test moves them: the clock, the output, which makes sound when it
// is pulled, and the renders, which wait in pending. A test can therefore stop between any two
// steps of a start or a stop.
class DemoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The gate pool is reached through static calls and so outlives a single player. Resetting
        // it here and in TearDown keeps one test's gates out of the next.
        FadeGate::resetPoolForTest();
        FadeGate::fillSpares();
        auto out = std::make_unique<audio::OfflineOutput>();
        // The pointer is taken before ownership moves to the player. It is valid only while the
        // player lives.
        output = out.get();
        player = std::make_unique<DemoPlayer>(std::move(out), clock);
        // Renders wait until the test hands them back, in any order.
        player->renderer = [this](const Demo &demo, DemoPlayer::RenderDone done) {
            pending.push_back({demo, std::move(done)});
        };
        player->unloadMemoPlayer = [this] { ++unloads; };
    }
    void TearDown() override
    {
        player.reset();
        FadeGate::resetPoolForTest();
    }

    // Answers the request at this index with a sound or, if fails is set, with nothing. The entry
    // stays in pending, so the indices of other requests do not shift. It is copied first, so it
    // would survive pending growing during the callback.
    void finishRender(size_t index, bool fails = false)
    {
        auto [demo, done] = pending.at(index);
        done(fails ? std::nullopt : std::optional(renderOf(demo)));
        settle();
    }
    // Queued halts run and fade-downs end (the output is pulled only while one runs); the
    // output has started.
    void settle()
    {
        // A pull of 96 frames is 2 ms, matched by the clock, so a fade of 240 samples needs three
        // turns. Pulling at other times would move the playhead and upset the tests that compare
        // exact offsets.
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            if (player->isFadingDown()) {
                output->pull(96);
                clock.advance(2);
            }
        }
        player->settleStart();
    }
    // Plays and carries the start through to the end. A demo that is already rendered asks for no
    // new render, so pending may be empty; it is cleared so that the next request is at index 0.
    void playNow(const Demo &demo, double from)
    {
        player->play(demo, from);
        if (!pending.empty())
            finishRender(pending.size() - 1);
        pending.clear();
        settle();
    }
    // The output gives left and right in turn, so every second value is the left side.
    std::vector<float> pullLeft(int frames)
    {
        const std::vector<float> both = output->pull(frames);
        std::vector<float> left;
        for (size_t i = 0; i < both.size(); i += 2)
            left.push_back(both[i]);
        return left;
    }

    ManualClock clock;
    audio::OfflineOutput *output = nullptr;
    std::unique_ptr<DemoPlayer> player;
    std::vector<std::pair<Demo, DemoPlayer::RenderDone>> pending;
    int unloads = 0;
};

// Goes through the start and stop by hand, since settle() would pull the fade-down itself and
// leave none of it to inspect.
TEST_F(DemoPlayerTest, StartsAndStopsWithoutAClick)
{
    ASSERT_TRUE(player->renderer);
    player->play(demoOf(1, {2}), 0);
    ASSERT_EQ(pending.size(), 1u);
    pending[0].second(renderOf(pending[0].first));
    QCoreApplication::processEvents();
    player->settleStart();
    ASSERT_TRUE(player->isPlaying());
    ASSERT_TRUE(player->hasGate());
    // 480 frames are 10 ms, twice the ramp. Rising from 0 to 0.5 over 240 samples takes 239 steps
    // of about 0.0021, the most two neighbours may differ.
    const std::vector<float> head = pullLeft(480);
    EXPECT_EQ(head[0], 0.0f) << "the first sample is silent";
    for (size_t i = 1; i < head.size(); ++i)
        EXPECT_LE(std::abs(head[i] - head[i - 1]), kLevel / 239 + 1e-6) << "a 5 ms ramp, no step, at " << i;
    EXPECT_FLOAT_EQ(head.back(), kLevel);

    player->stop();
    // The demo stops being current at once, although its sound still has to fade.
    EXPECT_FALSE(player->current());
    QCoreApplication::processEvents(); // the stop's halt starts the fade-down
    const std::vector<float> tail = pullLeft(480);
    for (size_t i = 1; i < tail.size(); ++i)
        EXPECT_LE(tail[i], tail[i - 1] + 1e-7) << "falls, never jumps up, at " << i;
    EXPECT_GT(tail[0], 0.4f);
    EXPECT_EQ(tail[300], 0.0f) << "silent within 240 samples";
    settle();
    EXPECT_EQ(pullLeft(64), std::vector<float>(64, 0.0f));
}

TEST_F(DemoPlayerTest, StartTimesAreHeldWithinTheDemo)
{
    struct Case
    {
        double from;
        double offset;
    };
    // For a demo of 2 s the latest start is 0.05 s before the end, so 99 becomes 1.95. A negative
    // time and one that is not a number both become 0.
    const Case cases[] = {{1.5, 1.5}, {-3, 0}, {99, 1.95}, {std::nan(""), 0}};
    for (const Case &c : cases) {
        playNow(demoOf(1, {2}), c.from);
        ASSERT_TRUE(player->isPlaying());
        EXPECT_NEAR(player->offset(), c.offset, 1e-9) << c.from;
        EXPECT_NEAR(player->time(), c.offset, 1e-9) << c.from;
        // 2400 frames are 0.05 s. The clock is not moved, so the time must follow the frames
        // played, while offset() keeps the place playing began.
        output->pull(2400);
        EXPECT_NEAR(player->time(), std::min(c.offset + 0.05, 2.0), 1e-9) << c.from;
    }
    // Shorter than 0.05 s: from the start.
    playNow(demoOf(2, {0.04}), 1);
    EXPECT_EQ(player->offset(), 0);
}

// Renders can come back in any order, so a result may act only if no newer request was made.
// Pending is not cleared at first, so index 0 is still the older demo when its render arrives
// late.
TEST_F(DemoPlayerTest, OnlyTheNewestRequestActs)
{
    const Demo first = demoOf(1, {2}), second = demoOf(2, {3});
    player->play(first, 0);
    player->play(second, 0);
    finishRender(1);
    finishRender(0); // the earlier render comes back last
    EXPECT_EQ(player->current(), second.id);
    EXPECT_EQ(player->duration(), 3);

    // A failed render changes nothing and does not touch the memo player.
    const int before = unloads;
    player->play(demoOf(3, {1}), 0);
    finishRender(pending.size() - 1, true);
    EXPECT_EQ(player->current(), second.id);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(unloads, before);

    // A pause whose halt has not run yet, then a play of another demo: the pause's halt does
    // nothing, the new demo starts after its own halt.
    player->pause();
    playNow(first, 0.5);
    EXPECT_EQ(player->current(), first.id);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->offset(), 0.5, 1e-9);
    // The ramp begins in silence, so 100 frames are passed over first to reach a sample that is
    // clearly above zero.
    output->pull(100);
    EXPECT_GT(std::abs(pullLeft(1)[0]), 0.0f) << "the new demo sounds";
}

TEST_F(DemoPlayerTest, TogglePausesResumesAndRendersOnlyChangedDemos)
{
    // The same object is used throughout, because the player renders again when the demo it is
    // given differs from the one it holds.
    Demo demo = demoOf(1, {2});
    player->togglePlay(demo);
    finishRender(0);
    pending.clear();
    // Half a second of sound, so the pause should leave the offset at about 0.5.
    output->pull(48000 / 2);
    player->togglePlay(demo);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->offset(), 0.5, 0.01);
    settle();
    player->togglePlay(demo);
    settle();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->offset(), 0.5, 0.01) << "resumed where it paused";
    EXPECT_EQ(player->renders(), 1) << "without rendering again";

    player->pause();
    // Only the name changes, yet the demo no longer equals the one rendered. The old sound and its
    // offset are both dropped.
    demo.name = QStringLiteral("Renamed");
    player->togglePlay(demo);
    ASSERT_EQ(pending.size(), 1u) << "a changed demo renders again";
    finishRender(0);
    EXPECT_EQ(player->offset(), 0) << "and starts from 0";
}

TEST_F(DemoPlayerTest, TheEndPausesAtZeroAndBlocksAreFollowed)
{
    const Demo demo = demoOf(1, {10, 10});
    std::vector<int> told;
    playNow(demo, 9.9);
    // Set after the demo has started, because starting it would clear the callback.
    player->onBlock = [&](int block) { told.push_back(block); };
    // Frames move the playhead and the clock triggers the look at it. The first step reports block
    // 0 at 9.9; then 4800 frames bring the playhead to 10.0, past the second start at 9.97, and
    // the next step reports block 1.
    clock.advance(50);
    output->pull(48000 / 10);
    clock.advance(50);
    EXPECT_EQ(told, (std::vector<int>{0, 1}));

    // The two blocks last 19.97 s together, so only 0.07 s is left and the one-second pull runs
    // past the end.
    playNow(demo, 19.9);
    EXPECT_FALSE(player->onBlock) << "any other demo than play-all clears it";
    output->pull(48000);
    clock.advance(50);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->offset(), 0);
    EXPECT_EQ(player->current(), demo.id) << "the demo stays current";
}

TEST_F(DemoPlayerTest, BlockUnderThePlayhead)
{
    EXPECT_FALSE(player->currentBlockIndex()) << "no current demo";
    const Demo demo = demoOf(1, {10, 10});
    // The second block starts at 9.97, and this is 0.0005 s short of it. A playhead placed on a
    // start can fall a hair below it through rounding, and must still count as in that block. The
    // 0.07 s of the later case is too far away.
    playNow(demo, 9.9695);
    player->pause();
    EXPECT_EQ(player->currentBlockIndex(), 1) << "within 0.001 s of the second start";
    playNow(demo, 9.9);
    player->pause();
    EXPECT_EQ(player->currentBlockIndex(), 0);
}

TEST_F(DemoPlayerTest, SilentForTestPlaysAtZeroVolume)
{
    player->silentForTest = true;
    playNow(demoOf(1, {1}), 0);
    EXPECT_TRUE(player->isPlaying());
    const std::vector<float> heard = pullLeft(2000);
    EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), 0.0f);
}

// The tap sits behind the start's fade but ahead of the volume, so it hears the ramp and the full
// level while the output stays silent.
TEST_F(DemoPlayerTest, TapHearsTheGatedSoundInWholeBlocksEvenWhenSilent)
{
    player->removeTap(); // before the graph is wired: nothing to remove, no gate asked for
    EXPECT_FALSE(player->hasGate());
    std::vector<float> left, right;
    std::vector<int> sizes;
    player->installTap([&](const float *l, const float *r, int frames) {
        sizes.push_back(frames);
        left.insert(left.end(), l, l + frames);
        right.insert(right.end(), r, r + frames);
    });
    EXPECT_TRUE(player->hasGate()) << "installing wires the graph";
    player->silentForTest = true;
    playNow(demoOf(1, {1}), 0);
    // 2500 frames are two blocks of 1024 and 452 left over, which are not handed on until a whole
    // block is there.
    const std::vector<float> out = pullLeft(2500);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "nothing reaches the output";
    ASSERT_EQ(sizes, (std::vector<int>{1024, 1024})) << "whole blocks only; the last 452 frames wait";
    EXPECT_EQ(left[0], 0.0f) << "after the start's fade";
    EXPECT_FLOAT_EQ(left[1000], kLevel);
    EXPECT_EQ(left, right);

    // A second install replaces the first; after removing, nothing more is heard.
    int second = 0;
    player->installTap([&](const float *, const float *, int) { ++second; });
    output->pull(2048);
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_EQ(second, 2);
    player->removeTap();
    EXPECT_FALSE(player->hasTap());
    output->pull(2048);
    EXPECT_EQ(second, 2);
}

TEST_F(DemoPlayerTest, NeverSoundsWithTheMemoPlayer)
{
    const QString folder = fixtures::freshFolder();
    const QString file = folder + QStringLiteral("/memo.wav");
    ASSERT_TRUE(fixtures::writeTone(file, 440, 3, 48000));
    // Both players run on the same clock and are tied together by callbacks in each direction: the
    // memo player can ask about and stop the demo, and the demo player can unload the memo.
    Player memoPlayer(std::make_unique<audio::OfflineOutput>(), clock);
    memoPlayer.demoIsPlaying = [this] { return player->isPlaying(); };
    memoPlayer.stopDemo = [this] { player->stop(); };
    // Replaces the counter from SetUp. It unloads only when a memo is loaded or playing.
    player->unloadMemoPlayer = [&] {
        if (memoPlayer.isPlaying() || memoPlayer.currentID())
            memoPlayer.unload();
    };
    Memo memo = test::memo(QStringLiteral("m"), QStringLiteral("Memo"), 0, 3.0);
    memo.url = file;

    ASSERT_TRUE(memoPlayer.load(memo));
    memoPlayer.play(0);
    playNow(demoOf(1, {2}), 0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(memoPlayer.currentID()) << "a demo that starts unloads the memo player";
    EXPECT_FALSE(memoPlayer.isPlaying());

    memoPlayer.play(memo, 0);
    EXPECT_FALSE(player->isPlaying()) << "a memo that starts stops the demo";
    EXPECT_FALSE(player->current());
    // The memo is let go before its folder is deleted, since the player was given a file in it.
    memoPlayer.unload();
    memoPlayer.settleStart();
    QDir(folder).removeRecursively();
}

} // namespace
} // namespace vellory
