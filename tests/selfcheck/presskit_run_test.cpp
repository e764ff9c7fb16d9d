// The press kit's run on fake steps: the parts in their fixed order over a staged look,
// everything put back (parts.json too), the early ends, a run cut short put back at the
// next launch; the new-marks put-back, the made-up connection never saved, and a clip's
// tear-down that leaves the user's undo step alone.
#include "analysis/connections/connection.h"
#include "model/connections/connections_model.h"
#include "model/relations/relations_model.h"
#include "model/parts/parts_model.h"
#include "platform/app_identity.h"
#include "selfcheck/presskit/kit_clips.h"
#include "selfcheck/presskit/kit_run.h"
#include "selfcheck/presskit/kit_screens.h"
#include "selfcheck/presskit/kit_staging.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

namespace presskit = Session27Kit;

class PressKitRun : public SelfCheckLaunchTest
{
protected:
    presskit::KitRunParts fakes(bool listened = true, bool withWindow = true)
    {
        presskit::KitRunParts p;
        p.waitForListen = [listened](AppModel &) -> QCoro::Task<bool> { co_return listened; };
        p.window = [this, withWindow]() -> QWidget * { return withWindow ? &window : nullptr; };
        // Makes a step that writes down, at the moment it runs, its name, the look then set and
        // whether the put-back file exists. That is how a test sees the state in the middle of a
        // run after the run has cleaned up.
        const auto step = [this](const QString &name) {
            // The name is captured by value, as the step is called long after this function has
            // returned.
            return [this, name](AppModel &, QWidget *) -> QCoro::Task<> {
                steps << name;
                stagedLook << Defaults::shared().stringValue("appearance");
                putBackFileDuring << QFileInfo::exists(presskit::putBackFilePath());
                co_return;
            };
        };
        p.stills = step("stills");
        p.kiosk = step("kiosk");
        // Logs its two flags as 0 or 1 and leaves out the look and the file, so stagedLook and
        // putBackFileDuring get entries only from the stills and the kiosk.
        p.clips = [this](AppModel &, QWidget *, bool clips, bool wide) -> QCoro::Task<> {
            steps << QStringLiteral("clips %1 %2").arg(clips).arg(wide);
            co_return;
        };
        // The quit is the last thing expected of a run, and drive() waits for this flag.
        p.quit = [this] { quit = true; };
        return p;
    }
    void drive(const QString &text, presskit::KitRunParts parts)
    {
        // The task is held until the loop below is over. The parts are moved in, so each drive
        // needs new ones from fakes().
        auto task = presskit::run(*app, text, std::move(parts));
        // The connections check runs on the pool: real time passes too.
        QElapsedTimer waited;
        waited.start();
        // Bounded by real time, since work on the pool does not follow the test's clock. Each turn
        // moves that clock by 50 ms and gives waiting events up to 5 ms.
        while (!quit && waited.elapsed() < 30000) {
            clock.advance(50);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // An ASSERT in a helper returns only from the helper: the test that called it goes on with
        // its own checks.
        ASSERT_TRUE(quit) << "the run ends in the quit";
    }
    QWidget window;
    QStringList steps, stagedLook;
    QList<bool> putBackFileDuring;
    bool quit = false;
};

TEST_F(PressKitRun, MakesThePartsInOrderOverTheStagedLookAndPutsEverythingBack)
{
    Defaults &defaults = Defaults::shared();
    // The three settings start out differently: one holds a value, one holds false and one is not
    // there. Each has to come back just as it was.
    defaults.setValue("appearance", "dark");
    defaults.setValue("connectionsNudged", false);
    defaults.remove("soundsIntroSeen");
    app->songParts().setPartOverrides({{"memo-1", "Chorus"}});
    app->songParts().savePartOverrides();
    window.setGeometry(100, 120, 900, 700);

    drive("kiosk,stills,wide", fakes());
    // The order of the words in the text does not matter: kiosk was asked for first and is made
    // second. "wide" alone still runs the clips step, with the plain clips off and the wide ones
    // on.
    EXPECT_EQ(steps, (QStringList{"stills", "kiosk", "clips 0 1"}));
    // The user's look is dark, so light here can only come from the staging.
    EXPECT_EQ(stagedLook, (QStringList{"light", "light"}));
    EXPECT_EQ(putBackFileDuring, (QList<bool>{true, true})) << "the put-back is kept before the first change";

    EXPECT_EQ(defaults.stringValue("appearance"), "dark");
    EXPECT_FALSE(defaults.boolValue("connectionsNudged"));
    // Asked as well as the value, because a stored false must come back as a stored false and not
    // as a missing key.
    EXPECT_TRUE(defaults.contains("connectionsNudged"));
    EXPECT_FALSE(defaults.contains("soundsIntroSeen")) << "a key that had no value has none after";
    EXPECT_FALSE(defaults.contains("messyBannerHiddenUntil"));
    // The overrides are checked both in memory and in the file, as putting back one of them would
    // not prove the other.
    EXPECT_EQ(app->songParts().partOverrides(), (PartOverrides{{"memo-1", "Chorus"}}));
    EXPECT_EQ(readData("parts.json"), *encodeStateJson(PartOverrides{{"memo-1", "Chorus"}}))
        << "parts.json follows the put-back";
    // A file left behind would make the next launch put back an old state over whatever the user
    // has changed since.
    EXPECT_FALSE(QFileInfo::exists(presskit::putBackFilePath()));
    EXPECT_EQ(window.geometry(), QRect(100, 120, 900, 700));
    EXPECT_FALSE(hoverHolds().harnessHoverHold);
    EXPECT_TRUE(log.contains("Kit done: kiosk,stills,wide"));
}

TEST_F(PressKitRun, EmptyTextStagesAndRestoresOnlyAndEarlyEndsChangeNothing)
{
    // Without any part named, the staging and the putting back still run, and the log still gets
    // its closing line. The appearance had no value before and has none after.
    drive("", fakes());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(log.contains("Kit done: "));
    EXPECT_FALSE(Defaults::shared().contains("appearance"));

    const struct
    {
        bool listened, window;
        const char *note;
    } ends[] = {{false, true, "Kit: the listen didn't finish"}, {true, false, "Kit: no window"}};
    for (const auto &c : ends) {
        // Set back for each round: the flag is still true from the drive before, and the wait
        // would end before the run had done anything.
        quit = false;
        drive("all", fakes(c.listened, c.window));
        EXPECT_TRUE(log.contains(c.note)) << c.note;
        EXPECT_TRUE(steps.isEmpty()) << c.note;
        // Both ends come before the first change, so no put-back file is written and no hint key
        // is touched.
        EXPECT_FALSE(QFileInfo::exists(presskit::putBackFilePath())) << c.note;
        EXPECT_FALSE(Defaults::shared().contains("soundsIntroSeen")) << c.note;
    }
}

TEST_F(PressKitRun, ARunCutShortIsPutBackAtTheNextLaunch)
{
    presskit::KeptState kept;
    kept.appearance = QStringLiteral("dark");
    // Only this hint is in the kept state. A hint key that is absent from it had no value before
    // the run, so putting back means removing that key.
    kept.hints.insert("connectionsNudged", false);
    kept.partOverrides = {{"memo-2", "Verse"}};
    ASSERT_TRUE(presskit::writePutBackFile(kept));
    presskit::start(*app);
    EXPECT_TRUE(QFileInfo::exists(presskit::putBackFilePath())) << "outside the self-check build nothing is read";
    QFile::remove(presskit::putBackFilePath());

    const ActAsSelfCheckBuild selfCheck;
    // Written a second time because the self-check build has a data folder of its own, and the
    // first file lay in the other one.
    ASSERT_TRUE(presskit::writePutBackFile(kept));
    // What the run had staged when the process was killed.
    Defaults &defaults = Defaults::shared();
    defaults.setValue("appearance", "light");
    // Each hint is set, also those the kept state does not mention, so that the put-back has keys
    // to remove as well as one to restore.
    for (const QString &key : presskit::kitHintKeys())
        defaults.setValue(key, true);
    // One override more than was kept. It has to go again, so the kept overrides must replace the
    // present ones and not be merged into them.
    app->songParts().setPartOverrides({{"memo-2", "Verse"}, {"loose-1", "Bridge"}});
    app->songParts().savePartOverrides();

    presskit::start(*app);
    EXPECT_FALSE(QFileInfo::exists(presskit::putBackFilePath()));
    EXPECT_EQ(defaults.stringValue("appearance"), "dark");
    EXPECT_FALSE(defaults.boolValue("connectionsNudged"));
    EXPECT_FALSE(defaults.contains("soundsIntroSeen"));
    EXPECT_EQ(app->songParts().partOverrides(), (PartOverrides{{"memo-2", "Verse"}}));
    EXPECT_EQ(readData("parts.json"), *encodeStateJson(PartOverrides{{"memo-2", "Verse"}}));
    // The self-check build's data folder is its own: leave nothing there.
    QDir(dataFolder()).removeRecursively();

    // The kept state goes through JSON and back without loss. That matters because after a killed
    // process the file is all that is left of it.
    const std::optional<presskit::KeptState> back = presskit::keptStateFrom(presskit::keptStateJson(kept));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->appearance, kept.appearance);
    EXPECT_EQ(back->hints, kept.hints);
    EXPECT_EQ(back->partOverrides, kept.partOverrides);
    // Hints that are a number and not an object make the whole state unreadable: nothing is
    // returned, rather than a state with half its fields.
    EXPECT_FALSE(presskit::keptStateFrom(QJsonObject{{"hints", 3}}));
}

