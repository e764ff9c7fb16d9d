// The building screen's figures, the memo wall's layout and looks, and the model's side of
// the screen: stopping and throwing a first build away, skipping, closing for now, watching
// a build again and the welcome-back line.
#include "analysis/listening/heard_word.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run.h"
#include "model/model_records.h"
#include "model_fixture.h"
#include "platform/announce.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/fake_first_run_windows.h"
#include "support/fake_listener.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStandardPaths>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Progress in the middle of the heavy pass. Memos that need no heavy listen count as heard:
// heavy(254, 154, 47) has 254 - 154 = 100 of those, and with the 47 done that makes 147.
ListenProgress heavy(int library, int heavyTotal, int heavyDone)
{
    ListenProgress p;
    p.phase = ListenProgress::Phase::Heavy;
    p.library = library;
    p.heavyTotal = heavyTotal;
    p.heavyDone = heavyDone;
    return p;
}

TEST(BuildingFigures, SelfChecksHold)
{
    EXPECT_TRUE(buildingScreenExamplesHold());
    EXPECT_TRUE(timeLeftExamplesHold());
    EXPECT_TRUE(recentFirstListenExamplesHold());
}

TEST(BuildingFigures, HeardTotalAndFraction)
{
    // Heard is the library less the heavy memos, plus the heavy ones done, capped at the total.
    // The second row would give 100 + 400 = 500 and stops at 254; the third would give 147 and
    // stops at 100. In the fourth the memo count is still 0, so the scan's 254 is the total and
    // 254 - 254 + 10 = 10 are heard. A finished build counts all 30, whatever the progress says.
    const struct
    {
        const char *name;
        BuildingInputs in;
        int total;
        int heard;
    } cases[] = {
        {"heavy pass under way", {254, false, 0, false, heavy(254, 154, 47)}, 254, 147},
        {"more heavy memos done than planned", {254, false, 0, false, heavy(254, 154, 400)}, 254, 254},
        {"never more than the memo total", {100, false, 0, false, heavy(254, 154, 47)}, 100, 100},
        {"the scan count while the library loads", {0, true, 254, false, heavy(254, 254, 10)}, 254, 10},
        {"done: everything heard", {30, false, 0, true, heavy(254, 154, 0)}, 30, 30},
    };
    for (const auto &c : cases) {
        const BuildingFigures f = buildingFigures(c.in);
        EXPECT_EQ(f.total, c.total) << c.name;
        EXPECT_EQ(f.heard, c.heard) << c.name;
    }
    // No heavy memo is done in this progress, yet the finished build must show a full bar, exactly
    // 1.
    BuildingInputs done{30, false, 0, true, heavy(254, 154, 0)};
    EXPECT_EQ(buildingFigures(done).fraction, 1.0);
    // Without a library size there is no count to work a share out from, so the fraction stored in
    // the progress is used as it is.
    ListenProgress quickNotDone;
    quickNotDone.phase = ListenProgress::Phase::Quick;
    quickNotDone.fraction = 0.05;
    EXPECT_DOUBLE_EQ(overallFraction(quickNotDone), 0.05) << "no library: the stored fraction";
}

