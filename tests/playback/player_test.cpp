/*
 * Drives a player with real audio files written on the spot and checks what comes out, sample by
 * sample or by level, pitch and length. Playback runs offline: a test renders a stretch of time,
 * then compares the samples, the playhead and the player's own reports with values worked out by
 * hand. Most tests follow one path: write a recording, load it, let its decode finish, set a sound
 * or loop, start, render, measure. The order matters, because a start and the decode go on in the
 * background and have to settle before a measurement means anything. Delayed work such as saving
 * sounds moves with a clock the test advances itself.
 */
#include "fixtures/audio_fixtures.h"
#include "analysis/stems/stem_places.h"
#include "platform/audio/multichannel_reader.h"
#include "platform/bookmark.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/audio/audio_test_support.h"
#include "playback/audio_graph.h"
#include "playback/offline_player.h"
#include "playback/player.h"
#include "store/state_file.h"
#include "support/eventually.h"
#include "support/fake_folder_access.h"
#include "support/open_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <numbers>
#include <optional>
#include <set>
#include <gtest/gtest.h>

using namespace vellory;
using audio::testing::peakFrequency;
using test::rms;

namespace {

// The player, its output, the clock, the folder and the render calls come from the base fixture;
// the helpers here add what the tests below share.
class PlayerTest : public test::OfflinePlayerTest
{
protected:
    // Writes a one-channel tone named after the id and returns a memo pointing at it. A failed
    // write is reported with EXPECT because gtest's ASSERT macros return without a value and so
    // can't be used in a function that returns one. The memo comes back even then, and the load
    // that follows is what stops the test.
    Memo toneMemo(const QString &id, double frequency, double seconds, int rate = kRate, double amplitude = 0.5)
    {
        Memo memo;
        memo.id = id;
        memo.url = folder + "/" + id + ".wav";
        memo.duration = seconds;
        EXPECT_TRUE(fixtures::writeTone(memo.url, frequency, seconds, rate, 1, amplitude));
        return memo;
    }

    // Loads and lets the background decode finish, so rendering never waits on it.
    bool load(const Memo &memo)
    {
        if (!player->load(memo))
            return false;
        player->source()->audio()->waitUntilComplete();
        return true;
    }

    // A play only asks for the start; settleStart waits for its answer, so the check after it sees
    // the outcome and not the hope. The ASSERT leaves this helper alone, not the calling test: a
    // caller that must stop there wraps the call in ASSERT_NO_FATAL_FAILURE.
    void startPlaying(double from = 0)
    {
        player->play(from);
        player->settleStart();
        ASSERT_TRUE(player->isPlaying());
    }

    // The click detector: the largest jump between neighbouring samples. A sine of amplitude A and
    // frequency f moves at most about 2πAf/rate a sample, so 0.5 at 440 Hz and 48 kHz gives 0.029,
    // and a limit a little above that tells a smooth signal from a cut. Fewer than two samples
    // give 0, so tests that use it on a whole passage also check the level.
    static float largestStep(const std::vector<float> &s)
    {
        float most = 0;
        for (size_t i = 1; i < s.size(); ++i)
            most = std::max(most, std::fabs(s[i] - s[i - 1]));
        return most;
    }
};

TEST_F(PlayerTest, NeutralSoundIsTheFileBitForBitAfterTheFadeIn)
{
    const Memo memo = toneMemo("neutral", 440, 1.0);
    ASSERT_TRUE(load(memo));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->length(), 1.0, 1e-9);
    startPlaying();
    const std::vector<float> heard = render(0.5);
    // The file is read back through the reader instead of computing the sine again, so the
    // comparison has no rounding of its own and can ask for equal floats.
    auto reader = audio::MultichannelReader::open(memo.url);
    ASSERT_TRUE(reader);
    const std::vector<float> file = *(*reader)->readAll();
    // The first 240 frames, 5 ms at 48 kHz, are left out because the fade-in scales them. After
    // that, sample i of the output must be sample i of the file, which also shows that nothing
    // delays the sound.
    const size_t ramp = 240;
    EXPECT_LT(std::fabs(heard[0]), 1e-6f) << "a start fades in";
    for (size_t i = ramp; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], file[i]) << i;
    EXPECT_EQ(player->latencyReport(), "time and pitch 0 ms (out of the way), tape 0 ms (out of the way), output 0 ms");
}

// The stretch runs at a file's own rate only for the rates recordings have: a file of any other
// rate is stretched at 48 kHz, so no stretcher is ever made for an odd rate and their number
// stays bounded.
TEST_F(PlayerTest, StretchesRunAtAKnownRateOrAt48kHz)
{
    const auto &known = PlaybackEngine::stretchRates();
    for (const int rate : {96000, 44100, 8000, 88200, 22050, 384000}) {
        SCOPED_TRACE(rate);
        const Memo memo = toneMemo(QString("rate-%1").arg(rate), 440, 0.5, rate);
        // The expectation comes from the engine's own list, so a rate added to it or taken from it
        // moves this test along without an edit here.
        const bool ownRate = std::find(known.begin(), known.end(), rate) != known.end();
        // Collects the rate after every block of both rounds. Comparing the whole set with a
        // single value at the end fails if the rate was different for even one block.
        std::set<int> seen;
        // Played twice: the second time the stretchers made the first time serve.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(load(memo));
            // Half speed brings the stretch into play; a neutral sound would leave it out of the
            // way and there would be no rate to check.
            player->setSound(0.5, 0, 1);
            startPlaying();
            // The memo id goes away when the file has played to its end. Half a second at half
            // speed takes about 1 s, or 100 blocks, so the limit of 400 only ends a run that would
            // otherwise hang.
            for (int block = 0; block < 400 && player->currentID(); ++block) {
                render(0.01);
                seen.insert(player->engine().stretchRate());
            }
            player->setSound(1, 0, 1);
            render(0.05);
        }
        EXPECT_EQ(seen, (std::set<int>{ownRate ? rate : int(audio::kOutputRate)}));
    }
}

