// The arrivals area on its own: its own clock, settings and songs model, a tidy model of its
// own, and links that answer from memory. No app model is made.
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "model/arrivals/arrivals_model.h"

#include "model/app_services.h"
#include "model/area_alone_fixture.h"
#include "model/play_log.h"
#include "model/takes/take_numbers.h"
#include "model/tidy/tidy_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/song_pages.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/eventually.h"
#include "support/fake_arrivals_links.h"
#include "support/fake_tidy_links.h"
#include "support/memos.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Drives an ArrivalsModel through its whole work: settling waiting memos, sorting a batch, logging
// plays, taking in new memos, the safety net and the source watchers. Each test fills the songs
// model through make(), sets what the fake links answer, calls the area, and then reads what it
// ordered from the links' recorded toasts, builds and refreshes. The links can be changed between
// calls, and the next call sees the change. Song ids are made from names, so a test can name the
// song it expects without keeping its id.
QUuid arrivalsSongID(const QString &name)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")), name);
}

class ArrivalsAlone : public AreaAloneTest
{
protected:
    // Song "Harbour" holding h1 (when `songHolds`), and `loose` memos in Loose ideas.
    ArrivalsModel &make(const QList<Memo> &loose, bool songHolds = true)
    {
        QList<Memo> memos{test::memo(QStringLiteral("h1"), QStringLiteral("Harbour 1"), 60 * 24 * 20)};
        SortState sort;
        // Harbour exists either way. With songHolds false it is empty and h1 goes to Loose ideas,
        // which gives a library that has a song but no memo in any song.
        sort.songs = {Song{arrivalsSongID(QStringLiteral("Harbour")), QStringLiteral("Harbour"), {},
                           songHolds ? QStringList{QStringLiteral("h1")} : QStringList{}, std::nullopt}};
        if (!songHolds)
            sort.looseIDs.append(QStringLiteral("h1"));
        // A loose memo has to be in both lists: the library holds the memo itself, the sort state
        // only its id.
        for (const Memo &m : loose) {
            memos.append(m);
            sort.looseIDs.append(m.id);
        }
        sort.rulesVersion = kCurrentRulesVersion;
        // The songs model is filled before the tidy model and the area are made over it, so both
        // start with the library in place.
        songs.takeInLibrary(memos, sort);
        tidyLinks.motionReduced = true;
        tidyLinks.perCall = 0;
        tidy = std::make_unique<TidyModel>(songs, clock, defaults, SongNaming::shared(), SongRenames::shared(), tidyLinks);
        // The links keep a plain pointer while the fixture owns the tidy model, so it is set again
        // whenever make() builds a new one.
        links.tidy = tidy.get();
        // The lambda goes through the fixture, so each look at the files is answered by
        // signature() and leaves its folders in signedFolders.
        area = std::make_unique<ArrivalsModel>(
            clock, defaults, songs, [this](const QStringList &folders) { return signature(folders); }, links);
        return *area;
    }

    // The files' signature the safety net compares, with the folders it was asked about.
    QString signature(const QStringList &folders)
    {
        // Holds the folders of the latest request only; an earlier one is overwritten.
        signedFolders = folders;
        return currentSignature;
    }

    // It stays "one" in these tests. The safety net's first look therefore finds something it has
    // not read, and a look after a finished read finds nothing new.
    QString currentSignature = QStringLiteral("one");
    QStringList signedFolders;
    // Motion reduced, and slices timed by the steady timer.
    test::FakeTidyLinks tidyLinks;
    std::unique_ptr<TidyModel> tidy;
    test::FakeArrivalsLinks links;
    // Declared last and so destroyed first, while the links and the tidy model it works with are
    // still there.
    std::unique_ptr<ArrivalsModel> area;
};

