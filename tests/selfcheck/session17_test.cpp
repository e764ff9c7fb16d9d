// Session 17 on a model over a fake library and a hand-driven clock: its table's order, done
// line and quit; what the installer starts beside it; the stop and resume tests' figures
// and flows; the listen count, the digest's members and the spoken test's judgement.
#include "model/firstrun/first_run_model.h"
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/sessions15to17/session17.h"
#include "selfcheck/sessions15to17/session17_digest.h"
#include "selfcheck/sessions15to17/session17_spoken.h"
#include "selfcheck/sessions15to17/session17_stop.h"
#include "support/fake_listener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Runs the session's table with fake flows that note their names in `ran`, and with a quit that
// only notes its kind in `quits`. The model is made in SetUp, so a test can use `app` at once.
class Session17 : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        make();
    }
    // Takes switch and value in turn, with the dash written out, so a case can also pass NO, a
    // number or plain text.
    void arguments(const QStringList &pairs) { Defaults::shared().setLaunchArguments(QStringList{"vellory-selftest"} + pairs); }
    std::function<QCoro::Task<bool>(AppModel &)> fake(const QString &name, bool holds)
    {
        // The captures live in the function object, not in the coroutine's frame, so that object
        // must outlive the task. The body has no co_await and runs straight through to its
        // co_return.
        return [this, name, holds](AppModel &) -> QCoro::Task<bool> {
            ran << name;
            co_return holds;
        };
    }
    // Resume and digest answer false on purpose: if the session reported their verdicts itself, a
    // "hold: false" line would give it away.
    Session17Flows fakes() { return {fake("spoken", true), fake("resume", false), fake("digest", false)}; }
    SessionRunParts parts()
    {
        // The first part answers true at once whatever number it is given, so a run needs no step
        // of the clock.
        return {[](AppModel &, double) -> QCoro::Task<bool> { co_return true; }, [this](QuitKind kind) { quits << kind; }};
    }

    // Held in an optional so that a test can end the self-check identity halfway with reset().
    std::optional<ActAsSelfCheckBuild> selfCheck{std::in_place};
    QStringList ran;
    QList<QuitKind> quits;
};

