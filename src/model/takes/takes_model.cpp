/*
 * Sorts each song's memos into take groups by part, picks a best take for each group, and lays the
 * stored starred and removed lists over those picks. takeGroups feeds bestTakeStars, and the star
 * queries and setStarred build on its result. Groups and picks are cached under stamps of revision
 * numbers, so a change to what they read has to move one of those numbers or the old answer comes
 * back. The starred and removed lists are not part of the cached picks; they are applied at each
 * query.
 */
#include "model/takes/takes_model.h"

#include "analysis/listening/part_names.h"
#include "analysis/takes/take_pick.h"
#include "platform/assert_main_thread.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

TakesModel::TakesModel(SongsModel &songs, TakesLinks &links, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links)
{
}

std::optional<PairLikeness> TakesModel::pairLikeness(const QString &a, const QString &b) const
{
    const PairScores *scores = m_links.pairScores();
    if (!scores)
        return std::nullopt;
    const MemoPair pair = MemoPair::of(a, b);
    std::optional<PairLikeness> found = scores->score(pair);
    // MemoPair::of may hold the ids in the other order, so the moments are swapped to keep momentA
    // with the caller's `a`.
    if (found && pair.a != a)
        std::swap(found->momentA, found->momentB);
    return found;
}

// The memo's own first part wins outright; otherwise the part is borrowed from the most alike memo
// that has one. groupSong repeats these rules for a whole song, so the two must change together or
// guesses and groups disagree.
QString TakesModel::guessPartFromTakes(const Memo &memo, const QUuid &songID) const
{
    const QStringList own = m_links.parts(memo);
    if (!own.isEmpty())
        return own.first();
    std::optional<std::pair<QString, double>> best;
    for (const Memo &other : m_songs.memosOfSong(songID)) {
        if (other.id == memo.id)
            continue;
        const QString part = m_links.parts(other).value(0);
        if (part.isEmpty())
            continue;
        const std::optional<PairLikeness> like = pairLikeness(memo.id, other.id);
        // The negated >= also turns away a NaN score; a score exactly at the limit passes.
        if (!like || !(like->score >= kLikeEnough))
            continue;
        // Strictly greater, so on equal scores the earlier memo in the song's order keeps the
        // guess.
        if (!best || like->score > best->second)
            best = std::pair(part, like->score);
    }
    return best ? best->first : otherTakesName();
}

TakesModel::Groups TakesModel::takeGroups()
{
    assertMainThread();
    const PairScores *scores = m_links.pairScores();
    const QList<qint64> stamp{m_songs.revision(), m_links.namingRevision(), scores ? scores->revision() : 0,
                              m_songs.removedIDs().size()};
    if (m_takeGroupCache && m_takeGroupCache->first == stamp)
        return m_takeGroupCache->second;
    ++m_groupBuilds;
    const qint64 scoresRevision = scores ? scores->revision() : -1;
    // A new score can shift a guess while ids and parts stay the same, so the inputs alone can't
    // tell that a song's groups are stale. Having no scores counts as revision -1.
    if (scoresRevision != m_songGroupsScores) {
        m_songGroups.clear();
        m_songGroupsScores = scoresRevision;
    }
    Groups groups;
    // Receives only the songs listed now and then replaces m_songGroups, so entries of songs that
    // are gone drop out.
    QHash<QUuid, std::pair<GroupInputs, QMap<QString, QStringList>>> kept;
    kept.reserve(m_songGroups.size());
    for (const auto &[songID, name] : songList()) {
        const QList<Memo> memos = m_songs.memosOfSong(songID);
        GroupInputs inputs;
        inputs.reserve(memos.size());
        for (const Memo &memo : memos)
            inputs.append({memo.id, m_links.parts(memo).value(0)});
        const auto before = m_songGroups.constFind(songID);
        if (before != m_songGroups.constEnd() && before->first == inputs) {
            groups.insert(songID, before->second);
            kept.insert(songID, *before);
            continue;
        }
        ++m_songRegroups;
        QMap<QString, QStringList> byPart = groupSong(memos, inputs, scores);
        groups.insert(songID, byPart);
        kept.insert(songID, {std::move(inputs), std::move(byPart)});
    }
    m_songGroups = std::move(kept);
    m_takeGroupCache = std::pair(stamp, groups);
    return groups;
}

