// Demos through the app model: on a fixture song "Find my best takes" puts the takes on the
// shelf, "Build a demo" saves a demo that plays and exports as a 48 kHz stereo 24-bit WAV;
// the messages of songs without enough, duplicate builds, jobs one at a time, failed
// renders, and memos leaving the app.
#include "model/study/demo_actions.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/finish/finish_model.h"

#include "fixtures/audio_fixtures.h"
#include "analysis/listening/locked_ids.h"
#include "model/study/study_actions.h"
#include "model_fixture.h"
#include "platform/audio/audio_output.h"
#include "playback/fade_gate.h"
#include "playback/player.h"
#include "export/wav_format.h"
#include "platform/temp_folder.h"
#include "study/demo_drag.h"
#include "study/demo_edits.h"
#include "study/demo_player.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vellory::testing {
namespace {

// Coroutines with their arguments by value, so nothing they use goes before they end.
QCoro::Task<void> exportInto(DemoActions *demos, Demo demo, QUuid song, QString folder, std::optional<QString> *out)
{
    *out = co_await demos->exportDemo(demo, song, folder);
}

// A listener that is always busy and has heard nothing.
class BusyListener : public test::FakeListener
{
public:
    bool isIdle() const override { return false; }
};

class DemoActionsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The pool of gates is shared by the whole process. Emptying and refilling it here keeps a
        // test from depending on what an earlier one left behind.
        FadeGate::resetPoolForTest();
        FadeGate::fillSpares();
    }
    void TearDown() override
    {
        // The app goes first, so that nothing in it is still at work with the gates when the pool
        // is emptied.
        app.reset();
        FadeGate::resetPoolForTest();
        ModelTest::TearDown();
    }

    // Velvet Sky: a verse, two choruses and a bridge, each a tone of its own.
    AppModel &velvetSky(bool withFiles = true)
    {
        // The order matters: each take is a minute later than the one before, which makes
        // "chorus2" the newest chorus and the one a search should pick.
        const QList<std::pair<QString, QString>> takes = {{"verse", "Velvet Sky verse"},
                                                          {"chorus", "Velvet Sky chorus"},
                                                          {"chorus2", "Velvet Sky chorus 2"},
                                                          {"bridge", "Velvet Sky bridge"}};
        QList<Memo> memos;
        int minuteOf = 0;
        for (const auto &[id, title] : takes) {
            Memo m = memo(id, title, minuteOf, 4.0);
            // The address is set whether or not a file is written. Without files the memos still
            // have names and lengths to plan from, but their recordings will not open.
            m.url = recordings.filePath(id + QStringLiteral(".m4a"));
            if (withFiles) {
                const QString wav = recordings.filePath(id + QStringLiteral(".wav"));
                // The tones are 220, 330, 440 and 550 Hz, and the rates alternate between 48000
                // and 44100, so a demo of several takes has to bring different rates together.
                EXPECT_TRUE(fixtures::writeTone(wav, 220.0 + 110 * minuteOf, 4, minuteOf % 2 ? 44100 : 48000));
                EXPECT_TRUE(fixtures::convertAudio(wav, m.url));
            }
            memos.append(m);
            ++minuteOf;
        }
        QStringList ids;
        for (const Memo &m : memos)
            ids.append(m.id);
        AppModel &model = make(memos, sortOf({song(QStringLiteral("Velvet Sky"), ids)}));
        model.setFolder(recordings.path());
        // An offline output takes the place of a sound device, so playing works on a machine that
        // has none.
        model.demoActions().makeOutput = [] { return std::make_unique<audio::OfflineOutput>(); };
        return model;
    }
    QUuid sky() const { return songID(QStringLiteral("Velvet Sky")); }
    QStringList shelfNames()
    {
        QStringList names;
        for (const Snippet &s : app->study().snippetsForSong(sky()))
            names.append(s.name);
        return names;
    }

    QTemporaryDir recordings;
};

