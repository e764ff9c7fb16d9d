/*
 * Drives a hearing session on a real player with an offline output, so that a run of song parts
 * can be rendered, measured and timed without a device. Hearing a song first trims its steps in
 * the background and then plays them one after another. The tests therefore wait for the building
 * to end, let the start settle, and pull audio with render, which also moves the clock. Session
 * time counts along the trimmed run, not within a memo.
 */
#include "fixtures/audio_fixtures.h"
#include "platform/audio/audio_test_support.h"
#include "playback/hear_session.h"
#include "playback/offline_player.h"
#include "playback/player.h"
#include "support/eventually.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace vellory;
using audio::testing::peakFrequency;
using HearAsSong::Step;

namespace {

// Adds three recorded memos and a session to the offline player. The verse is 2 s long with quiet
// ends; chorus and bridge sound throughout, and the three pitches differ so that rendered audio
// tells which memo is playing.
class HearSessionTest : public test::OfflinePlayerTest
{
protected:
    HearSessionTest()
    {
        session = std::make_unique<HearSession>(*player);
        // The verse: half a second of quiet, a second of 440 Hz, half a second of quiet.
        std::vector<float> verse(size_t(kRate / 2), 0.0f);
        const auto tone = fixtures::sineSamples(440, 1.0, kRate);
        verse.insert(verse.end(), tone.begin(), tone.end());
        verse.insert(verse.end(), size_t(kRate / 2), 0.0f);
        addMemo("verse", verse);
        addMemo("chorus", fixtures::sineSamples(660, 1.0, kRate));
        addMemo("bridge", fixtures::sineSamples(550, 1.0, kRate));
    }

    // Being a void function, it can use ASSERT, which a constructor cannot. If writing fails the
    // memo is not registered, and lookups then treat it as missing.
    void addMemo(const QString &id, const std::vector<float> &samples)
    {
        Memo memo;
        memo.id = id;
        memo.url = folder + "/" + id + ".wav";
        memo.duration = double(samples.size()) / kRate;
        ASSERT_TRUE(fixtures::writeSamples(memo.url, samples, kRate));
        memos[id] = memo;
    }

    HearSession::MemoLookup lookup()
    {
        // The map is read at each call and not copied, so a test can remove a memo before hearing.
        // The closure holds this and must not outlive the fixture.
        return [this](const QString &id) -> std::optional<Memo> {
            if (!memos.contains(id))
                return std::nullopt;
            return memos.value(id);
        };
    }

    // Steps are final only once building has ended, so the wait comes before the start is settled.
    // Tests that look at the state during or without a trim call the session directly.
    void hear(const QUuid &song, const std::vector<Step> &steps)
    {
        session->hear(song, "Porch Light", steps, lookup(), folder);
        ASSERT_TRUE(test::eventually([&] { return !session->isBuilding(); }));
        player->settleStart();
    }