TEST_F(PlayerTest, StudySoundChangesPitchAndLengthAsAsked)
{
    struct Case
    {
        const char *name;
        double speed, pitch, varispeed;
        // What must come out of a 440 Hz tone of 1 s: the frequency is 440 · 2^(pitch/12) ·
        // varispeed and the length 1 / (speed · varispeed). Speed changes the length alone, pitch
        // the frequency alone, and varispeed both, as tape does: at 2 the tone is 880 Hz and lasts
        // 0.5 s.
        double frequency, seconds;
    };
    const Case cases[] = {
        {"an octave up keeps the length", 1, 12, 1, 880, 1.0},
        {"half speed keeps the pitch", 0.5, 0, 1, 440, 2.0},
        {"tape at double speed", 1, 0, 2, 880, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One player for every case: each sound follows straight on the one before.
        const Memo memo = toneMemo(QString("tone-%1").arg(c.name[0] == 'a' ? 1 : c.name[0] == 'h' ? 2 : 3), 440, 1.0, 44100);
        ASSERT_TRUE(load(memo));
        player->setSound(c.speed, c.pitch, c.varispeed);
        startPlaying();
        std::vector<float> heard;
        int blocks = 0;
        // Rendering goes on until the player unloads the memo by itself, so the amount heard is
        // the measured length. The limit of 400 blocks is 4 s, twice the longest case.
        while (player->currentID() && blocks < 400) {
            const std::vector<float> more = render(0.01);
            heard.insert(heard.end(), more.begin(), more.end());
            ++blocks;
        }
        EXPECT_FALSE(player->currentID()) << "played to its end and unloaded";
        const double seconds = double(heard.size()) / kRate;
        EXPECT_NEAR(seconds, c.seconds, 0.15);
        // Measures from 4096 samples before the midpoint, away from the fade-in: 24000 / 2 - 4096
        // = 7904 for the half-second case. A case shorter than about 0.171 s would make the
        // unsigned subtraction wrap.
        const size_t middle = size_t(c.seconds * kRate / 2) - 4096;
        EXPECT_NEAR(peakFrequency(heard, kRate, middle), c.frequency, c.frequency * 0.02);
        player->setSound(1, 0, 1);
    }
}

TEST_F(PlayerTest, CutsLoopJoinsAndRestartsMakeNoClicks)
{
    const Memo memo = toneMemo("clicks", 440, 2.0);
    ASSERT_TRUE(load(memo));
    player->staysLoaded = true;
    startPlaying();
    std::vector<float> heard = render(0.3);
    // Everything rendered goes into one vector, so the step from the last sample before an action
    // to the first one after it is measured as well. Checking each piece alone would miss exactly
    // those places.
    auto add = [&](double seconds) {
        const auto more = render(seconds);
        heard.insert(heard.end(), more.begin(), more.end());
    };
    player->seek(0.7137);
    add(0.2);
    player->pause();
    add(0.1);
    EXPECT_FALSE(player->isPlaying());
    player->play(player->currentTime());
    add(0.2);
    // The loop is 0.2513 s long, about 110.57 cycles of the tone, so its two ends don't meet in
    // phase. A join without a blend would show as a jump of roughly 0.2.
    player->setLoop(TimeRange{0.2, 0.4513});
    add(1.0); // several loop joins
    // Unloading while the loop still sounds must fade out too; the render after it catches the
    // tail.
    player->unload();
    add(0.1);
    // A 440 Hz sine of 0.5 moves at most 0.029 a sample; a cut would jump by up to 0.5.
    EXPECT_LT(largestStep(heard), 0.05f);
    // Silence has no clicks either, so the level has to show that the tone was there. A steady
    // sine of 0.5 has an rms of 0.354, and the short pause lowers the whole only slightly.
    EXPECT_GT(rms(heard), 0.2);
}

TEST_F(PlayerTest, LoopFramesFollowTheBlendAndJoinRules)
{
    const Memo memo = toneMemo("loops", 440, 6.0);
    ASSERT_TRUE(load(memo));
    struct Case
    {
        TimeRange loop;
        bool fadesLoops;
        // Expected values in frames at the output's rate: the loop's start and end, the length of
        // the blend, and how far past the start a later pass begins.
        qint64 H, J, B, join;
    };
    // A blend is 960 frames, 20 ms, when the loop has room for it. The second loop has only 480
    // frames of file before it, fewer than the blend, and its join is 960 instead of 0. In the
    // third the loop is just 40 frames long and the blend shrinks to a quarter of it, 10. The last
    // is the same loop with fading off, which leaves no blend at all.
    const Case cases[] = {
        {{2.0, 4.0}, true, 96000, 192000, 960, 0},
        {{0.01, 4.0}, true, 480, 192000, 960, 960},
        {{1.0, 1.0 + 40.0 / kRate}, true, 48000, 48040, 10, 0},
        {{1.0, 1.0 + 40.0 / kRate}, false, 48000, 48040, 0, 0},
    };
    for (const Case &c : cases) {
        player->fadesLoops = c.fadesLoops;
        player->setLoop(c.loop);
        startPlaying(c.loop.lower);
        const auto &source = player->source();
        ASSERT_TRUE(source->loop);
        EXPECT_EQ(source->loop->start, c.H);
        EXPECT_EQ(source->loop->end, c.J);
        EXPECT_EQ(source->loopBlendFrames, c.B);
        EXPECT_EQ(source->loopJoin, c.join);
        // Playing starts at the loop's start, but at the latest one frame before the blend begins.
        // In these four cases the start is the smaller: for the 40-frame loop the other bound is
        // 48040 - 10 - 1 = 48029, past 48000.
        EXPECT_EQ(source->origin, std::max<qint64>(0, std::min(c.H, c.J - c.B - 1)));
        EXPECT_EQ(source->firstPass, c.J - source->origin);
        // After the first pass the playhead maps into the loop from its start plus the join.
        const qint64 pass = c.J - c.H - c.join;
        // Takes a point halfway through the second pass. For the loop from 0.01 s the first pass
        // is 192000 - 480 = 191520 frames and a later one 192000 - 480 - 960 = 190560, so frame
        // 191520 + 95280 played must read as (480 + 960 + 95280) / 48000 = 2.015 s.
        EXPECT_NEAR(source->timeOfPlayed(source->firstPass + pass / 2), double(c.H + c.join + pass / 2) / kRate, 1e-9);
        // Pausing and rendering 50 ms lets the fade-out pass before the next case changes the
        // loop.
        player->pause();
        render(0.05);
    }
    player->setLoop(TimeRange{1.0, 2.0});
    startPlaying(3.0);
    EXPECT_FALSE(player->source()->loop) << "from after the loop's end the file plays on";
}

// Nothing is rendered in this test, so the playhead stays exactly where each call put it and can
// be compared without a tolerance.
TEST_F(PlayerTest, TransportEdgesHoldThePlayheadInTheMemo)
{
    const Memo memo = toneMemo("edges", 440, 5.0);
    ASSERT_TRUE(load(memo));
    // Positions outside the memo are pulled in, not refused: 10 s in a memo of 5 s becomes 4.99, a
    // hundredth before its end, and -3 becomes 0.
    player->play(10);
    EXPECT_DOUBLE_EQ(player->currentTime(), 4.99);
    player->pause();
    player->play(-3);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);
    player->pause();
    player->seek(4.6);
    player->togglePlay();
    EXPECT_DOUBLE_EQ(player->currentTime(), 0) << "Space near the end starts over";
    player->pause();
    player->seek(4.0);
    player->skip(-10, 5.0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);
    // A skip forward stops half a second before the end, 4.5 of 5.0, where a play from 10 was let
    // through to 4.99.
    player->skip(30, 5.0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 4.5);
    // The playhead at 4.5 lies outside the new loop and moves to its start. Taking the loop off
    // again leaves the playhead at 1.5, where the seek had put it.
    player->setLoop(TimeRange{1, 2});
    EXPECT_DOUBLE_EQ(player->currentTime(), 1);
    player->seek(1.5);
    player->setLoop(std::nullopt);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);
}

