// The songs model's state, its setters, saving sort.json, and the wholesale resets.
#include "songs/songs_model.h"

#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/observable.h"
#include "songs/songs_model_support.h"
#include "store/state_file.h"

#include <QFileInfo>

namespace vellory {

using namespace songs_detail;

QString SongsModel::sortFileURL() { return sortFileLocation(); }

// Keeps the functions that give the naming and renames stores, not the stores themselves; the
// constructor calls neither.
SongsModel::SongsModel(Clock &clock, SongNaming &(*naming)(), SongRenames &(*renames)(), QObject *parent)
    : QObject(parent), m_clock(clock), m_naming(naming), m_renames(renames), m_displayNames(DisplayNames::load())
{
    // The selection's signals are passed on as the model's own, so observers need to connect to
    // the model alone.
    connect(&m_selection, &SongSelection::selectedSongIDChanged, this, &SongsModel::selectedSongIDChanged);
    connect(&m_selection, &SongSelection::selectedMemoIDsChanged, this, &SongsModel::selectedMemoIDsChanged);
    connect(&m_selection, &SongSelection::renamingSongIDChanged, this, &SongsModel::renamingSongIDChanged);
    connect(&m_selection, &SongSelection::renamingMemoIDChanged, this, &SongsModel::renamingMemoIDChanged);
    // Every write to the memos or the removed set tells one of these first: the listing made
    // from them is made again on the next ask.
    connect(this, &SongsModel::memosChanged, this, [this] { m_allMemosCache.reset(); });
    // Qt runs directly connected slots in the order of their connection. Connecting here, ahead of
    // outside observers, means one that asks for the list from its own slot finds the old cache
    // already dropped.
    connect(this, &SongsModel::removedIDsChanged, this, [this] { m_allMemosCache.reset(); });
}

SongsModel::~SongsModel() { cancelNameCascade(); }

// ---- setters ---------------------------------------------------------------------------

void SongsModel::setState(const SortState &state) { setIfChanged(this, m_state, state, &SongsModel::stateChanged); }
void SongsModel::setNames(const QHash<QString, QString> &names)
{
    if (m_displayNames.setNames(names))
        Q_EMIT namesChanged();
}
void SongsModel::setHandNamed(const QSet<QString> &ids)
{
    if (m_displayNames.setHandNamed(ids))
        Q_EMIT handNamedChanged();
}
void SongsModel::setRemovedIDs(const QSet<QString> &ids)
{
    setIfChanged(this, m_removedIDs, ids, &SongsModel::removedIDsChanged);
}
void SongsModel::setHiddenIDs(const QSet<QString> &ids)
{
    setIfChanged(this, m_hiddenIDs, ids, &SongsModel::hiddenIDsChanged);
}

void SongsModel::raiseRevision()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

// Changes only the title held in memory. The display names stay as they are, so a later
// refreshTitles that does not except this memo sets the title back to its display name or original
// title. An unknown id is ignored without a signal.
void SongsModel::setMemoTitle(const QString &memoID, const QString &title)
{
    auto it = m_memos.find(memoID);
    if (it == m_memos.end())
        return;
    it->title = title;
    Q_EMIT memosChanged();
}

// ---- saving ----------------------------------------------------------------------------

void SongsModel::saveSort(const SortState &state)
{
    // The write takes a bare file name, so the folder is cut from the path.
    const Status saved = writeStateBytes(QFileInfo(sortFileURL()).fileName(), encodeSortFile(state));
    // A held-back write is not logged as an error. Other failures are logged but not returned, so
    // callers go on with the state in memory.
    if (!saved && saved.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save the sort: %{public}s", saved.error());
}

void SongsModel::refreshTitles(const QSet<QString> &except)
{
    // With no exceptions every title is set below, so the name cascade is cancelled first; with
    // exceptions it is left alone.
    if (except.isEmpty())
        cancelNameCascade();
    for (auto it = m_memos.begin(); it != m_memos.end(); ++it) {
        if (except.contains(it.key()))
            continue;
        const auto name = names().constFind(it.key());
        const QString &wanted = name != names().constEnd() ? *name : it->originalTitle;
        if (it->title != wanted) {
            it->title = wanted;
            // Sent once per changed title while the iterator is in use, so a directly connected
            // slot must not add or remove memos.
            Q_EMIT memosChanged();
        }
    }
}

bool SongsModel::isOutOfReach(const QString &memoID) const
{
    // Ids starting with "import:" are not covered by the unread flag; they can still match a
    // prefix below.
    if (m_voiceMemosUnread && !memoID.startsWith(QLatin1String("import:")))
        return true;
    // Every id starts with an empty prefix, so one in this list would put all memos out of reach.
    for (const QString &prefix : m_outOfReach)
        if (memoID.startsWith(prefix))
            return true;
    return false;
}

// ---- wholesale resets ------------------------------------------------------------------

SongsModel::Kept SongsModel::makeKept() const { return Kept{m_state, names(), handNamed()}; }

// The state, names and hand-named set are all back in place before the revision is raised, so its
// observers do not read a mix of old and new.
void SongsModel::restore(const Kept &kept)
{
    setState(kept.state);
    setNames(kept.names);
    setHandNamed(kept.handNamed);
    saveNames();
    saveHandNamed();
    clearHistory();
    raiseRevision();
    saveSort(m_state);
    setSelectedMemoIDs({});
}

// Undoes what was done with these memos by one of two routes. If the sort and the names, both
// without `ids`, are the same now as in `kept`, the kept state comes back whole. Otherwise
// something else has changed since, and only `ids` are taken out of the present state, which keeps
// the other changes.
void SongsModel::takeBack(const QSet<QString> &ids, const Kept &kept)
{
    const std::optional<QByteArray> now = SortEdits::fingerprint(SortEdits::stripped(m_state, ids));
    const std::optional<QByteArray> then = SortEdits::fingerprint(SortEdits::stripped(kept.state, ids));
    if (now == then && DisplayNames::namesWithout(names(), ids) == DisplayNames::namesWithout(kept.names, ids)) {
        restore(kept);
        return;
    }
    QSet<QUuid> keptSongs;
    for (const Song &song : kept.state.songs)
        keptSongs.insert(song.id);
    // Edited as a copy: setState compares with m_state, so a change made in place would look like
    // no change and send no signal.
    SortState next = m_state;
    QList<Song> songs;
    for (Song song : next.songs) {
        song.memoIDs.removeIf([&](const QString &id) { return ids.contains(id); });
        // With `ids` = {a}, a song holding only a is dropped if it is newer than `kept`, but
        // stays, now empty, if `kept` already had it.
        if (song.memoIDs.isEmpty() && !keptSongs.contains(song.id))
            continue;
        songs.append(song);
    }
    next.songs = songs;
    next.looseIDs.removeIf([&](const QString &id) { return ids.contains(id); });
    setState(next);
    setNames(DisplayNames::namesWithout(names(), ids));
    setHandNamed(handNamed() - ids);
    saveNames();
    saveHandNamed();
    clearHistory();
    raiseRevision();
    saveSort(m_state);
    // Other memos stay selected here, whereas restore() clears the whole selection.
    setSelectedMemoIDs(selectedMemoIDs() - ids);
}

// Empties the model in memory and, unlike restore(), calls none of the save functions. The memos
// go first, so observers of the later signals no longer find them; the removed and hidden sets are
// not reset here.
void SongsModel::forgetAll()
{
    m_memos.clear();
    Q_EMIT memosChanged();
    setState(SortState{});
    setNames({});
    setHandNamed({});
    clearHistory();
    m_leadRenamed.clear();
    setSelectedSongID(std::nullopt);
    setSelectedMemoIDs({});
    raiseRevision();
}

} // namespace vellory
