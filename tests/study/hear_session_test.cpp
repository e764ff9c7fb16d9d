// Hearing a song as one run: the trimmed steps become one throw-away demo that the demo player
// renders with its joins and plays on an offline output; pause, part moves, stop, and another
// demo taking the player.
#include "platform/work_pool.h"
#include "study/hear_session.h"

#include "fixtures/audio_fixtures.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/fade_gate.h"
#include "study/demo_audio.h"
#include "study/demo_player.h"
#include "support/eventually.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using HearAsSong::Step;
constexpr int kHearRate = 48000;

// Runs the real session, player and renderer on WAV files in a temporary folder. Only the output
// and the clock are driven by hand: sound advances when a test pulls frames, time when it advances
// the clock. Trim and render finish in the background, so tests have to wait for them.
class HearSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fade gates come from a pool outside the player. Resetting it before and after a test
        // keeps one test's gates out of the next.
        FadeGate::resetPoolForTest();
        FadeGate::fillSpares();
        ASSERT_TRUE(dir.isValid());
        auto out = std::make_unique<audio::OfflineOutput>();
        // The player takes ownership of the output in the next line, so this plain pointer is
        // fetched first. It is valid only as long as the player lives.
        output = out.get();
        player = std::make_unique<DemoPlayer>(std::move(out), clock);
        // The real render of the blocks' stretches, as the app renders a demo.
        player->renderer = [this](const Demo &demo, DemoPlayer::RenderDone done) {
            ++renders;
            std::vector<DemoAudio::Piece> pieces;
            // A block whose memo is unknown gives no piece, so the render can have fewer starts
            // than the demo has blocks.
            for (const DemoBlock &block : demo.blocks)
                if (memos.contains(block.memoID))
                    pieces.push_back({memos.value(block.memoID).url, block.start, block.end});
            DemoAudio::renderInBackground(pieces, &context, std::move(done));
        };
        player->unloadMemoPlayer = [this] { ++unloads; };
        session = std::make_unique<HearSession>(*player, clock);
        // The verse: half a second of quiet, a second of 440 Hz, half a second of quiet.
        std::vector<float> verse(size_t(kHearRate / 2), 0.0f);
        const auto tone = fixtures::sineSamples(440, 1.0, kHearRate);
        verse.insert(verse.end(), tone.begin(), tone.end());
        verse.insert(verse.end(), size_t(kHearRate / 2), 0.0f);
        addMemo("verse", verse);
        addMemo("chorus", fixtures::sineSamples(660, 1.0, kHearRate));
        addMemo("bridge", fixtures::sineSamples(550, 1.0, kHearRate));
    }
    void TearDown() override
    {
        // The session holds a reference to the player and has to go first.
        session.reset();
        player.reset();
        FadeGate::resetPoolForTest();
    }

    void addMemo(const QString &id, const std::vector<float> &samples)
    {
        Memo memo;
        memo.id = id;
        memo.url = dir.filePath(id + ".wav");
        memo.duration = double(samples.size()) / kHearRate;
        // A failed assertion leaves only this helper, not the test. The memo is then not added to
        // the map, and lookups treat it as missing.
        ASSERT_TRUE(fixtures::writeSamples(memo.url, samples, kHearRate));
        memos[id] = memo;
    }

    HearSession::MemoLookup lookup()
    {
        // Reads the map at the time of the call, so a test can take a memo away beforehand to make
        // its recording missing.
        return [this](const QString &id) -> std::optional<Memo> {
            if (!memos.contains(id))
                return std::nullopt;
            return memos.value(id);
        };
    }

    // Queued halts run, fade-downs end and the output has started.
    void settle()
    {
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            if (player->isFadingDown()) {
                output->pull(96);
                clock.advance(2);
            }
        }
        player->settleStart();
    }
    // Waits for the trim and the render, then for the run to sound.
    void hear(const QUuid &song, const std::vector<Step> &steps)
    {
        session->hear(song, "Porch Light", steps, lookup());
        // Both conditions are needed: a session that has not started anything is not building
        // either.
        ASSERT_TRUE(test::eventually([&] { return !session->isBuilding() && session->isPlaying(); }));
        settle();
    }
    // The player's halts need the output pulled while they fade down.
    bool eventuallySettled(const std::function<bool()> &condition)
    {
        return test::eventually([&] {
            settle();
            return condition();
        });
    }
    void playsFrom(double t)
    {
        // The position may be off by 0.02 s, which is 960 frames. The wait is needed because a
        // move first fades down what is sounding.
        ASSERT_TRUE(eventuallySettled([&] { return player->isPlaying() && std::abs(player->time() - t) < 0.02; }))
            << "at " << player->time() << ", not " << t;
    }

    QTemporaryDir dir;
    QObject context;
    ManualClock clock;
    audio::OfflineOutput *output = nullptr;
    std::unique_ptr<DemoPlayer> player;
    std::unique_ptr<HearSession> session;
    QMap<QString, Memo> memos;
    int renders = 0;
    int unloads = 0;
    const QUuid song = QUuid::createUuid();
    const std::vector<Step> verseThenChorus{{"Verse", "verse", 0, 2}, {"Chorus", "chorus", 0, 1}};
};