TEST_F(PlayerTest, LoadingKeepsOrResetsModeLoopAndSoundByMemo)
{
    const Memo a = toneMemo("a", 440, 1.0);
    const Memo b = toneMemo("b", 440, 1.0);
    ASSERT_TRUE(load(a));
    player->setSound(0.75, 2, 1);
    player->setLoop(TimeRange{0.1, 0.5});
    // Another memo starts neutral and without a loop, although the one before had both. The sound
    // belongs to its memo and returns when that is loaded again; the loop has to be set afresh
    // before the reload below can show that it is kept.
    ASSERT_TRUE(load(b));
    EXPECT_TRUE(player->sound().isNeutral());
    EXPECT_FALSE(player->loop());
    ASSERT_TRUE(load(a));
    EXPECT_EQ(player->sound(), (StudySound{0.75f, 2.0f, 1.0f}));
    EXPECT_EQ(player->unitSound(), player->sound());
    player->setLoop(TimeRange{0.1, 0.5});
    ASSERT_TRUE(load(a));
    EXPECT_TRUE(player->loop()) << "reloading the last memo keeps its loop";
    // Resetting returns the sound it took off. The second call finds the sound already neutral and
    // returns nothing.
    EXPECT_EQ(player->resetSound(), (StudySound{0.75f, 2.0f, 1.0f}));
    EXPECT_FALSE(player->resetSound());
}