TEST(PressKitClips, NewMarksPutBackKeepLaterArrivalsButTheKits)
{
    const QDateTime early(QDate(2025, 3, 1), QTime(9, 0), QTimeZone::utc());
    const QDateTime during = early.addDays(1);
    NewMemosFile kept;
    // The marks as they were before the clip. `now` starts as a copy and then gets what happened
    // while the clip ran: the kit's own memo, a real arrival, and "old" being played.
    kept.arrived = {{"old", early}};
    kept.unseen = {"old"};
    NewMemosFile now = kept;
    now.arrived.insert("kit-memo", during);
    now.unseen << "kit-memo";
    now.arrived.insert("arrived-meanwhile", during);
    now.unseen << "arrived-meanwhile";
    now.unseen.removeAll("old"); // the clip played it: seen

    const NewMemosFile back = presskit::newMemosPutBack(kept, now, QStringLiteral("kit-memo"));
    // The kit's memo is gone from both lists and the real arrival stays in both. The keys come
    // sorted, while the unseen list keeps its order, the kept ones first: "old" is unseen again
    // because only the clip had played it.
    EXPECT_EQ(back.arrived.keys(), (QStringList{"arrived-meanwhile", "old"}));
    EXPECT_EQ(back.unseen, (QStringList{"old", "arrived-meanwhile"}));
    // A memo that had arrived before the clip keeps its own marks: nothing is the kit's.
    EXPECT_EQ(presskit::newMemosPutBack(kept, kept, std::nullopt), kept);
}

