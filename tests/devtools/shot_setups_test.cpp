// The screenshot run's shot list and its set-ups: the order and settle times of the blocks
// this app builds, the choosing rules with their ties, and set-ups that may run four times
// in a row and tear-downs that put back what they changed.
#include "devtools/devmode/dev_shots.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "devtools/devmode/session_shots.h"
#include "model/owned_listener.h"
#include "devtools/devmode/shot_setups.h"
#include "devtools/install_dev_tools.h"
#include "analysis/listening/listen_progress.h"
#include "app/main_commands.h"
#include "analysis/listening/lyrics_file.h"
#include "export/exporter.h"
#include "model/finish/finish_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/windows/windows_model.h"
#include "model/model_fixture.h"
#include "analysis/connections/connection.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/app_identity.h"
#include "ui/settings/settings_pages.h"
#include "support/fake_listener.h"
#include "model/relations/relations_model.h"
#include "model/playing/playing_model.h"

namespace vellory::testing {
namespace {

TEST(ShotList, BlocksOneToFiveInTheirOrderWithTheirSettleTimes)
{
    const QList<DevShots::Shot> shots = DevShots::shots();
    QStringList got;
    for (const DevShots::Shot &shot : shots)
        got << shot.name + QLatin1Char(' ') + QString::number(shot.settle);
    const QStringList wanted{
        "player 1.5",          "memoDetail 1.5",      "export 1.5",        "songDetail 1.5",  "connections 1.5",
        "soundsLike 1.5",      "importSheet 1.5",     "sounds 1.5",        "junk 1.5",        "bigPlayer 2",
        "dropOverlay 1.5",     "whatHappened 1.5",    "voiceOnly 1.5",     "heardInMemo 1.5", "lyricSearch 1.5",
        "bestTakes 1.5",       "songFinished 1.5",    "recentlyDeleted 1.5", "rescue 1.5",    "settingsNames 2",
        "settingsAbout 2",     "settingsTheme 2",     "welcome 1.5",       "describeSearch 1.5", "wrapped 2.5",
        "whatHappenedLast 2.5", "whatHappenedWrapped 2.5", "memoMenu 1.5", "messyBanner 1.5", "connectionsGlow 1.5",
        "connectionsPage 2",   "connectionFlash 0.6", "wrapped1 3",        "wrapped2 3",      "wrapped3 3",
        "wrapped4 3",          "importMissing 1.5",
    };
    // The first 37 entries are compared and no more, because the list can be longer once the later
    // screens' shots have been installed.
    EXPECT_EQ(got.mid(0, wanted.size()), wanted);
    for (const DevShots::Shot &shot : shots)
        EXPECT_TRUE(shot.setUp) << shot.name.toStdString() << ": every shot stages something";
}

// The run as the app installs it: its own five blocks, then the later screens' five, 67 shots
// in all, each name once.
TEST(ShotList, TheRunHoldsItsSixtySevenShotsInOrder)
{
    installDevTools();
    // The extra menu rows are held by MainCommands itself and not by this test, so they are
    // emptied here to keep them from reaching the tests that follow.
    MainCommands::setMoreRows({});
    QStringList got;
    for (const DevShots::Shot &shot : DevShots::shots())
        got << shot.name + QLatin1Char(' ') + QString::number(shot.settle);
    const QStringList later{
        "waitScreen 2",      "headerPill 1.5",   "headerPillDone 1.5", "doneCard 2",       "tidySheet 2",
        "songStars 1.5",     "feedbackSheet 2",  "settingsGeneral 2",  "settingsExport 2", "greetingDeleted 1.5",
        "brandMenu 2.5",     "removeSheet 2",    "home 2",             "songs 2.5",        "song 2",
        "connectionsTab 2.5", "building 2",      "buildingLeave 2",    "selectMany 2",     "dragShelf 2",
        "showMe1 2.5",       "showMe2 2.5",      "showMe3 2.5",        "looseAndNothing 2", "wrappedYear 3",
        "helpTiles 2.5",     "styleSearch 2",    "deletedWarning 2",   "shelfDrop 1.5",    "connections19 2",
    };
    // 37 shots from the first blocks and 30 later ones make 67. The count is settled first so that
    // the comparison from entry 37 on starts at the right place.
    ASSERT_EQ(got.size(), 67);
    EXPECT_EQ(got.mid(37), later);
    QSet<QString> names;
    for (const DevShots::Shot &shot : DevShots::shots()) {
        // Shots are looked up by name and the first match is taken, so a second shot of the same
        // name could not be reached that way.
        EXPECT_FALSE(names.contains(shot.name)) << shot.name.toStdString();
        names.insert(shot.name);
    }
}

// The staged listening pills for a library of 245 memos, and for an empty one (N is 1).
TEST(ShotList, TheStagedPillsCountTheLibrary)
{
    const ListenProgress wait = DevShots::waitScreenProgress(245);
    EXPECT_EQ(wait.phase, ListenProgress::Phase::Quick);
    // The count is a share of the library rounded down to whole memos, so a library of 1 gives 0
    // and not 1.
    EXPECT_EQ(wait.keysDone, 34);
    EXPECT_EQ(DevShots::waitScreenProgress(1).keysDone, 0);
    const ListenProgress heavy = DevShots::headerPillProgress(245);
    EXPECT_EQ(heavy.done, 139);
    // The fraction is worked out from the rounded count, 139 / 245, so the ring and the number
    // beside it agree. With 7 of 7 done it is exactly 1.
    EXPECT_DOUBLE_EQ(heavy.fraction, 0.5673469387755102);
    EXPECT_EQ(DevShots::headerPillProgress(1).done, 0);
    EXPECT_EQ(DevShots::headerPillDoneProgress(7).done, 7);
    EXPECT_DOUBLE_EQ(DevShots::headerPillDoneProgress(7).fraction, 1.0);
}

TEST(ShotChoosing, TheStartOfTheMemoScreenShot)
{
    // Makes a line of one word that starts at the given second and lasts 0.3 s.
    const auto line = [](double start) { return HeardLine{{HeardWord{QStringLiteral("la"), start, start + 0.3, 0.9}}}; };
    const struct
    {
        const char *name;
        std::optional<double> length;
        QList<HeardLine> lines;
        // With fewer than three lines the start is a third of the memo's length: 10 for 30 s, and
        // 10 / 3 without a length, as if the memo were 10 s long. With three lines it is 0.2 s
        // after the third line's first word, so 7.5 gives 7.7. A third line without words counts
        // as starting at 0, which gives 0.2.
        double start;
    } cases[] = {
        {"two lines and no length", std::nullopt, {line(1), line(2)}, 10.0 / 3},
        {"two lines of a 30 s memo", 30.0, {line(1), line(2)}, 10},
        {"the third line's first word", 30.0, {line(1), line(2), line(7.5)}, 7.7},
        {"a third line at 0.1 s", 30.0, {line(0), line(0.05), line(0.1)}, 0.3},
        {"a third line without words", 30.0, {line(1), line(2), HeardLine{}}, 0.2},
    };
    for (const auto &c : cases) {
        Memo m = memo("m", "m", 0, c.length);
        EXPECT_NEAR(bigPlayerStart(m, c.lines), c.start, 1e-9) << c.name;
    }
}

using ShotSetUps = ModelTest;

TEST_F(ShotSetUps, TiesGoToTheEarliestSongAndTheFirstMemo)
{
    // Harbour has one memo, Porch Light and Petrol two each, so the biggest song is a tie between
    // the last two. The third argument of memo sets the age: a higher number is newer, so c is
    // newer than d.
    AppModel &m = make({memo("a", "A", 3), memo("b", "B", 2), memo("c", "C", 1), memo("d", "D", 0)},
                       sortOf({song("Harbour", {"a"}), song("Porch Light", {"b", "c"}), song("Petrol", {"d", "a"})}));
    EXPECT_EQ(biggestSongID(m), songID("Porch Light")) << "a later song of as many memos does not win";
    EXPECT_EQ(songWithMostBestTakes(m), songID("Harbour")) << "with no picks anywhere, the first song";
    // Both memos get two lines without words. The lines themselves are counted, so the two tie and
    // the order of the memos has to decide.
    test::fake(m.listener()).lyrics().insert("c", {HeardLine{}, HeardLine{}});
    test::fake(m.listener()).lyrics().insert("d", {HeardLine{}, HeardLine{}});
    ASSERT_TRUE(memoWithMostHeardLines(m));
    EXPECT_EQ(memoWithMostHeardLines(m)->id, "c") << "the newer of two memos with as many lines";

    // A second app with nothing in it; the first one is not used after this. With nothing to
    // choose from, each of the three gives an empty optional, which a set-up has to allow for.
    AppModel &empty = make();
    EXPECT_FALSE(biggestSongID(empty));
    EXPECT_FALSE(songWithMostBestTakes(empty));
    EXPECT_FALSE(memoWithMostHeardLines(empty));
}

TEST_F(ShotSetUps, TheLyricSearchWordIsConfidentLongAndBare)
{
    AppModel &m = make({memo("new", "New", 5), memo("old", "Old", 1)});
    // A fixed word stands in when no memo has lyrics, so the search shot still has something to
    // type.
    EXPECT_EQ(lyricSearchWord(m), "love") << "nothing heard";
    const auto words = [](QList<HeardWord> list) { return QList<HeardLine>{HeardLine{list}}; };
    // Each word here fails one rule: "road" is sure enough at 0.9 but has four letters, and
    // "Velvety" is long enough but falls just short at 0.59.
    test::fake(m.listener()).lyrics().insert("new", words({{"road", 1, 2, 0.9}, {"Velvety", 2, 3, 0.59}}));
    test::fake(m.listener()).lyrics().insert("old", words({{"\"Skies,", 1, 2, 0.6}, {"harbour", 2, 3, 0.9}}));
    // "Skies" has five letters and exactly 0.6, and both limits let it in. Its quote mark and
    // comma are stripped and it is put in lower case. "harbour" is surer at 0.9 but comes later,
    // so the first word that passes is taken and not the best one.
    EXPECT_EQ(lyricSearchWord(m), "skies") << "four letters and a word below 0.6 are passed over";
}

TEST_F(ShotSetUps, RepeatedSetUpsKeepTheFirstStateAndTearDownsPutBack)
{
    AppModel &m = make({memo("a", "A"), memo("b", "B")}, sortOf({song("Harbour", {"a", "b"})}));
    m.setScreen(Screen::songs);
    // Finds a shot by name and returns a copy. A name that is not in the list is reported as a
    // failure with the name in it, so a renamed shot is easy to tell from one that stages the
    // wrong thing.
    const auto shot = [](const QString &name) {
        for (const DevShots::Shot &s : DevShots::shots())
            if (s.name == name)
                return s;
        ADD_FAILURE() << name.toStdString();
        return DevShots::Shot{};
    };

    // The count is set only while it is 0, and stays after the tear-down.
    const DevShots::Shot deleted = shot("recentlyDeleted");
    // The screenshot run calls a set-up four times before it takes the picture, so a repeat must
    // not add to or undo what the first call staged.
    for (int i = 0; i < 4; ++i)
        deleted.setUp(m);
    EXPECT_EQ(m.recentlyDeleted().recentlyDeletedCount(), 12);
    EXPECT_TRUE(m.recentlyDeleted().showingRecentlyDeleted());
    deleted.tearDown(m);
    EXPECT_FALSE(m.recentlyDeleted().showingRecentlyDeleted());
    EXPECT_EQ(m.recentlyDeleted().recentlyDeletedCount(), 12);
    m.recentlyDeleted().setRecentlyDeletedCount(3);
    deleted.setUp(m);
    // The count of 3 is the library's own and not 0, so the set-up leaves it alone instead of
    // covering it with the sample 12.
    EXPECT_EQ(m.recentlyDeleted().recentlyDeletedCount(), 3);
    deleted.tearDown(m);

    const DevShots::Shot finished = shot("songFinished");
    finished.setUp(m);
    finished.setUp(m);
    // The finished songs are a set, so the second set-up adds nothing. The tear-down has to clear
    // both the preview and the open song page.
    EXPECT_EQ(m.finish().previewFinished, QSet<QUuid>{songID("Harbour")});
    EXPECT_EQ(m.detail(), Detail::song(songID("Harbour")));
    finished.tearDown(m);
    EXPECT_TRUE(m.finish().previewFinished.isEmpty());
    EXPECT_FALSE(m.detail());

    const DevShots::Shot overlay = shot("dropOverlay");
    overlay.setUp(m);
    EXPECT_EQ(m.windows().dropOverlay().count(), 3);
    EXPECT_TRUE(m.windows().dropOverlay().isShowing());
    overlay.tearDown(m);
    // Both the count and the preview are cleared; either one left behind would keep part of the
    // overlay staged for the next shot.
    EXPECT_FALSE(m.windows().dropOverlay().count());
    EXPECT_FALSE(m.windows().dropOverlay().preview());

    const DevShots::Shot search = shot("describeSearch");
    search.setUp(m);
    EXPECT_EQ(m.memoListArea().search(), "dark slow piano");
    EXPECT_EQ(m.tab(), AppTab::all);
    search.tearDown(m);
    EXPECT_EQ(m.memoListArea().search(), "");
    // The tear-down empties the search and also goes back from the all tab, which the set-up had
    // opened, to the songs tab.
    EXPECT_EQ(m.tab(), AppTab::songs);

    // The export sheet goes back to idle when it was only choosing.
    const DevShots::Shot exporting = shot("export");
    exporting.setUp(m);
    EXPECT_EQ(m.playing().songExporter().phase().kind, Exporter::Phase::Kind::choosing);
    exporting.tearDown(m);
    EXPECT_EQ(m.playing().songExporter().phase().kind, Exporter::Phase::Kind::idle);
    m.playing().songExporter().setPhase(Exporter::Phase::running(1, 4));
    exporting.tearDown(m);
    // The tear-down looks at the phase before it resets anything: choosing goes back to idle, but
    // an export at 1 of 4 is real work and must not be dropped because a picture was taken.
    EXPECT_EQ(m.playing().songExporter().phase().kind, Exporter::Phase::Kind::running) << "a running export is left alone";
    // The tear-down left the running phase in place, so the test puts it back to idle itself.
    m.playing().songExporter().setPhase(Exporter::Phase::idle());
}

// The later screens' shots: what each stages, and that its tear-down puts it back.
TEST_F(ShotSetUps, TheLaterShotsStageTheirScreensAndPutThemBack)
{
    AppModel &m = make({memo("a", "A", 4), memo("b", "B", 3), memo("c", "C", 2), memo("d", "D", 1), memo("e", "E", 5)},
                       sortOf({song("Porch Light", {"a", "b", "c", "d"}), song("Harbour", {"e"})}));
    m.setScreen(Screen::songs);
    const auto shot = [](const QString &name) {
        for (const DevShots::Shot &s : DevShots::laterShots())
            if (s.name == name)
                return s;
        ADD_FAILURE() << name.toStdString();
        return DevShots::Shot{};
    };
    const struct
    {
        const char *name;
        // Both checks are functions, so they read the app at the moment they are called: staged
        // after the set-ups, putBack after the tear-down. The rows share one app, so each begins
        // with what the last tear-down left, and a tear-down that misses something can fail a
        // later row.
        std::function<bool()> staged;
        std::function<bool()> putBack;
    } cases[] = {
        {"greetingDeleted", [&] { return m.screen() == Screen::greeting; }, [&] { return m.screen() == Screen::songs; }},
        {"deletedWarning", [&] { return m.recentlyDeleted().showingDeletedWarning() && m.tab() == AppTab::home; },
         [&] { return !m.recentlyDeleted().showingDeletedWarning(); }},
        {"doneCard", [&] { return m.cornerCards().cornerCard() == CornerCard{CornerCard::Kind::done, 5}; },
         [&] { return !m.cornerCards().cornerCard(); }},
        // The oldest first: the first, third and fourth of Porch Light's memos are ticked.
        {"selectMany",
         [&] { return m.memoListArea().ticking() && m.songs().selectedMemoIDs() == QSet<QString>{"d", "b", "a"}; },
         [&] { return !m.memoListArea().ticking() && m.songs().selectedMemoIDs().isEmpty() && !m.showingSongPage(); }},
        {"styleSearch", [&] { return m.tab() == AppTab::all && m.memoListArea().search() == "acoustic"; },
         [&] { return m.memoListArea().search().isEmpty() && m.tab() == AppTab::home; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DevShots::Shot s = shot(QString::fromLatin1(c.name));
        ASSERT_TRUE(s.setUp);
        // All four calls come before the check, so a set-up that toggles a state, or that ticks
        // memos again on top of the first ticks, shows up here.
        for (int call = 0; call < 4; ++call)
            s.setUp(m);
        EXPECT_TRUE(c.staged());
        // A shot may come without a tear-down, while a set-up is required above.
        if (s.tearDown)
            s.tearDown(m);
        EXPECT_TRUE(c.putBack());
    }
}

// The made-up build shows on the wall what the ring says: d of n heard, up to four after them
// being heard, the first not heard named in the activity line; its tear-down clears it all.
TEST_F(ShotSetUps, TheBuildingShotsStageTheWallAsTheRingTellsIt)
{
    // The listener has to be put in place before make(), which builds the app around it. This test
    // needs the app's own listener because it reads back the wall, the raw progress and the
    // activity line.
    nextListener = OwnedListener::forApp(Clock::shared());
    QList<Memo> memos;
    for (int i = 0; i < 10; ++i)
        memos << memo(QStringLiteral("m%1").arg(i), QStringLiteral("Take %1").arg(i), i);
    AppModel &m = make(memos);
    // The expected memos are taken from the wall's own order, not from the order they were made
    // in, because the staging counts along the wall.
    const QList<Memo> wall = m.firstRun().wallMemos();
    ASSERT_EQ(wall.size(), 10);
    // Heard is the fraction of the ten memos rounded down, so 0.56 and 0.58 both give 5. Hearing
    // is four at most and no more than are left: at 0.8 eight are heard and just two remain, and
    // at 1.0 none do.
    const struct
    {
        double fraction;
        int heard;
        int hearing;
    } cases[] = {{0.56, 5, 4}, {0.58, 5, 4}, {0.8, 8, 2}, {1.0, 10, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fraction);
        showBuildingAt(m, c.fraction);
        clock.advance(2000); // the activity line shows at most so often
        const ListenerSeam::Wall shown = m.listener().wall();
        QSet<QString> heard, hearing;
        for (int i = 0; i < c.heard; ++i)
            heard.insert(wall[i].id);
        for (int i = c.heard; i < c.heard + c.hearing; ++i)
            hearing.insert(wall[i].id);
        EXPECT_EQ(shown.heard, heard);
        EXPECT_EQ(shown.hearing, hearing);
        EXPECT_EQ(m.listener().raw().heavyDone, c.heard);
        // With five heard, the line names the sixth memo on the wall. At 1.0 no memo is left to
        // name, so a fixed title is shown, and the test must not read past the wall's last entry.
        EXPECT_EQ(m.listener().activity().text,
                  c.heard < 10 ? wall[c.heard].title : QStringLiteral("car park melody"));
    }
    stageShownListening(m, std::nullopt);
    EXPECT_EQ(m.listener().wall(), ListenerSeam::Wall{}) << "the tear-down leaves the wall to the work";
}

// Made-up connections for the Connections cards: six between four or more songs, none with
// fewer; "connections19" puts the user's own back.
TEST_F(ShotSetUps, FrameConnectionsNeedFourSongsAndGoBackAfterTheirShot)
{
    AppModel &few = make({memo("a", "A"), memo("b", "B")}, sortOf({song("Harbour", {"a"}), song("Petrol", {"b"})}));
    // Two songs are below the four that the made-up connections need, so the file is left
    // untouched instead of being half filled.
    seedFrameConnections(few);
    EXPECT_TRUE(few.relations().connectionsFile().connections.isEmpty());

    AppModel &m = make({memo("a", "A"), memo("b", "B"), memo("c", "C"), memo("d", "D"), memo("e", "E"), memo("f", "F")},
                       sortOf({song("Harbour", {"a", "e"}), song("Petrol", {"b", "f"}), song("Porch Light", {"c"}),
                               song("Tide", {"d"})}));
    m.setScreen(Screen::songs);
    // The user's own connection is put in first, so that the end of the test can tell a true
    // restore from a file that was merely emptied.
    ConnectionsFile own = m.relations().connectionsFile();
    Connection mine;
    mine.id = QStringLiteral("mine");
    own.connections = {mine};
    m.relations().setConnectionsFile(own);
    DevShots::Shot scene;
    for (const DevShots::Shot &s : DevShots::laterShots())
        if (s.name == "connections19")
            scene = s;
    ASSERT_TRUE(scene.setUp);
    scene.setUp(m);
    // The second call finds the made-up connections already in place. It must not take them for
    // the user's own and keep them, or the tear-down would bring back the wrong ones.
    scene.setUp(m);
    const QList<Connection> made = m.relations().connectionsFile().connections;
    ASSERT_EQ(made.size(), 6);
    EXPECT_EQ(made.first().id, "frames|0");
    EXPECT_EQ(made.first().kind, Connection::songToSong);
    EXPECT_EQ(made.at(1).kind, Connection::memoToMemo);
    EXPECT_EQ(made.first().songA, songID("Harbour")) << "the songs with the most memos first";
    EXPECT_EQ(made.last().memoA, "f") << "past the first round, a song's next memo";
    EXPECT_EQ(m.tab(), AppTab::connections);
    scene.tearDown(m);
    // Exactly one connection may be left: the six made-up ones have to go, not just make room for
    // the user's own. The count is checked before the first entry is read.
    ASSERT_EQ(m.relations().connectionsFile().connections.size(), 1);
    EXPECT_EQ(m.relations().connectionsFile().connections.first().id, "mine") << "the first set-up's copy comes back";
}

TEST_F(ShotSetUps, TheMemoScreenShotGivesSampleWordsAndItsTearDownTakesThemBack)
{
    AppModel &m = make({memo("short", "Short", 2, 20.0), memo("long", "Long", 1, 60.0)});
    LyricsFile saved;
    // The saved file has an entry for the short memo and none for the long one, so the words on
    // disk differ from the sample words that the shot puts in.
    saved.memos.insert("short", {});
    saved.save();
    const DevShots::Shot big = [] {
        for (const DevShots::Shot &s : DevShots::shots())
            if (s.name == "bigPlayer")
                return s;
        return DevShots::Shot{};
    }();
    // The 60 s memo is chosen over the 20 s one, although the short one is newer, and gets the
    // sample lines because nothing was heard in it.
    big.setUp(m);
    EXPECT_TRUE(m.showingBigPlayer());
    EXPECT_EQ(m.listener().lyrics().value("long").size(), 8) << "the longest memo got the sample lines";
    // The shot's settle time passes before its picture and tear-down, as in the shot run.
    clock.advance(qint64(big.settle * 1000));
    big.tearDown(m);
    EXPECT_FALSE(m.showingBigPlayer());
    // The whole table is compared with the file: the long memo's sample lines have to be gone and
    // the short memo's entry has to be there.
    EXPECT_EQ(m.listener().lyrics(), saved.memos) << "exactly what lyrics.json holds";
}

TEST_F(ShotSetUps, SettingsShotsWriteTheirPage)
{
    make();
    const struct
    {
        const char *shot;
        const char *page;
    } cases[] = {{"settingsNames", "names"}, {"settingsAbout", "about"}, {"settingsTheme", "look"}};
    // The page name is not always the shot's name: settingsTheme opens "look". Each shot is torn
    // down before the next one is set up, so a page left over from the last shot cannot pass for
    // the new one.
    for (const auto &c : cases)
        for (const DevShots::Shot &s : DevShots::shots())
            if (s.name == c.shot) {
                s.setUp(*app);
                EXPECT_EQ(Defaults::shared().stringValue("settingsPage"), c.page) << c.shot;
                s.tearDown(*app);
            }
}

// The shot runs its set-up four times with its settle time after each, then its tear-down:
// the flash links the first shown connection once, 0.3 s after the first call, and only in
// the self-check build; the tear-down undoes that link and clears the toast it left.
TEST_F(ShotSetUps, TheConnectionFlashLinksOnceInTheSelfCheckBuildAndIsUndone)
{
    DevShots::Shot flash;
    for (const DevShots::Shot &s : DevShots::shots())
        if (s.name == "connectionFlash")
            flash = s;
    ASSERT_TRUE(flash.setUp);
    // The same steps run twice, each time with a new app, first as an ordinary build and then as
    // the self-check build. That way the lack of a link in the first pass is down to the build and
    // not to the library.
    for (const bool selfCheck : {false, true}) {
        AppModel &m = make({memo("a", "A", 3), memo("b", "B", 2), memo("c", "C", 1)},
                           sortOf({song("Harbour", {"a"})}, {"b", "c"}));
        m.setScreen(Screen::songs);
        const SortState before = m.songs().state();
        std::optional<ActAsSelfCheckBuild> acting;
        // The object makes the app act as the self-check build for as long as it lives. It is
        // declared outside the loop of calls, so it lasts until this pass has also been torn down,
        // and is gone before another pass could begin.
        if (selfCheck)
            acting.emplace();
        for (int call = 0; call < 4; ++call) {
            flash.setUp(m);
            // 60 steps of 10 ms make up the shot's 0.6 s settle time, so the link due at 0.3 s
            // falls within the first call's wait. The steps are small and events are handled after
            // each, so that timed work runs in its proper order.
            for (int step = 0; step < 60; ++step) {
                clock.advance(10);
                QCoreApplication::processEvents();
            }
        }
        EXPECT_EQ(m.tab(), AppTab::connections) << selfCheck;
        const QStringList harbour = m.songs().state().songs.value(0).memoIDs;
        if (selfCheck) {
            // Harbour starts with memo a and gains one. Four set-ups that each made a link would
            // go past two, or leave a token that undoes just the last of them.
            EXPECT_EQ(harbour.size(), 2) << "one memo joined, once: " << harbour.join(",").toStdString();
            const std::optional<ToastAction> action = m.connectionsUI().toastAction();
            ASSERT_TRUE(action && action->token);
            // The tear-down can undo the link just through this token, so it has to be the same
            // one that the toast offers to the user.
            EXPECT_EQ(DevShots::flashToken(), action->token) << "the token is the link's undo token";
        } else {
            EXPECT_EQ(m.songs().state(), before) << "outside the self-check build nothing is linked";
            EXPECT_FALSE(DevShots::flashToken());
        }
        flash.tearDown(m);
        // The whole sort is compared with the copy taken before the first set-up, so a memo put
        // back into the wrong place would show too. In the ordinary build the tear-down has no
        // link to undo and must leave the sort alone.
        EXPECT_EQ(m.songs().state(), before) << selfCheck;
        EXPECT_FALSE(DevShots::flashToken());
        EXPECT_FALSE(m.cornerCards().toast());
        EXPECT_FALSE(m.connectionsUI().toastAction());
    }
}

} // namespace
} // namespace vellory::testing