TEST(BuildingFigures, StepInProgress)
{
    // Fixes the library at 10 memos and returns only the step, so each row below shows just the
    // values that decide it.
    const auto step = [](ListenProgress p, bool quickFinished, int checks, bool splits, bool done = false) {
        BuildingInputs in;
        in.memoCount = 10;
        in.progress = p;
        in.quickFinished = quickFinished;
        in.connectionChecks = checks;
        in.splitsAvailable = splits;
        in.buildDone = done;
        return buildingFigures(in).step;
    };
    // A progress nobody has filled in; the rows use it for the quick pass and for the time right
    // after it.
    ListenProgress idle;
    ListenProgress finished;
    finished.phase = ListenProgress::Phase::Done;
    // The phase says done, but 5 - 2 = 3 heavy memos are left. Those must hold the screen at step
    // 3 even though connection checks were asked for.
    ListenProgress doneWithHeavyLeft = finished;
    doneWithHeavyLeft.heavyTotal = 5;
    doneWithHeavyLeft.heavyDone = 2;
    // A finished build gives 5, one past the four steps. During the heavy pass, whether splits are
    // available chooses between 3 and 2. Once the quick pass is over, the first connection check
    // moves the step from 3 to 4.
    const struct
    {
        const char *name;
        int got;
        int want;
    } cases[] = {
        {"build done", step(idle, false, 0, true, true), 5},
        {"heavy with stems", step(heavy(10, 10, 1), false, 0, true), 3},
        {"heavy without stems: keys and tempos", step(heavy(10, 10, 1), false, 0, false), 2},
        {"quick pass", step(idle, false, 0, true), 2},
        {"quick finished, no check yet", step(idle, true, 0, true), 3},
        {"quick finished, a check asked", step(idle, true, 1, true), 4},
        {"listen done before any check: connections", step(finished, false, 0, true), 4},
        {"done with heavy memos left", step(doneWithHeavyLeft, false, 3, true), 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(buildingSteps(false).size(), 4);
    // The list counts from zero, so index 3 is the fourth step.
    EXPECT_EQ(buildingSteps(false)[3].name, QStringLiteral("Finding connections"));
    EXPECT_EQ(buildingSteps(true)[3].name, QStringLiteral("Splitting voice from music"));
}

TEST(BuildingFigures, TimeLeft)
{
    BuildingInputs in;
    in.memoCount = 254;
    in.progress = heavy(254, 254, 127); // 0.1 + 0.45
    // The build stood at 0.1 when the screen opened and is at 0.55 now, so it grew 0.45 in 100
    // seconds. The 0.45 still to go takes another 100 seconds at that pace, which is told as about
    // 2 minutes.
    in.startedAt = 0.1;
    in.secondsOnScreen = 100;
    const BuildingFigures f = buildingFigures(in);
    ASSERT_TRUE(f.secondsLeft);
    EXPECT_NEAR(*f.secondsLeft, 0.45 * 100 / 0.45, 1e-6);
    EXPECT_EQ(timeLine(f, false), QStringLiteral("About 2 minutes left."));
    // Just under six seconds on screen is too short a stretch to judge the pace by, however far
    // the build has come.
    in.secondsOnScreen = 5.9;
    EXPECT_EQ(timeLine(buildingFigures(in), false), QStringLiteral("Working out how long…")) << "the first 6 s";
    in.secondsOnScreen = 100;
    // Growth is now 0.55 - 0.545 = 0.005. Dividing by so little would give a wild guess, so no
    // time is told.
    in.startedAt = 0.545;
    EXPECT_EQ(timeLine(buildingFigures(in), false), QStringLiteral("Working out how long…")) << "grown 0.01 or less";
    in.startedAt.reset();
    EXPECT_FALSE(buildingFigures(in).secondsLeft) << "no start yet: the fraction itself";
    // The finished line does not depend on an estimate: the same inputs have just given none.
    EXPECT_EQ(timeLine(buildingFigures(in), true), QStringLiteral("Everything's in."));
    // Saves failing: the line that told of it, never that everything is in.
    const QString trouble = QStringLiteral("I couldn't save my work: the disk is full.");
    // The trouble line wins both over the finished line and over a time that could be told.
    EXPECT_EQ(timeLine(buildingFigures(in), true, trouble), trouble);
    EXPECT_EQ(timeLine(f, false, trouble), trouble);
}

TEST(MemoWallLayout, Geometry)
{
    // The wanted layouts read columns, rows, memos a square and squares. A wall has at most 12
    // rows: 60 columns hold 720 memos one to a square, and one memo more puts two in each, giving
    // 361 squares in 7 rows. 5000 memos need 7 a square, so 715 squares. An empty wall still has
    // one row. In the narrow case a single column takes 30 memos three to a square.
    const struct
    {
        int count;
        double width;
        // Width and scale grow together in the last row, so the layout must match the first one's.
        double scale;
        WallLayout want;
    } cases[] = {
        {254, 780, 1, {60, 5, 1, 254}},
        {5000, 780, 1, {60, 12, 7, 715}},
        {720, 780, 1, {60, 12, 1, 720}},
        {721, 780, 1, {60, 7, 2, 361}},
        {0, 780, 1, {60, 1, 1, 0}},
        {30, 20, 1, {1, 10, 3, 10}},
        {254, 780 * 1.2, 1.2, {60, 5, 1, 254}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wallLayout(c.count, c.width, c.scale), c.want) << c.count << " at " << c.width;
    EXPECT_EQ(wallHeight(wallLayout(0, 780)), 10);
    // Each row after the first adds 13 to the height: 10 + 4 * 13 = 62.
    EXPECT_EQ(wallHeight(wallLayout(254, 780)), 62);
}

TEST(MemoWallLayout, Looks)
{
    using K = WallLook::Kind;
    const QStringList ids{"a", "b", "c", "d", "e", "f"};
    // "b", "e" and "f" are left without a colour, so they can never look like part of a song.
    const QHash<QString, SongColour> colours{{"a", SongColour::red}, {"c", SongColour::teal}, {"d", SongColour::teal}};
    // "c" has both a colour and a junk reason, to show which of the two wins.
    const QHash<QString, QString> junk{{"c", QStringLiteral("short")}};
    const QSet<QString> all{"a", "b", "c", "d", "e", "f"};
    const auto kinds = [](const QList<WallLook> &looks) {
        QList<K> out;
        for (const WallLook &l : looks)
            out.append(l.kind);
        return out;
    };
    // "a" and "d" are heard and coloured, so they show their song. "c" is heard too, but its junk
    // reason wins over its colour. The other three are not heard yet.
    EXPECT_EQ(kinds(wallLooks(ids, {}, {"a", "c", "d"}, 1, junk, colours)),
              (QList<K>{K::song, K::waiting, K::nothing, K::song, K::waiting, K::waiting}));
    EXPECT_EQ(wallLooks(ids, {}, all, 1, junk, colours)[0], (WallLook{K::song, SongColour::red}));
    // Two memos a square: waiting until both are heard, hearing while either is heard.
    EXPECT_EQ(kinds(wallLooks(ids, {"b"}, {"a", "c", "d", "e"}, 2, junk, colours)),
              (QList<K>{K::hearing, K::nothing, K::waiting}));
    // The first memo decides: "Probably nothing" wins over the song of the second.
    EXPECT_EQ(kinds(wallLooks(ids, {}, all, 4, junk, colours).mid(0, 1)), (QList<K>{K::song}));
    // The same pair of "c" and "d" on its own: with "c" first, the square shows nothing. In the
    // square of four above, "a" comes first and its song is shown, although "c" is in there too.
    EXPECT_EQ(kinds(wallLooks(QStringList{"c", "d"}, {}, all, 2, junk, colours)), (QList<K>{K::nothing}));
    // Six memos at four a square leave a last square with two. Neither has a colour or a junk
    // reason, so it is plainly heard.
    EXPECT_EQ(kinds(wallLooks(ids, {}, all, 4, junk, colours)), (QList<K>{K::song, K::heard})) << "last square: e, f";
}

// ---- the model's side ---------------------------------------------------------------------

class BuildingModel : public ModelTest
{
protected:
    // Gives m0, m1 and so on with rising numbers as the third argument, which is the order the
    // wall test relies on.
    QList<Memo> memos(int n)
    {
        QList<Memo> out;
        for (int i = 0; i < n; ++i)
            out.append(memo(QStringLiteral("m%1").arg(i), QStringLiteral("Idea %1").arg(i), i));
        return out;
    }
    // A first build under way: one song holding "m0" and "m1", and the sorting screen up. A test
    // that uses "m0" and "m1" as song memos needs n to be at least 2.
    AppModel &building(int n = 24)
    {
        AppModel &m = make(memos(n), sortOf({song("Summer", {"m0", "m1"})}));
        m.firstRun().startBuilding();
        return m;
    }
    // Lists everything in the user's Trash as paths relative to it, hidden entries and subfolders
    // included. Sorted, a folder comes before what is inside it, so the first entry is the
    // leftovers folder itself.
    static QStringList trashed()
    {
        QStringList names;
        const QString files = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Trash/files");
        QDirIterator it(files, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(QDir(files).relativeFilePath(it.next()));
        names.sort();
        return names;
    }
    // Empties the Trash so that one test's leftovers do not show up in the next one's list, then
    // lets the base class finish its own clearing.
    void TearDown() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
            .removeRecursively();
        ModelTest::TearDown();
    }
};

// The build's summary counts a memo as sung only when its words can show: labelled Vocals, and
// heard where stems can be made.
TEST_F(BuildingModel, SungMemosAreCountedOnlyWhereStemsCanBeMadeAndOnlyWithVocals)
{
    for (const bool stems : {true, false}) {
        SCOPED_TRACE(stems);
        AppServices services = library.services();
        services.stemsAvailable = [stems] { return stems; };
        auto listener = std::make_unique<test::FakeListener>();
        // Both memos have words, so missing words are not what keeps the hummed one out: its label
        // is.
        listener->keptLabels().insert("v", {"Vocals"});
        listener->keptLabels().insert("h", {"Humming"});
        listener->lyrics().insert("v", {HeardLine::example(QStringLiteral("over the hill"))});
        listener->lyrics().insert("h", {HeardLine::example(QStringLiteral("la la la"))});
        // The listener is handed over here, so its labels and words had to be filled in before.
        app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::move(listener),
                                         std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary({memo("v", "Verse idea", 1), memo("h", "Hum", 2)});
        // Where stems can be made, only the verse counts; where they cannot, neither does.
        EXPECT_EQ(app->firstRun().countMemosWithLyrics(), stems ? 1 : 0);
        app.reset();
    }
}

TEST_F(BuildingModel, WhoMayStopAndSkip)
{
    AppModel &m = building();
    EXPECT_TRUE(m.firstRun().canThrowAwayFirstBuild());
    EXPECT_TRUE(m.firstRun().canStopBuild());
    // Puts a memo in the fake listener's hand; the model takes the memo that may be skipped from
    // there.
    test::fake(m.listener()).skippable = std::pair{QStringLiteral("m3"), QStringLiteral("Idea 3")};
    EXPECT_EQ(m.firstRun().skippableMemo()->first, QStringLiteral("m3"));

    // The flag is set by hand, so its effect on skipping and asking is seen without running a real
    // stop.
    m.firstRun().setStoppingBuild(true);
    EXPECT_FALSE(m.firstRun().skippableMemo()) << "no skip while a stop runs";
    m.firstRun().askToStopBuild();
    EXPECT_FALSE(m.firstRun().askingStopBuild()) << "no second question while a stop runs";
    m.firstRun().setStoppingBuild(false);

    m.firstRun().setLeavingBuild(true);
    m.firstRun().askToStopBuild();
    EXPECT_TRUE(m.firstRun().askingStopBuild());
    EXPECT_FALSE(m.firstRun().leavingBuild()) << "the leave-for-now panel closes";
    m.firstRun().answerStopBuild(false);
    EXPECT_FALSE(m.firstRun().askingStopBuild());
    EXPECT_FALSE(m.firstRun().stoppingBuild()) << "Keep going changes nothing else";

    // Once inside, or finished, or only watching, the first build is kept.
    Defaults::shared().setValue(QStringLiteral("firstRunWentInside"), true);
    EXPECT_FALSE(m.firstRun().canStopBuild());
    // Each setting is taken away before the next is tried, so each one has to refuse the stop by
    // itself.
    Defaults::shared().remove(QStringLiteral("firstRunWentInside"));
    Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
    EXPECT_FALSE(m.firstRun().canStopBuild());
    Defaults::shared().remove(QStringLiteral("firstListenFinished"));
    m.firstRun().setWatchingBuild(true);
    EXPECT_FALSE(m.firstRun().canStopBuild());
    // Watching alone refuses a stop, but an import in hand gives it something to take back, so it
    // is allowed again.
    m.firstRun().setImportInHand(ImportInHand{{QStringLiteral("m9")}, {}});
    EXPECT_TRUE(m.firstRun().canStopBuild()) << "watching with an import in hand";
    m.firstRun().setWatchingBuild(false);
    m.firstRun().setImportInHand(std::nullopt);
    // A finished build refuses the stop, and it hides the skip as well although the listener still
    // names a memo.
    m.firstRun().setBuildDone(true);
    EXPECT_FALSE(m.firstRun().canStopBuild());
    EXPECT_FALSE(m.firstRun().skippableMemo());
}

TEST_F(BuildingModel, SkippingAMemo)
{
    AppModel &m = building();
    // Drops what starting the build announced, so only what the skip says is compared.
    clearAnnouncements();
    m.firstRun().skipMemo();
    EXPECT_TRUE(announcements().isEmpty()) << "nothing in hand: nothing said";
    test::fake(m.listener()).skippable = std::pair{QStringLiteral("m3"), QStringLiteral("Idea 3")};
    m.firstRun().skipMemo();
    // The listener is given the memo's id and not its title.
    EXPECT_EQ(test::fake(m.listener()).skipped, QStringList{QStringLiteral("m3")});
    EXPECT_EQ(announcements(), QStringList{QStringLiteral("Skipped.")});
    EXPECT_TRUE(log.contains(QStringLiteral("Build: skipped a memo")));
    EXPECT_EQ(m.songs().allMemos().size(), 24) << "the memo stays in the library";
}

TEST_F(BuildingModel, StopThrowsTheFirstBuildAwayThroughTheTrash)
{
    AppModel &m = building();
    // A mix on purpose: the sources file and the folders "Imported" and "eval" have names that are
    // kept, while the analysis file and the stems folder have to go.
    writeData(QStringLiteral("analysis.json"), "{}");
    writeData(QStringLiteral("sources.json"), "[]");
    QDir(dataFolder()).mkpath(QStringLiteral("Imported"));
    QDir(dataFolder()).mkpath(QStringLiteral("eval"));
    QDir(dataFolder()).mkpath(QStringLiteral("stems"));
    writeData(QStringLiteral("stems/a.wav"), "x");
    // The waiting arrival is put in the settings and in the model, since the stop has to clear
    // both.
    Defaults::shared().setValue(QStringLiteral("waitingArrivals"), QStringList{QStringLiteral("m1")});
    m.arrivals().setArrivals({QStringLiteral("m1")});
    m.firstRun().setWelcomeBackLine(QStringLiteral("Welcome back."));
    clearAnnouncements();

    m.firstRun().askToStopBuild();
    m.firstRun().answerStopBuild(true);
    m.firstRun().answerStopBuild(true); // a second click starts nothing more
    EXPECT_TRUE(m.firstRun().stoppingBuild());
    EXPECT_EQ(test::fake(m.listener()).stops, 2) << "the listener stopped twice by one stop";
    // Had the second click started another stop, the counts of stops and forgets would both be
    // higher.
    EXPECT_EQ(test::fake(m.listener()).forgets, 1);
    // The stop finishes on the clock, not inside the answer, so everything below holds only after
    // this advance.
    clock.advance(400);

    EXPECT_FALSE(m.firstRun().stoppingBuild());
    EXPECT_EQ(m.screen(), Screen::welcome) << "no kept folder and no sources: the welcome";
    EXPECT_TRUE(m.songs().allMemos().isEmpty());
    EXPECT_TRUE(m.arrivals().arrivals().isEmpty());
    EXPECT_FALSE(m.firstRun().welcomeBackLine());
    // The keys must be gone, not merely set to false or empty.
    for (const char *key : {"firstRunStage", "firstRunWentInside", "firstListenFinished", "doneMomentShown"})
        EXPECT_FALSE(Defaults::shared().contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("waitingArrivals")).toStringList(), QStringList());
    // One announcement for the whole stop; the second click adds none.
    EXPECT_EQ(announcements(), QStringList{QStringLiteral("Stopped. Nothing was saved.")});

    // The kept names stay; the rest went, in one leftovers folder, to the Trash.
    QStringList left = QDir(dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Plain string order puts capitals first, so "Imported" comes before "eval" in the expected
    // list.
    left.sort();
    EXPECT_EQ(left, (QStringList{"Imported", "eval", "sources.json"}));
    const QStringList inTrash = trashed();
    // The next line takes the first entry, which an empty list does not have.
    ASSERT_FALSE(inTrash.isEmpty());
    EXPECT_TRUE(inTrash.first().startsWith(QStringLiteral("Vellory cancelled build "))) << inTrash.first().toStdString();
    // The file and the folder went along with their places kept, below the dated folder.
    EXPECT_TRUE(std::any_of(inTrash.begin(), inTrash.end(),
                            [](const QString &p) { return p.endsWith(QStringLiteral("/analysis.json")); }));
    EXPECT_TRUE(std::any_of(inTrash.begin(), inTrash.end(),
                            [](const QString &p) { return p.endsWith(QStringLiteral("/stems/a.wav")); }));
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.contains(QStringLiteral("Build cancelled: ")) && l.contains(QStringLiteral(" things to the Trash"));
    }));
}