TEST_F(DemoActionsTest, BestTakesThenBuildSavesADemoThatPlaysAndExports)
{
    AppModel &m = velvetSky();
    DemoActions &demos = m.demoActions();

    // Asked the way the finish strip asks.
    m.finish().findDemoTakes(sky());
    ASSERT_TRUE(test::eventually([&] { return !demos.builds().isBusy(sky()); }));
    EXPECT_EQ(demos.builds().message().value(sky()), QString::fromUtf8(DemoActions::kFoundTakes));
    // The plan Verse, Chorus, Bridge, Chorus puts the newest chorus take on the shelf once.
    EXPECT_EQ(shelfNames(), (QStringList{"Verse, Velvet Sky verse", "Chorus, Velvet Sky chorus 2",
                                         "Bridge, Velvet Sky bridge"}));
    EXPECT_TRUE(m.songs().canUndo()) << "the shelf change is one undo step";

    // The revision changes with each save of the marks. If it is the same after a second search,
    // the search found its own snippets on the shelf and wrote nothing.
    const qint64 revision = m.study().marks().revision();
    demos.findDemoTakes(sky());
    ASSERT_TRUE(test::eventually([&] { return !demos.builds().isBusy(sky()); }));
    EXPECT_EQ(m.study().marks().revision(), revision) << "a second search reuses the snippets: nothing saved";

    // Twenty presses with no pause between them. They may not lead to two jobs at once or to a
    // second demo, which the peak of 1 and the single saved demo confirm.
    for (int press = 0; press < 20; ++press)
        demos.buildDemo(sky());
    ASSERT_TRUE(test::eventually([&] { return !demos.builds().isBusy(sky()); }, 30000));
    EXPECT_EQ(demos.builds().mostAtOnce, 1);
    ASSERT_EQ(m.study().marks().file().demos.size(), 1);
    const Demo saved = m.study().marks().file().demos.at(0);
    EXPECT_EQ(saved.name, QStringLiteral("Demo 1"));
    // The plan has four places, but the chorus take is on the shelf once, so the demo built from
    // the shelf has three blocks.
    EXPECT_EQ(saved.blocks.size(), 3);
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("Demo 1 is ready."));
    ASSERT_TRUE(m.connectionsUI().toastAction());
    EXPECT_EQ(m.connectionsUI().toastAction()->playDemo, saved.id);

    // Nothing on the shelf has changed, so the build is recognised as the same one. It answers
    // with the name of the existing demo and saves no other.
    demos.buildDemo(sky());
    EXPECT_EQ(demos.builds().message().value(sky()), QStringLiteral("Demo 1 is already built from these."));
    EXPECT_EQ(m.study().marks().file().demos.size(), 1);

    // Opening it from the model goes to its song, found through the saved demos.
    m.openDemo(saved.id);
    EXPECT_EQ(m.songs().selectedSongID(), sky());
    EXPECT_EQ(m.openDemoID(), saved.id);

    // It plays.
    demos.playDemo(saved.id);
    // The demo is prepared before it sounds, so the test waits for it instead of expecting it to
    // play at once.
    ASSERT_TRUE(test::eventually([&] { return demos.player().isPlaying(); }, 30000));
    EXPECT_EQ(demos.player().current(), saved.id);
    EXPECT_EQ(demos.player().starts().size(), 3u);
    // Three takes of 4 s make 12 s, and the demo runs 0.06 s shorter than that.
    EXPECT_NEAR(demos.player().duration(), 12 - 0.06, 0.01);

    // A memo that starts in the memo player stops it; a demo that starts unloads the memo.
    Player memoPlayer(std::make_unique<audio::OfflineOutput>(), clock);
    // Ties the two players together in both directions; without it each would play on over the
    // other.
    demos.wireMemoPlayer(memoPlayer);
    ASSERT_TRUE(memoPlayer.load(m.songs().memos().value("verse")));
    memoPlayer.play(0);
    EXPECT_FALSE(demos.player().current()) << "the memo stopped the demo";
    demos.playDemo(saved.id);
    // The stopped demo's sound fades down first, on the clock.
    ASSERT_TRUE(test::eventually([&] {
        // The fade runs on the hand-driven clock, so the clock has to move within the wait. If it
        // stood still, the second start would never come and the wait would run out.
        clock.advance(2);
        return demos.player().isPlaying();
    }, 30000));
    EXPECT_FALSE(memoPlayer.currentID()) << "the demo unloaded the memo";
    memoPlayer.settleStart();

    // It exports, twice, as two files; the first is left alone.
    QTemporaryDir out;
    // Declared before the coroutines are started, because they write their result here through a
    // pointer after `exportInto` has already returned to the test. A QCoro task starts at once and
    // goes on when its handle is dropped.
    std::optional<QString> first, second;
    exportInto(&demos, saved, sky(), out.path(), &first);
    // Success fills the path, and a changed toast ends the wait as well. An export that fails with
    // a message is then caught by the next line without sitting out the 30 s.
    ASSERT_TRUE(test::eventually([&] { return first.has_value() || m.cornerCards().toast() != QStringLiteral("Demo 1 is ready."); }, 30000));
    ASSERT_TRUE(first);
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("Demo 1 exported."));
    const std::optional<WavWriter::Inspection> wav = WavWriter::inspect(*first);
    ASSERT_TRUE(wav);
    // The rate, channels and depth are fixed for an export, although the takes in it came from
    // mono or stereo tones at two different rates.
    EXPECT_EQ(std::tuple(wav->rate, wav->channels, wav->bits), std::tuple(48000, 2, 24));
    exportInto(&demos, saved, sky(), out.path(), &second);
    ASSERT_TRUE(test::eventually([&] { return second.has_value(); }, 30000));
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(QFileInfo::exists(*first));

    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    // A second opinion from an outside tool, asked only where it is installed. Without it the test
    // still rests on the inspection above.
    if (!ffprobe.isEmpty()) {
        QProcess probe;
        probe.start(ffprobe, {"-v", "error", "-show_entries", "stream=sample_rate,channels,bits_per_sample", "-of",
                              "default=noprint_wrappers=1", *first});
        ASSERT_TRUE(probe.waitForFinished(30000));
        const QString said = QString::fromUtf8(probe.readAllStandardOutput());
        EXPECT_TRUE(said.contains(QStringLiteral("sample_rate=48000"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("channels=2"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("bits_per_sample=24"))) << said.toStdString();
    }

    // A drag hands out the same file, written in the private temporary folder.
    const std::shared_ptr<DemoDragFile> drag = demos.beginDemoDrag(saved);
    ASSERT_TRUE(drag);
    DemoMimeData mime(drag);
    EXPECT_TRUE(mime.hasFormat(QStringLiteral("text/uri-list")));
    const QList<QUrl> urls = mime.urls();
    ASSERT_EQ(urls.size(), 1);
    const QString dragged = urls.first().toLocalFile();
    EXPECT_TRUE(dragged.endsWith(u'/' + demos.demoFileName(saved.id, sky()) + QStringLiteral(".wav")));
    EXPECT_TRUE(dragged.startsWith(privateTempRoot()));
    EXPECT_TRUE(WavWriter::inspect(dragged).has_value());
    // The song id of a demo is text. When it cannot be read as an id there is no song to name the
    // file after, and no drag begins.
    Demo notASong = saved;
    notASong.songID = QStringLiteral("not a song");
    EXPECT_FALSE(demos.beginDemoDrag(notASong));
}

TEST_F(DemoActionsTest, MessagesForSongsWithoutEnough)
{
    // No recordings are written, so the messages have to come from what the shelf holds, and later
    // from files that will not open.
    AppModel &m = velvetSky(false);
    DemoActions &demos = m.demoActions();
    demos.buildDemo(sky());
    EXPECT_EQ(demos.builds().message().value(sky()), QString::fromUtf8(DemoActions::kNotEnoughParts));
    EXPECT_FALSE(demos.builds().isBusy(sky()));

    // One snippet is a start but not a demo, so the message changes to the one asking for two or
    // more. Five presses still begin no job.
    m.study().makeSnippet(m.songs().memos().value("verse"), 0, 2, std::nullopt);
    for (int press = 0; press < 5; ++press)
        demos.buildDemo(sky());
    EXPECT_EQ(demos.builds().message().value(sky()), QString::fromUtf8(DemoActions::kTwoOrMore));
    EXPECT_EQ(demos.builds().begun, 0) << "no job, no building card";

    // Two snippets whose recordings will not open: the could-not-make text, nothing saved.
    m.study().makeSnippet(m.songs().memos().value("bridge"), 0, 2, std::nullopt);
    demos.buildDemo(sky());
    ASSERT_TRUE(test::eventually([&] { return !demos.builds().isBusy(sky()); }, 30000));
    EXPECT_EQ(demos.builds().message().value(sky()), QStringLiteral("That demo couldn’t be made: 2 of its recordings wouldn’t open."));
    EXPECT_TRUE(m.study().marks().file().demos.isEmpty());
}

TEST_F(DemoActionsTest, PlayAllPlaysTheSnippetsAsOneDemoAndPausesOnTheSecondPress)
{
    AppModel &m = velvetSky();
    DemoActions &demos = m.demoActions();
    StudyActions &study = m.study();
    const auto verse = study.makeSnippet(m.songs().memos().value("verse"), 0, 1, std::nullopt);
    const auto bridge = study.makeSnippet(m.songs().memos().value("bridge"), 1, 2, std::nullopt);
    const auto verse2 = study.makeSnippet(m.songs().memos().value("verse"), 2, 3, std::nullopt);
    ASSERT_TRUE(verse && bridge && verse2);
    // Only this snippet gets a part. The other two have to fall back on their names when the
    // blocks are labelled.
    study.setSnippetPart(*bridge, QStringLiteral("Bridge"));
    // The snippets are copied after the part is set. Copies taken earlier would not carry it.
    const QList<Snippet> three = {*study.marks().snippet(*verse), *study.marks().snippet(*bridge),
                                  *study.marks().snippet(*verse2)};

    demos.playAllSnippets(three);
    // The first snippet is marked as playing at once, before the demo is ready to sound.
    EXPECT_EQ(study.study().playingSnippet(), *verse);
    ASSERT_TRUE(test::eventually([&] { return demos.player().isPlaying(); }, 30000));
    EXPECT_EQ(demos.player().current(), playAllDemoID);
    const std::optional<Demo> playing = demos.player().currentDemo();
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->name, QStringLiteral("Play all"));
    ASSERT_EQ(playing->blocks.size(), 3);
    EXPECT_EQ(playing->blocks[1].part, QStringLiteral("Bridge")) << "the snippet's part where it has one";
    EXPECT_EQ(playing->blocks[0].part, three[0].name) << "else its name";
    ASSERT_TRUE(demos.player().onBlock) << "play-all keeps its own follower";
    // Called by hand, as the player does on reaching the second block, so the mark on the shelf
    // can be followed without playing up to there.
    demos.player().onBlock(1);
    EXPECT_EQ(study.study().playingSnippet(), *bridge);

    demos.playAllSnippets(three);
    EXPECT_FALSE(demos.player().isPlaying()) << "the same button pauses what it started";
    // Pausing also clears the mark, so no snippet is left looking as if it still played.
    EXPECT_FALSE(study.study().playingSnippet());
}

