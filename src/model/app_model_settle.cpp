// Settling new recordings that waited for listening: filing the confident matches under their
// songs and naming the messy ones as one undoable change, the automatic-placement rows, the
// toast with its Undo and the summary line.
#include "model/app_model.h"
#include "model/arrival_texts.h"
#include "model/take_numbers.h"
#include "model/tidy_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

QSet<QString> AppModel::arrivalsWithLabels(const QSet<QString> &ids) const
{
    QSet<QString> labelled;
    for (const QString &id : ids) {
        // Having an entry at all is what counts as heard, whatever the entry holds.
        if (m_listener->keptLabels.contains(id))
            labelled.insert(id);
    }
    return labelled;
}

void AppModel::restoreAutoSorted(const AutoSortedRows &rows)
{
    // The member is set first because the save writes m_autoSorted, not the argument.
    setAutoSorted(rows);
    saveAutoSorted(m_autoSorted);
}

void AppModel::settleArrivalsStep()
{
    // A function given in the services takes the place of the whole step.
    if (m_services.settleArrivals)
        m_services.settleArrivals();
    else
        settleArrivals();
}

void AppModel::settleArrivals()
{
    if (m_arrivals.isEmpty())
        return;
    // While listening goes on, only memos already heard are ready.
    const QSet<QString> ready = listenerBusy() ? arrivalsWithLabels(m_arrivals) : m_arrivals;
    if (ready.isEmpty())
        return;
    // The ready memos leave the waiting set before the checks below, so they are taken once even
    // if nothing gets filed, for instance with the tidy setting off. Those not heard yet wait for
    // a later call.
    setArrivals(m_arrivals - ready);

    const QStringList &looseIDs = m_songs->state().looseIDs;
    const QSet<QString> loose(looseIDs.cbegin(), looseIDs.cend());
    // Only memos still in Loose ideas go on: one that found a song while it waited is neither
    // moved nor renamed.
    QList<Memo> candidates;
    for (const Memo &memo : m_songs->allMemos()) {
        if (ready.contains(memo.id) && loose.contains(memo.id))
            candidates.append(memo);
    }
    if (candidates.isEmpty() || !m_defaults.boolValue(QStringLiteral("keepNewMemosTidy")))
        return;

    TidyModel &tidy = tidyModel();
    QList<Memo> toName;
    // Junk memos and names the user gave by hand are left as they are.
    for (const Memo &memo : candidates) {
        if (!m_junkReasons.contains(memo.id) && tidy.wantsAutoName(memo) && !m_songs->handNamed().contains(memo.id))
            toName.append(memo);
    }
    const QSet<QString> keep = cachedRecurringTitles();
    QHash<QString, QUuid> placements;
    for (const Memo &memo : candidates) {
        if (m_junkReasons.contains(memo.id))
            continue;
        // Anything less than a strong match stays loose for the user to place, though it may still
        // be given a name.
        const ArrivalMatch match = matchArrival(memo, keep);
        if (match.strength == ArrivalMatch::Strength::strong && match.song)
            placements.insert(memo.id, *match.song);
    }
    // The memos are still loose at this point, so planTidy() is told where each one is about to
    // go.
    const QHash<QString, QString> names =
        toName.isEmpty() ? QHash<QString, QString>{} : tidy.planTidy(toName, placements, TakesStore::shared());

    // Undoing the change puts the placement rows back as they are now.
    const AutoSortedRows before = m_autoSorted;
    // Names and placements go in together, so one token undoes both. The callback holds the model
    // weakly, since the undo step may outlive it.
    const std::optional<QUuid> token =
        m_songs->placeArrivals(names, placements, [self = QPointer<AppModel>(this), before] {
            if (self)
                self->restoreAutoSorted(before);
        });
    // Read once, so that all rows of this round carry the same time.
    const QDateTime now = m_clock.now();

    // Only placements that took effect count as filed.
    const QList<Song> &songs = m_songs->state().songs;
    QList<std::pair<QString, QUuid>> filed;
    for (const Memo &memo : candidates) {
        const auto placed = placements.constFind(memo.id);
        if (placed == placements.cend())
            continue;
        // A placement whose song is gone, or whose song doesn't list the memo, is left out here
        // and counts as loose in the summary.
        const auto song = std::find_if(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == *placed; });
        if (song != songs.cend() && song->memoIDs.contains(memo.id))
            filed.append({memo.id, *placed});
    }
    const auto nameOf = [&songs](const QUuid &songID) {
        if (songID == SongsModel::looseIdeasID())
            return QStringLiteral("Loose ideas");
        const auto song = std::find_if(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == songID; });
        return song == songs.cend() ? QString() : song->name;
    };
    if (!filed.isEmpty()) {
        AutoSortedRows rows = m_autoSorted;
        for (const auto &[memoID, songID] : filed) {
            // Any older row of the memo goes first, so a memo has one row, and the newest rows
            // stand last.
            rows.removeIf([&memoID](const AutoSortedRow &row) { return row.memoID == memoID; });
            rows.append(AutoSortedRow{memoID, songID, m_songs->songName(songID), now});
        }
        setAutoSorted(rows);
        saveAutoSorted(m_autoSorted);
    }

    QSet<QString> filedIDs;
    QStringList filedUnder;
    QSet<QUuid> filedSongs;
    for (const auto &[memoID, songID] : filed) {
        filedIDs.insert(memoID);
        filedUnder.append(nameOf(songID));
        filedSongs.insert(songID);
    }
    // Junk memos got no placement above, so none is counted both as filed and as set aside.
    const int setAside = int(std::count_if(candidates.cbegin(), candidates.cend(), [&](const Memo &memo) {
        return !filedIDs.contains(memo.id) && m_junkReasons.contains(memo.id);
    }));
    // With five candidates, two filed and one set aside, two stay loose.
    const int stayLoose = int(candidates.size()) - int(filed.size()) - setAside;
    const QString text = newRecordingsText(filedUnder, stayLoose, setAside);
    // The toast gets a song only when all filed memos went to the same one: three memos under one
    // song give it, two songs give none.
    const std::optional<QUuid> toastSong =
        filedSongs.size() == 1 ? std::optional<QUuid>(*filedSongs.cbegin()) : std::nullopt;
    showActionToast(text, token, toastSong);
    appLogger().log("New recordings settled: %{public}ld, named %{public}ld, filed %{public}ld",
                    qint64(candidates.size()), qint64(names.size()), qint64(filed.size()));
}

} // namespace vellory