TEST_F(ArrivalsAlone, SettlingWaitsOnTheListenerAndOrdersOneToast)
{
    defaults.setValue(QStringLiteral("keepNewMemosTidy"), true);
    ArrivalsModel &m = make({test::memo(QStringLiteral("n1"), QStringLiteral("Harbour bridge")),
                             test::memo(QStringLiteral("n2"), QStringLiteral("Untitled hum"), 5)});
    // Waiting arrivals are also written to the settings, so the checks look at both the set in
    // memory and the stored list.
    m.setArrivals({QStringLiteral("n1"), QStringLiteral("n2")});
    EXPECT_EQ(defaults.value(QStringLiteral("waitingArrivals")).toStringList(), (QStringList{"n1", "n2"}));

    // Listening runs and has heard only n1: n2 keeps waiting.
    links.idle = false;
    // n1 counts as heard, and its title "Harbour bridge" names a song, so it can be filed now. n2
    // is unheard while listening still runs, so it has to wait.
    links.labelled = {QStringLiteral("n1")};
    m.settleArrivals();
    EXPECT_EQ(m.arrivals(), QSet<QString>{"n2"});
    EXPECT_EQ(defaults.value(QStringLiteral("waitingArrivals")).toStringList(), QStringList{"n2"});
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_EQ(links.toasts[0].text, "New recording filed under Harbour.");
    EXPECT_TRUE(links.toasts[0].token);
    EXPECT_EQ(links.toasts[0].songID, arrivalsSongID(QStringLiteral("Harbour")));
    ASSERT_EQ(m.autoSorted().size(), 1);
    EXPECT_EQ(m.autoSorted().first().memoID, "n1");
    // The row carries the time of the manual clock, which does not move in this test, so an exact
    // comparison holds.
    EXPECT_EQ(m.autoSorted().first().date, clock.now());

    // A test's settle stands in for the area's own.
    links.seamSet = true;
    links.idle = true;
    m.settleArrivalsStep();
    EXPECT_EQ(links.seamRuns, 1);
    EXPECT_EQ(m.arrivals(), QSet<QString>{"n2"});
    links.seamSet = false;
    // Now the area's own settling runs. n2 was never labelled, but the idle listener ends its
    // wait.
    m.settleArrivalsStep();
    EXPECT_TRUE(m.arrivals().isEmpty());
    EXPECT_EQ(links.toasts.size(), 2) << "the hum goes to Loose ideas with a toast of its own";
}

TEST_F(ArrivalsAlone, ABatchIntoALibraryWithNoSongHoldingAMemoOrdersTheFirstBuild)
{
    ArrivalsModel &m = make({test::memo(QStringLiteral("n1"), QStringLiteral("Apple"))}, false);
    // The sheet, its ids and the import counts are filled first, so that the checks after the
    // batch show they were really cleared.
    m.setNewMemoIDs({QStringLiteral("n1")});
    m.setShowingNewMemos(true);
    m.setImportSkips({2, 0});
    // With no song holding a memo there is nothing to sort into, so the batch turns into a first
    // build.
    EXPECT_EQ(m.batchSort({QStringLiteral("n1")}), BatchSort::Plan::firstRun);
    EXPECT_EQ(links.builds, 1);
    EXPECT_TRUE(links.toasts.isEmpty()) << "the first build gives its own toast";
    EXPECT_FALSE(m.showingNewMemos());
    EXPECT_TRUE(m.newMemoIDs().isEmpty());
    EXPECT_EQ(m.importSkips(), ImportSkips{});
    // The test does not fix what is held, only that taking returns the same value and leaves
    // nothing behind.
    const std::optional<QString> held = m.pendingBatchToast();
    EXPECT_EQ(m.takePendingBatchToast(), held);
    EXPECT_FALSE(m.pendingBatchToast()) << "taken once";
}