TEST_F(PressKitRun, TheMadeUpConnectionIsNeverSaved)
{
    ConnectionsFile file;
    Connection real;
    real.id = QStringLiteral("memoToMemo|a|b");
    real.kind = Connection::memoToMemo;
    real.memoA = "a";
    real.memoB = "b";
    Connection madeUp = real;
    madeUp.id = QStringLiteral("kit|new");
    // The made-up connection stands beside a real one with the same memos and kind, so only its id
    // tells the two apart.
    file.connections = {madeUp, real};
    app->relations().setConnectionsFile(file);
    // An answer about the real connection makes the model save its file, which is the moment when
    // the made-up one could slip in.
    app->relations().connections().notTheSame(real);
    const QByteArray saved = readData("connections.json");
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_FALSE(saved.contains("kit|new"));
    EXPECT_TRUE(app->relations().connectionsFile().connections.size() >= 1) << "in memory it stays until the clip puts back";
}

// presskit::Clip 5 moves the new memo into the offered song and takes only that move back.
TEST_F(PressKitRun, TheNewMemoClipsTearDownLeavesTheUsersUndoStep)
{
    const QList<Memo> memos{test::memo("p1", "Porch Light 1", 0), test::memo("p2", "Porch Light 2", 10),
                            test::memo("loose", "Idea", 30), test::memo("other", "Other", 40)};
    // The old app is taken down before the next one is made, so the two do not share the test's
    // data at the same time.
    app.reset();
    make(memos, sortOf({song("Porch Light", {"p1", "p2"}), song("Other Song", {"other"})}, {"loose"}));
    // The user's own step, before the kit.
    app->songs().moveMemos({"other"}, songID("Porch Light"));
    // Taken after the user's move and before the clip, as the height the stack has to be back at
    // in the end.
    const QList<UndoStep> userStack = app->songs().undoStack();
    ASSERT_FALSE(userStack.isEmpty());

    const QList<presskit::Clip> list = presskit::clips(*app);
    const auto clip = std::find_if(list.cbegin(), list.cend(), [](const presskit::Clip &c) { return c.file == "05_new_memo"; });
    ASSERT_NE(clip, list.cend());
    // The choice of song and memo is logged while the list of clips is built. It is checked first,
    // since the steps below mean nothing with another memo.
    EXPECT_TRUE(log.contains("Kit clips: help Porch Light with no idea; new memo Idea offered Porch Light"))
        << log.lines().join('\n').toStdString();
    // The scene is played by hand in its filming order: set-up, steps, tear-down. Each step runs
    // at once, without waiting for its time.
    clip->scene.setUp(*app);
    for (const FilmScene::Step &step : clip->scene.steps)
        step.run(*app, FilmDirector::shared());
    // The song's own two memos, the one the user moved in, and the one the clip moved in.
    EXPECT_TRUE(app->songs().memosOfSong(songID("Porch Light")).size() == 4) << "the memo went into the song";
    clip->scene.tearDown(*app);
    EXPECT_EQ(app->songs().state().looseIDs, QStringList{"loose"});
    EXPECT_EQ(app->songs().undoStack().size(), userStack.size());
    // The size of the stack alone would not show whose step is on top. Undoing it has to take the
    // user's memo out again, from 3 back to 2.
    app->songs().undo();
    EXPECT_EQ(app->songs().memosOfSong(songID("Porch Light")).size(), 2) << "the user's step is still there to undo";
}