TEST_F(DemoActionsTest, ASearchWaitsForTheListenerBoundedlyAndCancelsAtOnce)
{
    const QList<Memo> memos = {memo("verse", "Velvet Sky verse", 0, 30.0), memo("chorus", "Velvet Sky chorus", 1, 30.0)};
    // Written before the model is made, so that the song is known when the memos are taken in. The
    // model is put together here and not by `make` because it needs the busy listener.
    writeState(QStringLiteral("sort.json"), sortOf({song(QStringLiteral("Velvet Sky"), {"verse", "chorus"})}));
    app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<BusyListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->songs().takeInLibrary(memos);
    DemoActions &demos = app->demoActions();

    // Cancelled while waiting: the card goes at once, the preferred ids are withdrawn, no word.
    demos.findDemoTakes(sky());
    EXPECT_TRUE(demos.builds().isBusy(sky()));
    EXPECT_TRUE(demos.builds().finding().contains(sky()));
    EXPECT_TRUE(LockedIDs::shared().copy().contains(QStringLiteral("verse"))) << "heard first by the listener";
    const qint64 revision = app->study().marks().revision();
    demos.builds().cancel(sky());
    EXPECT_FALSE(demos.builds().isBusy(sky()));
    EXPECT_FALSE(demos.builds().finding().contains(sky()));
    // The card goes at once, but the search itself is asleep on the clock. This step lets it wake,
    // see that it was cancelled, withdraw the ids it had put first and return.
    clock.advance(300);
    EXPECT_FALSE(LockedIDs::shared().copy().contains(QStringLiteral("verse")));
    EXPECT_FALSE(demos.builds().message().contains(sky()));
    EXPECT_EQ(app->study().marks().revision(), revision);
    EXPECT_FALSE(demos.builds().running.contains(sky())) << "the cancelled work has returned";

    // Not cancelled: after a minute without progress it goes on with what the names say.
    demos.findDemoTakes(sky());
    // 210 steps of 300 ms are 63 s, just over the minute that the search is willing to wait. The
    // loop ends sooner when the search does.
    for (int i = 0; i < 210 && demos.builds().isBusy(sky()); ++i)
        clock.advance(300);
    EXPECT_FALSE(demos.builds().isBusy(sky()));
    EXPECT_EQ(demos.builds().message().value(sky()), QString::fromUtf8(DemoActions::kFoundTakes));
    EXPECT_FALSE(LockedIDs::shared().copy().contains(QStringLiteral("chorus")));
    // Both searches are counted, the cancelled one and the one that finished.
    EXPECT_EQ(demos.builds().started, 2);
}