// guessPartFromTakes for every memo of one song, its memos and their parts read once.
QMap<QString, QStringList> TakesModel::groupSong(const QList<Memo> &memos, const GroupInputs &inputs,
                                                 const PairScores *scores) const
{
    QMap<QString, QStringList> byPart;
    for (qsizetype i = 0; i < memos.size(); ++i) {
        const QString &own = inputs[i].second;
        if (!own.isEmpty()) {
            byPart[own].append(memos[i].id);
            continue;
        }
        std::optional<std::pair<QString, double>> best;
        // Only parts the other memos carry themselves are compared, never guessed ones, so the
        // result doesn't depend on which memo is handled first. With scores of 0.40 to a verse and
        // 0.52 to a chorus the memo joins the chorus; with 0.30 as its best, or no scores at all,
        // it goes under otherTakesName().
        for (qsizetype j = 0; scores && j < memos.size(); ++j) {
            const QString &part = inputs[j].second;
            if (j == i || part.isEmpty() || memos[j].id == memos[i].id)
                continue;
            const std::optional<PairLikeness> like = scores->score(MemoPair::of(memos[i].id, memos[j].id));
            if (!like || !(like->score >= kLikeEnough))
                continue;
            if (!best || like->score > best->second)
                best = std::pair(part, like->score);
        }
        byPart[best ? best->first : otherTakesName()].append(memos[i].id);
    }
    return byPart;
}

// Each group of two or more gets at most one pick: the kept one while it still applies, otherwise
// what pickBestTake chooses. The stems check comes before the cache, so an empty answer given
// without stems is not stored.
TakesModel::Picks TakesModel::bestTakeStars()
{
    assertMainThread();
    if (!m_links.stemsAvailable())
        return {};
    const PairScores *scores = m_links.pairScores();
    const QList<qint64> stamp{m_songs.revision(), m_links.takesRevision(), m_links.namingRevision(),
                              scores ? scores->revision() : 0, m_songs.removedIDs().size()};
    if (m_starCache && m_starCache->first == stamp)
        return m_starCache->second;
    ++m_pickBuilds;
    const BestTakeFile &file = m_links.bestTakes();
    const Groups groups = takeGroups();
    Picks result;
    for (const auto &[songID, name] : songList()) {
        SongPicks songPicks;
        const QMap<QString, QStringList> byPart = groups.value(songID);
        for (auto group = byPart.cbegin(); group != byPart.cend(); ++group) {
            if (group->size() < 2)
                continue;
            // Keys go by song name, not id, and only the name is lower-cased: group "Chorus" of
            // "Blue Door" is looked up as "blue door|Chorus".
            const QString key = name.toLower() + u'|' + group.key();
            const auto kept = file.picks.constFind(key);
            // An entry that is present but empty leaves the group without a pick, unlike a missing
            // entry, where the measures decide.
            if (kept != file.picks.cend() && kept->isEmpty())
                continue;
            // A kept pick counts only while its memo is in this group; after that the measures
            // decide again.
            if (kept != file.picks.cend() && group->contains(*kept)) {
                songPicks.insert(group.key(), *kept);
                continue;
            }
            QList<std::pair<QString, TakeMeasure>> measured;
            for (const QString &id : *group)
                if (const auto m = file.measures.constFind(id); m != file.measures.cend())
                    measured.append({id, *m});
            if (const std::optional<QString> pick = pickBestTake(measured))
                songPicks.insert(group.key(), *pick);
        }
        for (const QString &id : std::as_const(songPicks))
            result.picks.insert(id);
        result.bySong.insert(songID, songPicks);
    }
    m_starCache = std::pair(stamp, result);
    return result;
}