// Clip 4 files the help song's first idea and takes back only that.
TEST_F(PressKitRun, TheHelpClipsTearDownLeavesTheUsersUndoStep)
{
    const QList<Memo> memos{test::memo("r1", "River 1", 0), test::memo("r2", "River 2", 10),
                            test::memo("chorus", "Chorus", 30), test::memo("other", "Other", 40)};
    app.reset();
    make(memos, sortOf({song("River", {"r1", "r2"}), song("Other Song", {"other"})}, {"chorus"}));
    app->songs().moveMemos({"other"}, songID("River"));
    const qsizetype userSteps = app->songs().undoStack().size();

    const QList<presskit::Clip> list = presskit::clips(*app);
    const auto clip = std::find_if(list.cbegin(), list.cend(), [](const presskit::Clip &c) { return c.file == "04_help_me_finish"; });
    ASSERT_NE(clip, list.cend());
    const QStringList lines = log.lines();
    // Only the start of the line is compared, as this test depends on the song and its idea and
    // not on what the line says about the new memo.
    ASSERT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith("Kit clips: help River with an idea"); }))
        << lines.join('\n').toStdString();
    clip->scene.setUp(*app);
    for (const FilmScene::Step &step : clip->scene.steps)
        if (step.at < 5)
            step.run(*app, FilmDirector::shared());
    // Two memos of its own, the user's "other" and the filed "chorus".
    EXPECT_TRUE(app->songs().memosOfSong(songID("River")).size() == 4) << "the idea went into the song";
    clip->scene.tearDown(*app);
    EXPECT_EQ(app->songs().state().looseIDs, QStringList{"chorus"});
    // The filing is taken back without leaving an entry of its own on the stack, so the undo below
    // meets the user's step.
    EXPECT_EQ(app->songs().undoStack().size(), userSteps);
    app->songs().undo();
    EXPECT_EQ(app->songs().memosOfSong(songID("River")).size(), 2) << "the user's step is still there to undo";
}

TEST(PressKitScreens, NamesSnippetsAndTheConnectionsCut)
{
    const struct
    {
        const char *asked, *given;
        // A negative number means that the exact time is not checked, only the lower limit of 2.2
        // that holds for each row.
        double settle;
    } screens[] = {
        {"song", "song", 2.2}, {"helpfinish", "helpfinish", 2.6}, {"sounds", "sounds", 2.2},
        {"memo", "bigPlayer", -1}, {"no such shot", "home", -1},
    };
    for (const auto &c : screens) {
        const presskit::Screen screen = presskit::screenNamed(QString::fromUtf8(c.asked));
        EXPECT_EQ(screen.name, QString::fromUtf8(c.given)) << c.asked;
        EXPECT_GE(screen.settle, 2.2) << c.asked;
        if (c.settle > 0) {
            EXPECT_EQ(screen.settle, c.settle) << c.asked;
        }
        EXPECT_TRUE(screen.line.isEmpty());
    }
    using Stretches = QList<std::pair<double, double>>;
    const Stretches sixty = presskit::memoScreenSnippets(60.0);
    ASSERT_EQ(sixty.size(), 2);
    // The stretches are shares of the length: 0.08 to 0.3 and 0.55 to 0.8, which for 60 s gives
    // 4.8 to 18 and 33 to 48.
    EXPECT_NEAR(sixty[0].first, 4.8, 1e-9);
    EXPECT_NEAR(sixty[0].second, 18, 1e-9);
    EXPECT_NEAR(sixty[1].first, 33, 1e-9);
    EXPECT_NEAR(sixty[1].second, 48, 1e-9);
    const Stretches unknown = presskit::memoScreenSnippets(std::nullopt);
    // An unknown length is treated as 20 s: 0.08 * 20 is 1.6 and 0.8 * 20 is 16.
    EXPECT_NEAR(unknown[0].first, 1.6, 1e-9);
    EXPECT_NEAR(unknown[1].second, 16, 1e-9);

    FilmScene connections;
    // The times lie close around the cut: 7.9 is kept and 8.0 is already too late. The result has
    // a step at 8.2 after the kept ones, which none of the steps put in here had.
    for (double at : {7.0, 7.9, 8.0, 9.0})
        connections.steps.append(FilmScene::Step{at, {}});
    const presskit::Clip clip = presskit::connectionsClipFrom(connections);
    QList<double> kept;
    for (const FilmScene::Step &step : clip.scene.steps)
        kept << step.at;
    EXPECT_EQ(kept, (QList<double>{7.0, 7.9, 8.2}));
    EXPECT_EQ(clip.file, "03_connections");
    EXPECT_EQ(clip.scene.seconds, 10);
}