// During the heavy pass a memo whose key and tempo are already in still waits: its take
// measures, picks and good bits come later. The search puts it first for the listener and
// plans only once the wall counts the song's memos heard.
TEST_F(DemoActionsTest, ASearchDuringTheHeavyPassWaitsUntilTheWallCountsTheMemosHeard)
{
    const QList<Memo> memos = {memo("verse", "Velvet Sky verse", 0, 30.0), memo("chorus", "Velvet Sky chorus", 1, 30.0)};
    writeState(QStringLiteral("sort.json"), sortOf({song(QStringLiteral("Velvet Sky"), {"verse", "chorus"})}));
    auto listener = std::make_unique<BusyListener>();
    // The listener is handed to the app further down, so a plain pointer is kept to change its
    // answers later. It stays good as long as the app lives.
    BusyListener *busy = listener.get();
    for (const Memo &m : memos)
        busy->keptAnalysis()[m.id] = AnalysisResult{}; // the quick pass is over
    app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::move(listener),
                                     std::make_unique<test::FakePlayer>(), AppStores::process());
    app->songs().takeInLibrary(memos);
    DemoActions &demos = app->demoActions();

    demos.findDemoTakes(sky());
    EXPECT_TRUE(demos.builds().finding().contains(sky()));
    EXPECT_TRUE(LockedIDs::shared().copy().contains(QStringLiteral("verse"))) << "heard first by the heavy pass";
    // Time for several looks at the listener. The keys and tempos are all in by now, so if they
    // were enough the search would have ended here.
    clock.advance(900);
    EXPECT_TRUE(demos.builds().isBusy(sky())) << "the search waits for the heavy pass";
    EXPECT_FALSE(demos.builds().message().contains(sky()));

    busy->wallNow.heard = {QStringLiteral("verse"), QStringLiteral("chorus")};
    // Ten steps are 3 s at most, far from the minute after which a search gives up waiting. An end
    // within them comes from the wall and not from the time limit.
    for (int i = 0; i < 10 && demos.builds().isBusy(sky()); ++i)
        clock.advance(300);
    EXPECT_FALSE(demos.builds().isBusy(sky()));
    EXPECT_EQ(demos.builds().message().value(sky()), QString::fromUtf8(DemoActions::kFoundTakes));
    EXPECT_FALSE(LockedIDs::shared().copy().contains(QStringLiteral("verse")));
}