TEST_F(Session17, RunsItsChecksInOrderWithTheDoneLineAndQuitOnlyAfterTheSpokenTestOrTheDigest)
{
    const QString claimLine = QStringLiteral("Self test. ") + kSpokenClaim + " hold: true";
    // The resume test alone gives neither done line nor quit, even with the quit switch. The third
    // case names its switches backwards and still runs in table order; it has a done line but no
    // quit, as the quit switch is absent.
    const struct
    {
        QStringList switches;
        QStringList ran;
        bool doneLine;
        bool quits;
    } cases[] = {
        {{"-devSpokenTest", "YES", "-devFlowQuit", "YES"}, {"spoken"}, true, true},
        {{"-devResumeTest", "YES", "-devFlowQuit", "YES"}, {"resume"}, false, false},
        {{"-devDigest", "YES", "-devResumeTest", "YES", "-devSpokenTest", "YES"}, {"spoken", "resume", "digest"}, true, false},
        {{"-devDigest", "YES", "-devFlowQuit", "YES"}, {"digest"}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        ran.clear();
        quits.clear();
        log.clear();
        arguments(c.switches);
        runSession(*app, session17Table(fakes()), parts());
        EXPECT_EQ(ran, c.ran);
        const QStringList lines = log.lines();
        EXPECT_EQ(lines.count("Session 17 flows done"), c.doneLine ? 1 : 0);
        EXPECT_EQ(quits, c.quits ? QList<QuitKind>{QuitKind::afterASecond} : QList<QuitKind>{});
        EXPECT_EQ(lines.count(claimLine), c.ran.contains("spoken") ? 1 : 0);
        EXPECT_TRUE(lines.filter("hold: false").isEmpty()) << "the resume test and the digest write their own lines";
        // indexOf gives -1 for an absent line, so the places are compared only where both lines
        // are expected.
        if (c.doneLine && c.ran.contains("spoken")) {
            EXPECT_LT(lines.indexOf(claimLine), lines.indexOf("Session 17 flows done"));
        }
    }
    arguments({"-devFlowQuit", "YES"});
    EXPECT_FALSE(sessionWanted(session17Table(fakes()))) << "the quit switch alone runs nothing";
}

TEST_F(Session17, TheSideFlowsStartByTheirSwitches)
{
    // The mere presence of -devShots holds sayYes back, be its value NO or a name. For stopAt, 0
    // means no stop, and zero, negative, unreadable and nan values all end there.
    const struct
    {
        QStringList switches;
        bool sayYes;
        bool letIn;
        double stopAt;
    } cases[] = {
        {{"-devSayYes", "YES"}, true, false, 0},
        {{"-devSayYes", "YES", "-devShots", "NO"}, false, false, 0},
        {{"-devSayYes", "YES", "-devShots", "home"}, false, false, 0},
        {{"-devLetIn", "YES"}, false, true, 0},
        {{"-devStopAt", "0"}, false, false, 0},
        {{"-devStopAt", "-1"}, false, false, 0},
        {{"-devStopAt", "x"}, false, false, 0},
        {{"-devStopAt", "nan"}, false, false, 0},
        {{"-devStopAt", "0.3"}, false, false, 0.3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        arguments(c.switches);
        const Session17SideFlows side = session17SideFlows();
        EXPECT_EQ(side.sayYes, c.sayYes);
        EXPECT_EQ(side.letIn, c.letIn);
        EXPECT_DOUBLE_EQ(side.stopAt, c.stopAt);
    }
    // The switches set next are ones that each worked above, so only the ended identity can
    // explain why nothing starts.
    selfCheck.reset();
    arguments({"-devSayYes", "YES", "-devLetIn", "YES", "-devStopAt", "0.3"});
    const Session17SideFlows plain = session17SideFlows();
    EXPECT_FALSE(plain.sayYes || plain.letIn || plain.stopAt > 0) << "nothing in a build that isn't the self-check one";
}

TEST_F(Session17, TheLetInFlowLeavesTheFirstBuildScreenOnlyAfterMoreThan20Seconds)
{
    app->setScreen(Screen::sorting);
    // The 20 s are measured from this stamp, so it is taken from the same hand-driven clock.
    app->firstRun().setSortingStarted(clock.now());
    letInFlow(*app);
    clock.advance(20000);
    EXPECT_EQ(app->screen(), Screen::sorting) << "exactly 20 s is not yet";
    // 500 ms leave room for the flow's next step past the mark; the exact moment of the change is
    // not pinned.
    clock.advance(500);
    EXPECT_EQ(app->screen(), Screen::songs);
    // The sorting stamp is still the old one, so the wait is long over: a flow still running would
    // leave this screen again.
    app->setScreen(Screen::sorting);
    clock.advance(30000);
    EXPECT_EQ(app->screen(), Screen::sorting) << "the flow ended once the songs screen showed";
}

// A listen in its heavy phase with the quick pass complete. `library` may exceed `heavyTotal`; the
// difference is the memos that need no heavy pass, and these count as heard from the start.
ListenProgress heavy(int library, int heavyTotal, int heavyDone)
{
    ListenProgress p;
    p.phase = ListenProgress::Phase::Heavy;
    p.library = library;
    p.soundsTotal = library;
    p.keysTotal = library;
    p.quickFraction = 1;
    p.heavyTotal = heavyTotal;
    p.heavyDone = heavyDone;
    return p;
}

TEST(Session17Figures, TheStopFractionPercentAndHeardCount)
{
    // With no library size there is nothing to work a share out from, so `fraction` and `done` are
    // taken as they stand.
    ListenProgress unsized;
    unsized.phase = ListenProgress::Phase::Quick;
    unsized.fraction = 0.545;
    unsized.done = 9;
    ListenProgress done = heavy(254, 254, 254);
    done.phase = ListenProgress::Phase::Done;
    // The quick pass is worth 0.1 and the heard share of the library 0.9: 127 of 254 gives 0.1 +
    // 0.45 = 0.55. In the second case 254 - 200 + 50 = 104 are heard, giving about 0.4685, which
    // is shown rounded as 47 but stored cut down as 46. Likewise 0.545 is shown as 55 and stored
    // as 54.
    const struct
    {
        const char *name;
        ListenProgress progress;
        std::optional<double> fraction;
        int shown;
        int stored;
        int heard;
    } cases[] = {
        {"127 of 254 heard", heavy(254, 254, 127), 0.55, 55, 55, 127},
        {"memos needing no heavy pass count as heard", heavy(254, 200, 50), 0.1 + 104 * 0.9 / 254, 47, 46, 104},
        {"no library size: the fraction and done decide", unsized, 0.545, 55, 54, 9},
        {"a done listen never stops", done, std::nullopt, 100, 100, 254},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> fraction = stopFraction(c.progress);
        // Both must agree on having a value before either is dereferenced; a finished listen has
        // none.
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value());
        if (fraction) {
            EXPECT_NEAR(*fraction, *c.fraction, 1e-9);
        }
        EXPECT_EQ(shownPercent(c.progress), c.shown);
        EXPECT_EQ(storedPercent(c.progress), c.stored);
        EXPECT_EQ(heardCount(c.progress), c.heard);
    }
    // The flag picks the building screen or the Home, and the seconds are written with one
    // decimal: 12.34 as 12.3, 3 as 3.0.
    EXPECT_EQ(stopNote(heavy(254, 254, 127), true, 12.34),
              "Stop test: closing for now at 55%, 127 of 254 heard, on the building screen 12.3 s after launch");
    EXPECT_EQ(stopNote(heavy(254, 254, 127), false, 3), "Stop test: closing for now at 55%, 127 of 254 heard, on the Home 3.0 s after launch");
    // 254 - 127 = 127 memos need no heavy pass, so 127 are heard before any heavy work is done.
    // The unsized listen below has 9 heard of 0 and still reports 0 to hear, not -9.
    ListenProgress fresh = heavy(254, 127, 0);
    EXPECT_EQ(resumeNote(fresh, true, "Welcome back. Carrying on from 127 of 254."),
              "Resume test: came back to the building screen, line \"Welcome back. Carrying on from 127 of 254.\", ring at "
              "55%, 127 of 254 heard, 127 still to hear");
    EXPECT_EQ(resumeNote(unsized, false, "none"), "Resume test: came back to the Home, line \"none\", ring at 55%, 9 of 0 heard, 0 still to hear");
}

TEST_F(Session17, TheStopTestClosesAtItsFractionAndStoresWhereTheBuildStood)
{
    app->setScreen(Screen::sorting);
    // 0.1 + 0.9 * 100 / 254 is about 0.454, under the 0.5 asked for.
    test::fake(app->listener()).shownProgress = heavy(254, 254, 100);
    stopTest(*app, 0.5);
    clock.advance(1000);
    EXPECT_TRUE(log.lines().filter("Stop test").isEmpty()) << "0.454 is short of half way";
    EXPECT_EQ(test::fake(app->listener()).saves, 0);
    // Now the fraction is 0.55. The flow is already running, so it has to read the progress afresh
    // to notice.
    test::fake(app->listener()).shownProgress = heavy(254, 254, 127);
    clock.advance(300);
    const QStringList notes = log.lines().filter("Stop test");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith("Stop test: closing for now at 55%, 127 of 254 heard, on the building screen "));
    // The stored pair is the percent and then the heard count.
    EXPECT_EQ(Defaults::shared().value(kClosedStateKey).toList(), (QVariantList{55, 127}));
    EXPECT_EQ(test::fake(app->listener()).saves, 1) << "closed for now: the listener's work saved";
    // The progress still stands above the fraction, so only a flow that has ended stays quiet
    // here.
    clock.advance(5000);
    EXPECT_EQ(log.lines().filter("Stop test").size(), 1) << "it fires once";
}

