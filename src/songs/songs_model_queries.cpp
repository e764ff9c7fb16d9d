// What the pages ask of the songs model, and the small routines its changes share.
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"
#include "songs/text_order.h"

#include <algorithm>
#include <limits>

namespace vellory {

using namespace songs_detail;

namespace {

// The song list leaves out a song whose memos have all been taken out of the app, unless
// it is kept empty; a song with no memo ids at all stays.
bool isListed(const Song &song, const QSet<QString> &removed)
{
    if (song.isKeptEmpty() || song.memoIDs.isEmpty() || removed.isEmpty())
        return true;
    // One memo still in the app is enough: with a and b in the song, removing a keeps it listed
    // and removing both hides it.
    return std::any_of(song.memoIDs.cbegin(), song.memoIDs.cend(),
                       [&](const QString &id) { return !removed.contains(id); });
}

} // namespace

QSet<QString> SongsModel::goneForGood(const QSet<QString> &ids) const
{
    QSet<QString> gone;
    for (const QString &id : ids)
        if (!isOutOfReach(id))
            gone.insert(id);
    return gone;
}

// A placement is open while its memo is still in Loose ideas and its song still exists. This only
// reads the state; moving the memos is up to the caller.
QHash<QString, QUuid> SongsModel::placementsStillOpen(const QHash<QString, QUuid> &placements) const
{
    if (placements.isEmpty())
        return {};
    const QSet<QString> loose(m_state.looseIDs.cbegin(), m_state.looseIDs.cend());
    QSet<QUuid> songs;
    for (const Song &song : m_state.songs)
        songs.insert(song.id);
    QHash<QString, QUuid> open;
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        if (loose.contains(it.key()) && songs.contains(it.value()))
            open.insert(it.key(), it.value());
    return open;
}

const QList<Memo> SongsModel::allMemos() const
{
    // Pages ask for it many times a change; it is made once and shared.
    if (m_allMemosCache)
        return *m_allMemosCache;
    QList<Memo> list;
    list.reserve(m_memos.size());
    for (const Memo &memo : m_memos)
        if (!m_removedIDs.contains(memo.id))
            list.append(memo);
    std::sort(list.begin(), list.end(), newerFirst);
    // Nothing here checks whether the cache is still right, so code that changes the held memos or
    // the removed ids has to reset it.
    m_allMemosCache = list;
    return list;
}

// Gets the size of allMemos without building or sorting the list. Removed ids with no held memo
// must not be subtracted: 10 held memos and 3 removed ids, 2 of them held, give 8.
qsizetype SongsModel::allMemosCount() const
{
    qsizetype removed = 0;
    for (const QString &id : m_removedIDs)
        if (m_memos.contains(id))
            ++removed;
    return m_memos.size() - removed;
}

// True when the song or Loose ideas lists an id that has no held memo and is neither removed nor
// hidden, so memosOfSong would come out shorter than the sort says.
bool SongsModel::hasMemosOutOfSight(const QUuid &songID) const
{
    if (m_heldMemosAreWhole)
        return false;
    const auto song = std::find_if(m_state.songs.cbegin(), m_state.songs.cend(), [&](const Song &s) { return s.id == songID; });
    // The inner choice yields a temporary list, so ids refers to a copy that lives as long as the
    // reference. Loose ideas is tested first because it is not among the songs, and an unknown
    // song gives an empty list.
    const QStringList &ids = songID == looseIdeasID() ? m_state.looseIDs : song == m_state.songs.cend() ? QStringList() : song->memoIDs;
    return std::any_of(ids.cbegin(), ids.cend(), [&](const QString &id) {
        return !m_removedIDs.contains(id) && !m_hiddenIDs.contains(id) && !m_memos.contains(id);
    });
}

// Hidden ids are left out for Loose ideas only; a song's own ids are not checked against them.
// Removed ids and ids without a held memo are skipped in both cases, and an unknown song gives an
// empty list.
QList<Memo> SongsModel::memosOfSong(const QUuid &songID) const
{
    QStringList ids;
    if (songID == looseIdeasID()) {
        for (const QString &id : m_state.looseIDs)
            if (!m_hiddenIDs.contains(id))
                ids.append(id);
    } else {
        const auto song = std::find_if(m_state.songs.cbegin(), m_state.songs.cend(),
                                       [&](const Song &s) { return s.id == songID; });
        if (song == m_state.songs.cend())
            return {};
        ids = song->memoIDs;
    }
    QList<Memo> list;
    for (const QString &id : ids) {
        if (m_removedIDs.contains(id))
            continue;
        const auto memo = m_memos.constFind(id);
        if (memo != m_memos.constEnd())
            list.append(*memo);
    }
    std::sort(list.begin(), list.end(), olderFirst);
    return list;
}

// Unlike memosOfSong, this keeps the stored order and includes hidden memos.
QList<Memo> SongsModel::looseMemos() const
{
    QList<Memo> list;
    for (const QString &id : m_state.looseIDs) {
        if (m_removedIDs.contains(id))
            continue;
        const auto memo = m_memos.constFind(id);
        if (memo != m_memos.constEnd())
            list.append(*memo);
    }
    return list;
}

// Songs come with the newest memo first, and Loose ideas is added at the end whatever its count.
// The list is therefore never empty, which regroupAll relies on when it takes the first item.
QList<SongsModel::SidebarItem> SongsModel::sidebarItems() const
{
    struct Row
    {
        qint64 when; // ms since the epoch; the two ends stand for the distant future and past
        // Points into m_state.songs, which holds because the state does not change during this
        // call.
        const Song *song;
        int count;
    };
    constexpr qint64 distantFuture = std::numeric_limits<qint64>::max();
    constexpr qint64 distantPast = std::numeric_limits<qint64>::min();
    QList<Row> rows;
    rows.reserve(m_state.songs.size());
    for (const Song &song : m_state.songs) {
        // live decides where the song sorts, count is the number shown. A song with a single
        // damaged recording has live 1 and count 0, so it is not treated as empty.
        int live = 0;
        int count = 0;
        std::optional<QDateTime> newest;
        for (const QString &id : song.memoIDs) {
            if (m_removedIDs.contains(id))
                continue;
            ++live;
            // A damaged recording keeps its place in the song and counts nowhere (the rule at
            // isDamaged); an id without a memo counts.
            count += isDamaged(id) ? 0 : 1;
            const auto memo = m_memos.constFind(id);
            if (memo != m_memos.constEnd() && (!newest || *newest < memo->date))
                newest = memo->date;
        }
        if (!isListed(song, m_removedIDs))
            continue;
        qint64 when = distantPast;
        // A song with no live memo goes to the top. One with live ids but no held memo has no date
        // to sort by and keeps distantPast, at the bottom.
        if (live == 0)
            when = distantFuture;
        else if (newest)
            when = newest->isValid() ? std::clamp(newest->toMSecsSinceEpoch(), distantPast + 1, distantFuture - 1)
                                     : distantPast + 1;
        rows.append(Row{when, &song, count});
    }
    // Stable, so songs with equal dates and equal names keep their order from the state.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.when != b.when)
            return a.when > b.when;
        return textLess(a.song->name, b.song->name);
    });
    QList<SidebarItem> items;
    items.reserve(rows.size() + 1);
    for (const Row &row : rows)
        items.append(SidebarItem{row.song->id, row.song->name, row.count});
    int loose = 0; // hidden, removed and damaged ids left out, by the same rule
    for (const QString &id : m_state.looseIDs)
        if (!m_hiddenIDs.contains(id) && !m_removedIDs.contains(id) && !isDamaged(id))
            ++loose;
    items.append(SidebarItem{looseIdeasID(), looseIdeasName(), loose});
    return items;
}

