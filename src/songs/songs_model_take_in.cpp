// Taking in the library at launch and at every refresh, and the small sort changes made on
// the app model's behalf.
#include "platform/logger.h"
#include "songs/song_sorter.h"
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"
#include "songs/text_order.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <algorithm>

namespace vellory {

using namespace songs_detail;
using SortEdits::dropEmptySongs;
using SortEdits::placedIDs;

namespace {

// A read that failed, or that found no memo at all while the Recordings folder could not
// be reached, cannot tell a vanished memo from one that is out of sight: pruning on it
// would take every song apart.
bool readSaysWhatIsGone(SongsModel::LibraryRead read, const QList<Memo> &memos)
{
    if (read == SongsModel::LibraryRead::failed)
        return false;
    if (read == SongsModel::LibraryRead::folderUnreachable && memos.isEmpty())
        return false;
    return true;
}

// The memos in input order, the first record of an id (in any Unicode form) winning.
QList<Memo> uniqueInOrder(const QList<Memo> &memos)
{
    QList<Memo> out;
    out.reserve(memos.size());
    QSet<QString> seen;
    seen.reserve(memos.size());
    for (const Memo &memo : memos) {
        const QString key = canonicalText(memo.id);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(memo);
    }
    return out;
}

QList<SongSorter::Input> sorterInputs(const QList<Memo> &memos)
{
    QList<SongSorter::Input> inputs;
    inputs.reserve(memos.size());
    for (const Memo &memo : memos)
        inputs.append(SongSorter::Input{memo.id, memo.originalTitle});
    return inputs;
}

} // namespace

bool SongsModel::alignIDForms(SortState &state, const QHash<QString, Memo> &memos)
{
    std::optional<QHash<QString, QString>> byCanonical; // made on the first id not held as written
    bool changed = false;
    auto align = [&](QString &id) {
        if (memos.contains(id))
            return;
        const QString canonical = canonicalText(id);
        if (canonical != id && memos.contains(canonical)) {
            id = canonical;
            changed = true;
            return;
        }
        if (!byCanonical) {
            byCanonical.emplace();
            for (auto it = memos.cbegin(); it != memos.cend(); ++it) {
                const QString c = canonicalText(it.key());
                if (c != it.key())
                    byCanonical->insert(c, it.key());
            }
        }
        const auto held = byCanonical->constFind(canonical);
        if (held != byCanonical->constEnd()) {
            id = *held;
            changed = true;
        }
    };
    for (Song &song : state.songs)
        for (QString &id : song.memoIDs)
            align(id);
    for (QString &id : state.looseIDs)
        align(id);
    return changed;
}

void SongsModel::mergeMemos(const QList<Memo> &memos, QHash<QString, Memo> &into)
{
    QSet<QString> held;
    held.reserve(into.size() + memos.size());
    for (auto it = into.cbegin(); it != into.cend(); ++it)
        held.insert(canonicalText(it.key()));
    for (const Memo &memo : memos) {
        const QString key = canonicalText(memo.id);
        if (held.contains(key))
            continue;
        held.insert(key);
        into.insert(memo.id, memo);
    }
}

QStringList SongsModel::takeInLibrary(const QList<Memo> &memos, const std::optional<SortState> &readySort,
                                      LibraryRead read)
{
    const QList<Memo> unique = uniqueInOrder(memos);
    QHash<QString, Memo> map;
    map.reserve(unique.size());
    mergeMemos(unique, map);
    m_memos = std::move(map);
    Q_EMIT memosChanged();
    refreshTitles({});

    const bool trusted = readSaysWhatIsGone(read, memos);
    m_heldMemosAreWhole = trusted;
    const std::optional<SortState> saved = loadStateFile<SortState>(QFileInfo(sortFileURL()).fileName());
    QStringList result;
    SortState next;
    if (saved && !trusted) {
        next = *saved; // kept as it was, to be fitted by the next good read
    } else if (saved) {
        next = *saved;
        alignIDForms(next, m_memos);
        auto gone = [&](const QString &id) { return !m_memos.contains(id) && !isOutOfReach(id); };
        for (Song &song : next.songs)
            song.memoIDs.removeIf(gone);
        next.looseIDs.removeIf(gone);
        dropEmptySongs(next);

        if (!next.rulesVersion || *next.rulesVersion < 2)
            applyNamingRules(next);
        else if (*next.rulesVersion == 2)
            m_leadRenamed = renameSongsToNewRules(next.songs, m_memos);
        next.rulesVersion = kCurrentRulesVersion;

        const QStringList placed = placedIDs(next);
        QSet<QString> known(placed.cbegin(), placed.cend());
        for (const Memo &memo : unique) {
            if (known.contains(memo.id))
                continue;
            known.insert(memo.id);
            next.looseIDs.append(memo.id);
            result.append(memo.id);
        }
    } else {
        next = readySort ? *readySort : SongSorter::group(sorterInputs(unique));
    }

    setState(next);
    clearHistory();
    raiseRevision();
    // A read that cannot be trusted writes nothing: a sort.json made from it would be
    // taken for the user's sort at the next launch.
    if (trusted)
        saveSort(m_state);
    setSelectedSongID(sidebarItems().constFirst().id);
    setSelectedMemoIDs({});
    return result;
}

QStringList SongsModel::takeInRefresh(const QList<Memo> &memos, LibraryRead read)
{
    if (!readSaysWhatIsGone(read, memos))
        return {};
    m_heldMemosAreWhole = true;
    const QList<Memo> unique = uniqueInOrder(memos);
    QHash<QString, Memo> incoming;
    incoming.reserve(unique.size());
    for (const Memo &memo : unique)
        incoming.insert(memo.id, memo);

    SortState next = m_state;
    const bool formsMoved = alignIDForms(next, incoming);
    const QStringList placed = placedIDs(next);
    const QSet<QString> known(placed.cbegin(), placed.cend());
    QStringList fresh;
    for (const Memo &memo : unique)
        if (!known.contains(memo.id))
            fresh.append(memo.id);
    QSet<QString> missing;
    for (const QString &id : known)
        if (!incoming.contains(id))
            missing.insert(id);
    const QSet<QString> vanished = goneForGood(missing);

    bool same = incoming.size() == m_memos.size();
    for (const Memo &memo : unique) {
        const auto held = m_memos.constFind(memo.id);
        if (held == m_memos.constEnd()) {
            same = false;
            continue;
        }
        if (!sameApartFromTitle(*held, memo))
            same = false;
    }
    if (!same) {
        m_memos = std::move(incoming);
        Q_EMIT memosChanged();
        refreshTitles({});
    }

    if (!fresh.isEmpty() || !vanished.isEmpty() || formsMoved) {
        auto isVanished = [&](const QString &id) { return vanished.contains(id); };
        for (Song &song : next.songs)
            song.memoIDs.removeIf(isVanished);
        next.looseIDs.removeIf(isVanished);
        dropEmptySongs(next);
        next.looseIDs.append(fresh);
        setState(next);
        raiseRevision();
        saveSort(m_state);
        clearStaleSelection();
        return fresh;
    }
    // Memos back in sight (the list read again) or changed change what each song holds though
    // the sort stays: every view worked out from the memos reads them again.
    if (!same)
        raiseRevision();
    return {};
}

bool SongsModel::sameApartFromTitle(const Memo &a, const Memo &b)
{
    return a.url == b.url && a.originalTitle == b.originalTitle && a.date == b.date && a.duration == b.duration &&
           a.sourceName == b.sourceName && a.recentlyDeleted == b.recentlyDeleted && a.deletedAt == b.deletedAt;
}

void SongsModel::fileMatches(const QHash<QString, QUuid> &matches)
{
    changeUndoably([&](SortState &state) { SortEdits::placeMatches(matches, state); });
}

void SongsModel::remapNotThis(const QHash<QUuid, QUuid> &map)
{
    if (!m_state.notThis || map.isEmpty())
        return;
    SortState next = m_state;
    for (QList<QUuid> &songs : *next.notThis)
        for (QUuid &song : songs)
            song = map.value(song, song);
    setState(next);
    saveSort(m_state);
    raiseRevision();
}

} // namespace vellory