TEST_F(Session17, AStopFractionAboveOneNeverFires)
{
    // All heard but still in the heavy phase: the fraction exists and is 0.1 + 0.9 = 1, its top,
    // so it is the comparison with 1.2 that keeps the test from firing.
    test::fake(app->listener()).shownProgress = heavy(254, 254, 254);
    stopTest(*app, 1.2);
    clock.advance(10000);
    EXPECT_TRUE(log.lines().filter("Stop test").isEmpty());
    EXPECT_FALSE(Defaults::shared().contains(kClosedStateKey));
}

TEST_F(Session17, TheResumeTestHoldsWhenTheWelcomeBackLineShowsAndThenGoes)
{
    // Both halves are needed: a line that stays fails, and so does a line that never showed,
    // although it is just as absent at the end.
    const struct
    {
        std::optional<QString> line;
        bool clearedAfter;
        bool holds;
    } cases[] = {
        {QStringLiteral("Welcome back. Carrying on from 127 of 254."), true, true},
        {QStringLiteral("Welcome back. Carrying on from 127 of 254."), false, false},
        {std::nullopt, true, false},
    };
    for (const auto &c : cases) {
        // Each round expects exactly one note and one verdict, so the lines of the round before
        // must go.
        log.clear();
        app->setScreen(Screen::sorting);
        test::fake(app->listener()).shownProgress = heavy(254, 127, 0);
        app->firstRun().setWelcomeBackLine(c.line);
        resumeTest(*app);
        // The note is written within these 500 ms. The line is cleared only afterwards, so the
        // flow sees it first present and then gone.
        clock.advance(500);
        const QStringList notes = log.lines().filter("Resume test");
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0].contains(c.line ? "line \"" + *c.line + "\"" : QStringLiteral("line \"none\"")));
        if (c.clearedAfter)
            app->firstRun().setWelcomeBackLine(std::nullopt);
        // The verdict comes within these 4 s, also when the line never goes.
        clock.advance(4000);
        EXPECT_EQ(log.lines().count(QStringLiteral("Self test. ") + kWelcomeBackClaim + (c.holds ? " hold: true" : " hold: false")), 1);
    }
}

