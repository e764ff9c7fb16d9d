// Hearing a song as one run through the app model: the takes gathered from titles, chapters
// and snippets, the steps chosen, and the one session over the demo player that starts,
// pauses, resumes and stops.
#include "model/playing/playing_model.h"
#include "model/model_fixture.h"
#include "fixtures/audio_fixtures.h"
#include "model/owned_player.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "study/demo_player.h"
#include "platform/audio/audio_output.h"
#include "study/hear_session.h"
#include "playback/player.h"
#include "support/eventually.h"

#include <QTemporaryDir>
#include <QTest>

namespace vellory::testing {
namespace {

// Builds a small library over short tones on disk. The model first runs over the in-memory player,
// which gives no hear session, so a test that needs one calls sound() first. That call replaces
// the model, so pointers and references taken from the old one must not be used after it.
class HearingASong : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since makeLibrary() builds the model on top of it.
        ModelTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(fixtures::writeTone(folder.filePath("verse.wav"), 440, 3));
        ASSERT_TRUE(fixtures::writeTone(folder.filePath("chorus.wav"), 660, 3));
        makeLibrary();
    }
    // Two memos of one song and one of another, read from the folder.
    void makeLibrary()
    {
        // The parts come from the titles: "Porch verse" gives Verse and "Porch chorus" gives
        // Chorus. The third memo shares the chorus audio but belongs to another song, so it must
        // not appear among Porch Light's takes.
        Memo verse = test::memo(QStringLiteral("v"), QStringLiteral("Porch verse"), 0, 3.0);
        verse.url = folder.filePath("verse.wav");
        Memo chorus = test::memo(QStringLiteral("c"), QStringLiteral("Porch chorus"), 1, 3.0);
        chorus.url = folder.filePath("chorus.wav");
        Memo lone = test::memo(QStringLiteral("l"), QStringLiteral("Porch chorus again"), 2, 3.0);
        lone.url = folder.filePath("chorus.wav");
        make({verse, chorus, lone},
             sortOf({song(QStringLiteral("Porch Light"), {"v", "c"}), song(QStringLiteral("One part"), {"l"})}));
        // The folder is set on the model that make() has just built, so this has to follow it, and
        // a rebuilt model needs it again.
        app->setFolder(folder.path());
    }
    // The model again over the real memo player, the demo player beside it; both sound
    // into outputs nothing pulls.
    void sound()
    {
        // The old model goes before its successor is built, and the player is put in place before
        // makeLibrary() makes that new model.
        app.reset();
        nextPlayer = std::make_unique<OwnedPlayer>(std::make_unique<audio::OfflineOutput>(), clock);
        makeLibrary();
        // Ownership of the output goes to the caller and the test keeps only a bare pointer, so
        // that it can pull sound by hand. This is set on the new model, before a test asks for the
        // demo player.
        app->demoActions().makeOutput = [this] {
            auto made = std::make_unique<audio::OfflineOutput>();
            demoOutput = made.get();
            return made;
        };
    }
    QUuid porch() const { return songID(QStringLiteral("Porch Light")); }

    QTemporaryDir folder;
    // Borrowed, not owned: null until the demo player asks for an output.
    audio::OfflineOutput *demoOutput = nullptr;
};

TEST_F(HearingASong, TakesComeFromTitlesAndTheStepsFollowSongOrder)
{
    const HearAsSong::TakesByPart takes = app->playing().hearAsSongTakes(porch());
    ASSERT_EQ(takes.size(), 2);
    EXPECT_EQ(takes.value(QStringLiteral("Verse")).size(), 1u);
    EXPECT_EQ(takes.value(QStringLiteral("Chorus")).front().memoID, QStringLiteral("c"));
    const auto steps = app->playing().hearAsSongSteps(porch());
    ASSERT_TRUE(steps);
    // Asserted so that the two lines below can index the steps.
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].part, QStringLiteral("Verse"));
    EXPECT_EQ((*steps)[1].part, QStringLiteral("Chorus"));
    // One part, Loose ideas and no song at all: nothing to hear.
    EXPECT_FALSE(app->playing().hearAsSongSteps(songID(QStringLiteral("One part"))));
    EXPECT_FALSE(app->playing().hearAsSongSteps(SongsModel::looseIdeasID()));
    EXPECT_FALSE(app->playing().hearAsSongSteps(QUuid::createUuid()));
}

