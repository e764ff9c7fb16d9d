// Filing memos into songs by their own titles: name matches, batches of new memos, and
// regrouping the whole library.
#include "songs/name_words.h"
#include "songs/song_sorter.h"
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"
#include "songs/text_order.h"
#include "songs/title_key.h"

#include <algorithm>

namespace vellory {

using namespace songs_detail;

// Tries the song keys first and falls back to looking for a song's name in the title. Unless
// includeAll is set, memos outside Loose ideas are skipped. Changes nothing itself.
QHash<QString, QUuid> SongsModel::matchMemosByName(const QStringList &memoIDs, bool includeAll) const
{
    QHash<QString, QUuid> matches;
    std::optional<QSet<QString>> loose;
    if (!includeAll)
        loose.emplace(m_state.looseIDs.cbegin(), m_state.looseIDs.cend());
    std::optional<QList<std::pair<QUuid, QString>>> songNames; // made on the first fallback
    for (const QString &id : memoIDs) {
        if (loose && !loose->contains(id))
            continue;
        const auto memo = m_memos.constFind(id);
        if (memo == m_memos.constEnd())
            continue;
        if (const std::optional<QString> key = leadWord(nameWords(memo->originalTitle))) {
            // The first song in state order wins if two share a key.
            const auto song = std::find_if(m_state.songs.cbegin(), m_state.songs.cend(), [&](const Song &s) {
                return std::any_of(s.keys.cbegin(), s.keys.cend(), [&](const QString &k) { return sameText(k, *key); });
            });
            if (song != m_state.songs.cend()) {
                matches.insert(id, song->id);
                continue;
            }
        }
        if (!songNames) {
            songNames.emplace();
            for (const Song &song : m_state.songs)
                songNames->append({song.id, song.name});
        }
        if (const std::optional<QUuid> song = NameWords::songInTitle(memo->originalTitle, *songNames))
            matches.insert(id, *song);
    }
    return matches;
}

// Works in two passes: existing songs take the memos that match them, then the loose memos left
// over are grouped into new songs. Both go in as one undo step, and if neither places anything no
// step is recorded.
SongsModel::BatchResult SongsModel::sortNewMemos(const QStringList &memoIDs, Action alsoRestore)
{
    // A damaged recording goes into no song: it stays in Loose ideas.
    QStringList ids;
    for (const QString &id : memoIDs)
        if (!m_hiddenIDs.contains(id) && !isDamaged(id))
            ids.append(id);
    const QHash<QString, QUuid> nameMatches = matchMemosByName(ids, false);
    QHash<QString, QUuid> placed = nameMatches;

    const QSet<QString> loose(m_state.looseIDs.cbegin(), m_state.looseIDs.cend());
    QList<SongSorter::Input> inputs;
    for (const QString &id : ids) {
        // A memo already matched must not be grouped again, and one already in a song stays there.
        if (placed.contains(id) || !loose.contains(id))
            continue;
        const auto memo = m_memos.constFind(id);
        if (memo != m_memos.constEnd())
            inputs.append(SongSorter::Input{id, memo->originalTitle});
    }
    // Only the songs are used. Memos the sorter leaves loose are in Loose ideas already and need
    // no change.
    const QList<Song> newSongs = SongSorter::group(inputs).songs;
    QSet<QString> members;
    for (const Song &song : newSongs)
        for (const QString &id : song.memoIDs) {
            placed.insert(id, song.id);
            // Kept apart from placed, which also holds the name matches; those leave Loose ideas
            // one at a time below.
            members.insert(id);
        }
    if (placed.isEmpty())
        return BatchResult{};

    // The name matches in the order they were asked for, so a run files them the same way.
    QStringList matched;
    // Skips repeats, so an id asked for twice is not appended to its song twice.
    for (const QString &id : ids)
        if (nameMatches.contains(id) && !matched.contains(id))
            matched.append(id);
    const QUuid token = applyUndoable(std::move(alsoRestore), [&](SortState &state) {
        for (const QString &id : matched) {
            const QUuid songID = nameMatches.value(id);
            // Looked up in the state handed to the change, since that is the one to edit. If the
            // song is not there, the memo stays loose.
            const auto song = std::find_if(state.songs.begin(), state.songs.end(),
                                           [&](const Song &s) { return s.id == songID; });
            if (song == state.songs.end())
                continue;
            state.looseIDs.removeAll(id);
            song->memoIDs.append(id);
        }
        state.looseIDs.removeIf([&](const QString &id) { return members.contains(id); });
        state.songs.append(newSongs);
    });
    return BatchResult{int(newSongs.size()), placed, token};
}

// Builds a whole new sort from the original titles and puts it in place as one undoable change.
// Ids that are not grouped have to be added back by hand below, or they would be missing from the
// sort.
void SongsModel::regroupAll(bool selectFirstSong)
{
    QList<SongSorter::Input> inputs;
    QSet<QString> damaged; // grouped into no song: they go to Loose ideas
    for (const Memo &memo : allMemos())
        if (isDamaged(memo.id))
            damaged.insert(memo.id);
        else if (!m_hiddenIDs.contains(memo.id))
            inputs.append(SongSorter::Input{memo.id, memo.originalTitle});
    SortState regrouped = SongSorter::group(inputs);
    // Hidden memos were kept out of the grouping, so the loose ones are carried over. Damaged ones
    // are skipped here because the next step adds them.
    for (const QString &id : m_state.looseIDs)
        if (m_hiddenIDs.contains(id) && !damaged.contains(id))
            regrouped.looseIDs.append(id);
    regrouped.looseIDs.append(oldestFirst(damaged));
    // Removed ids already carried over as hidden must not go in twice. With a and b listed and b
    // and c removed, only c is added, provided its memo is held.
    const QSet<QString> listed(regrouped.looseIDs.cbegin(), regrouped.looseIDs.cend());
    regrouped.looseIDs.append(oldestFirst(m_removedIDs - listed));
    // The version and the notThis entries are set by hand because the assignment below replaces
    // the whole state.
    regrouped.rulesVersion = kCurrentRulesVersion;
    regrouped.notThis = m_state.notThis;
    changeUndoably([&](SortState &state) { state = regrouped; });
    // Read after the change, so it is the top of the new list; with no songs that is Loose ideas.
    if (selectFirstSong)
        setSelectedSongID(sidebarItems().constFirst().id);
    else
        setSelectedSongID(std::nullopt);
    setSelectedMemoIDs({});
}

void SongsModel::sortAllByTitles() { regroupAll(true); }

// Differs from sortAllByTitles only in ending with no song selected.
void SongsModel::sortAgainFromScratch() { regroupAll(false); }

} // namespace vellory
