/*
 * Plans a link, carries it out on a SortState and reverses it later. planLink() only reads the
 * sort and picks a plan, applyLink() edits the sort and returns a LinkChange, and undoLinkChange()
 * works from that record and the sort as it is by then. Songs are found by id at each step,
 * because the list may have changed in between. Memos that sat in looseIDs are tracked apart from
 * those taken from other songs, since only the former are listed in movedFromLoose.
 */
#include "analysis/connections/link_rules.h"

#include "songs/song_pages.h"
#include "songs/tidy_namer.h"
#include "songs/title_key.h"

#include <algorithm>

namespace vellory {

QSet<MemoPair> linkedPairs(const QList<LinkGroup> &groups)
{
    // The set absorbs repeats, so two groups that both hold memos a and b give one entry.
    QSet<MemoPair> out;
    for (const LinkGroup &g : groups)
        for (const MemoPair &p : g.pairs())
            out.insert(p);
    return out;
}

QSet<QString> linkedPairKeys(const QList<LinkGroup> &groups)
{
    QSet<QString> out;
    for (const MemoPair &p : linkedPairs(groups))
        out.insert(p.key());
    return out;
}

QHash<QString, QUuid> songIDsByMemo(const QList<Song> &songs)
{
    QHash<QString, QUuid> out;
    for (const Song &s : songs)
        for (const QString &id : s.memoIDs)
            out.insert(id, s.id);
    return out;
}

QString newSongName(const QStringList &titles)
{
    QStringList joined;
    for (const QString &title : titles) {
        QString kept = title;
        const qsizetype underscore = title.indexOf(QLatin1Char('_'));
        // A title such as "river_take" is cut to "river", but only if cleaning leaves words in the
        // part before the underscore. Otherwise the whole title is kept, so a leading underscore
        // doesn't throw the title away.
        if (underscore >= 0) {
            const QString before = title.left(underscore);
            if (!TidyNamer::cleanTitleWords(before).isEmpty())
                kept = before;
        }
        const QStringList words = TidyNamer::cleanTitleWords(kept);
        // Titles that clean to nothing are left out, so they neither spoil the shared name nor
        // become the fallback.
        if (!words.isEmpty())
            joined << words.join(QLatin1Char(' '));
    }
    const QString shared = commonNameKey(joined);
    if (!shared.isEmpty())
        return shared;
    if (!joined.isEmpty())
        return joined.first();
    return QStringLiteral("New song");
}

namespace {
// The one decision behind both planLink() overloads, which differ only in how songOf finds a
// memo's song. If b1 and b2 sit in song V and l1 in none, {l1, b1} gives join(V) and {b1, b2}
// gives linkOnly, as nothing would move.
template <class SongOf>
LinkPlan planLinkOver(const QStringList &memoIDs, const SortState &sort, SongOf songOf)
{
    QList<QUuid> touched;
    int inNoSong = 0;
    for (const QString &id : memoIDs) {
        const std::optional<QUuid> song = songOf(id);
        if (!song)
            ++inNoSong;
        else if (!touched.contains(*song))
            touched.append(*song);
    }
    if (touched.isEmpty())
        return LinkPlan::newSong();
    if (touched.size() == 1)
        return inNoSong > 0 ? LinkPlan::join(touched.first()) : LinkPlan::linkOnly();
    // Counts come from the sort even when songOf reads a map made by the caller. A song that the
    // map names but the sort lacks counts as 0.
    auto memoCount = [&](const QUuid &song) {
        const auto s = std::find_if(sort.songs.cbegin(), sort.songs.cend(), [&](const Song &x) { return x.id == song; });
        return s == sort.songs.cend() ? qsizetype(0) : s->memoIDs.size();
    };
    QUuid best = touched.first();
    qsizetype bestCount = memoCount(best);
    // The song with the most memos wins. Only a strictly larger count replaces the best, so on a
    // tie the song of the earliest memo in the link stays: with counts 3, 3 the first is kept,
    // with 1, 3 the second.
    for (const QUuid &song : touched) {
        const qsizetype count = memoCount(song);
        if (count > bestCount) {
            best = song;
            bestCount = count;
        }
    }
    return LinkPlan::join(best);
}
} // namespace

LinkPlan planLink(const QStringList &memoIDs, const SortState &sort)
{
    const QHash<QString, QUuid> songOf = songIDsByMemo(sort.songs);
    return planLinkOver(memoIDs, sort, [&](const QString &id) -> std::optional<QUuid> {
        const auto it = songOf.constFind(id);
        return it == songOf.cend() ? std::nullopt : std::optional<QUuid>(*it);
    });
}

LinkPlan planLink(const QStringList &memoIDs, const SortState &sort,
                  const QHash<QString, std::pair<QUuid, QString>> &songByMemo)
{
    // Only the id of each map entry matters here; the name beside it plays no part in the plan.
    return planLinkOver(memoIDs, sort, [&](const QString &id) -> std::optional<QUuid> {
        const auto it = songByMemo.constFind(id);
        return it == songByMemo.cend() ? std::nullopt : std::optional<QUuid>(it->first);
    });
}

LinkButton linkButton(const LinkPlan &plan, const SortState &sort, qsizetype presentMemos)
{
    LinkButton button;
    button.enabled = presentMemos >= 2 && !plan.isLinkOnly();
    const std::optional<QUuid> target = plan.targetSong();
    // Neither newSong nor linkOnly has a target, so a disabled linkOnly button shows these words
    // too.
    if (!target) {
        button.words = QStringLiteral("Make a Song");
        return button;
    }
    QString name;
    if (*target == SongPages::looseIdeasID()) {
        name = SongPages::looseIdeasName();
    } else {
        const auto s = std::find_if(sort.songs.cbegin(), sort.songs.cend(), [&](const Song &x) { return x.id == *target; });
        if (s != sort.songs.cend())
            name = s->name;
    }
    button.words = QStringLiteral("Add to ") + name;
    return button;
}

namespace {

// The pointer goes into sort.songs and holds only until a song is added or removed; after that,
// look the song up again.
Song *findSong(SortState &sort, const QUuid &id)
{
    const auto it = std::find_if(sort.songs.begin(), sort.songs.end(), [&](const Song &s) { return s.id == id; });
    return it == sort.songs.end() ? nullptr : &*it;
}

LinkChange linked(std::optional<QUuid> song = std::nullopt)
{
    LinkChange c;
    c.kind = LinkChange::Kind::linked;
    c.song = song;
    return c;
}

LinkChange applyJoin(const QUuid &target, const QStringList &memoIDs, const QStringList &fromLoose, SortState &sort)
{
    Song *song = findSong(sort, target);
    if (!song)
        return linked(target);
    // Keeps link order and skips memos the target already has, as well as ids given twice, so the
    // append below can't list a memo twice.
    QStringList toAdd;
    for (const QString &id : memoIDs)
        if (!song->memoIDs.contains(id) && !toAdd.contains(id))
            toAdd << id;
    if (toAdd.isEmpty())
        return linked(target);
    // The memos leave the other songs and the loose list before they are appended, so each ends up
    // in one place. Joining {w2, b1} to a song of b1, b2, b3 takes w2 out of its song w1, w2, w3
    // and gives b1, b2, b3, w2.
    const QSet<QString> moving(toAdd.cbegin(), toAdd.cend());
    for (Song &other : sort.songs)
        if (&other != song)
            other.memoIDs.removeIf([&](const QString &id) { return moving.contains(id); });
    sort.looseIDs.removeIf([&](const QString &id) { return moving.contains(id); });
    song->memoIDs.append(toAdd);
    LinkChange c;
    c.kind = LinkChange::Kind::joined;
    c.song = target;
    // Memos taken from another song are not recorded, so undoing a join leaves those in the
    // target.
    c.movedFromLoose = fromLoose;
    return c;
}

LinkChange applyMerge(const LinkPlan::Merge &merge, const QStringList &fromLoose, SortState &sort)
{
    const Song *target = findSong(sort, merge.into);
    if (!target)
        return linked();
    QStringList memos = target->memoIDs;
    QStringList keys = target->keys;
    // Copied before the sources' keys are added, because undo puts this list back.
    const QStringList keysBefore = target->keys;
    QList<Song> merged;
    QSet<QUuid> sources;
    for (const QUuid &source : merge.sources) {
        // A song never merges into itself: removing the sources would take the target too.
        if (source == merge.into || sources.contains(source))
            continue;
        const Song *song = findSong(sort, source);
        if (!song)
            continue;
        sources.insert(source);
        // The whole song is copied while it is still in the list; undo rebuilds it from this copy.
        merged << *song;
        memos << song->memoIDs;
        for (const QString &key : song->keys)
            if (!keys.contains(key))
                keys << key;
    }
    sort.songs.removeIf([&](const Song &s) { return sources.contains(s.id); });
    const QSet<QString> loose(fromLoose.cbegin(), fromLoose.cend());
    sort.looseIDs.removeIf([&](const QString &id) { return loose.contains(id); });
    // Removing songs shifts the list, so the earlier pointer no longer holds. The lookup succeeds
    // because the loop above keeps the target out of sources.
    Song *song = findSong(sort, merge.into);
    song->memoIDs = memos + fromLoose;
    song->keys = keys;
    LinkChange c;
    c.kind = LinkChange::Kind::merged;
    c.song = merge.into;
    c.movedFromLoose = fromLoose;
    c.mergedSongs = merged;
    c.keysBefore = keysBefore;
    return c;
}

LinkChange applyNewSong(const QUuid &newSongID, const QString &name, const QStringList &fromLoose, SortState &sort)
{
    // Memos already in a song don't count here and are not moved.
    if (fromLoose.size() < 2)
        return linked();
    const QSet<QString> loose(fromLoose.cbegin(), fromLoose.cend());
    sort.looseIDs.removeIf([&](const QString &id) { return loose.contains(id); });
    sort.songs.append(Song{newSongID, name, {}, fromLoose, std::nullopt});
    LinkChange c;
    c.kind = LinkChange::Kind::newSong;
    c.song = newSongID;
    c.movedFromLoose = fromLoose;
    return c;
}

} // namespace

LinkChange applyLink(const LinkPlan &plan, const QStringList &memoIDs, const QUuid &newSongID,
                     const QString &newSongName, SortState &sort)
{
    // Worked out before any change, since the steps below empty looseIDs of these memos. It keeps
    // link order and becomes movedFromLoose in the record.
    QStringList fromLoose;
    for (const QString &id : memoIDs)
        if (sort.looseIDs.contains(id) && !fromLoose.contains(id))
            fromLoose << id;

    if (const auto *join = std::get_if<LinkPlan::Join>(&plan.what))
        return applyJoin(join->song, memoIDs, fromLoose, sort);
    if (const auto *merge = std::get_if<LinkPlan::Merge>(&plan.what))
        return applyMerge(*merge, fromLoose, sort);
    if (std::holds_alternative<LinkPlan::NewSong>(plan.what))
        return applyNewSong(newSongID, newSongName, fromLoose, sort);

    // Reached by linkOnly. The record names a song only when the memos that have one all share it;
    // memos in no song are ignored.
    const QHash<QString, QUuid> songOf = songIDsByMemo(sort.songs);
    QSet<QUuid> songs;
    for (const QString &id : memoIDs)
        if (const auto it = songOf.constFind(id); it != songOf.cend())
            songs.insert(*it);
    return songs.size() == 1 ? linked(*songs.cbegin()) : linked();
}

void undoLinkChange(const LinkChange &change, const std::optional<QSet<QString>> &only, SortState &sort)
{
    if (change.kind == LinkChange::Kind::linked || !change.song)
        return;
    Song *target = findSong(sort, *change.song);
    if (!target)
        return;
    // Only memos still in the target go back, so one that has since been moved elsewhere stays
    // where it is.
    QStringList giveBack;
    for (const QString &id : change.movedFromLoose)
        if (target->memoIDs.contains(id) && (!only || only->contains(id)))
            giveBack << id;
    const QSet<QString> back(giveBack.cbegin(), giveBack.cend());
    target->memoIDs.removeIf([&](const QString &id) { return back.contains(id); });
    // Returned memos go to the end of the loose list, not to their old positions.
    for (const QString &id : giveBack)
        if (!sort.looseIDs.contains(id))
            sort.looseIDs << id;
    // With `only` given, a merge is not split up again: its songs and keys stay merged. A new song
    // that has lost its last memo is still in the list at this point.
    if (only || change.kind != LinkChange::Kind::merged)
        return;

    const QUuid targetID = *change.song;
    for (const Song &merged : change.mergedSongs) {
        // A song with this id is already in the sort, so it is neither added a second time nor
        // given memos.
        if (findSong(sort, merged.id))
            continue;
        target = findSong(sort, targetID);
        // The song returns with just those of its memos that the target still holds, and not at
        // all if none are left.
        QStringList still;
        for (const QString &id : merged.memoIDs)
            if (target->memoIDs.contains(id))
                still << id;
        if (still.isEmpty())
            continue;
        const QSet<QString> taking(still.cbegin(), still.cend());
        target->memoIDs.removeIf([&](const QString &id) { return taking.contains(id); });
        Song back = merged;
        back.memoIDs = still;
        sort.songs.append(back); // may move the list: the target is found again above
    }
    // The recorded list replaces the keys whole. Taking away the sources' keys instead would also
    // remove a key that the target had before the merge.
    if (change.keysBefore)
        findSong(sort, targetID)->keys = *change.keysBefore;
}

} // namespace vellory