    // The session is given a reference to the base class's player. As a member of the derived
    // class it is destroyed first, while that player still exists.
    std::unique_ptr<HearSession> session;
    QMap<QString, Memo> memos;
    const QUuid song = QUuid::createUuid();
    const std::vector<Step> verseThenChorus{{"Verse", "verse", 0, 2}, {"Chorus", "chorus", 0, 1}};
};

TEST_F(HearSessionTest, PlaysTheTrimmedPartsInOrderAsOneRunAndEnds)
{
    hear(song, verseThenChorus);
    EXPECT_TRUE(session->isHearing());
    EXPECT_EQ(session->songID(), song);
    EXPECT_EQ(session->name(), "Porch Light, as a song");
    ASSERT_EQ(session->steps().size(), 2u);
    // Of the 0.5 s of quiet at either end 0.1 s stays: the start moves to 0.4 and the end from 2
    // to 1.6. That leaves 1.2 s of verse, and 2.2 s with the chorus.
    EXPECT_NEAR(session->steps()[0].start, 0.4, 0.005) << "a tenth of a second of the quiet kept";
    EXPECT_NEAR(session->steps()[0].end, 1.6, 0.005);
    EXPECT_EQ(session->steps()[1], verseThenChorus[1]) << "sound from end to end stays";
    EXPECT_NEAR(session->duration(), 2.2, 0.01);
    EXPECT_EQ(player->currentID(), QString("verse"));

    // Collects everything rendered, so that the silence at the join can be measured across
    // separate render calls.
    std::vector<float> run;
    auto add = [&](double seconds) {
        const std::vector<float> more = render(seconds);
        run.insert(run.end(), more.begin(), more.end());
        return more;
    };
    const std::vector<float> verse = add(1.0);
    EXPECT_NEAR(peakFrequency(verse, kRate, 12000), 440, 9);
    EXPECT_NEAR(session->time(), 1.0, 0.1);
    // 1.4 s have now been rendered, 0.2 s past the end of the trimmed verse.
    add(0.4);
    EXPECT_EQ(player->currentID(), QString("chorus")) << "the next part follows when one ends";
    const std::vector<float> chorus = add(0.3);
    EXPECT_NEAR(peakFrequency(chorus, kRate, 0), 660, 13);
    EXPECT_GT(session->time(), 1.2);
    // Brings the total to 2.7 s, well past the run's 2.2 s, so the end of the run is handled too.
    add(1.0);
    // Trimmed to their sound, the parts join with about the tenth of a second kept at the verse's end.
    const std::vector<double> joins = HearAsSong::silenceAtJoins(run, run, session->starts(), kRate, 0.003f);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_LT(joins[0], 0.2);
    run.resize(size_t(2.15 * kRate)); // the run, without what follows its end
    EXPECT_LT(HearAsSong::longestSilence(run, run, kRate, 0.003f), 0.2);
    EXPECT_FALSE(session->isHearing()) << "the run is over";
    EXPECT_FALSE(player->currentID());
    EXPECT_EQ(session->songID(), song) << "the last run stays in the session until the next hear or stop";
}

TEST_F(HearSessionTest, HearingTheSameSongPausesAndResumesAndAnotherReplacesIt)
{
    hear(song, verseThenChorus);
    render(0.3);
    // The same song heard again acts as a pause, and a third time as a resume from the same place.
    hear(song, verseThenChorus);
    EXPECT_TRUE(session->isHearing()) << "a paused run is still heard";
    EXPECT_FALSE(session->isPlaying());
    const double pausedAt = session->time();
    // Time on the clock and pulled audio must not move a paused run.
    render(0.2);
    EXPECT_DOUBLE_EQ(session->time(), pausedAt);
    hear(song, verseThenChorus);
    EXPECT_TRUE(session->isPlaying());
    EXPECT_NEAR(session->time(), pausedAt, 0.02);

    const QUuid other = QUuid::createUuid();
    // A different song id does not toggle; it replaces the run and starts from its own first part.
    hear(other, {{"Chorus", "chorus", 0, 1}, {"Bridge", "bridge", 0, 1}});
    EXPECT_EQ(session->songID(), other);
    EXPECT_EQ(player->currentID(), QString("chorus"));
}

TEST_F(HearSessionTest, MovesBetweenPartsAndFromAClickedTime)
{
    // The parts start at 0, 1 and 2 s. The first and third use the same memo, so its id alone does
    // not tell them apart; the time does.
    hear(song, {{"Verse", "chorus", 0, 1}, {"Chorus", "bridge", 0, 1}, {"Bridge", "chorus", 0, 0.9}});
    struct Case
    {
        const char *name;
        std::function<void()> act;
        QString memo;
        double time;
    };
    // The cases share one session and run in order, each starting where the one before ended.
    // Nothing is rendered in between, so going back happens right at the start of part 1, and the
    // last skip starts from 2.5.
    const Case cases[] = {
        {"next part", [&] { session->skip(true); }, "bridge", 1.0},
        {"previous part within 2 s of its start", [&] { session->skip(false); }, "chorus", 0.0},
        {"a clicked time in the last part", [&] { session->playFrom(2.5); }, "chorus", 2.5},
        {"next part past the last does nothing", [&] { session->skip(true); }, "chorus", 2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        player->settleStart();
        EXPECT_EQ(player->currentID(), c.memo);
        EXPECT_NEAR(session->time(), c.time, 0.02);
    }
}

TEST_F(HearSessionTest, StopEmptiesTheSessionAndDropsATrimUnderWay)
{
    QSignalSpy changed(session.get(), &HearSession::changed);
    // Called directly, because the helper would wait for the trim that the stop is meant to
    // interrupt.
    session->hear(song, "Porch Light", verseThenChorus, lookup(), folder);
    session->stop();
    EXPECT_FALSE(session->isBuilding());
    QCoreApplication::processEvents();
    // Jobs still running on the global pool finish first, and the events after that deliver any
    // late results. Only then does an idle player show that such a result was dropped.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(session->isHearing());
    EXPECT_FALSE(player->currentID()) << "nothing plays after a stop during the trim";
    EXPECT_TRUE(session->steps().empty());

    hear(song, verseThenChorus);
    render(0.2);
    session->stop();
    EXPECT_FALSE(session->isHearing());
    // A stop forgets the song, unlike a run that plays to its end, which keeps it.
    EXPECT_FALSE(session->songID());
    EXPECT_TRUE(session->steps().empty());
    EXPECT_FALSE(player->currentID());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(HearSessionTest, AnotherMemoLoadedEndsHearingAndMissingMemosArePassedOver)
{
    // Removed before hearing, so the lookup finds nothing for the middle step. The step stays in
    // the list and keeps its length.
    memos.remove("chorus");
    hear(song, {{"Verse", "verse", 0, 2}, {"Chorus", "chorus", 0, 1}, {"Bridge", "bridge", 0, 1}});
    EXPECT_EQ(session->steps()[1], (Step{"Chorus", "chorus", 0, 1})) << "no recording: untrimmed";
    // The trimmed verse ends at 1.2, so 1.3 lies in the chorus step, whose memo is missing;
    // playing moves on to the bridge.
    session->playFrom(1.3);
    EXPECT_EQ(player->currentID(), QString("bridge")) << "a step whose memo is gone is passed over";

    // Loading a memo straight into the player takes it away from the session. The song id stays,
    // but the skip below must not pull the player back.
    ASSERT_TRUE(player->load(memos.value("verse")));
    EXPECT_FALSE(session->isHearing());
    EXPECT_EQ(session->songID(), song);
    session->skip(true);
    EXPECT_EQ(player->currentID(), QString("verse")) << "moving while not hearing does nothing";
}

TEST_F(HearSessionTest, FewerThanTwoStepsHearNothing)
{
    // Refused at once: no trim is started, so there is nothing to wait for.
    session->hear(song, "Porch Light", {{"Verse", "verse", 0, 2}}, lookup(), folder);
    EXPECT_FALSE(session->isBuilding());
    EXPECT_FALSE(session->isHearing());
    EXPECT_FALSE(player->currentID());
}

TEST_F(HearSessionTest, PartsPlayAsRecordedWhateverSoundTheirMemosAreStudiedAt)
{
    // Gives the verse a changed sound before the run. Hearing plays it neutral, which shows in the
    // pitch staying at 440 Hz and in the chorus following within 1.4 s.
    player->setSound("verse", 0.5, 3, 1);
    hear(song, verseThenChorus);
    EXPECT_TRUE(player->sound().isNeutral());
    const std::vector<float> verse = render(1.0);
    EXPECT_NEAR(peakFrequency(verse, kRate, 12000), 440, 9);
    render(0.4);
    EXPECT_EQ(player->currentID(), QString("chorus")) << "the verse took its own length";
    // Only the sound in use is neutral; the one remembered for the memo is not overwritten.
    EXPECT_EQ(player->rememberedSound("verse"), (StudySound{0.5f, 3.0f, 1.0f})) << "the studied sound is kept";
}

} // namespace
