// The user's edits of the sort: making, moving, renaming, combining and breaking up songs,
// "not this song", and throwing away a new song that was never named.
#include "songs/name_words.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"
#include "songs/text_order.h"
#include "songs/tidy_namer.h"
#include "songs/title_key.h"

#include <algorithm>

namespace vellory {

using namespace songs_detail;

namespace {

// Serves two purposes: the fallback name in songFromMemos, and the exact text discardNewSong
// compares against to tell that a song was never named.
const QString kNewSong = QStringLiteral("New song");

// Takes the state as a parameter because discardNewSong also asks it of the state kept in an undo
// step, not only of the current sort.
bool hasSong(const SortState &state, const QUuid &id)
{
    return std::any_of(state.songs.cbegin(), state.songs.cend(), [&](const Song &s) { return s.id == id; });
}

// A song made from memos: named by the key their titles share, or "New song" when that
// key holds no meaningful word.
Song songFromMemos(const QStringList &ordered, const QHash<QString, Memo> &memos)
{
    QStringList titles;
    for (const QString &id : ordered)
        titles.append(memos.value(id).title);
    const QString key = commonNameKey(titles);
    Song song;
    song.id = QUuid::createUuid();
    // The cleaned words only decide whether the key says anything; the song gets the key itself,
    // not its cleaned form.
    song.name = TidyNamer::cleanTitleWords(key).isEmpty() ? kNewSong : key;
    song.memoIDs = ordered;
    return song;
}

} // namespace

// Gives the new song's id with the undo token and leaves the song selection alone, where
// makeSongFromMemos selects the song and gives nothing back.
std::optional<std::pair<QUuid, QUuid>> SongsModel::makeSong(const QSet<QString> &memoIDs)
{
    const QStringList ordered = oldestFirst(memoIDs);
    if (ordered.isEmpty())
        return std::nullopt;
    const Song song = songFromMemos(ordered, m_memos);
    const QUuid token =
        applyUndoable([] {}, [&](SortState &state) { SortEdits::takeMemosAndAddSong(state, memoIDs, song); });
    setSelectedMemoIDs({});
    return std::make_pair(song.id, token);
}

void SongsModel::makeSongFromMemos(const QSet<QString> &memoIDs)
{
    const QStringList ordered = oldestFirst(memoIDs);
    if (ordered.isEmpty())
        return;
    const Song song = songFromMemos(ordered, m_memos);
    changeUndoably([&](SortState &state) { SortEdits::takeMemosAndAddSong(state, memoIDs, song); });
    setSelectedSongID(song.id);
    setSelectedMemoIDs({});
}

// Moves the memos first, then gives the newcomers names in the target song's own style, if it has
// one.
void SongsModel::moveMemos(const QSet<QString> &memoIDs, const QUuid &target)
{
    const QStringList ordered = oldestFirst(memoIDs);
    if (ordered.isEmpty())
        return;
    // Must be read before the change, since afterwards the target holds the moved memos too. With
    // a already in the song and a and b moved there, only b is restyled.
    QSet<QString> heldBefore;
    if (target != looseIdeasID())
        for (const Song &song : m_state.songs)
            if (song.id == target) {
                heldBefore = QSet<QString>(song.memoIDs.cbegin(), song.memoIDs.cend());
                break;
            }
    changeUndoably([&](SortState &state) { SortEdits::placeMemos(state, memoIDs, target, ordered); });
    setSelectedMemoIDs({});
    // A target no song has sent the memos to Loose ideas: no song style applies then.
    if (target == looseIdeasID() || !hasSong(m_state, target))
        return;
    const std::optional<NamingScheme> style = m_naming().style(target);
    if (!style)
        return;
    QHash<QString, QString> names = m_displayNames.names();
    bool renamed = false;
    for (const QString &id : ordered) {
        // A name typed by hand wins over the song's style, and a memo that was already in the song
        // keeps the name it had.
        if (m_displayNames.handNamed().contains(id) || heldBefore.contains(id))
            continue;
        const QString title = m_memos.value(id).title;
        const QString styled = NameWords::restyle(title, *style);
        if (!styled.isEmpty() && styled != title) {
            names.insert(id, styled);
            renamed = true;
        }
    }
    if (!renamed)
        return;
    // The names go in before the titles are refreshed, because the titles are worked out from
    // them.
    setNames(names);
    saveNames();
    refreshTitles({});
    raiseRevision();
}

std::optional<QUuid> SongsModel::moveMemosToSong(const QSet<QString> &memoIDs, const QUuid &target)
{
    const QStringList ordered = oldestFirst(memoIDs);
    if (ordered.isEmpty())
        return std::nullopt;
    // applyUndoable records a step and gives a token whether or not the sort changed, so only
    // comparing with this copy tells whether anything moved.
    const SortState before = m_state;
    const QUuid token =
        applyUndoable([] {}, [&](SortState &state) { SortEdits::placeMemos(state, memoIDs, target, ordered); });
    setSelectedMemoIDs({});
    if (m_state == before)
        return std::nullopt;
    return token;
}

void SongsModel::renameSong(const QUuid &songID, const QString &newName)
{
    const QString name = newName.trimmed();
    if (name.isEmpty() || songID == looseIdeasID())
        return;
    // Read before the edit, as songName gives the new name afterwards.
    const QString oldName = songName(songID);
    changeUndoably([&](SortState &state) { SortEdits::renameSong(state, songID, name); });
    // Reading the name back shows whether the edit took hold; an unchanged name leaves nothing to
    // remember.
    if (oldName == name || songName(songID) != name)
        return;
    SongRenames &renames = m_renames();
    renames.remember(songID, oldName);
    if (!isWorthRemembering(oldName))
        return;
    // Only counts the titles a swap of the old name for the new one would change; no memo is
    // renamed here. A count of zero withdraws whatever question was set before.
    int count = 0;
    for (const Memo &memo : memosOfSong(songID))
        if (!containsWordRun(name, memo.title) && NameWords::swapSongName(memo.title, oldName, name))
            ++count;
    if (count > 0)
        renames.setAsking(SongRenames::Ask{QUuid::createUuid(), songID, oldName, name, count});
    else
        renames.setAsking(std::nullopt);
}

std::optional<QUuid> SongsModel::combineSongs(const QUuid &merged, const QUuid &into)
{
    if (merged == into || merged == looseIdeasID() || into == looseIdeasID())
        return std::nullopt;
    // Checked ahead of the edit because applyUndoable always records a step, even for a change
    // that does nothing.
    if (!hasSong(m_state, merged) || !hasSong(m_state, into))
        return std::nullopt;
    return applyUndoable([] {}, [&](SortState &state) { SortEdits::combine(state, merged, into); });
}

void SongsModel::markNotThisSong(const QString &memoID, const QUuid &songID, bool undoable)
{
    QMap<QString, QList<QUuid>> map = m_state.notThis.value_or(QMap<QString, QList<QUuid>>{});
    // Refers into the local copy of the map, so the append reaches the sort only when the map is
    // stored below. A pair already listed is not added twice.
    QList<QUuid> &songs = map[memoID];
    if (!songs.contains(songID))
        songs.append(songID);
    if (undoable) {
        changeUndoably([&](SortState &state) { SortEdits::setNotThis(state, map); });
        return;
    }
    // Without an undo step the change bypasses changeUndoably, so setting, saving and raising the
    // revision are done here.
    SortState next = m_state;
    next.notThis = map;
    setState(next);
    saveSort(m_state);
    raiseRevision();
}

QHash<QString, QSet<QUuid>> SongsModel::notThisSets() const
{
    QHash<QString, QSet<QUuid>> sets;
    if (!m_state.notThis)
        return sets;
    for (auto it = m_state.notThis->cbegin(); it != m_state.notThis->cend(); ++it)
        sets.insert(it.key(), QSet<QUuid>(it->cbegin(), it->cend()));
    return sets;
}

// True only when the song was thrown away: it must exist, hold no memos and still carry the
// fallback name.
bool SongsModel::discardNewSong(const QUuid &songID)
{
    const auto song = std::find_if(m_state.songs.cbegin(), m_state.songs.cend(),
                                   [&](const Song &s) { return s.id == songID; });
    if (song == m_state.songs.cend())
        return false;
    if (!song->memoIDs.isEmpty() || song->name != kNewSong)
        return false;
    const QList<UndoStep> &steps = m_history.steps();
    // A step holds the sort from before its change, so a last step whose state lacks this song is
    // the one that brought it in, and it goes too. If another edit followed, the last step's state
    // already has the song and stays. Steps with a restore action of their own are left alone.
    if (!steps.isEmpty() && !steps.last().restore && !hasSong(steps.last().state, songID)) {
        m_history.removeLast();
        Q_EMIT undoStackChanged();
    }
    SortState next = m_state;
    next.songs.removeIf([&](const Song &s) { return s.id == songID; });
    setState(next);
    raiseRevision();
    saveSort(m_state);
    // Comes after setState, since it checks the selection against the songs that are left.
    clearStaleSelection();
    return true;
}

} // namespace vellory