// A recording opened ahead is what a load of it then plays, whole, while it is the file asked
// for and unchanged since; a load of anything else opens its own file.
TEST_F(PlayerTest, ARecordingOpenedAheadPlaysAsAFreshOpenWould)
{
    enum class Step { ahead, aheadOther, aheadThenRewritten, aheadTwice };
    // The frequency and length are those of the file that must be heard, so playing the wrong
    // recording or a stale one shows in at least one of them.
    struct Case
    {
        const char *name;
        Step step;
        double frequency;
        double seconds;
    };
    const Case cases[] = {
        {"opened ahead", Step::ahead, 440, 2.0},
        {"another opened ahead", Step::aheadOther, 440, 2.0},
        {"rewritten since it was opened ahead", Step::aheadThenRewritten, 660, 3.0},
        {"opened ahead, then another", Step::aheadTwice, 440, 2.0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has file names of its own, so a recording opened ahead in an earlier case
        // can't match the one loaded here.
        const QString id = QString::number(++n);
        const Memo memo = toneMemo(id + "a", 440, 2.0);
        const Memo other = toneMemo(id + "b", 880, 2.0);
        switch (c.step) {
        case Step::ahead:
            PlayerSource::openAhead(memo.url);
            break;
        case Step::aheadOther: {
            // Alike in size and time: only its name tells the other file apart.
            QFile file(other.url);
            // ReadWrite leaves the contents alone; QFile empties a file opened with WriteOnly by
            // itself.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QFileInfo(memo.url).lastModified(), QFileDevice::FileModificationTime));
            file.close();
            PlayerSource::openAhead(other.url);
            break;
        }
        case Step::aheadThenRewritten:
            PlayerSource::openAhead(memo.url);
            // Opening ahead happens in the background. Without this wait the rewrite could come
            // first, the new file would be the one opened, and the case would pass without testing
            // a change.
            ASSERT_TRUE(test::eventually([&] { return test::openHere(memo.url); })) << "opened ahead before it changes";
            ASSERT_TRUE(fixtures::writeTone(memo.url, 660, 3.0, kRate, 1, 0.5));
            break;
        case Step::aheadTwice:
            PlayerSource::openAhead(memo.url);
            PlayerSource::openAhead(other.url);
            break;
        }
        // The player's own load is called, not the fixture's helper, because the helper waits for
        // the decode. Here the test watches the decode finish by itself.
        ASSERT_TRUE(player->load(memo));
        EXPECT_NEAR(player->length(), c.seconds, 1e-9);
        const std::shared_ptr<SourceAudio> audio = player->source()->audio();
        ASSERT_TRUE(test::eventually([&] { return audio->complete(); })) << "the rest decoded after its head";
        // Every frame must be there, no more and no fewer: 96000 for the 2 s files and 144000 for
        // the rewritten one of 3 s.
        EXPECT_EQ(audio->available(), qint64(c.seconds * kRate));
        startPlaying(0.5);
        const std::vector<float> heard = render(0.3);
        EXPECT_NEAR(peakFrequency(heard, kRate, 4096), c.frequency, c.frequency * 0.02);
        player->unload();
    }
}

// The gate report reads the loaded source's own gate: none before anything is loaded, its
// passes and last input error once a memo plays through it.
TEST_F(PlayerTest, TheGateReportReadsTheLoadedSourcesGate)
{
    EXPECT_EQ(player->gateReport(), QStringLiteral("no gate"));
    ASSERT_TRUE(load(toneMemo("gate", 440, 1.0)));
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    // The count of passes and the error vary from run to run and by platform, so only the form of
    // the report is checked; an error may be negative.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ passes, last input error -?\\d+$")).match(player->gateReport()).hasMatch())
        << player->gateReport().toStdString();
}

TEST_F(PlayerTest, SoundSavesOnceAfterChangesSettleAndAtQuitWhenPending)
{
    const Memo a = toneMemo("save", 440, 1.0);
    ASSERT_TRUE(load(a));
    const QString path = stateFileLocation("sound.json");
    // A sound file left in place would make the check that nothing has been written yet fail for
    // the wrong reason.
    QFile::remove(path);
    player->setSound(0.8, 0, 1);
    clock.advance(200);
    player->setSound(0.9, 0, 1);
    clock.advance(200);
    player->setSound(0.7, 0, 1);
    // Each change starts the wait of 500 ms again. By now 899 ms have passed since the first
    // change but only 499 since the last, so nothing is written; one more millisecond writes the
    // last value, 0.7, alone.
    clock.advance(499);
    EXPECT_FALSE(QFileInfo::exists(path));
    clock.advance(1);
    EXPECT_EQ(loadRememberedSounds().value("save"), (StudySound{0.7f, 0, 1}));
    player->setSound(1, 0, 1);
    clock.advance(200);
    // Only 200 ms have passed since the change, so it is still waiting and this call has to write
    // it. The file held an entry for this memo a moment ago, which means its absence afterwards
    // shows that it was taken out.
    player->saveSoundsNow();
    EXPECT_FALSE(loadRememberedSounds().contains("save")) << "neutral is never written";
}

TEST_F(PlayerTest, FilesThatCannotPlayAreToldOnceAndLeaveNothingLoaded)
{
    const QString text = folder + "/text.m4a";
    ASSERT_TRUE(fixtures::writeTextFile(text));
    const QString whole = folder + "/whole.m4a";
    ASSERT_TRUE(fixtures::writeTone(whole, 440, 2.0, 44100));
    const QString truncated = folder + "/truncated.m4a";
    ASSERT_TRUE(fixtures::writeTruncatedCopy(whole, truncated, 600));
    const QString video = folder + "/video.mp4";
    // Makes an MP4 with a picture track and no sound: a proper media file that still has nothing
    // to play. The ffmpeg program has to be on the path, or the test fails here.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10",
                            "-c:v", "mpeg4", video});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);

    // Each file is tried without and with opening ahead. A failure found early in the background
    // must come out just as it does in a plain load: one call of the hook, a line in the log,
    // nothing loaded.
    for (const bool ahead : {false, true})
    for (const QString &path : {text, truncated, video, folder + "/missing.m4a"}) {
        SCOPED_TRACE(path.toStdString() + (ahead ? ", opened ahead" : ""));
        // A new capture for each file, so a line logged for the one before can't satisfy the check
        // below.
        LogCapture log;
        int told = 0;
        player->onCouldNotOpen = [&] { ++told; };
        Memo memo;
        memo.id = QFileInfo(path).fileName();
        memo.url = path;
        if (ahead)
            PlayerSource::openAhead(memo.url);
        EXPECT_FALSE(player->load(memo));
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(player->currentID());
        EXPECT_FALSE(player->isPlaying());
        EXPECT_TRUE(log.contains("The player couldn't open a recording"));
        player->play(0);
        EXPECT_FALSE(player->isPlaying());
    }
}

TEST_F(PlayerTest, AnOutputThatWillNotStartLeavesThePlayerPausedAndSaysSo)
{
    const Memo memo = toneMemo("nostart", 440, 1.0);
    ASSERT_TRUE(load(memo));
    out->failStarts(true);
    LogCapture log;
    int told = 0;
    player->onCouldNotStart = [&] { ++told; };
    // The player counts as playing as soon as it is asked to, before the output has answered. Only
    // when the start settles does the failure take that back, and the memo stays loaded so that it
    // can be tried again.
    player->play(0.25);
    EXPECT_TRUE(player->isPlaying()) << "playing while the start is in flight";
    EXPECT_EQ(told, 0) << "nothing told before the start has answered";
    player->settleStart();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentID(), QString("nostart"));
    EXPECT_TRUE(log.contains("The audio engine wouldn't start"));
    EXPECT_EQ(told, 1) << "the hook that puts it on screen is told once";

    // Once the output opens, a start is told nothing.
    out->failStarts(false);
    player->play(0.25);
    player->settleStart();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(told, 1);
}