TEST_F(HearSessionTest, TheTrimmedPartsPlayAsOneRenderedDemoWithItsJoins)
{
    // Read before the run starts, because settling may move the clock on.
    const QDateTime heardAt = clock.now();
    hear(song, verseThenChorus);
    EXPECT_TRUE(session->isHearing());
    EXPECT_EQ(session->songID(), song);
    EXPECT_EQ(session->name(), "Porch Light, as a song");
    ASSERT_EQ(session->steps().size(), 2u);
    // The tone begins at 0.5 s and ends at 1.5 s. With a tenth of a second kept on both sides the
    // step runs from 0.4 to 1.6.
    EXPECT_NEAR(session->steps()[0].start, 0.4, 0.005) << "a tenth of a second of the quiet kept";
    EXPECT_NEAR(session->steps()[0].end, 1.6, 0.005);
    EXPECT_EQ(session->steps()[1], verseThenChorus[1]) << "sound from end to end stays";

    ASSERT_TRUE(session->demo());
    const Demo &demo = *session->demo();
    EXPECT_EQ(demo.id, HearAsSong::kDemoID);
    EXPECT_EQ(demo.songID, song.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(demo.made, heardAt) << "dated by the session's clock";
    ASSERT_EQ(demo.blocks.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(demo.blocks[i].memoID, session->steps()[size_t(i)].memoID);
        EXPECT_EQ(demo.blocks[i].part, session->steps()[size_t(i)].part);
        // Compared exactly, without a tolerance: the blocks must carry the trimmed times
        // themselves, not the times that were asked for.
        EXPECT_EQ(demo.blocks[i].start, session->steps()[size_t(i)].start);
        EXPECT_EQ(demo.blocks[i].end, session->steps()[size_t(i)].end);
        EXPECT_FALSE(demo.blocks[i].snippetID);
    }
    EXPECT_EQ(player->current(), HearAsSong::kDemoID);
    EXPECT_EQ(unloads, 1) << "the memo player is let go of once the render is back";

    // The render joins the parts with 30 ms crossfades: the chorus begins 30 ms before the
    // verse's end, and no long quiet lies across the join.
    const auto rendered = player->lastRendered();
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->missing, 0);
    // About 1.2 s after the trim. Less the 0.03 s crossfade, the chorus starts near 1.17 s and the
    // whole run lasts about 2.17 s.
    const double verseLength = session->steps()[0].end - session->steps()[0].start;
    const std::vector<double> expected = DemoAudio::blockStarts({verseLength, 1.0});
    ASSERT_EQ(rendered->starts.size(), 2u);
    EXPECT_NEAR(rendered->starts[1], expected[1], 1.0 / kHearRate);
    EXPECT_NEAR(verseLength - rendered->starts[1], 0.03, 1.0 / kHearRate);
    EXPECT_EQ(session->starts(), player->starts());
    const std::vector<double> joins =
        HearAsSong::silenceAtJoins(rendered->left, rendered->right, rendered->starts, kHearRate, 0.003f);
    ASSERT_EQ(joins.size(), 1u);
    // The trim leaves a tenth of a second of quiet at the verse's end and the chorus sounds at
    // once, so the join stays below 0.2 s. Untrimmed, the verse would bring half a second.
    EXPECT_LT(joins[0], 0.2);
    EXPECT_NEAR(session->duration(), rendered->seconds(), 1e-9);

    EXPECT_EQ(session->currentBlockIndex(), 0);
    // 1.3 s is past the chorus's start near 1.17 s.
    output->pull(int(1.3 * kHearRate));
    EXPECT_EQ(session->currentBlockIndex(), 1) << "the chorus plays after the verse";
    // Together with the pull before this makes 2.3 s, more than the run's 2.17 s. The player is
    // then told to look at its state, which is where it finds that the run has ended.
    output->pull(kHearRate);
    clock.advance(100);
    player->watch();
    EXPECT_FALSE(session->isPlaying()) << "the run is over";
    EXPECT_TRUE(session->isHearing()) << "paused at its start, the run stays the player's";
}

