// Answers about a memo's song: the connections' picks, the song it looks like, its place, and
// what a fresh sort carries to the new songs.
#include "analysis/features/musical_key.h"
#include "analysis/listening/part_names.h"
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/arrivals/arrivals_model.h"
#include "model/finish/finish_model.h"
#include "model/notes/notes_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <algorithm>

namespace vellory {

namespace {

// Ties between texts: plain code-point order.
bool codePointOrder(const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); }

} // namespace

// Turns the list of connections into one song per memo. The entries are read in file order and a
// later one overrides an earlier one: memo a tied to song X, then to Y, ends as Y, while a last
// entry for a without a song takes a out of the table. Before the connections are ready the table
// is empty, which a caller can't tell apart from having no ties.
QHash<QString, QUuid> AppModel::connectedMemos() const
{
    QHash<QString, QUuid> table;
    if (!m_connectionsReady)
        return table;
    for (const Connection &c : d->m_connectionsFile.connections) {
        if (c.kind != Connection::memoToSong)
            continue;
        if (c.songB)
            table.insert(c.memoA, *c.songB);
        else
            table.remove(c.memoA);
    }
    return table;
}

std::optional<std::pair<QUuid, QString>> AppModel::looksLikeSong(const QString &memoID) const
{
    // The connections' pick first; until they are ready, or when they give none, what the
    // new-memo bookkeeping knows: a song playing here or recorded near it, then its name.
    std::optional<QUuid> song;
    if (m_connectionsReady)
        song = m_relations->connections().suggestedSongForMemo(memoID);
    // Both fallbacks need the memo itself, so an ID that is not in the songs model ends without a
    // song. The play log is asked before the name hint.
    if (!song) {
        const QHash<QString, Memo> &memos = m_songs->memos();
        if (const auto memo = memos.constFind(memoID); memo != memos.constEnd()) {
            if (const auto byLog = m_arrivals->matchByPlayLog(*memo))
                song = byLog->first;
            else
                song = m_arrivals->nameHintSong(*memo);
        }
    }
    if (!song)
        return std::nullopt;
    return std::pair{*song, m_songs->songName(*song)};
}

void AppModel::moveMemo(const QString &memoID, const QUuid &songID) { m_songs->moveMemos({memoID}, songID); }

// Finds which current song takes over from each old one. A song whose ID still exists needs no
// entry; otherwise an exact name match decides, and after that the largest number of shared memos.
// Old songs without a match are left out of the map, and two old songs may point to the same
// current one.
QHash<QUuid, QUuid> AppModel::matchOldSongs(const QList<Song> &oldSongs, bool skipSameName) const
{
    const QList<Song> &current = m_songs->state().songs;
    QHash<QUuid, QUuid> map;
    for (const Song &old : oldSongs) {
        const auto sameID = std::find_if(current.begin(), current.end(), [&](const Song &s) { return s.id == old.id; });
        if (sameID != current.end())
            continue;
        const auto sameName =
            std::find_if(current.begin(), current.end(), [&](const Song &s) { return s.name == old.name; });
        if (sameName != current.end()) {
            // With skipSameName the song is left out altogether; it does not go on to the memo
            // count below.
            if (!skipSameName)
                map.insert(old.id, sameName->id);
            continue;
        }
        const QSet<QString> oldIDs(old.memoIDs.begin(), old.memoIDs.end());
        const Song *best = nullptr;
        int bestCount = 0;
        for (const Song &song : current) {
            int shared = 0;
            // The sets make a memo ID listed twice count once. If an old song held a, b and c, and
            // now X holds a while Y holds b and c, the counts are 1 and 2 and Y wins.
            for (const QString &id : QSet<QString>(song.memoIDs.begin(), song.memoIDs.end()))
                shared += oldIDs.contains(id) ? 1 : 0;
            // Strictly greater: on a tie the song earlier in the list stays, and a song that
            // shares nothing is not picked.
            if (shared > bestCount) {
                best = &song;
                bestCount = shared;
            }
        }
        if (best)
            map.insert(old.id, best->id);
    }
    return map;
}