TEST_F(BuildingModel, ClearOutLeavesLinkTargetsAlone)
{
    make();
    QTemporaryDir outside;
    QFile target(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("mine");
    target.close();
    // A link can only be made in a folder that exists.
    QDir().mkpath(dataFolder());
    ASSERT_TRUE(QFile::link(outside.path(), QDir(dataFolder()).filePath(QStringLiteral("link"))));
    // The link counts as one thing moved, whatever is behind it.
    EXPECT_EQ(app->firstRun().trashCancelledBuild(), 1);
    EXPECT_TRUE(QFileInfo::exists(target.fileName())) << "the link moved, not what it points to";
    // With nothing to move, the second call returns zero, and the next line shows that it left no
    // empty dated folder behind.
    EXPECT_EQ(app->firstRun().trashCancelledBuild(), 0) << "nothing left: no folder made";
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

TEST_F(BuildingModel, WithoutATrashTheLeftoversStayInTheDataFolderUnderTheirDatedName)
{
    make();
    // A fixed local time makes the folder's name known in advance; the time is written with dots
    // instead of colons.
    clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(1, 23, 45), Qt::LocalTime));
    // The library's lock inside the data folder, held by a start that couldn't make the one beside it.
    const QStringList kept{"Imported", "No Voice Memos", "applenotes.json", "deletedplaces.json",
                           "dupes.json", "eval", "sources.json", QString::fromLatin1(kLockInsideName)};
    QDir data(dataFolder());
    // A name with a dot becomes a file and the others become folders. The cast to void gives both
    // sides of the conditional the same type.
    for (const QString &name : kept)
        name.contains(QLatin1Char('.')) ? writeData(name, "{}") : void(data.mkpath(name));
    writeData(QStringLiteral("analysis.json"), "{}");
    // A hidden file, to show that the clear-out looks at hidden entries too.
    writeData(QStringLiteral(".hidden.json"), "{}");
    // A file where the Trash folder would be: nothing can go to the Trash.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    QFile blocker(trash);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Counts the two entries moved and not the folder made for them.
    EXPECT_EQ(app->firstRun().trashCancelledBuild(), 2) << "both build files moved, the hidden one too";
    const QString leftovers = QStringLiteral("Vellory cancelled build 2026-12-16 01.23.45");
    QStringList left = data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    // The names that are kept plus one new folder. Both lists are sorted before they are compared,
    // so the order the folder is read in does not matter.
    QStringList expected = kept + QStringList{leftovers};
    expected.sort();
    EXPECT_EQ(left, expected);
    QStringList inside = QDir(data.filePath(leftovers)).entryList(QDir::Files | QDir::Hidden);
    inside.sort();
    EXPECT_EQ(inside, (QStringList{".hidden.json", "analysis.json"}));
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
        return l.contains(QStringLiteral("Cancelled build: couldn't reach the Trash, left in ") + leftovers);
    })) << lines.join(QLatin1Char('\n')).toStdString();

    // Only kept names and the old leftovers: the next clear-out takes the old leftovers along.
    clock.advance(1000);
    // One second later the new folder's name ends in 01.23.46, so it cannot be mistaken for the
    // old one. The old folder is the only thing to move, which makes the count 1, and it no longer
    // stands in the data folder under its own name.
    EXPECT_EQ(app->firstRun().trashCancelledBuild(), 1);
    EXPECT_FALSE(data.exists(leftovers));
    // The tear-down clears a Trash folder, not a plain file in its place, so the blocker is
    // removed here. Left behind, it would keep the Trash out of reach for the tests that follow.
    QFile::remove(trash);
}