TEST_F(HearSessionTest, HearingTheSameSongPausesAndResumesAndAnotherReplacesIt)
{
    hear(song, verseThenChorus);
    output->pull(kHearRate * 3 / 10);
    // Called on the session itself, since the helper waits for playing and this second call for
    // the same song pauses.
    session->hear(song, "Porch Light", verseThenChorus, lookup());
    EXPECT_TRUE(session->isHearing()) << "a paused run is still heard";
    EXPECT_FALSE(session->isPlaying());
    // Read before settling, so that it is the position at the pause and not one moved by the
    // fade-down.
    const double pausedAt = session->time();
    EXPECT_NEAR(pausedAt, 0.3, 0.02);
    // Lets the pause finish its fade before the next call asks to resume.
    settle();
    session->hear(song, "Porch Light", verseThenChorus, lookup());
    playsFrom(pausedAt);
    EXPECT_EQ(renders, 1) << "the same run resumes from its render";

    const QUuid other = QUuid::createUuid();
    hear(other, {{"Chorus", "chorus", 0, 1}, {"Bridge", "bridge", 0, 1}});
    EXPECT_EQ(session->songID(), other);
    EXPECT_EQ(session->steps().front().memoID, QString("chorus"));
    EXPECT_EQ(renders, 2);
}

TEST_F(HearSessionTest, MovesBetweenPartsAndFromAClickedTime)
{
    // All these stretches sound from end to end, so the trim leaves them alone. With two
    // crossfades of 0.03 s the parts start at 0, 0.97 and 1.94 s, and the run ends at 2.84 s.
    hear(song, {{"Verse", "chorus", 0, 1}, {"Chorus", "bridge", 0, 1}, {"Bridge", "chorus", 0, 0.9}});
    const std::vector<double> starts = player->starts();
    ASSERT_EQ(starts.size(), 3u);
    struct Case
    {
        const char *name;
        std::function<void()> act;
        double time;
    };
    // The cases build on one another and must stay in this order. The jump back works because the
    // second part has only just begun. The time 2.5 lies in the last part, so the final skip has
    // nowhere to go and playback stays there.
    const Case cases[] = {
        {"next part", [&] { session->skip(true); }, starts[1]},
        {"previous part within 2 s of its start", [&] { session->skip(false); }, starts[0]},
        {"a clicked time in the last part", [&] { session->playFrom(2.5); }, 2.5},
        {"next part past the last does nothing", [&] { session->skip(true); }, 2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        playsFrom(c.time);
    }
}

TEST_F(HearSessionTest, StopEmptiesTheSessionAndDropsATrimUnderWay)
{
    // Not the waiting helper: the stop has to arrive while the trim is still under way.
    session->hear(song, "Porch Light", verseThenChorus, lookup());
    session->stop();
    EXPECT_FALSE(session->isBuilding());
    // The trim's work is allowed to end and its queued result to be delivered. Without this the
    // checks below would pass simply because the late result had not come yet.
    workPool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(session->isHearing());
    EXPECT_FALSE(player->current()) << "nothing plays after a stop during the trim";
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(session->steps().empty());

    // The same session is used again, which shows that the stop before left nothing that blocks a
    // new run.
    hear(song, verseThenChorus);
    session->stop();
    EXPECT_FALSE(session->isHearing());
    EXPECT_FALSE(session->songID());
    EXPECT_FALSE(session->demo());
    EXPECT_TRUE(session->steps().empty());
    EXPECT_FALSE(player->current());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(HearSessionTest, AnotherDemoEndsHearingAndAMissingMemoIsLeftOutOfTheRender)
{
    // Taken out before hearing, so both the session's lookup and the renderer find no recording
    // for the middle step.
    memos.remove("chorus");
    hear(song, {{"Verse", "verse", 0, 2}, {"Chorus", "chorus", 0, 1}, {"Bridge", "bridge", 0, 1}});
    EXPECT_EQ(session->steps()[1], (Step{"Chorus", "chorus", 0, 1})) << "no recording: untrimmed";
    // The session keeps all three steps while the render has two starts, so here a step's index is
    // not the index of its start.
    EXPECT_EQ(player->starts().size(), 2u) << "the gone memo gives the render nothing";

    Demo saved;
    saved.id = QUuid::createUuid();
    saved.name = "Porch Light demo";
    saved.blocks.append(DemoBlock{QUuid::createUuid(), "bridge", 0, 1, "Bridge", std::nullopt});
    // Goes straight to the player and past the session, which has to notice by itself that its run
    // is no longer the current demo.
    player->play(saved, 0);
    // The running demo fades down before the new one takes over, so the change cannot be checked
    // right after the call.
    ASSERT_TRUE(eventuallySettled([&] { return player->current() == saved.id; }));
    EXPECT_FALSE(session->isHearing());
    EXPECT_EQ(session->songID(), song) << "the last run stays in the session until the next hear or stop";
    session->skip(true);
    session->playFrom(1);
    EXPECT_EQ(player->current(), saved.id) << "moving while not hearing does nothing";
}

// A single step has nothing to join. The session refuses it within the call, so the checks need no
// waiting, and neither the player nor the renderer is touched.
TEST_F(HearSessionTest, FewerThanTwoStepsHearNothing)
{
    session->hear(song, "Porch Light", {{"Verse", "verse", 0, 2}}, lookup());
    EXPECT_FALSE(session->isBuilding());
    EXPECT_FALSE(session->isHearing());
    EXPECT_FALSE(player->current());
    EXPECT_EQ(renders, 0);
}

} // namespace
} // namespace vellory
