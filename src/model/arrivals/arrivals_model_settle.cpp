// Settling new recordings: once listening has got far enough with the waiting arrivals, the
// confident matches are filed under their songs and messy names tidied, as one undoable
// change, with a toast that tells what happened.
#include "model/arrivals/arrivals_model.h"
#include "model/arrivals/arrival_texts.h"
#include "model/takes/take_numbers.h"
#include "model/tidy/tidy_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

// The seam goes first, and settleArrivals runs only when it returns false.
void ArrivalsModel::settleArrivalsStep()
{
    if (!m_links.runSettleSeam())
        settleArrivals();
}

QSet<QString> ArrivalsModel::arrivalsWithLabels(const QSet<QString> &memoIDs) const
{
    QSet<QString> labelled;
    for (const QString &id : memoIDs)
        if (m_links.labelsKept(id))
            labelled.insert(id);
    return labelled;
}

// Runs as the callback given to placeArrivals, so the sorted rows go back along with the songs.
// The member is saved after the setter has run, which keeps the file equal to what the model
// holds.
void ArrivalsModel::restoreAutoSorted(const AutoSortedRows &rows)
{
    setAutoSorted(rows);
    saveAutoSorted(m_autoSorted);
}

// Memos leave m_awaitingRead once their labels are in, whether or not they are announced; damaged
// ones and those gone from the library drop out silently. With tidying on, the announced ones join
// m_arrivals.
void ArrivalsModel::announceReadArrivals()
{
    QStringList whole;
    for (auto it = m_awaitingRead.begin(); it != m_awaitingRead.end();) {
        if (!m_links.labelsKept(*it)) {
            ++it;
            continue;
        }
        if (!m_links.isDamaged(*it) && m_songs.memos().contains(*it))
            whole.append(*it);
        it = m_awaitingRead.erase(it);
    }
    // A QSet has no fixed order, so sorting makes the announcement the same from run to run.
    std::sort(whole.begin(), whole.end());
    announceNewRecordings(whole);
}

// Reads are announced first, so a memo just found whole can settle in this same pass. Each ready
// memo is taken from the waiting set before the checks that may return early, and so gets one try
// only.
void ArrivalsModel::settleArrivals()
{
    announceReadArrivals();
    if (m_arrivals.isEmpty())
        return;
    // While listening runs, only the memos whose sound labels are in are far enough along.
    const QSet<QString> ready = m_links.listenerIdle() ? m_arrivals : arrivalsWithLabels(m_arrivals);
    if (ready.isEmpty())
        return;
    setArrivals(m_arrivals - ready); // settled for good, whatever follows

    const QSet<QString> loose(m_songs.state().looseIDs.cbegin(), m_songs.state().looseIDs.cend());
    QList<Memo> candidates;
    // A memo already put into a song, or removed, since it arrived is left alone.
    for (const Memo &memo : m_songs.allMemos())
        if (ready.contains(memo.id) && loose.contains(memo.id) && !m_songs.removedIDs().contains(memo.id))
            candidates.append(memo);
    if (candidates.isEmpty() || !m_defaults.boolValue(QStringLiteral("keepNewMemosTidy")))
        return;

    TidyModel &tidy = m_links.tidyModel();
    const QHash<QString, QString> &junk = m_links.junkReasons();
    // Junk memos get neither a name nor a song; they are only counted as set aside further down.
    QList<Memo> toName;
    for (const Memo &memo : std::as_const(candidates))
        if (!junk.contains(memo.id) && tidy.wantsAutoName(memo) && !m_songs.handNamed().contains(memo.id))
            toName.append(memo);
    const QSet<QString> recurring = cachedRecurringTitles();
    QHash<QString, QUuid> placed;
    for (const Memo &memo : std::as_const(candidates)) {
        if (junk.contains(memo.id))
            continue;
        const ArrivalMatch match = matchArrival(memo, recurring);
        // Only strong matches are filed. A medium one leaves the memo among the loose ideas.
        if (match.strength == ArrivalMatch::Strength::strong && match.song)
            placed.insert(memo.id, *match.song);
    }
    // The placements have to be complete by now, because planTidy takes them into account along
    // with the memos to name.
    const QHash<QString, QString> names =
        toName.isEmpty() ? QHash<QString, QString>{} : tidy.planTidy(toName, placed, m_links.takesStore());

    // The callback may run long after this method has returned, so it guards against a model that
    // is gone and carries its own copy of the rows as they were before this change.
    QPointer<ArrivalsModel> self(this);
    const AutoSortedRows before = m_autoSorted;
    const std::optional<QUuid> token = m_songs.placeArrivals(names, placed, [self, before] {
        if (self)
            self->restoreAutoSorted(before);
    });
    const QDateTime now = m_clock.now();

    const QList<Song> &songs = m_songs.state().songs;
    // Checks the songs as they stand after placeArrivals, so a planned placement that did not take
    // effect is neither recorded as sorted nor reported.
    const auto holds = [&](const QUuid &songID, const QString &memoID) {
        return std::any_of(songs.cbegin(), songs.cend(),
                           [&](const Song &s) { return s.id == songID && s.memoIDs.contains(memoID); });
    };
    QList<std::pair<QString, QUuid>> filed;
    for (const Memo &memo : std::as_const(candidates))
        if (const auto it = placed.constFind(memo.id); it != placed.cend() && holds(*it, memo.id))
            filed.append({memo.id, *it});
    if (!filed.isEmpty()) {
        AutoSortedRows rows = m_autoSorted;
        for (const auto &[memoID, songID] : filed) {
            // Dropping the memo's earlier row first keeps one row per memo, with the latest song
            // and time.
            rows.removeIf([&](const AutoSortedRow &r) { return r.memoID == memoID; });
            rows.append(AutoSortedRow{memoID, songID, m_songs.songName(songID), now});
        }
        setAutoSorted(rows);
        saveAutoSorted(m_autoSorted);
    }

    int setAside = 0;
    QSet<QString> filedIDs;
    for (const auto &entry : filed)
        filedIDs.insert(entry.first);
    for (const Memo &memo : std::as_const(candidates))
        if (!filedIDs.contains(memo.id) && junk.contains(memo.id))
            ++setAside;
    // Gets one entry per filed memo, so three memos in one song give its name three times, while
    // filedSongs holds that song once.
    QStringList filedUnder;
    QSet<QUuid> filedSongs;
    for (const auto &[memoID, songID] : filed) {
        filedSongs.insert(songID);
        if (songID == SongsModel::looseIdeasID()) {
            filedUnder.append(QStringLiteral("Loose ideas"));
            continue;
        }
        const auto song = std::find_if(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == songID; });
        filedUnder.append(song == songs.cend() ? QString() : song->name);
    }
    // The three groups add up to the candidates: of 5 with 3 filed and 1 set aside, 1 is loose.
    const int looseCount = int(candidates.size()) - int(filed.size()) - setAside;
    const QString text = newRecordingsText(filedUnder, looseCount, setAside);
    // The toast is given a song only when all filed memos went to the same one; with none or
    // several there is no single song to point to.
    const std::optional<QUuid> toastSong =
        filedSongs.size() == 1 ? std::optional<QUuid>(*filedSongs.cbegin()) : std::nullopt;
    m_links.showActionToast(text, token, toastSong);
    appLogger().log("New recordings settled: %{public}ld, named %{public}ld, filed %{public}ld",
                    qint64(candidates.size()), qint64(names.size()), qint64(filed.size()));
}

} // namespace vellory