TEST_F(BuildingModel, NoStopWhenItIsNotAllowed)
{
    AppModel &m = building();
    // Set after the build has started: the app has been entered, so the build may no longer be
    // thrown away.
    Defaults::shared().setValue(QStringLiteral("firstRunWentInside"), true);
    writeData(QStringLiteral("analysis.json"), "{}");
    // Answers without having asked, so the answer has to check the permission itself.
    m.firstRun().answerStopBuild(true);
    // Longer than the 400 ms in which the allowed stop finishes above, so a stop begun by mistake
    // would show by now.
    clock.advance(500);
    EXPECT_EQ(m.screen(), Screen::sorting);
    EXPECT_EQ(test::fake(m.listener()).stops, 0);
    EXPECT_TRUE(dataExists(QStringLiteral("analysis.json")));
}

TEST_F(BuildingModel, CloseForNowWatchAndWelcomeBack)
{
    AppModel &m = building();
    test::FakeFirstRunWindows windows(m.firstRun());
    // A reference, so it follows the fake's count as it rises.
    const int &closes = windows.closes;
    m.firstRun().closeForNow();
    EXPECT_EQ(closes, 1);
    // Closing saves what the listener has so far, and the stage stays at "building".
    EXPECT_EQ(test::fake(m.listener()).saves, 1);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("firstRunStage")), QStringLiteral("building"));

    // In a preview the same call leaves the window open and goes to the songs instead.
    m.firstRun().setSortingPreview(true);
    m.firstRun().setLeavingBuild(true);
    m.firstRun().closeForNow();
    EXPECT_EQ(closes, 1) << "a preview closes no window";
    EXPECT_EQ(m.screen(), Screen::songs);
    EXPECT_FALSE(m.firstRun().leavingBuild());

    // Nothing listening: no watching.
    m.firstRun().watchItBuild();
    // The screen stays where the preview left it, because the fake listener is not at work.
    EXPECT_EQ(m.screen(), Screen::songs);

    // The welcome back: the raw heard count, cleared after 3 s unless replaced.
    test::fake(m.listener()).rawProgress = heavy(24, 10, 3);
    test::fake(m.listener()).shownProgress = test::fake(m.listener()).rawProgress;
    m.firstRun().showWelcomeBack();
    // 24 memos less 10 heavy ones, plus the 3 of those done, makes 17.
    EXPECT_EQ(m.firstRun().welcomeBackLine(), QStringLiteral("Welcome back. Carrying on from 17 of 24."));
    clock.advance(2000);
    m.firstRun().setWelcomeBackLine(QStringLiteral("Another line"));
    // 2000 and 1500 ms together pass the first line's 3 seconds, so its clearing task has run by
    // now and found a different line in place.
    clock.advance(1500);
    EXPECT_EQ(m.firstRun().welcomeBackLine(), QStringLiteral("Another line")) << "the first line's task leaves it";
    // Cleared by hand, so that the line checked next comes from the second welcome.
    m.firstRun().setWelcomeBackLine(std::nullopt);
    m.firstRun().showWelcomeBack();
    // With no other line put in between, the welcome is gone at exactly 3 seconds.
    clock.advance(3000);
    EXPECT_FALSE(m.firstRun().welcomeBackLine());
}