TEST_F(DemoActionsTest, ASearchNeverTakesAnotherSongsSnippet)
{
    AppModel &m = velvetSky(false);
    // Another song's shelf holds a snippet of exactly the verse take's stretch.
    Snippet theirs;
    // The whole 4 s of the verse, the same stretch the search would choose. Only the shelf tells
    // it apart from a snippet the search could reuse.
    theirs.id = QUuid::createUuid();
    theirs.memoID = QStringLiteral("verse");
    theirs.start = 0;
    theirs.end = 4;
    theirs.name = QStringLiteral("Theirs");
    // A shelf is stored as the song's id in capitals and without braces, so the id is written in
    // that form here.
    theirs.shelf = songID(QStringLiteral("Other song")).toString(QUuid::WithoutBraces).toUpper();
    theirs.made = minute(1);
    MarksFile file;
    file.snippets = {theirs};
    m.study().marks().save(file);

    m.demoActions().findDemoTakes(sky());
    ASSERT_TRUE(test::eventually([&] { return !m.demoActions().builds().isBusy(sky()); }));
    QList<QUuid> shelf;
    for (const Snippet &s : m.study().snippetsForSong(sky()))
        shelf.append(s.id);
    // The verse, the newest chorus and the bridge are there, so the verse was not left out because
    // another song already had it.
    EXPECT_EQ(shelf.size(), 3);
    EXPECT_FALSE(shelf.contains(theirs.id)) << "a snippet of this song's own is made instead";
    EXPECT_EQ(m.study().marks().snippet(theirs.id)->shelf, theirs.shelf) << "theirs is left where it was";
}

