// The running app's player: the model's play, pause and seek reach the real player, its state
// comes back to the model, and a recording it cannot open is told to the user.
#include "analysis/stems/stem_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "analysis/stems/stem_places.h"
#include "fixtures/audio_fixtures.h"
#include "model/listening/listening_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "model_fixture.h"
#include "platform/audio/audio_output.h"
#include "playback/player.h"
#include "model/playing/playing_model.h"
#include "support/fake_listener.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Plays real audio files through a whole AppModel and checks that the model and the player agree.
// useRealPlayer() queues an OwnedPlayer over an offline output, and the make() that follows builds
// the model around it, so that order matters. Recordings go into a temporary folder that
// setFolder() makes the library, and memos name them by url. The tests then compare the model's
// player state with the real player's, or pull frames and measure how loud they are.
class OwnedPlayerTest : public ModelTest
{
protected:
    // The real player for the next model made, sounding into an output pulled by hand.
    OwnedPlayer &useRealPlayer()
    {
        auto made = std::make_unique<audio::OfflineOutput>();
        // Taken before the move below hands the output to the player; the pointer is good only
        // while that player lives.
        output = made.get();
        auto player = std::make_unique<OwnedPlayer>(std::move(made), clock);
        // Moving the unique_ptr moves the pointer and not the player, so this reference stays good
        // after nextPlayer takes over.
        OwnedPlayer &real = *player;
        nextPlayer = std::move(player);
        return real;
    }

    // The root mean square of the pulled samples: silence gives 0, a full-scale sine about 0.707.
    // Dividing by at least 1 makes an empty pull come out as 0 and not as a division by zero.
    double loudness(int frames)
    {
        const std::vector<float> block = output->pull(frames);
        double sum = 0;
        for (float v : block)
            sum += double(v) * v;
        return std::sqrt(sum / std::max<size_t>(block.size(), 1));
    }

    QTemporaryDir recordings;
    // Not owned, and null until useRealPlayer() is called, so loudness() may only be used after
    // it.
    audio::OfflineOutput *output = nullptr;
};

TEST_F(OwnedPlayerTest, TheModelPlaysPausesAndSeeksThroughTheRealPlayer)
{
    ASSERT_TRUE(fixtures::writeTone(recordings.filePath("tone.wav"), 440, 2.0));
    Memo tone = memo("tone", "Tone", 0, 2.0);
    tone.url = "tone.wav"; // a name inside the library folder
    OwnedPlayer &player = useRealPlayer();
    AppModel &m = make({tone});
    m.setFolder(recordings.path());

    m.playing().play(m.songs().memos().value("tone"));
    ASSERT_TRUE(m.player().loaded());
    EXPECT_EQ(m.playing().playingMemo()->id, "tone");
    EXPECT_TRUE(m.player().playing());
    EXPECT_TRUE(player.real().isPlaying());

    // Both waits come before any frames are pulled; without them the loudness would depend on how
    // far the start and the reading had got.
    player.real().settleStart();
    player.real().source()->audio()->waitUntilComplete();
    EXPECT_GT(loudness(4800), 0.05) << "the memo sounds";

    m.playing().togglePlay();
    EXPECT_FALSE(m.player().playing());
    EXPECT_FALSE(player.real().isPlaying());

    // The seek takes a share of the length: 0.5 of the 2.0 second tone is 1.0 second.
    m.playing().seekPlaying(0.5);
    EXPECT_DOUBLE_EQ(player.real().currentTime(), 1.0);
    EXPECT_DOUBLE_EQ(m.player().currentTime(), 1.0);

    // Unloaded at the player and not through the model, to show that the model follows a change it
    // did not ask for.
    player.unload();
    EXPECT_FALSE(m.player().loaded());
    EXPECT_EQ(m.playing().playingMemo(), std::nullopt);
}