TEST_F(BuildingModel, WallOrderIsCachedAndFollowsTheSongs)
{
    AppModel &m = building(5);
    const QList<Memo> first = m.firstRun().wallMemos();
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0].id, QStringLiteral("m0")) << "the song's memos first, oldest first";
    EXPECT_EQ(first[1].id, QStringLiteral("m1"));
    // Memos of one song share its colour; a loose memo has no entry at all.
    EXPECT_EQ(m.firstRun().wallSongColours().value(QStringLiteral("m0")),
              m.firstRun().wallSongColours().value(QStringLiteral("m1")));
    EXPECT_FALSE(m.firstRun().wallSongColours().contains(QStringLiteral("m4")));
}

TEST_F(BuildingModel, AWallSquareTakesTheColourItsSongsCardShows)
{
    // A colour file that has handed numbers out before (so the next song's is not its place
    // in the list), one stored number below zero and one picked colour.
    writeData(QStringLiteral("autocolours.json"),
              QStringLiteral(R"({"next": 5, "songs": {"%1": -1}})").arg(songKey(songID("Summer"))).toUtf8());
    // The colour file is written before this, because the model has to find it there. Summer keeps
    // its stored number of -1, and Autumn, new to the file, gets the next number, 5.
    AppModel &m = make(memos(6), sortOf({song("Summer", {"m0"}), song("Autumn", {"m1", "m2"}), song("Winter", {"m3"})}));
    // Picked by hand for Winter, so it must win over any colour the file would hand out.
    m.songsPage().setPickedColour(SongColour::green, songID("Winter"));
    m.firstRun().startBuilding();
    const QHash<QString, SongColour> wall = m.firstRun().wallSongColours();
    const struct
    {
        const char *memo;
        const char *song;
        SongColour colour;
    } cases[] = {{"m0", "Summer", SongColour::purple}, {"m1", "Autumn", AutoColourFile::colourOf(5)},
                 {"m2", "Autumn", AutoColourFile::colourOf(5)}, {"m3", "Winter", SongColour::green}};
    // Compares each square with the songs page and with a fixed colour, so the two cannot pass by
    // agreeing on a wrong one.
    for (const auto &c : cases) {
        EXPECT_EQ(wall.value(QString::fromLatin1(c.memo)), m.songsPage().songColour(songID(QString::fromLatin1(c.song)))) << c.memo;
        EXPECT_EQ(wall.value(QString::fromLatin1(c.memo)), c.colour) << c.memo;
    }
    EXPECT_FALSE(wall.contains(QStringLiteral("m4"))) << "a loose memo has no song colour";
    // Lets colour saves still under way finish before the tear-down clears the folder they write
    // to.
    SongsPageModel::waitForColourSaves();
}