QString SongsModel::songName(const QUuid &songID) const
{
    if (songID == looseIdeasID())
        return looseIdeasName();
    for (const Song &song : m_state.songs)
        if (song.id == songID)
            return song.name;
    return QString();
}

// Loose memos have no entry. Should an id stand in two songs, the later song's name wins.
QHash<QString, QString> SongsModel::songNameByMemo() const
{
    QHash<QString, QString> map;
    for (const Song &song : m_state.songs)
        for (const QString &id : song.memoIDs)
            map.insert(id, song.name);
    return map;
}

// The map is made again once the revision differs from the one it was made at. That replaces the
// old map, so a caller must not hold the reference across a change of revision.
const QHash<QString, std::pair<QUuid, QString>> &SongsModel::songByMemo() const
{
    if (!m_songByMemoCache || m_songByMemoCache->first != m_revision) {
        QHash<QString, std::pair<QUuid, QString>> map;
        for (const Song &song : m_state.songs)
            for (const QString &id : song.memoIDs)
                map.insert(id, {song.id, song.name});
        m_songByMemoCache.emplace(m_revision, std::move(map));
    }
    return m_songByMemoCache->second;
}

void SongsModel::clearStaleSelection()
{
    // The ids of the song list (Loose ideas included) and the special pages stay selected.
    const std::optional<QUuid> &selected = selectedSongID();
    if (!selected || *selected == looseIdeasID() || specialPageIDs().contains(*selected))
        return;
    // Uses the same test as the song list, so a song that still exists but has dropped out of the
    // list loses the selection too.
    for (const Song &song : m_state.songs)
        if (song.id == *selected && isListed(song, m_removedIDs))
            return;
    setSelectedSongID(std::nullopt);
}

// Ids without a held memo are left out, so the result can be shorter than the set. Sorting
// pointers avoids moving whole memos around, and they stay good because m_memos is not changed
// here.
QStringList SongsModel::oldestFirst(const QSet<QString> &ids) const
{
    QList<const Memo *> held;
    held.reserve(ids.size());
    for (const QString &id : ids) {
        const auto memo = m_memos.constFind(id);
        if (memo != m_memos.constEnd())
            held.append(&*memo);
    }
    std::sort(held.begin(), held.end(), [](const Memo *a, const Memo *b) { return olderFirst(*a, *b); });
    QStringList out;
    out.reserve(held.size());
    for (const Memo *memo : held)
        out.append(memo->id);
    return out;
}

} // namespace vellory