TEST_F(ArrivalsAlone, ABatchIntoSongsOrdersAnUndoToastAndNoBuild)
{
    ArrivalsModel &m = make({test::memo(QStringLiteral("n1"), QStringLiteral("Harbour take 2"))});
    // Here Harbour holds h1, so the same call sorts into the existing songs. One toast speaks for
    // the whole batch and therefore points at no single song.
    EXPECT_EQ(m.batchSort({QStringLiteral("n1")}), BatchSort::Plan::intoSongs);
    EXPECT_EQ(links.builds, 0);
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_EQ(links.toasts[0].text, "1 added.");
    EXPECT_EQ(links.toasts[0].songID, std::nullopt);
}

TEST_F(ArrivalsAlone, PlaysNewMemosAndTheSortedAwayPageAskTheRoot)
{
    ArrivalsModel &m = make({test::memo(QStringLiteral("n1"), QStringLiteral("Untitled"), 90)});
    const QUuid harbour = arrivalsSongID(QStringLiteral("Harbour"));

    m.logSongPlay(songs.memos().value(QStringLiteral("n1")));
    EXPECT_TRUE(links.touched.isEmpty()) << "a loose memo plays no song";
    m.logSongPlay(songs.memos().value(QStringLiteral("h1")));
    EXPECT_EQ(links.touched, QList<QUuid>{harbour});
    // Two plays were logged but only the one of h1 belongs to a song, so one song play is kept.
    EXPECT_EQ(m.playLog().songPlays().size(), 1);

    EXPECT_FALSE(m.songHasNewMemos(harbour));
    // Whether a song has new memos follows the unseen ids the links give: h1 is in Harbour, so
    // Harbour has one as soon as h1 is unseen.
    links.unseen = {QStringLiteral("h1")};
    EXPECT_TRUE(m.songHasNewMemos(harbour));

    const Memo arrived = songs.memos().value(QStringLiteral("n1"));
    EXPECT_EQ(m.matchByPlayLog(arrived), std::nullopt) << "not a new arrival";
    EXPECT_EQ(m.nameHintSong(arrived), std::nullopt);

    // Clearing the rows while their own page is selected would leave the user on an empty page, so
    // the area asks the root once to go back.
    songs.setSelectedSongID(SongPages::sortedAwayID());
    m.clearAutoSorted();
    EXPECT_EQ(links.backs, 1);
}

TEST_F(ArrivalsAlone, ChangedTellsOncePerRealChange)
{
    ArrivalsModel &m = make({});
    // Made after the area, so the count covers only the calls below: one for the arrivals, one for
    // the sheet and one for the matches. A call that sets the value already there adds none.
    QSignalSpy changed(&m, &ArrivalsModel::changed);
    m.setArrivals({QStringLiteral("a")});
    m.setArrivals({QStringLiteral("a")});
    EXPECT_EQ(changed.count(), 1);
    m.setShowingNewMemos(true);
    m.setShowingNewMemos(true);
    m.setNewMemoMatches({{QStringLiteral("a"), arrivalsSongID(QStringLiteral("Harbour"))}});
    EXPECT_EQ(changed.count(), 3);
    m.restoreAutoSorted({});
    EXPECT_EQ(changed.count(), 3) << "no rows before, none after";
}