TEST_F(BuildingModel, StoppingAWatchedBuildTakesTheImportInHandBack)
{
    // The library holds all six memos, while the sort places only four; "m4" and "m5" are the
    // import's.
    library.memos = memos(6);
    AppModel &m = make(library.memos, sortOf({song("Summer", {"m0", "m1"})}, {"m2", "m3"}));
    m.setScreen(Screen::songs);
    // A copy of the sort before the import, compared below with the one the hold keeps.
    const SortState before = m.songs().state();
    // Two memos arrive by import once the app is inside: they are held, and later ones join.
    m.firstRun().holdImport({QStringLiteral("m4")});
    // Changes the sort between the two holds. The second hold must keep the first one's copy,
    // because a new copy would already have "m4" among the loose ideas.
    m.songs().changeUndoably([](SortState &sort) { sort.looseIDs.append(QStringLiteral("m4")); });
    m.firstRun().holdImport({QStringLiteral("m5"), QStringLiteral("m4")});
    ASSERT_TRUE(m.firstRun().importInHand());
    // "m4" was handed over twice and is held once, in the place it first had.
    EXPECT_EQ(m.firstRun().importInHand()->memoIDs, (QStringList{"m4", "m5"}));
    EXPECT_EQ(m.firstRun().importInHand()->songsBefore, before);

    // Watching the build, "Cancel" is offered for the import alone.
    m.setScreen(Screen::sorting);
    m.firstRun().setWatchingBuild(true);
    ASSERT_TRUE(m.firstRun().canStopBuild());
    m.firstRun().askToStopBuild();
    m.firstRun().answerStopBuild(true);
    // The stop needs the clock and the event loop in turn, so both are moved a little at a time.
    // Twenty rounds, or 2 seconds of clock time, are the limit, so a stop that hangs fails the
    // check below instead of blocking the test.
    for (int i = 0; i < 20 && m.firstRun().stoppingBuild(); ++i) {
        clock.advance(100);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(m.firstRun().stoppingBuild());
    EXPECT_EQ(test::fake(m.listener()).stops, 1);
    EXPECT_EQ(test::fake(m.listener()).forgets, 0) << "the rest of the library keeps what was heard";
    EXPECT_EQ(m.screen(), Screen::songs);
    EXPECT_FALSE(m.firstRun().watchingBuild());
    EXPECT_FALSE(m.firstRun().importInHand());
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("Import stopped. Nothing from it was kept."));
    // Their files are not the app's own copies: they stay where they are, hidden.
    EXPECT_EQ(readData(QStringLiteral("removed.json")), QByteArray("[\n    \"m4\",\n    \"m5\"\n]\n"));
    QStringList shown;
    for (const Memo &memo : m.songs().allMemos())
        shown.append(memo.id);
    // The order of the library's memos is not what is tested here, so the ids are sorted first.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"m0", "m1", "m2", "m3"})) << "only the import's memos went";
    // The song keeps the memos it had before the import.
    EXPECT_EQ(m.songs().state().songs, before.songs);
    clock.advance(4000);
    EXPECT_FALSE(m.cornerCards().toast()) << "cleared after 4 s";
}

TEST_F(BuildingModel, AnImportDuringTheFirstBuildIsNotHeld)
{
    AppModel &m = building(4);
    // A first build is running, so the import is part of it and is not set apart. Stopping still
    // means throwing away the whole build.
    m.firstRun().holdImport({QStringLiteral("m3")});
    EXPECT_FALSE(m.firstRun().importInHand());
}

} // namespace
} // namespace vellory::testing