TEST_F(OwnedPlayerTest, ARecordingThePlayerCannotOpenIsToldAndChangesNothing)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> bytes; // none: no file at all
    };
    const Case cases[] = {{"missing", std::nullopt}, {"empty", QByteArray()}, {"text", QByteArray("not a recording")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Memo bad = memo(c.name, c.name);
        bad.url = recordings.filePath(QString::fromLatin1(c.name) + ".m4a");
        // Tests whether there are bytes at all, not whether there are some: the empty case still
        // writes a file of no length, and only the missing case skips this.
        if (c.bytes) {
            QFile file(bad.url);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.bytes);
        }
        useRealPlayer();
        AppModel &m = make({bad});
        QCoro::waitFor(m.launch()); // sets the hook on the player in place then
        m.setFolder(recordings.path());

        m.playing().play(m.songs().memos().value(c.name));
        EXPECT_EQ(m.cornerCards().toast(), "I couldn't play this memo.");
        EXPECT_FALSE(m.player().loaded());
        EXPECT_FALSE(m.player().playing());
        EXPECT_EQ(m.playing().playingMemo(), std::nullopt);
        // The toast goes by itself within three seconds of the test's clock.
        clock.advance(3000);
        EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
        app.reset();
    }
}

TEST_F(OwnedPlayerTest, TheMemoScreensSoundResetReachesTheRealPlayerAndUndoes)
{
    ASSERT_TRUE(fixtures::writeTone(recordings.filePath("tone.wav"), 440, 2.0));
    Memo tone = memo("tone", "Tone", 0, 2.0);
    tone.url = "tone.wav";
    OwnedPlayer &player = useRealPlayer();
    AppModel &m = make({tone});
    m.setFolder(recordings.path());
    m.playing().play(m.songs().memos().value("tone"));
    // Set straight on the real player, so the reset has a sound that is not neutral to clear and
    // to put back.
    player.real().setSound(0.75, 0, 1);
    m.study().resetSound(m.songs().memos().value("tone"));
    EXPECT_TRUE(player.real().sound().isNeutral());
    ASSERT_TRUE(m.songs().canUndo());
    m.songs().undo();
    // 0.75 is exact in binary, so plain equality holds.
    EXPECT_EQ(player.real().sound().speed, 0.75f);
    EXPECT_EQ(m.player().sound().speed, 0.75f) << "the model reads the same sound";
}

TEST_F(OwnedPlayerTest, TheVoiceStemIsHeardExactlyWhenTheModelSaysTheMemoHasStems)
{
    // A quiet recording whose voice stem is a tone: the tone is heard only from the stem.
    ASSERT_TRUE(fixtures::writeSilence(recordings.filePath("quiet.wav"), 2.0, 48000));
    // The stem paths come from the memo's id alone, so files written once here are on disk for
    // each case and only the kept record differs.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(stemVoiceURL("quiet")).absolutePath()));
    ASSERT_TRUE(fixtures::writeTone(stemVoiceURL("quiet"), 440, 2.0, 48000));
    ASSERT_TRUE(fixtures::writeSilence(stemMusicURL("quiet"), 2.0, 48000));
    struct Case
    {
        const char *name;
        std::optional<QString> keptModel; // the kept split's model; none: nothing kept
        bool stemsHeard;
    };
    const Case cases[] = {
        {"files on disk but no kept split", std::nullopt, false},
        {"a split by another model", QString("another-model"), false},
        {"a kept split", QString(kStemModelID), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Memo quiet = memo("quiet", "Quiet", 0, 2.0);
        quiet.url = "quiet.wav";
        OwnedPlayer &player = useRealPlayer();
        AppModel &m = make({quiet});
        m.setFolder(recordings.path());
        if (c.keptModel) {
            StemRecord record;
            record.model = *c.keptModel;
            record.seconds = 2.0;
            // The record is kept before play, so the model already says the memo has stems when
            // the recording is loaded.
            test::fake(m.listener()).keptStems().insert("quiet", record);
        }
        ASSERT_EQ(m.listening().hasStems("quiet"), c.stemsHeard);
        m.playing().play(m.songs().memos().value("quiet"));
        player.real().settleStart();
        player.real().setMode(StemMode::voice);
        player.real().source()->audio()->waitUntilComplete();
        loudness(9600); // past the crossfade
        // One comparison covers both outcomes: the tone must be louder than 0.1 where stems are
        // heard, and the quiet recording must not be. At 48000 frames a second the two pulls take
        // 0.3 seconds, well inside the 2.0 second files.
        EXPECT_EQ(loudness(4800) > 0.1, c.stemsHeard);
        app.reset();
    }
}

} // namespace
} // namespace vellory::testing
