/*
 * Checks the store that keeps the moments found in each memo: its file, its rule for when to
 * search again, and removal with undo. A record holds a version, the moments and the removed
 * times, and the moments given out are those not hidden by a removed time. The store reads its
 * file when it is constructed, so the tests clear or write that file first and then make a store.
 */
#include "model/takes/takes_moments.h"

#include "platform/clock.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using Kind = MemoMoment::Kind;

// Puts raw bytes where the store looks for its file, and makes the folder first in case no store
// has saved yet. A failed assertion in here ends this helper but not the test that called it.
void writeMoments(const QByteArray &bytes)
{
    const QString location = stateFileLocation(MomentStore::kFileName);
    QDir().mkpath(QFileInfo(location).path());
    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(MomentStore, KeepsMomentsAndHidesRemovedOnesAcrossSearches)
{
    QFile::remove(stateFileLocation(MomentStore::kFileName));
    MomentStore store;
    store.setMoments({{10, Kind::voiceIn, {}}, {40, Kind::lift, 6}}, "a");
    // The time need not match exactly: 40.3 hides the moment at 40.
    store.markRemoved(40.3, "a");
    EXPECT_EQ(store.moments("a"), (std::vector<MemoMoment>{{10, Kind::voiceIn, {}}}));
    // The second search finds 40 again, and it stays hidden because setting moments keeps the
    // removed times of the record.
    store.setMoments({{40, Kind::lift, 6}, {60, Kind::peak, {}}}, "a");
    EXPECT_EQ(store.moments("a"), (std::vector<MemoMoment>{{60, Kind::peak, {}}})) << "removed times survive";

    // Saving may still be under way, so the second store must not read the file before this
    // returns.
    store.waitForSaves();
    MomentStore again;
    EXPECT_EQ(again.records(), store.records());
    EXPECT_EQ(again.records().value("a").removed, QList<double>{40.3});
}

TEST(MomentStore, AFileOfUnknownKindsOrGarbageStartsEmpty)
{
    // Three ways to be unreadable: a kind the store does not know, text that is not JSON, and a
    // record without its removed list.
    for (const char *bytes : {R"({"a": {"version": 1, "moments": [{"start": 3, "kind": "loudest"}], "removed": []}})",
                              "garbage", R"({"a": {"version": 1, "moments": []}})"}) {
        writeMoments(bytes);
        EXPECT_TRUE(MomentStore().records().isEmpty()) << bytes;
    }
}

TEST(MomentStore, SearchesOnceWhileItRunsAndNeverAgainOnceCurrent)
{
    QFile::remove(stateFileLocation(MomentStore::kFileName));
    MomentStore store;
    // Holds the callback of each search, so the test decides when a search ends and with what
    // result.
    std::vector<std::function<void(std::optional<std::vector<MemoMoment>>)>> pending;
    const auto find = [&](auto done) { pending.push_back(done); };
    EXPECT_TRUE(store.searchIfNeeded("a", find));
    EXPECT_FALSE(store.searchIfNeeded("a", find)) << "opened twice in quick succession";
    // No result ends the search without a record, so the memo may be searched again. An empty list
    // is a real result and is stored, which stops further searches.
    pending.front()(std::nullopt);
    EXPECT_FALSE(store.records().contains("a")) << "unreadable audio stores nothing";
    EXPECT_TRUE(store.searchIfNeeded("a", find));
    pending.back()(std::vector<MemoMoment>{});
    EXPECT_EQ(store.records().value("a").version, 1) << "an empty result is kept";
    EXPECT_FALSE(store.searchIfNeeded("a", find));

    MomentRecord old;
    old.version = 0;
    old.removed = {12};
    store.setRecord(old, "b");
    EXPECT_TRUE(store.searchIfNeeded("b", find)) << "a record of another version is searched again";
    // The new search finds 12, but the old record had 12 as removed and that survives the change
    // of version, so nothing is shown.
    pending.back()(std::vector<MemoMoment>{{12, Kind::peak, {}}});
    EXPECT_TRUE(store.moments("b").empty());
}

TEST(MomentStore, RemovingAMarkerIsOneUndoStepAndNothingWithoutARecord)
{
    QFile::remove(stateFileLocation(MomentStore::kFileName));
    QFile::remove(SongsModel::sortFileURL());
    ManualClock clock;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    MomentStore store;
    const qsizetype steps = songs.undoStack().size();
    EXPECT_FALSE(store.removeMoment(10, "never-searched", songs));
    EXPECT_EQ(songs.undoStack().size(), steps) << "no record: no step";
    EXPECT_FALSE(store.records().contains("never-searched"));

    store.setMoments({{10, Kind::voiceIn, {}}}, "a");
    // The token names this undo step. Undoing by token works here because no later change has been
    // made.
    const std::optional<QUuid> token = store.removeMoment(10, "a", songs);
    ASSERT_TRUE(token);
    EXPECT_TRUE(store.moments("a").empty());
    EXPECT_TRUE(songs.undoIfLatest(*token));
    EXPECT_EQ(store.moments("a"), (std::vector<MemoMoment>{{10, Kind::voiceIn, {}}}));
}

} // namespace
} // namespace vellory