TEST_F(PlayerTest, CompletionsOfAScheduleReplacedByAPauseAreIgnored)
{
    const Memo memo = toneMemo("stale", 440, 0.2);
    ASSERT_TRUE(load(memo));
    startPlaying();
    // The file has 9600 frames, used up after 20 of these 30 pulls. The output is pulled directly
    // so that the end waits in the events, and the pause below comes before anything has handled
    // it.
    for (int i = 0; i < 30; ++i)
        out->pull(480); // the whole file rendered; its end not yet handed to the main thread
    player->pause();
    player->processAudioEvents();
    clock.advance(100);
    player->processAudioEvents();
    EXPECT_EQ(player->currentID(), QString("stale")) << "a stale end does not unload";
    // The same file played again and not interrupted must still unload at its end; otherwise
    // ignoring all ends would pass the check above.
    player->play(0);
    render(0.4);
    EXPECT_FALSE(player->currentID()) << "a current end does";
}

// Paused with its memo still loaded, the player no longer wakes the main thread for the
// output: the end its stopped schedule waited for can never come. A play wakes it again.
TEST_F(PlayerTest, APausedPlayerWakesTheMainThreadForNothing)
{
    const Memo memo = toneMemo("rest", 440, 2);
    ASSERT_TRUE(load(memo));
    EXPECT_FALSE(player->wakesForAudio()) << "loaded, never played";
    startPlaying();
    render(0.3);
    EXPECT_TRUE(player->wakesForAudio()) << "playing";
    player->pause();
    render(0.1); // the fade out and what is left of the output's events
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentID(), QString("rest"));
    EXPECT_FALSE(player->wakesForAudio()) << "paused, the memo loaded";
    player->play(player->currentTime());
    player->settleStart();
    EXPECT_TRUE(player->wakesForAudio()) << "playing again";
    // Playback resumed about 0.3 s into a memo of 2 s, so rendering 2 s goes past its end.
    render(2);
    EXPECT_FALSE(player->currentID()) << "its end still comes and unloads it";
    EXPECT_FALSE(player->wakesForAudio()) << "played to its end";
}

TEST_F(PlayerTest, AStretchActionThatQueuesNothingPausesAtTheBound)
{
    const Memo memo = toneMemo("stretch", 440, 1.0);
    ASSERT_TRUE(load(memo));
    std::vector<int> began;
    int after = 0;
    // The last callback only counts and starts nothing new, which leaves the player to pause by
    // itself. The two stretches with any length last 0.2 s together, so 0.5 s of rendering goes
    // well past them. The playhead then rests at 0.1, where the first stretch begins, and that
    // first stretch isn't announced through the other callback.
    player->playStretches({{0.1, 0.2}, {0.5, 0.5}, {0.6, 0.7}}, [&](int i) { began.push_back(i); }, [&] { ++after; });
    player->settleStart();
    render(0.5);
    EXPECT_EQ(began, std::vector<int>{2}) << "an empty stretch is skipped and the next keeps its index";
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.1);
}

TEST_F(PlayerTest, StemSwitchCrossfadesWhilePlayingAndAFailedSwitchKeepsTheMode)
{
    Memo memo;
    memo.id = "stems";
    // The recording and its music stem are silent and only the voice stem has a tone, so the level
    // heard tells directly how much of the voice has come in.
    memo.url = folder + "/stems.wav";
    ASSERT_TRUE(fixtures::writeSilence(memo.url, 2.0, kRate));
    QDir().mkpath(QFileInfo(stemVoiceURL(memo.id)).absolutePath());
    ASSERT_TRUE(fixtures::writeTone(stemVoiceURL(memo.id), 440, 2.0, kRate));
    ASSERT_TRUE(fixtures::writeSilence(stemMusicURL(memo.id), 2.0, kRate));
    // The test writes the stems itself, so the question whether they may be used is simply
    // answered with yes.
    player->stemsUsable = [](const QString &) { return true; };
    ASSERT_TRUE(load(memo));
    startPlaying();
    render(0.2);
    player->setMode(StemMode::voice);
    player->source()->audio()->waitUntilComplete();
    const std::vector<float> heard = render(0.3);
    // Three windows along the crossfade: 0 to 20 ms, where the voice has hardly begun, 50 to 70
    // ms, where it is partly in, and 150 to 300 ms, where it must be at its full 0.354. The upper
    // limit on the middle one rules out a switch that happened too fast.
    const double early = rms(heard, 0, 960);
    const double middle = rms(heard, 2400, 3360);
    const double late = rms(heard, 7200, 14400);
    EXPECT_LT(early, 0.05);
    EXPECT_GT(middle, 0.1);
    EXPECT_LT(middle, 0.33);
    EXPECT_NEAR(late, 0.5 / std::sqrt(2.0), 0.02) << "all the energy moved within about 120 ms";
    EXPECT_LT(largestStep(heard), 0.05f);
    EXPECT_EQ(player->mode(), StemMode::voice);

    // With its file gone the music stem can't be opened, so the switch has to fail while the voice
    // goes on.
    QFile::remove(stemMusicURL(memo.id));
    player->setMode(StemMode::music);
    EXPECT_EQ(player->mode(), StemMode::voice) << "the voice stem still plays, so the mode says voice";
}