TEST_F(ArrivalsAlone, MemosSeenForTheFirstTimeGoWhereTheirRoadSends)
{
    // Each row is one road. Two recordings with tidy on wait to be settled, while twenty are named
    // at once and none waits. An import is held for the first run instead of being told as
    // arrived. The preview goes before both: the memos are listed on the sheet, with nothing
    // waiting and nothing named.
    struct Case
    {
        const char *name;
        int count;
        bool fromImport;
        bool preview;
        bool keepTidy;
        bool arrived;      // told to the root as arrived
        bool held;         // held by the first run
        bool listed;       // on the new-memos sheet
        bool toast;        // the plain "new recordings" toast
        int waiting;       // waiting arrivals
        bool autoNamed;    // named when sorted
    };
    const Case cases[] = {
        {"a few recordings", 2, false, false, false, true, false, false, true, 0, false},
        {"a few, kept tidy", 2, false, false, true, true, false, false, false, 2, false},
        {"an import", 2, true, false, true, false, true, false, false, 0, true},
        {"a big batch, kept tidy", 20, false, false, true, true, false, false, false, 0, true},
        {"the preview", 2, false, true, true, true, false, true, false, 0, false},
        {"an import in the preview", 2, true, true, false, false, false, true, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids;
        QList<Memo> loose;
        for (int i = 0; i < c.count; ++i) {
            ids.append(QStringLiteral("n%1").arg(i));
            loose.append(test::memo(ids.last(), QStringLiteral("Idea %1").arg(i)));
        }
        // The links live through all the rows, so what they recorded in the last one is emptied
        // before the next.
        links.arrived.clear();
        links.heldForFirstRun.clear();
        links.plainToasts.clear();
        links.autoNames.clear();
        defaults.setValue(QStringLiteral("keepNewMemosTidy"), c.keepTidy);
        ArrivalsModel &m = make(loose);
        // The preview has to be on before the memos come in, since it decides the road they take.
        m.setNewMemosPreview(c.preview);
        m.takeInNewMemos(ids, c.fromImport);
        EXPECT_EQ(links.arrived, c.arrived ? QSet<QString>(ids.begin(), ids.end()) : QSet<QString>{});
        EXPECT_EQ(links.heldForFirstRun, c.held ? ids : QStringList{});
        EXPECT_EQ(m.newMemoIDs(), c.listed ? ids : QStringList{});
        EXPECT_EQ(m.showingNewMemos(), c.listed);
        EXPECT_EQ(links.plainToasts.size(), c.toast ? 1 : 0);
        EXPECT_EQ(m.arrivals().size(), c.waiting);
        EXPECT_EQ(links.autoNames.size(), c.autoNamed ? c.count : 0);
        m.closeNewMemos(false);
        EXPECT_FALSE(m.newMemosPreview()) << "closing the sheet ends the preview";
        EXPECT_FALSE(m.showingNewMemos());
        // Waiting arrivals are stored in the settings, which all rows share, so those of this row
        // are taken out before the next model is made.
        m.setArrivals({});
    }
}

// A new recording of no length (a file that does not open, an empty one) is not announced as
// it comes in: once listening has read it, a whole one is, and a damaged one never is.
TEST_F(ArrivalsAlone, ANewRecordingOfNoLengthIsAnnouncedOnlyOnceReadAndWhole)
{
    struct Case
    {
        const char *name;
        bool damaged;
        bool announced;
    };
    const Case cases[] = {
        {"read and whole", false, true},
        {"read and damaged", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With tidy off, new recordings get the plain toast, and its count shows what has been
        // announced.
        defaults.setValue(QStringLiteral("keepNewMemosTidy"), false);
        links.arrived.clear();
        links.plainToasts.clear();
        links.labelled.clear();
        links.damaged.clear();
        // "empty" has no length at all, while "sized" keeps the usual one, so a single call takes
        // in both kinds.
        ArrivalsModel &m = make({test::memo("sized", "Idea"), test::memo("empty", "Empty", 0, std::nullopt)});
        m.takeInNewMemos({"sized", "empty"}, false);
        EXPECT_EQ(links.arrived, QSet<QString>{"sized"}) << "the one of no length waits for its read";
        EXPECT_EQ(links.plainToasts, QStringList{"New recording added to Loose ideas."});
        EXPECT_EQ(m.awaitingRead(), QSet<QString>{"empty"});

        m.settleArrivals();
        EXPECT_EQ(links.plainToasts.size(), 1) << "not read yet: nothing said";
        // Being labelled stands for having been read. The damaged row is labelled as well, so it
        // stops waiting but is never announced.
        links.labelled.insert("empty");
        if (c.damaged)
            links.damaged.insert("empty");
        m.settleArrivals();
        EXPECT_TRUE(m.awaitingRead().isEmpty());
        EXPECT_EQ(links.arrived.contains("empty"), c.announced);
        EXPECT_EQ(links.plainToasts.size(), c.announced ? 2 : 1);
    }
}

TEST_F(ArrivalsAlone, TheSafetyNetRefreshesOnlyOnAChangeItHasNotReadYet)
{
    ArrivalsModel &m = make({});
    links.folder = QStringLiteral("/recordings");
    // Of the three sources only the first is both watched and has a folder, so the signature is
    // asked for /recordings and /watched alone.
    links.sources = {{QUuid::createUuid(), QStringLiteral("/watched"), true},
                     {QUuid::createUuid(), QStringLiteral("/unwatched"), false},
                     {QUuid::createUuid(), std::nullopt, true}};

    links.screenIdle = false;
    QCoro::waitFor(m.safetyNetCheck());
    EXPECT_TRUE(links.refreshes.isEmpty()) << "nothing looks away from the songs screen or while loading";
    links.screenIdle = true;

    // A refresh that bails out before reading keeps the change for the next look.
    links.refreshReads = false;
    // The look finds a change and orders a refresh, but the refresh reads nothing, so the change
    // must not be marked as read.
    QCoro::waitFor(m.safetyNetCheck());
    EXPECT_EQ(signedFolders, (QStringList{"/recordings", "/watched"}));
    EXPECT_EQ(links.refreshes, QList<bool>{false});
    links.refreshReads = true;
    // The signature is the same as before, yet a second refresh comes because the first never read
    // the files. Only this one settles the change.
    QCoro::waitFor(m.safetyNetCheck());
    EXPECT_EQ(links.refreshes.size(), 2);
    EXPECT_TRUE(links.checked.isEmpty());

    // The same files again: only the time of the check.
    QCoro::waitFor(m.safetyNetCheck());
    EXPECT_EQ(links.refreshes.size(), 2);
    EXPECT_EQ(links.checked, QList<QDateTime>{clock.now()});

    // Files still being written keep it reading, and start the arrival loop.
    links.unsettled = {QStringLiteral("late.m4a")};
    // The signature has not changed since the last read; the unsettled file alone causes this
    // refresh.
    QCoro::waitFor(m.safetyNetCheck());
    EXPECT_EQ(links.refreshes.size(), 3);
    EXPECT_TRUE(m.arrivalLoopRunning());
    // The loop runs on its own beside the test, so its first look is waited for and not expected
    // at once.
    ASSERT_TRUE(test::eventually([&] { return m.arrivalLooks() == 1; }));

    // late.m4a is still unsettled and /watched is still a source, but without the main folder the
    // check stops before either counts.
    links.folder.reset();
    QCoro::waitFor(m.safetyNetCheck());
    EXPECT_EQ(links.refreshes.size(), 3) << "no Voice Memos folder, nothing to look at";
}

TEST_F(ArrivalsAlone, SourceWatchersFollowTheWatchedSources)
{
    ArrivalsModel &m = make({});
    QTemporaryDir one;
    QTemporaryDir two;
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    links.sources = {{first, one.path(), true}, {second, two.path(), false}};
    // Changing the sources does nothing by itself. Each call compares the watchers with the list
    // as it is then, adding those missing and dropping those no longer wanted.
    m.watchSources();
    EXPECT_EQ(m.sourceWatcherCount(), 1) << "only a watching source is watched";
    links.sources = {{first, one.path(), true}, {second, two.path(), true}};
    m.watchSources();
    EXPECT_EQ(m.sourceWatcherCount(), 2);
    links.sources = {{second, two.path(), true}};
    m.watchSources();
    EXPECT_EQ(m.sourceWatcherCount(), 1) << "a source taken out stops being watched";
    EXPECT_EQ(m.libraryWatcher(), nullptr) << "the library folder is watched only when asked";
}

} // namespace
} // namespace vellory::testing