namespace {

// An absent list and an empty one read the same here; setStarred keeps them apart for its undo.
StarSets starSets(const BestTakeFile &file)
{
    const QStringList starred = file.starred.value_or(QStringList());
    const QStringList removed = file.removed.value_or(QStringList());
    return {QSet<QString>(starred.cbegin(), starred.cend()), QSet<QString>(removed.cbegin(), removed.cend())};
}

// QSet has no fixed order, so sorting makes equal sets give equal lists.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

QList<std::pair<QUuid, QString>> TakesModel::songList() const
{
    QList<std::pair<QUuid, QString>> list;
    bool loose = false;
    for (const Song &song : m_songs.state().songs) {
        // Loose ideas goes by its fixed name even when the state holds a song with that id, and is
        // appended below only when the state has none.
        loose = loose || song.id == SongsModel::looseIdeasID();
        list.append({song.id, song.id == SongsModel::looseIdeasID() ? SongsModel::looseIdeasName() : song.name});
    }
    if (!loose)
        list.append({SongsModel::looseIdeasID(), SongsModel::looseIdeasName()});
    return list;
}

bool TakesModel::isFixedPage(const QUuid &songID) const
{
    return songID == SongsModel::looseIdeasID() || SongsModel::specialPageIDs().contains(songID);
}

bool TakesModel::hasBestTakeStar(const QString &memoID)
{
    assertMainThread();
    return showsStar(memoID, bestTakeStars().picks, starSets(m_links.bestTakes()));
}

QSet<QString> TakesModel::starredMemoIDs()
{
    assertMainThread();
    const StarSets sets = starSets(m_links.bestTakes());
    // Removed ids come off before starred ones are added, so an id in both lists is starred. Picks
    // {a, b} with removed {b} and starred {c} give {a, c}.
    return (bestTakeStars().picks - sets.removed) | sets.starred;
}

// Gives worked-out picks only: memos from the starred list are not added, as they are in
// starredMemoIDs.
TakesModel::SongPicks TakesModel::bestTakePicksOfSong(const QUuid &songID)
{
    assertMainThread();
    if (isFixedPage(songID))
        return {};
    const QSet<QString> removed = starSets(m_links.bestTakes()).removed;
    SongPicks picks = bestTakeStars().bySong.value(songID);
    picks.removeIf([&](const auto &entry) { return removed.contains(entry.value()); });
    return picks;
}

int TakesModel::bestTakePickCount()
{
    assertMainThread();
    const QSet<QString> removed = starSets(m_links.bestTakes()).removed;
    const Picks all = bestTakeStars();
    int count = 0;
    for (const auto &[songID, name] : songList()) {
        if (isFixedPage(songID))
            continue;
        for (const QString &id : all.bySong.value(songID))
            count += removed.contains(id) ? 0 : 1;
    }
    return count;
}

void TakesModel::setStarred(bool star, const QSet<QString> &ids)
{
    assertMainThread();
    if (ids.isEmpty())
        return;
    const BestTakeFile &file = m_links.bestTakes();
    // Copied before anything is written, because `file` is only a reference, and kept as optionals
    // so that undo restores an absent list as absent, not as empty.
    const std::optional<QStringList> oldStarred = file.starred, oldRemoved = file.removed;
    const StarSets before = starSets(file);
    StarSets after = before;
    applyStarChange(star, ids, bestTakeStars().picks, after);
    if (after == before)
        return;
    QPointer<TakesModel> self(this);
    m_songs.pushUndoAction([self, oldStarred, oldRemoved] {
        if (self)
            self->m_links.setBestTakeStars(oldStarred, oldRemoved);
    });
    m_links.setBestTakeStars(sorted(after.starred), sorted(after.removed));
}

} // namespace vellory