TEST_F(PlayerTest, AStemOfAnotherRateCrossfadesInWhileSlowedWithoutAGap)
{
    // The recording at the output's rate, its stems at the split's: the stretch keeps the rate
    // it began at, and the stem coming in is resampled to it.
    Memo memo;
    memo.id = "stems-slowed";
    memo.url = folder + "/stems-slowed.wav";
    ASSERT_TRUE(fixtures::writeSilence(memo.url, 4.0, kRate));
    QDir().mkpath(QFileInfo(stemVoiceURL(memo.id)).absolutePath());
    ASSERT_TRUE(fixtures::writeTone(stemVoiceURL(memo.id), 440, 4.0, 44100));
    ASSERT_TRUE(fixtures::writeSilence(stemMusicURL(memo.id), 4.0, 44100));
    player->stemsUsable = [](const QString &) { return true; };
    ASSERT_TRUE(load(memo));
    player->setSound(0.75, 2, 1);
    startPlaying();
    render(0.3);
    player->setMode(StemMode::voice);
    player->source()->audio()->waitUntilComplete();
    const std::vector<float> heard = render(0.8);
    // A 494 Hz sine of 0.5 moves at most 0.032 a sample (the stretch of the crossfade a little
    // more); a stretcher begun afresh would leave a gap and start again from nothing.
    EXPECT_LT(largestStep(heard), 0.1f);
    double quietest = 1;
    // Looks at whole windows of 960 frames from 0.3 s on, after the crossfade, and keeps the
    // quietest. An average over the same time could hide a short gap.
    for (size_t at = size_t(0.3 * kRate); at + 960 <= heard.size(); at += 960)
        quietest = std::min(quietest, rms(heard, at, at + 960));
    EXPECT_GT(quietest, 0.25) << "no 20 ms without the voice once it came in (a steady one is 0.35)";
    const double frequency = 440 * std::pow(2.0, 2.0 / 12);
    EXPECT_NEAR(peakFrequency(heard, kRate, heard.size() - 8192), frequency, frequency * 0.02);
}

TEST_F(PlayerTest, AStudySoundChangedStraightWhilePlayingTakesTheSourceAtTheNewSpeedAtOnce)
{
    // Moves that keep speed ÷ pitch factor the same are the ones a stretcher can miss.
    struct Case
    {
        const char *name;
        double fromSpeed, fromPitch, toSpeed, toPitch;
    };
    // The first three keep speed ÷ pitch factor: 1 / 2 and 0.5 / 1 are both 0.5, and 2 / 1 and 1 /
    // 0.5 are both 2. The last changes it, from about 0.67 to 0.5, and stands for an ordinary
    // move.
    const Case cases[] = {
        {"an octave up to half speed", 1, 12, 0.5, 0},
        {"half speed to an octave up", 0.5, 0, 1, 12},
        {"double speed to an octave down", 2, 0, 1, -12},
        {"slower and higher to plain half speed", 0.75, 2, 0.5, 0},
    };
    // A file at the output's rate, and one stretched at its own rate and resampled once after.
    for (const int rate : {kRate, 44100}) {
        // Eight seconds leave plenty of file: even at double speed a case takes less than 2 s of
        // it, so no end comes in between.
        const Memo memo = toneMemo(QString("moves-%1").arg(rate), 440, 8.0, rate);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate << " Hz");
            ASSERT_TRUE(load(memo));
            player->setSound(c.fromSpeed, c.fromPitch, 1);
            startPlaying();
            render(0.5);
            player->setSound(c.toSpeed, c.toPitch, 1);
            std::vector<float> heard;
            // The stretcher takes the source in steps of several hundred frames, so one window's
            // share swings by a step: from the move on, the source is taken at the new speed.
            const qint64 atMove = player->source()->node->playedFrames();
            for (int window = 0; window < 4; ++window) {
                const std::vector<float> more = render(0.1);
                heard.insert(heard.end(), more.begin(), more.end());
                // Counts in the file's own frames, hence its rate and not the output's. At half
                // speed and 44.1 kHz, three windows are 0.3 s, or 13230 frames at full speed, and
                // about 6615 should have been taken.
                const double taken =
                    double(player->source()->node->playedFrames() - atMove) / ((window + 1) * 0.1 * rate);
                EXPECT_NEAR(taken, c.toSpeed, c.toSpeed * 0.1) << "window " << window;
            }
            const double frequency = 440 * std::pow(2.0, c.toPitch / 12);
            EXPECT_NEAR(peakFrequency(heard, kRate, heard.size() - 8192), frequency, frequency * 0.02);
            player->unload();
            render(0.05);
        }
    }
}

TEST_F(PlayerTest, MovingThePitchAcrossZeroWhileSlowedMakesNoClick)
{
    for (const auto &[channels, rate] : {std::pair{1, kRate}, {2, kRate}, {1, 44100}, {2, 44100}}) {
        SCOPED_TRACE(testing::Message() << channels << " channels at " << rate << " Hz");
        // Built by hand because toneMemo writes one channel only.
        Memo memo;
        memo.id = QString("across-%1-%2").arg(channels).arg(rate);
        memo.url = folder + "/" + memo.id + ".wav";
        memo.duration = 4;
        ASSERT_TRUE(fixtures::writeTone(memo.url, 440, 4.0, rate, channels, 0.5));
        ASSERT_TRUE(load(memo));
        player->setSound(0.75, 1, 1);
        startPlaying();
        render(0.3); // past the fade-in and what the stretcher holds at its start
        std::vector<float> heard;
        // The pitch starts at 1, so these steps reach zero from above and from below and leave it
        // both ways. The speed stays at 0.75, which keeps the stretch at work even while the pitch
        // is zero.
        for (const double pitch : {0.0, -1.0, 0.0, 1.0, 0.0}) {
            player->setSound(0.75, pitch, 1);
            const std::vector<float> more = render(0.15);
            heard.insert(heard.end(), more.begin(), more.end());
        }
        // A 466 Hz sine of 0.5 moves at most 0.031 a sample.
        EXPECT_LT(largestStep(heard), 0.05f);
        EXPECT_GT(rms(heard), 0.25);
        player->unload();
        render(0.05);
    }
}