TEST_F(HearingASong, ASnippetWithAPartAddsATakeUnlessItsMemoAlreadyGaveOne)
{
    const Memo verse = app->songs().memos().value(QStringLiteral("v"));
    const auto id = app->study().makeSnippet(verse, 0.5, 2.5, std::nullopt);
    ASSERT_TRUE(id);
    // Bridge is a part no title gives, so the snippet adds a take that starts at its own 0.5
    // seconds. The second snippet is marked Verse, which this memo already gives by its title, so
    // Verse stays at one take.
    app->study().writeSnippetPart(*id, QStringLiteral("Bridge"));
    const auto again = app->study().makeSnippet(verse, 1.0, 2.8, std::nullopt);
    ASSERT_TRUE(again);
    app->study().writeSnippetPart(*again, QStringLiteral("Verse"));
    const HearAsSong::TakesByPart takes = app->playing().hearAsSongTakes(porch());
    ASSERT_EQ(takes.value(QStringLiteral("Bridge")).size(), 1u);
    EXPECT_DOUBLE_EQ(takes.value(QStringLiteral("Bridge")).front().start, 0.5);
    EXPECT_EQ(takes.value(QStringLiteral("Verse")).size(), 1u) << "the memo gives the verse once";
}

TEST_F(HearingASong, HearingStartsPausesResumesAndStops)
{
    EXPECT_FALSE(app->playing().hearSession()) << "no session over the in-memory player";
    app->playing().hearAsSong(porch()); // nothing to hear it with: nothing happens
    sound();
    HearSession *session = app->playing().hearSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(app->playing().hearSession(), session) << "one session";
    app->playing().hearAsSong(porch());
    // The run does not begin within the call: the steps are trimmed first, so the test waits for
    // it.
    ASSERT_TRUE(test::eventually([&] { return app->playing().isHearing(); }));
    EXPECT_EQ(session->songID(), porch());
    EXPECT_EQ(session->name(), QStringLiteral("Porch Light, as a song"));
    DemoPlayer &player = app->demoActions().player();
    EXPECT_EQ(player.current(), HearAsSong::kDemoID) << "the run is a demo the demo player plays";
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(session->demo());
    EXPECT_FALSE(app->study().marks().file().demos.contains(*session->demo())) << "nothing of it is saved";
    // A repeated call for the song being heard switches between pause and resume. A pause keeps
    // the session, so isHearing() stays true while the player is silent; only stopHearing() clears
    // it.
    app->playing().hearAsSong(porch());
    EXPECT_TRUE(test::eventually([&] { return !player.isPlaying(); })) << "the same song again pauses";
    EXPECT_TRUE(app->playing().isHearing());
    app->playing().hearAsSong(porch());
    // The pause's fade-down ends as the output is pulled; then the run resumes.
    EXPECT_TRUE(test::eventually([&] {
        // Nothing pulls this output by itself, so the fade would never finish. Each poll during
        // the fade pulls 96 frames and moves the test clock on, then settles the start and looks
        // again.
        if (demoOutput && player.isFadingDown()) {
            demoOutput->pull(96);
            clock.advance(2);
        }
        player.settleStart();
        return player.isPlaying();
    })) << "and again resumes";
    // Stopping clears the session's song and the player's current demo at once, with no wait.
    app->playing().stopHearing();
    EXPECT_FALSE(app->playing().isHearing());
    EXPECT_FALSE(session->songID());
    EXPECT_FALSE(player.current());
}

TEST_F(HearingASong, StoppingWhileTheStepsAreTrimmedLeavesNothingPlaying)
{
    sound();
    app->playing().hearAsSong(porch());
    app->playing().stopHearing();
    // The stop comes before the trimmed steps are ready. Nothing signals that a late start did not
    // happen, so the test gives one 300 ms to show itself before it checks that all is still
    // quiet.
    QTest::qWait(300);
    EXPECT_FALSE(app->playing().isHearing());
    EXPECT_FALSE(app->demoActions().player().current());
}

TEST_F(HearingASong, HearingOpensNoMemoScreen)
{
    sound();
    app->setShowingBigPlayer(true);
    app->playing().hearAsSong(porch());
    // The big player closes within the call itself, before the run has started.
    EXPECT_FALSE(app->showingBigPlayer());
    ASSERT_TRUE(test::eventually([&] { return app->playing().isHearing(); }));
}

} // namespace
} // namespace vellory::testing