TEST(Session17Figures, TheListenCount)
{
    // Eight memos, each listened to twice for the same kind. The single arg() fills both %1
    // places.
    QString eight;
    for (char memo = 'A'; memo <= 'H'; ++memo)
        eight += QStringLiteral("sounds\t%1\nsounds\t%1\n").arg(QChar(memo));
    // A repeat is the same kind on the same memo, so sounds and split on A are two separate
    // listens. Blank lines are skipped, and a line without a tab still counts. The note names at
    // most six repeats though it counts all eight. An empty log has no repeats and still does not
    // hold: at least one listen is needed.
    const struct
    {
        QString log;
        QString note;
        bool holds;
    } cases[] = {
        {"sounds\tA\nsplit\tA\nsounds\tB\n", "Listen count: 3 listens of 2 kinds across 2 memos; repeated 0", true},
        {"sounds\tA\n\nsounds\tA\n", "Listen count: 2 listens of 1 kinds across 1 memos; repeated 1: sounds A", false},
        {eight, "Listen count: 16 listens of 1 kinds across 8 memos; repeated 8: sounds A, sounds B, sounds C, sounds D, "
                "sounds E, sounds F", false},
        {"", "Listen count: 0 listens of 0 kinds across 0 memos; repeated 0", false},
        {"noTab\nkey and tempo\tB\n", "Listen count: 2 listens of 2 kinds across 2 memos; repeated 0", true},
    };
    for (const auto &c : cases) {
        const ListenCount count = countListens(c.log);
        EXPECT_EQ(listenCountNote(count), c.note);
        EXPECT_EQ(listenCountHolds(count), c.holds) << c.note.toStdString();
    }
}

TEST(Session17Figures, TheDigestMembers)
{
    DigestInputs in;
    in.memos = 4;
    // Two songs share a name and JSON keeps one value for a key, so the later one's memos stand,
    // sorted from e, b to b, e.
    in.songs = {{"Chorus idea", {"c", "a"}}, {"Other", {"d"}}, {"Chorus idea", {"e", "b"}}};
    in.loose = {"z", "y"};
    in.labels = {{"a", {"Vocals", "Guitar"}}};
    in.keys = {{"a", "G major"}, {"b", "A minor"}};
    in.tempos = {{"a", 96}};
    in.nothing = {{"y", "Just talking"}};
    // A connection has no direction: B, A is written as A|B, and the list is then sorted, so equal
    // libraries give equal digests.
    in.connections = {{"B", "A"}, {"A", "C"}};
    in.lyrics = 1;
    in.bestTakes = 2;
    in.split = 3;
    const QJsonObject digest = digestObject(in);
    // QJsonObject gives its keys in alphabetical order, whatever the order they were put in.
    EXPECT_EQ(digest.keys(), (QStringList{"bestTakes", "connections", "keys", "labels", "loose", "lyrics", "memos", "nothing",
                                          "songs", "split", "tempos"}));
    EXPECT_EQ(digest["songs"].toObject()["Chorus idea"].toArray(), QJsonArray({"b", "e"})) << "the later song of the name";
    EXPECT_EQ(digest["connections"].toArray(), QJsonArray({"A|B", "A|C"}));
    EXPECT_EQ(digest["loose"].toArray(), QJsonArray({"y", "z"}));
    EXPECT_EQ(digest["labels"].toObject()["a"].toArray(), QJsonArray({"Vocals", "Guitar"})) << "labels keep their order";
    EXPECT_TRUE(digest["keys"].toObject().contains("b"));
    EXPECT_FALSE(digest["tempos"].toObject().contains("b")) << "a key without a tempo";
    EXPECT_EQ(digest["split"].toInt(), 3);
}