namespace {
QString carrySongIDs(QString entry, const QHash<QUuid, QUuid> &map)
{
    // The hash has no fixed order, but none is needed: the keys are IDs that no current song has
    // and the values are IDs of current songs, so a replaced ID is not replaced a second time.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entry.replace(songKey(it.key()), songKey(it.value()));
    QStringList fields = entry.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (fields.size() != 3)
        return entry;
    // A new ID can change which end sorts first, so the two are put back in order: with B becoming
    // D, "x|B|C" turns into "x|C|D". An entry without exactly three fields keeps its order.
    QStringList ends{fields[1], fields[2]};
    std::sort(ends.begin(), ends.end(), codePointOrder);
    return fields[0] + QLatin1Char('|') + ends.join(QLatin1Char('|'));
}
} // namespace

void AppModel::carrySongIDs(const QList<Song> &oldSongs)
{
    const QHash<QUuid, QUuid> map = matchOldSongs(oldSongs, false);
    if (map.isEmpty())
        return;
    ConnectionsFile file = d->m_connectionsFile;
    for (QString &entry : file.notTheSame)
        entry = vellory::carrySongIDs(entry, map);
    setConnectionsFile(file);
    saveStateFile(d->m_connectionsFile, QStringLiteral("connections.json"));
    m_songs->remapNotThis(map);
}

bool AppModel::isFinished(const QUuid &songID) const
{
    return const_cast<AppModel *>(this)->finish().isFinished(songID);
}

// Moves notes, style, finished mark and naming style from old songs to the songs that replaced
// them, each only where the target has none of its own. Notes, styles and progress are changed in
// working copies, so when two old songs share a target the first one's extras move and the second
// one's stay under the old key.
void AppModel::carrySongExtras(const QList<Song> &oldSongs)
{
    const QHash<QUuid, QUuid> targets = matchOldSongs(oldSongs, true);
    NotesFile notes = m_notes->notes();
    SongStyles styles = m_songsPage->songStyles();
    ProgressFile progress = m_progress;
    for (const Song &old : oldSongs) {
        const auto target = targets.constFind(old.id);
        if (target == targets.constEnd())
            continue;
        const QString from = songKey(old.id);
        const QString to = songKey(*target);
        if (notes.songs.contains(from) && !notes.songs.contains(to) && m_notes->songNotes(*target).isEmpty()) {
            notes.songs.insert(to, notes.songs.take(from));
        }
        if (styles.contains(from) && !styles.contains(to) && !m_songsPage->pickedColour(*target)) {
            styles.insert(to, styles.take(from));
        }
        // Finished by the whole rule: a song that already counts by its name keeps the old
        // song's record where it is.
        if (!finish().isFinishedWith(progress, *target)) {
            for (FinishedSong &f : progress.finished)
                if (f.id == from) {
                    f.id = to;
                    break;
                }
        }
        // The naming style is changed in its store directly, not in a working copy, so this too is
        // visible to later rounds of the loop.
        SongNaming &naming = m_stores.naming();
        if (const std::optional<NamingScheme> style = naming.style(old.id); style && !naming.style(*target)) {
            naming.setStyle(style, *target);
            naming.setStyle(std::nullopt, old.id);
        }
    }
    // The setters come before the saves because the saves read the models' own values, not the
    // copies made here.
    m_notes->setNotes(notes);
    m_songsPage->setSongStyles(styles);
    setProgress(progress);
    m_notes->scheduleNotesWrite();
    saveStateFile(m_songsPage->songStyles(), QStringLiteral("songstyle.json"));
    saveStateFile(m_progress, QStringLiteral("progress.json"));
}

// Where a memo stands in its song.
std::pair<int, std::optional<QUuid>> AppModel::songAndPosition(const QString &memoID) const
{
    const auto placeIn = [this, &memoID](const QUuid &songID) {
        const QList<Memo> memos = m_songs->memosOfSong(songID);
        for (qsizetype i = 0; i < memos.size(); ++i)
            if (memos[i].id == memoID)
                return int(i) + 1;
        return 1;
    };
    // The first song that lists the memo gives the place, counted from 1. A memo in no song is
    // placed among the loose ideas and returned without a song ID.
    for (const Song &song : m_songs->state().songs)
        if (song.memoIDs.contains(memoID))
            return {placeIn(song.id), song.id};
    return {placeIn(SongsModel::looseIdeasID()), std::nullopt};
}

} // namespace vellory