// The help-finish staging on small libraries: the song it picks and the loose memos it names.
TEST_F(PressKitRun, TheStagingPicksASongThatNeedsAPartAndFreeLooseMemos)
{
    const QList<Memo> memos{test::memo("p1", "Porch Light 1", 0), test::memo("p2", "Porch Light 2", 5),
                            test::memo("solo", "Solo", 10),         test::memo("r1", "River 1", 15),
                            test::memo("r2", "River 2", 20),        test::memo("chorus", "Chorus", 30),
                            test::memo("other", "Hum", 40),         test::memo("free", "Idea", 50)};
    app.reset();
    make(memos, sortOf({song("Porch Light", {"p1", "p2"}), song("Solo Song", {"solo"}), song("River", {"r1", "r2"})},
                       {"chorus", "other", "free"}));
    // Sets an override that names no part, to show that such a memo still counts as free.
    app->songParts().setPartOverrides({{"other", "Other takes"}});
    const std::optional<presskit::HelpFinishStaging> plan = presskit::planHelpFinishStaging(*app);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->song, songID("River")) << "Porch Light and the one-memo song are never picked";
    // River's two memos have no part yet, and the loose memos are to be given this one.
    EXPECT_EQ(plan->part, "Verse");
    EXPECT_EQ(plan->memoIDs, (QStringList{"other", "free"})) << "\"Other takes\" is no part; a memo titled Chorus has one";

    presskit::prepareHelpFinishSong(*app);
    EXPECT_EQ(app->songParts().partOverrides().value("free"), "Verse");
    // The override "Other takes" from above is replaced by the staged part, not kept beside it.
    EXPECT_EQ(app->songParts().partOverrides().value("other"), "Verse");

    // Porch Light alone needs parts: nothing to stage, nothing changed.
    app.reset();
    // River is gone and its first memo lies in Porch Light. What remains is a song that is passed
    // over and one with a single memo.
    make(memos, sortOf({song("Porch Light", {"p1", "p2", "r1"}), song("Solo Song", {"solo"})}, {"free"}));
    EXPECT_FALSE(presskit::planHelpFinishStaging(*app));
    presskit::prepareHelpFinishSong(*app);
    EXPECT_TRUE(log.contains("Kit: no song that still needs a part"));
    EXPECT_TRUE(app->songParts().partOverrides().isEmpty());
}

// Every loose memo has a part of its own: no new memo, nothing offered.
TEST_F(PressKitRun, WithoutAFreeLooseMemoTheNewMemoClipOffersNothing)
{
    app.reset();
    make({test::memo("p1", "Porch Light 1", 0), test::memo("p2", "Porch Light 2", 5), test::memo("loose", "Idea", 30)},
         sortOf({song("Porch Light", {"p1", "p2"})}, {"loose"}));
    // Gives the only loose memo a part, so none is left for the new-memo clip to offer.
    app->songParts().setPartOverrides({{"loose", "Bridge"}});
    const QList<presskit::Clip> list = presskit::clips(*app);
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        // Both ends of the line are compared, and the middle, about the help song, is left open
        // because this test does not depend on it.
        return line.startsWith("Kit clips: help ") && line.endsWith("; new memo none offered nothing");
    })) << lines.join('\n').toStdString();
    QStringList files;
    for (const presskit::Clip &clip : list)
        files << clip.file;
    EXPECT_TRUE(files.contains("05_new_memo")) << "the clip is still filmed, with nothing to offer";
}

} // namespace
} // namespace vellory::testing