// A library on which the judgement holds: talking memos at indexes 0 to 11, musical ones at 12 to
// 17. The cases below change single memos by these indexes, so the order and the counts must stay.
SpokenInputs spokenLibrary()
{
    SpokenInputs in;
    for (int i = 1; i <= 12; ++i)
        in.memos.append({QStringLiteral("t%1").arg(i), QStringLiteral("Voice note %1").arg(i), QStringLiteral("Just talking"),
                         {"Talking"}, true, 0.0, 12.5});
    // Musical memos have no reason, as they were not set aside, and 4.24 s held shows the rounding
    // to 4.2 in the notes.
    for (int i = 1; i <= 6; ++i)
        in.memos.append({QStringLiteral("m%1").arg(i), QStringLiteral("music test %1").arg(i), std::nullopt, {"Guitar"}, true,
                         4.24, 12.0});
    in.songMemoIDs = {"m1", "m2"};
    // Only the six musical memos belong in the year review; 12 + 6 = 18 would mean the talking was
    // counted.
    in.wrappedMemos = 6;
    return in;
}

TEST(Session17Figures, TheSpokenTestsJudgement)
{
    const SpokenOutcome good = spokenOutcome(spokenLibrary());
    EXPECT_TRUE(good.holds);
    // Stops the test if notes are missing, before the first and last are read.
    ASSERT_EQ(good.notes.size(), 7) << "six musical lines and the summary, nothing NOT binned";
    EXPECT_EQ(good.notes[0], "Spoken test: music test 1: labels [\"Guitar\"], reason kept, held 4.2 of 12.0 s");
    EXPECT_EQ(good.notes.last(), "Spoken test: 12 of 12 spoken in Probably nothing as Just talking; 0 of 6 musical in it. "
                                 "Spoken in songs 0, in Connections 0, in the messy names count 0; Wrapped counts 6 memos of 18");

    // Each case spoils one thing in an otherwise good library, so its failure can be put down to
    // that change. Counts go by mention, not by memo: t3 in two songs counts as 2. Links and messy
    // names among musical memos add nothing, so m1 with m2, and m1 as messy, leave both counts at
    // 1. The capital M moves a memo across, making 13 spoken and 5 musical.
    const struct
    {
        const char *name;
        std::function<void(SpokenInputs &)> change;
        QString line; // a note that must be there
    } cases[] = {
        {"a talking memo set aside as Silent", [](SpokenInputs &in) { in.memos[0].reason = "Silent"; },
         "Spoken test: NOT binned: Voice note 1: labels [\"Talking\"], reason Silent, held 0.0 of 12.5 s"},
        {"a talking memo kept, without a profile",
         [](SpokenInputs &in) {
             // The lengths stay at 0.0 and 12.5 in the input; without a profile the note writes
             // -1.0 of 0.0 instead. A missing reason reads "none" for a talking memo, where a
             // musical one reads "kept".
             in.memos[1].reason.reset();
             in.memos[1].profiled = false;
             in.memos[1].labels.clear();
         },
         "Spoken test: NOT binned: Voice note 2: labels [], reason none, held -1.0 of 0.0 s"},
        {"a talking memo in two songs", [](SpokenInputs &in) { in.songMemoIDs += {"t3", "t3"}; }, "Spoken in songs 2,"},
        {"a connection to a talking memo", [](SpokenInputs &in) { in.connections = {{"m1", "t4"}, {"m1", "m2"}}; },
         "in Connections 1,"},
        {"a talking memo counted messy", [](SpokenInputs &in) { in.messyIDs = {"t5", "m1"}; }, "messy names count 1;"},
        {"a year review counting the talking", [](SpokenInputs &in) { in.wrappedMemos = 18; }, "Wrapped counts 18 memos of 18"},
        {"a musical memo set aside", [](SpokenInputs &in) { in.memos[12].reason = "Just talking"; },
         "Spoken test: music test 1: labels [\"Guitar\"], reason Just talking, held 4.2 of 12.0 s"},
        {"a capital M counts as talking", [](SpokenInputs &in) { in.memos[13].originalTitle = "Music test 2"; },
         "12 of 13 spoken in Probably nothing as Just talking; 0 of 5 musical"},
    };
    for (const auto &c : cases) {
        // A fresh library each round, so one case's change cannot reach the next.
        SpokenInputs in = spokenLibrary();
        c.change(in);
        const SpokenOutcome outcome = spokenOutcome(in);
        EXPECT_FALSE(outcome.holds) << c.name;
        EXPECT_TRUE(outcome.notes.join('\n').contains(c.line)) << c.name << "\n" << outcome.notes.join('\n').toStdString();
    }
}

} // namespace
} // namespace vellory::testing
