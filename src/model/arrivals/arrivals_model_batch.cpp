// Many new memos at once: the batch sort, the list of memos it put into songs and the marks of
// new memos on songs.
#include "model/arrivals/arrivals_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/song_pages.h"
#include "songs/songs_model.h"

#include <QPointer>

namespace vellory {

// An unknown song gives false, as does an empty set of unseen memos, which skips the search
// through the songs.
bool ArrivalsModel::songHasNewMemos(const QUuid &songID)
{
    const QSet<QString> unseen = m_links.unseenNewMemoIDs();
    if (unseen.isEmpty())
        return false;
    for (const Song &song : m_songs.state().songs)
        if (song.id == songID)
            return std::any_of(song.memoIDs.cbegin(), song.memoIDs.cend(),
                               [&](const QString &id) { return unseen.contains(id); });
    return false;
}

// Chooses between sorting the whole library afresh and adding only this batch to the existing
// songs, then updates the matching state: the sheet and pending toast for a first run, the
// autosorted rows and action toast otherwise.
BatchSort::Plan ArrivalsModel::batchSort(const QStringList &memoIDs)
{
    using BatchSort::Plan;
    const QSet<QString> batch(memoIDs.cbegin(), memoIDs.cend());
    const qint64 in = memoIDs.size();
    // The batch may already be among allMemos, so its ids are left out to get the library's size
    // before it came.
    qint64 before = 0;
    for (const Memo &memo : m_songs.allMemos())
        if (!batch.contains(memo.id))
            ++before;
    const QList<Song> &songs = m_songs.state().songs;
    const bool anySongHoldsMemos =
        std::any_of(songs.cbegin(), songs.cend(), [](const Song &s) { return !s.memoIDs.isEmpty(); });
    // A library sorted by hand is never sorted afresh, however small: that would throw its
    // arrangement away with no way back.
    const bool small = before < BatchSort::kSmallLibrary || songs.isEmpty();
    // A first run needs every song to be empty, and also either fewer than kSmallLibrary earlier
    // memos or no songs at all. One song holding one memo is enough for intoSongs.
    const Plan plan = small && !anySongHoldsMemos ? Plan::firstRun : Plan::intoSongs;
    appLogger().log("Batch: %{public}ld in, %{public}ld before, %{public}ld songs, plan %{public}s", in, before,
                    qint64(songs.size()), BatchSort::planName(plan));

    // The line has to be built before the skips are reset; the reset keeps them from being counted
    // again in the next batch.
    const QString line = importSummaryLine(int(in), m_importSkips.alreadyHere, m_importSkips.notAudio,
                                           m_importSkips.unreadable, m_importSkips.links);
    m_importSkips = {};

    if (plan == Plan::firstRun) {
        m_songs.sortAllByTitles();
        // Read again after the sort, which may have changed the songs. The line is kept as a
        // pending toast only if every song is still empty.
        const QList<Song> &sorted = m_songs.state().songs;
        const bool filled =
            std::any_of(sorted.cbegin(), sorted.cend(), [](const Song &s) { return !s.memoIDs.isEmpty(); });
        m_pendingBatchToast = filled ? std::nullopt : std::optional<QString>(line);
        setNewMemoIDs({});
        setNewMemoMatches({});
        setShowingNewMemos(false);
        m_links.startBuilding();
        return plan;
    }

    QPointer<ArrivalsModel> self(this);
    // The callback may run once this call has returned, so it holds its own copy of the batch and
    // a QPointer that turns null if the model is destroyed. It drops the rows of the whole batch
    // and saves the rest.
    const SongsModel::BatchResult result = m_songs.sortNewMemos(memoIDs, [self, batch] {
        if (!self)
            return;
        AutoSortedRows rows = self->m_autoSorted;
        rows.removeIf([&](const AutoSortedRow &r) { return batch.contains(r.memoID); });
        self->setAutoSorted(rows);
        saveAutoSorted(self->m_autoSorted);
    });
    const QDateTime now = m_clock.now();
    AutoSortedRows rows = m_autoSorted;
    for (auto it = result.placed.cbegin(); it != result.placed.cend(); ++it) {
        // Removing an older row first keeps one row per memo, with its latest song and time.
        rows.removeIf([&](const AutoSortedRow &r) { return r.memoID == it.key(); });
        rows.append(AutoSortedRow{it.key(), it.value(), m_songs.songName(it.value()), now});
    }
    setAutoSorted(rows);
    saveAutoSorted(m_autoSorted);
    m_links.showActionToast(line, result.token, std::nullopt);
    return plan;
}

// Drops rows whose memo is neither loose nor in a song. A memo that merely moved keeps its row,
// and nothing is saved when no row goes.
void ArrivalsModel::pruneAutoSorted()
{
    QSet<QString> present(m_songs.state().looseIDs.cbegin(), m_songs.state().looseIDs.cend());
    for (const Song &song : m_songs.state().songs)
        for (const QString &id : song.memoIDs)
            present.insert(id);
    AutoSortedRows rows = m_autoSorted;
    if (rows.removeIf([&](const AutoSortedRow &r) { return !present.contains(r.memoID); }) == 0)
        return;
    setAutoSorted(rows);
    saveAutoSorted(m_autoSorted);
}

// Moves the memo first, then removes its row and saves, leaving other rows as they were.
void ArrivalsModel::putBackInLooseIdeas(const AutoSortedRow &row)
{
    m_songs.moveMemos({row.memoID}, SongPages::looseIdeasID());
    AutoSortedRows rows = m_autoSorted;
    rows.removeIf([&](const AutoSortedRow &r) { return r.memoID == row.memoID; });
    setAutoSorted(rows);
    saveAutoSorted(m_autoSorted);
}

void ArrivalsModel::clearAutoSorted()
{
    setAutoSorted({});
    saveAutoSorted(m_autoSorted);
    // Only the sortedAwayID page is left, after its rows are emptied; any other selected page
    // stays open.
    if (m_songs.selectedSongID() == SongPages::sortedAwayID())
        m_links.backFromSongPage();
}

} // namespace vellory
