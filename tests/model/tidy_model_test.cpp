// Tidy-name caches and their stamps, preparing names in 4 ms slices with 1 ms pauses, views
// that only read the caches, and the tidy run with its undo.
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "model/tidy/tidy_names_keeper.h"
#include "tidy_fixture.h"

namespace vellory::testing {
namespace {

// Each case builds a fresh library, fills the plainWords names, makes one change and asks whether
// the names still count as ready. A counter missing from the stamp, or one too many in it, fails
// under that case's name.
TEST_F(TidyModelTest, EveryStampCounterMakesTheNamesStaleAndNothingElseDoes)
{
    struct Case
    {
        const char *name;
        // The lambdas capture nothing and get the fixture as an argument, because make() replaces
        // songs and tidy for each case. They must look those pointers up at the moment they run.
        std::function<void(TidyModelTest &)> change;
        bool stale;
    };
    const Case cases[] = {
        {"a rename", [](TidyModelTest &t) { t.songs->renameMemo("m005", "Typed"); }, true},
        {"a memo removed", [](TidyModelTest &t) { t.songs->setRemovedIDs({"m003"}); }, true},
        {"a kept analysis", [](TidyModelTest &t) { ++t.links.listen.analysisCount; }, true},
        {"the analysis revision", [](TidyModelTest &t) { ++t.links.listen.analysisRevision; }, true},
        {"kept labels", [](TidyModelTest &t) { ++t.links.listen.labelsCount; }, true},
        {"heard lyrics", [](TidyModelTest &t) { ++t.links.listen.lyricsCount; }, true},
        {"the naming revision", [](TidyModelTest &t) { ++t.links.naming; }, true},
        {"a song's style", [](TidyModelTest &t) { SongNaming::shared().setStyle(NamingScheme::lowercase, songID("Velvet Sky")); }, true},
        {"the stem model", [](TidyModelTest &t) { t.links.listen.stemsAvailable = !t.links.listen.stemsAvailable; }, true},
        {"a junk reason", [](TidyModelTest &t) { t.links.junk.insert("m006", "Silence"); }, false},
        {"the junk revision", [](TidyModelTest &t) { ++t.links.listen.revJunk; }, false},
        {"a selection", [](TidyModelTest &t) { t.songs->setSelectedMemoIDs({"m001"}); }, false},
    };
    for (const Case &c : cases) {
        // Eight memos run from m000 to m007, so the ids in the table exist. The links are not
        // renewed here: counters raised by earlier cases keep their values, and only a change made
        // after tidyNames has filled the cache matters.
        make(8);
        tidy->tidyNames(NamingScheme::plainWords);
        ASSERT_TRUE(tidy->tidyNamesReady()) << c.name;
        c.change(*this);
        EXPECT_EQ(!tidy->tidyNamesReady(), c.stale) << c.name;
        // The shared naming object and the data folder both outlive make(), so a style set or a
        // file saved by one case would otherwise reach the next.
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(TidyModelTest, PreparingRunsIn4msSlicesWith1msPausesAndEndsAsOnePass)
{
    make(12);
    test::FakeTidyLinks none;
    // The expected names come from a second model over the same songs with links of its own. Its
    // whole pass therefore isn't counted in tidy's wholePasses, which must still be 0 at the end.
    const QHash<QString, QString> whole = TidyModel(*songs, clock, Defaults::shared(), SongNaming::shared(), SongRenames::shared(), none).wholeTidyPass(NamingScheme::plainWords);
    QSignalSpy prepared(tidy.get(), &TidyModel::namesPreparedChanged);

    tidy->prepareTidyNames();
    EXPECT_TRUE(tidy->preparingNames());
    EXPECT_EQ(tidy->slices(), 1) << "the first slice runs at once";
    // This ask must neither start a second pass nor run another slice: slices stays at 1 here, and
    // the finished count further down is still 1.
    tidy->prepareTidyNames(); // a second ask while it runs
    clock.advance(0);
    EXPECT_EQ(tidy->slices(), 1) << "the main thread gets its pause";
    // Twelve memos at 1 ms each fill three slices of four: one ran inside prepareTidyNames, and
    // each 1 ms step lets one more run.
    clock.advance(1);
    clock.advance(1);
    EXPECT_FALSE(tidy->preparingNames());
    EXPECT_EQ(tidy->slices(), 3) << "4 memos of 1 ms each per slice";
    // Equality checks both sides of the budget: a slice uses its full 4 ms but doesn't run past
    // it.
    EXPECT_EQ(tidy->longestSliceNs(), TidyModel::kSliceNs);
    EXPECT_EQ(tidy->namesPrepared(), 1);
    // The signal belongs to the finished pass, so three slices still give one emission.
    EXPECT_EQ(prepared.count(), 1);
    EXPECT_EQ(tidy->tidyCaches().value("plainWords").names, whole);
    EXPECT_EQ(tidy->wholePasses(), 0);

    tidy->prepareTidyNames(); // current: nothing happens
    EXPECT_FALSE(tidy->preparingNames());
    EXPECT_EQ(tidy->namesPrepared(), 1);
}

TEST_F(TidyModelTest, ALibraryChangeMidwayRestartsThePass)
{
    make(12);
    tidy->prepareTidyNames();
    // The first slice has already run inside prepareTidyNames, so this rename lands between two
    // slices of the same pass.
    songs->renameMemo("m010", "Typed by hand");
    // A pass over 12 memos takes three slices, so four pauses leave room for the restarted pass to
    // finish.
    clock.advance(1);
    clock.advance(1);
    clock.advance(1);
    clock.advance(1);
    EXPECT_EQ(tidy->restarts(), 1);
    EXPECT_FALSE(tidy->preparingNames());
    EXPECT_TRUE(tidy->tidyNamesReady());
    EXPECT_FALSE(tidy->tidyCaches().value("plainWords").names.contains("m010")) << "a typed name is never replaced";
    test::FakeTidyLinks none;
    // The comparison model starts after the rename. A result that mixed names worked out before
    // and after it would differ from this whole pass.
    EXPECT_EQ(tidy->tidyCaches().value("plainWords").names,
              TidyModel(*songs, clock, Defaults::shared(), SongNaming::shared(), SongRenames::shared(), none).wholeTidyPass(NamingScheme::plainWords));
}

TEST_F(TidyModelTest, ViewsOnAStaleCacheNeverRunAPassAtOnce)
{
    make(12);
    // With no names cached yet, the view answers with an empty list instead of working them out.
    // Asking also starts the sliced preparation, which is why preparingNames turns true without a
    // call to prepareTidyNames.
    EXPECT_TRUE(tidy->messyMemos().isEmpty());
    EXPECT_EQ(tidy->wholePasses(), 0);
    EXPECT_TRUE(tidy->preparingNames()) << "the view asked for a preparation";
    const Memo first = songs->memos().value("m003");
    // One memo's name can be had while the preparation is still going on, and getting it must not
    // set off a pass over the whole library.
    const QString quick = tidy->tidyName(first, std::nullopt, std::nullopt, true);
    EXPECT_FALSE(quick.isEmpty());
    EXPECT_EQ(tidy->wholePasses(), 0);
    // Two slices are left after the first, each behind a 1 ms pause, so 5 ms is enough to finish.
    clock.advance(5);
    EXPECT_TRUE(tidy->tidyNamesReady());
    const QList<Memo> messy = tidy->messyMemos();
    EXPECT_FALSE(messy.isEmpty());
    // A change the listening makes every second: the banner reads the last list meanwhile.
    ++links.listen.analysisRevision;
    ++links.listen.analysisCount;
    // Both counters make the cache stale, as the first test shows. The view must still give its
    // last list here, not the empty one it gave before there were any names.
    EXPECT_EQ(tidy->messyMemos().size(), messy.size());
    EXPECT_EQ(tidy->wholePasses(), 0);
    // An explicit action works the names out at once.
    tidy->prepareTidy(false);
    // The cache is stale at this point, so prepareTidy has to run exactly one whole pass and can't
    // wait for slices.
    EXPECT_EQ(tidy->wholePasses(), 1);
}

// The listen's finish reports the messy names: how many, with at most 40 examples of the title
// each had and the tidy name it would get, once the names are prepared.
TEST_F(TidyModelTest, TheMessyNamesReportCountsThemAllAndShowsFortyOnceTheNamesArePrepared)
{
    struct Case
    {
        int memos;
        int examples;
    };
    // 55 memos go past the limit of 40 examples, while 3 stay under it and must all be shown.
    for (const Case c : {Case{55, 40}, Case{3, 3}}) {
        make(c.memos);
        // The captured log is a member of the fixture and isn't renewed by make(), so the last
        // case's line would be found again.
        log.clear();
        tidy->reportMessyNames();
        // Reads the log afresh at each call and gives the first matching line, so the same lambda
        // serves before and after the clock moves.
        const auto line = [&]() -> std::optional<QString> {
            for (const QString &l : log.lines())
                if (l.startsWith("Messy names: "))
                    return l;
            return std::nullopt;
        };
        // At four memos a slice, 55 memos need 14 slices, so the line can't be there yet. Three
        // memos fit in the first slice, which runs at once, so nothing is claimed about their line
        // at this point.
        if (c.memos > 40) // more than one slice of preparing: the line waits for the last
            EXPECT_EQ(line(), std::nullopt) << "not before the names are prepared";
        clock.advance(1000);
        ASSERT_TRUE(line()) << c.memos;
        const int messy = int(tidy->messyMemos().size());
        ASSERT_EQ(messy, c.memos) << "every default title is messy";
        const QString prefix = QStringLiteral("Messy names: %1. Examples: ").arg(messy);
        ASSERT_TRUE(line()->startsWith(prefix)) << line()->toStdString();
        // The count in the prefix covers every messy memo, while the examples after it are cut at
        // 40, so the two numbers differ in the first case: 55 and 40.
        const QStringList examples = line()->mid(prefix.size()).split(" | ");
        EXPECT_EQ(examples.size(), c.examples);
        const Memo first = tidy->messyMemos().first();
        // The first example must belong to the first memo of messyMemos, which ties the report's
        // order to the view's.
        EXPECT_EQ(examples.first(), first.originalTitle + " -> " + tidy->tidyNameMap(QList<Memo>{first}).value(first.id));
        // The tidy model holds a reference to the songs model, so it goes first, in the same order
        // as in TearDown.
        tidy.reset();
        songs.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(TidyModelTest, ATidyIsOneUndoStepThatPutsNamesAndTheTidiedFileBack)
{
    make(12);
    // These three rows are what the log line further down counts as "3 one by one"; the other
    // renamed memos are in the total alone.
    links.rows = {{"m011", 2}, {"m010", 0}, {"m009", 5}};
    // Titles as they stand before the tidy, taken by id so that the undo can be checked memo by
    // memo.
    const QHash<QString, QString> titles = [&] {
        QHash<QString, QString> t;
        for (const Memo &m : songs->allMemos())
            t.insert(m.id, m.title);
        return t;
    }();
    // The plan's size is the yardstick for the rest: the count runTidy returns, the toast and the
    // log line must all agree with it.
    const QHash<QString, QString> renames = tidy->prepareTidy(false);
    ASSERT_FALSE(renames.isEmpty());
    const int steps = int(songs->undoStack().size());

    EXPECT_EQ(tidy->runTidy(true, false), renames.size());
    // However many memos are renamed, the stack grows by one, so a single undo takes the whole
    // tidy back.
    EXPECT_EQ(songs->undoStack().size(), steps + 1);
    EXPECT_EQ(links.naming, 1);
    // The tidied file records all 12 memos of the library, not just those that got a new name.
    EXPECT_EQ(links.kept.ids.size(), 12);
    EXPECT_EQ(links.kept.date, clock.now());
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_EQ(links.toasts[0].first, renamedCountText(renames.size()));
    // The toast carries the token of the step just made, which links it to this tidy's own undo.
    EXPECT_EQ(links.toasts[0].second, songs->undoStack().last().token);
    EXPECT_TRUE(log.contains(QString("Tidy: renamed %1 memos, 3 one by one").arg(renames.size())));
    EXPECT_EQ(loadStateFile<TidiedFile>("tidied.json"), links.kept);
    EXPECT_TRUE(tidy->messyMemosNow().isEmpty()) << "memos there at a tidy are never messy again";

    songs->undo();
    for (const Memo &m : songs->allMemos())
        EXPECT_EQ(m.title, titles.value(m.id));
    // The undo must also empty the tidied record. Memos listed there don't count as messy, so with
    // the record left in place the restored titles would not be offered for tidying again.
    EXPECT_EQ(links.kept, TidiedFile{});
    EXPECT_EQ(loadStateFile<TidiedFile>("tidied.json"), TidiedFile{});
    // The naming count rises for the undo as well as for the tidy, since both change what names
    // are shown.
    EXPECT_EQ(links.naming, 2);
    EXPECT_FALSE(tidy->messyMemosNow().isEmpty());
}

TEST_F(TidyModelTest, ATidyWithNothingToRenameStillRecordsTheLibrary)
{
    make(6);
    links.junk = {};
    // Names typed by hand are left alone by a tidy, so typing all six leaves nothing to rename.
    for (const Memo &m : songs->allMemos())
        songs->renameMemo(m.id, "Typed " + m.id);
    // Counted after the typing, so that only a step added by runTidy itself could change the
    // number.
    const int steps = int(songs->undoStack().size());
    links.motionReduced = true;
    EXPECT_EQ(tidy->runTidy(true, true), 0);
    EXPECT_EQ(songs->undoStack().size(), steps);
    EXPECT_TRUE(links.toasts.isEmpty());
    EXPECT_TRUE(log.contains("Tidy: renamed 0 memos, 0 one by one"));
    // With no rename there is no undo step and no toast, yet the six ids are still written and the
    // naming count still rises.
    EXPECT_EQ(loadStateFile<TidiedFile>("tidied.json")->ids.size(), 6);
    EXPECT_EQ(links.naming, 1);
}

TEST_F(TidyModelTest, HandNamedAndSetAsideMemosAreNeverRenamed)
{
    make(8);
    // Two separate reasons to leave a memo out: m005 has a typed name and m006 is set aside as
    // junk. m007 has neither and shows that the plan isn't simply empty.
    songs->renameMemo("m005", "Typed");
    links.junk.insert("m006", "Silence");
    const QHash<QString, QString> all = tidy->prepareTidy(true);
    EXPECT_FALSE(all.contains("m005"));
    EXPECT_FALSE(all.contains("m006"));
    EXPECT_TRUE(all.contains("m007"));
}

TEST_F(TidyModelTest, TheKeeperAsksOnlyAfterTheFirstListenAndWhileNothingListens)
{
    make(8);
    // Answers the keeper from the live songs model and from a reference to the links' naming
    // count, so later changes to either are seen without telling it. finished and idle are the two
    // switches the test turns.
    struct Library : NamesKeeper::Library
    {
        Library(SongsModel &s, const int &n) : songs(s), naming(n) {}
        bool firstListenFinished() override { return finished; }
        bool listenerIdle() override { return idle; }
        qint64 songsRevision() override { return songs.revision(); }
        qint64 namingRevision() override { return naming; }
        SongsModel &songs;
        const int &naming;
        bool finished = false;
        bool idle = true;
    } library(*songs, links.naming);
    bool &finished = library.finished;
    bool &idle = library.idle;
    NamesKeeper keeper(*tidy, library);
    keeper.check();
    // The rename moves the songs revision, so the second check has a new reason to ask and must
    // still hold back.
    songs->renameMemo("m001", "Typed");
    keeper.check();
    EXPECT_EQ(keeper.asks(), 0) << "before the first full listen";
    EXPECT_FALSE(tidy->preparingNames());

    finished = true;
    idle = false;
    keeper.check();
    EXPECT_EQ(keeper.asks(), 0) << "while listening";
    idle = true;
    keeper.check();
    EXPECT_EQ(keeper.asks(), 1);
    EXPECT_TRUE(tidy->preparingNames());
    keeper.check();
    EXPECT_EQ(keeper.asks(), 1) << "the same key asks once";
    // No check() follows this call: the keeper has to hear of the style pick by itself for the
    // count to reach 2.
    tidy->setNamingStyleRevision(1); // a style pick
    EXPECT_EQ(keeper.asks(), 2) << "a second ask while the first preparation runs";
    clock.advance(10);
    // Two asks, but a single finished preparation: the second ask must not lead to names being
    // prepared twice.
    EXPECT_EQ(tidy->namesPrepared(), 1);
}

TEST(TidiedFile, ReadsBackWithAndWithoutDate)
{
    const TidiedFile dated{{"A", "B"}, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC)};
    EXPECT_EQ(decodeStateJson<TidiedFile>(*encodeStateJson(dated)).value(), dated);
    const auto undated = decodeStateJson<TidiedFile>(R"({"ids":["A"]})");
    ASSERT_TRUE(undated);
    // A missing date is valid and reads as nullopt, and writing it back leaves the key out
    // altogether.
    EXPECT_EQ(undated.value(), (TidiedFile{{"A"}, std::nullopt}));
    EXPECT_FALSE(encodeStateJson(TidiedFile{{"A"}, std::nullopt})->contains("date"));
    // Here ids is missing and date is a number, and the decoding fails instead of giving an empty
    // record.
    EXPECT_FALSE(decodeStateJson<TidiedFile>(R"({"date":3})"));
}

} // namespace
} // namespace vellory::testing