TEST_F(PlayerTest, ThePlayheadIsWhereTheSoundIsHeardThroughEveryStage)
{
    // A tone that begins at 1.5 s after silence: the playhead must read 1.5 s when its onset
    // comes out, and the time-pitch figure of the latency text must be what the stage holds.
    struct Case
    {
        const char *name;
        double speed, pitch, varispeed;
        int channels, rate;
        // The sound the stage was already stretching when this one came (none: it starts anew).
        double fromSpeed = 1, fromPitch = 0;
    };
    const Case cases[] = {
        {"as recorded", 1, 0, 1, 1, kRate},
        {"five up", 1, 5, 1, 1, kRate},
        {"three down", 1, -3, 1, 1, kRate},
        {"half speed", 0.5, 0, 1, 1, kRate},
        {"three quarter speed", 0.75, 0, 1, 1, kRate},
        {"one and a half", 1.5, 0, 1, 1, kRate},
        {"double speed", 2, 0, 1, 1, kRate},
        {"half speed, three down, tape slower", 0.5, -3, 0.8, 1, kRate},
        {"tape alone", 1, 0, 0.8, 1, kRate},
        {"two unlike sides at half speed", 0.5, 0, 1, 2, kRate},
        {"two unlike sides, two up", 1, 2, 1, 2, kRate},
        {"a 44.1 kHz file at half speed", 0.5, 0, 1, 1, 44100},
        {"a 44.1 kHz file four up", 1, 4, 1, 1, 44100},
        {"half speed after three down", 0.5, 0, 1, 1, kRate, 1, -3},
        {"three down after half speed", 1, -3, 1, 1, kRate, 0.5, 0},
        {"double speed after half speed, two channels", 2, 0, 1, 2, kRate, 0.5, 0},
    };
    constexpr double kOnset = 1.5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Memo memo;
        // Cases with the same channels and rate share one file, written the first time it is
        // needed.
        memo.id = QString("onset-%1-%2").arg(c.channels).arg(c.rate);
        memo.url = folder + "/" + memo.id + ".wav";
        memo.duration = 4;
        if (!QFileInfo::exists(memo.url)) {
            std::vector<float> samples(size_t(4 * c.rate) * size_t(c.channels), 0.0f);
            // At 1.5 s both 440 Hz and 660 Hz have gone through whole cycles, 660 and 990, so the
            // tone rises from zero on either side and the onset has no jump.
            for (size_t i = size_t(kOnset * c.rate); i < size_t(4 * c.rate); ++i) {
                for (int ch = 0; ch < c.channels; ++ch)
                    samples[i * size_t(c.channels) + size_t(ch)] = float(
                        0.5 * std::sin(2 * std::numbers::pi * (440 + 220 * ch) * double(i) / c.rate));
            }
            ASSERT_TRUE(fixtures::writeWav(memo.url, samples, c.rate, c.channels, fixtures::WavSamples::Float32));
        }
        ASSERT_TRUE(load(memo));
        // Plays half a second of another sound first, all within the silence, then changes it and
        // starts from the top without a pause. The stage still holds source from the old sound at
        // that moment, which must not shift the playhead.
        if (c.fromSpeed != 1 || c.fromPitch != 0) {
            player->setSound(c.fromSpeed, c.fromPitch, 1);
            startPlaying();
            renderSides(0.5);
        }
        player->setSound(c.speed, c.pitch, c.varispeed);
        startPlaying();
        // Output frame at each block's end, with the playhead read then.
        std::vector<std::pair<qint64, double>> readings;
        qint64 heardAt = -1;
        qint64 frame = 0;
        double heldAtOnset = NAN;
        QString report;
        // Seconds of output until the onset, such as 1.5 / (0.5 · 0.8) = 3.75. Even the fastest
        // case takes only 2.5 s of the 4 s file by the time the loop ends, so the memo stays
        // loaded.
        const double realOnset = kOnset / (c.speed * c.varispeed);
        while (frame < qint64((realOnset + 0.5) * kRate)) {
            const Sides block = renderSides(double(kBlock) / kRate);
            for (size_t i = 0; i < block.left.size() && heardAt < 0; ++i) {
                // Half the tone's amplitude counts as heard. A 440 Hz sine gets there in a twelfth
                // of a cycle, about 0.2 ms, which is small beside the 6 ms allowed.
                if (std::fabs(block.left[i]) > 0.25f)
                    heardAt = frame + qint64(i);
            }
            frame += qint64(block.left.size());
            readings.emplace_back(frame, player->liveTime());
            // Measured once, at the end of the block in which the onset came out; NAN marks that
            // it hasn't been yet. The report is read at the same moment so that both describe the
            // same state.
            if (heardAt >= 0 && std::isnan(heldAtOnset)) {
                // Milliseconds of source taken but not yet heard.
                const double taken = double(player->source()->node->playedFrames()) / c.rate;
                // Where the ear is in the source: the onset, plus the output since then turned
                // into source time by both speeds.
                const double heard = kOnset + double(frame - heardAt) / kRate * c.speed * c.varispeed;
                heldAtOnset = (taken - heard) * 1000;
                report = player->latencyReport();
            }
        }
        ASSERT_GE(heardAt, 0) << "the onset was heard";
        // The output frame at which the playhead passes the onset.
        std::optional<double> playheadAt;
        for (size_t i = 1; i < readings.size() && !playheadAt; ++i) {
            const auto &[f0, t0] = readings[i - 1];
            const auto &[f1, t1] = readings[i];
            // The playhead is read only at block ends, so the crossing is placed between two
            // readings by a straight line. Taking the nearer reading would add an error of up to
            // half a block.
            if (t0 < kOnset && t1 >= kOnset)
                playheadAt = double(f0) + double(f1 - f0) * (kOnset - t0) / (t1 - t0);
        }
        ASSERT_TRUE(playheadAt.has_value());
        EXPECT_NEAR((*playheadAt - double(heardAt)) / kRate * 1000, 0, 6) << "ms of real time";
        const QRegularExpressionMatch figure =
            QRegularExpression("^time and pitch (-?\\d+) ms").match(report);
        ASSERT_TRUE(figure.hasMatch()) << report.toStdString();
        // What was taken but not heard includes what the tape stage holds, while the figure in the
        // report is for time and pitch alone. The table's latency, scaled by the speed into source
        // time, is therefore subtracted before comparing.
        const double tape = interpolate(varispeedLatencyTable(), c.varispeed) * c.speed;
        if (c.speed == 1 && c.pitch == 0)
            EXPECT_TRUE(report.startsWith("time and pitch 0 ms (out of the way)")) << report.toStdString();
        else
            EXPECT_NEAR(figure.captured(1).toDouble(), heldAtOnset - tape, 5) << report.toStdString();
        // Out of every stage again, so the next case starts with nothing held.
        player->setSound(1, 0, 1);
        renderSides(0.05);
        player->unload();
        renderSides(0.05);
    }
}