TEST_F(DemoActionsTest, MemosLeavingTheAppTakeTheirBlocksAndComeBack)
{
    AppModel &m = velvetSky(false);
    DemoActions &demos = m.demoActions();
    MarksFile file;
    // The demo has a single block, so taking the verse away leaves it with nothing and the demo
    // itself has to go.
    file.demos = {Demo{QUuid::createUuid(), sky().toString(QUuid::WithoutBraces).toUpper(), "Demo 1",
                       {DemoBlock{QUuid::createUuid(), "verse", 0, 2, "Verse", {}}}, minute(1)}};
    m.study().marks().save(file);
    EXPECT_FALSE(demos.dropDemoBlocks({QStringLiteral("bridge")})) << "no demo uses it";
    // The call does the removal and hands back a function that undoes it. When no demo uses the
    // memo, as with the bridge above, it hands back nothing.
    const auto restore = demos.dropDemoBlocks({QStringLiteral("verse")});
    ASSERT_TRUE(restore);
    EXPECT_TRUE(m.study().marks().file().demos.isEmpty());
    (*restore)();
    // The demos are compared whole, so the ids of the demo and its block, the times and the name
    // must all come back as they were.
    EXPECT_EQ(m.study().marks().file().demos, file.demos);
}

} // namespace
} // namespace vellory::testing