TEST_F(PlayerTest, ATwoChannelMemoIsStretchedAsOneOnlyWhenItsSidesAreAlike)
{
    struct Case
    {
        const char *name;
        double leftHz, rightHz;
        float hiss; // added to the left side and taken from the right
        bool twoChannels;
    };
    // The levels follow from the rms: 0.35 / √2 = 0.247 for the voice and 0.0005 / √3 = 0.00029
    // for the hiss, a ratio of about 59 dB. With a hiss of 0.016 it is about 29 dB, and the sides
    // no longer count as alike.
    const Case cases[] = {
        {"one voice on both sides, a hiss 59 dB under", 440, 440, 0.0005f, false},
        {"a different tone on each side", 440, 660, 0.0f, true},
        {"one voice on both sides, a hiss 29 dB under", 440, 440, 0.016f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t frames = size_t(3 * kRate);
        std::vector<float> interleaved(frames * 2);
        // A fixed seed gives the same hiss in every run. The unsigned multiplication wraps by
        // design, and the top 24 bits, which a float holds exactly, are spread over -1 to just
        // under 1 before scaling.
        quint32 noise = 12345;
        for (size_t i = 0; i < frames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const float n = c.hiss * (float(noise >> 8) / float(1 << 24) * 2 - 1);
            const double t = double(i) / kRate;
            interleaved[2 * i] = float(0.35 * std::sin(2 * std::numbers::pi * c.leftHz * t)) + n;
            interleaved[2 * i + 1] = float(0.35 * std::sin(2 * std::numbers::pi * c.rightHz * t)) - n;
        }
        Memo memo;
        memo.id = QString("sides-%1").arg(&c - cases);
        memo.url = folder + "/" + memo.id + ".wav";
        ASSERT_TRUE(fixtures::writeWav(memo.url, interleaved, kRate, 2));
        ASSERT_TRUE(load(memo));
        player->setSound(0.75, 12, 1);
        startPlaying();
        const Sides heard = renderSides(1.0);
        EXPECT_NEAR(peakFrequency(heard.left, kRate, 24000), 2 * c.leftHz, 2 * c.leftHz * 0.02);
        EXPECT_NEAR(peakFrequency(heard.right, kRate, 24000), 2 * c.rightHz, 2 * c.rightHz * 0.02);
        // Even the faint hiss makes the two sides of the file differ, so identical output can only
        // come from one stretch feeding both. Two stretches would carry the difference through.
        EXPECT_EQ(heard.left == heard.right, !c.twoChannels) << "one stretch gives both sides alike";
        player->unload();
        renderSides(0.05);
    }
}

TEST_F(PlayerTest, HoldsTheLibraryFolderExactlyWhileAMemoIsLoaded)
{
    test::FakeFolderAccess access;
    QStringList &calls = access.calls;
    bool &grant = access.grant;
    const Memo a = toneMemo("held-a", 440, 0.5);
    const Memo b = toneMemo("held-b", 440, 0.5);
    Memo missing;
    missing.id = "held-missing";
    missing.url = folder + "/missing.wav";

    struct Step
    {
        const char *name;
        std::function<void()> act;
        QStringList calls;
        std::optional<QString> held;
    };
    const QString lib = folder;
    // The steps build on one another and must stay in this order: each begins with whatever folder
    // the one before left held. The failed load shows three calls because the folder of the memo
    // before is given back, taken again for the missing file, and given back once that won't open.
    // After a refusal there is nothing to give back, so the last unload makes no call at all.
    const Step steps[] = {
        {"loading takes the folder", [&] { player->load(a, lib); }, {"start " + lib}, lib},
        {"loading another gives it back first", [&] { player->load(b, lib); }, {"stop " + lib, "start " + lib}, lib},
        {"a failed load holds nothing", [&] { player->load(missing, lib); }, {"stop " + lib, "start " + lib, "stop " + lib},
         std::nullopt},
        {"playing a memo loads it with the folder", [&] { player->play(a, lib, 0); }, {"start " + lib}, lib},
        {"unloading gives it back", [&] { player->unload(); }, {"stop " + lib}, std::nullopt},
        {"refused access still loads", [&] { grant = false; EXPECT_TRUE(player->load(a, lib)); }, {"start " + lib},
         std::nullopt},
        {"and gives back nothing", [&] { player->unload(); }, {}, std::nullopt},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before each step, so the comparison covers the calls of that step alone and also
        // catches one too many.
        calls.clear();
        step.act();
        EXPECT_EQ(calls, step.calls);
        EXPECT_EQ(player->accessFolder(), step.held);
    }
}

} // namespace
