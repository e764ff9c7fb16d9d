// What a fresh sort carries from the old songs to the new ones that inherit them.
#include "model/songspage/songs_page_model.h"

#include "model/notes/notes_model.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <algorithm>

namespace vellory {

namespace {

// Ties between texts: plain code-point order.
bool codePointOrder(const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); }

} // namespace

// Tries each old song in turn: an id still in use needs no entry, then a current song of the same
// name is looked for, then the one sharing the most memos. With skipSameName a same-name song gets
// no entry at all and isn't matched by memos instead. Several old songs may lead to one current
// song.
QHash<QUuid, QUuid> SongsPageModel::matchOldSongs(const QList<Song> &oldSongs, bool skipSameName) const
{
    const QList<Song> &current = m_songs.state().songs;
    QHash<QUuid, QUuid> map;
    for (const Song &old : oldSongs) {
        const auto sameID = std::find_if(current.begin(), current.end(), [&](const Song &s) { return s.id == old.id; });
        if (sameID != current.end())
            continue;
        const auto sameName =
            std::find_if(current.begin(), current.end(), [&](const Song &s) { return s.name == old.name; });
        if (sameName != current.end()) {
            if (!skipSameName)
                map.insert(old.id, sameName->id);
            continue;
        }
        const QSet<QString> oldIDs(old.memoIDs.begin(), old.memoIDs.end());
        const Song *best = nullptr;
        int bestCount = 0;
        for (const Song &song : current) {
            int shared = 0;
            // Made a set so that a memo listed twice counts once.
            for (const QString &id : QSet<QString>(song.memoIDs.begin(), song.memoIDs.end()))
                shared += oldIDs.contains(id) ? 1 : 0;
            // Strictly more, so the earlier song wins a tie and a song sharing nothing is never
            // chosen: counts of 2, 3 and 3 pick the second.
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
    // The order of replacements doesn't matter: matchOldSongs maps only ids no longer in use to
    // ones that are, so a new key is never replaced again.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entry.replace(songKey(it.key()), songKey(it.value()));
    QStringList fields = entry.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (fields.size() != 3)
        return entry;
    // The two ends are kept in text order, which a new key can upset: with D now A, "x|B|D"
    // becomes "x|B|A" and is put back as "x|A|B".
    QStringList ends{fields[1], fields[2]};
    std::sort(ends.begin(), ends.end(), codePointOrder);
    return fields[0] + QLatin1Char('|') + ends.join(QLatin1Char('|'));
}
} // namespace

void SongsPageModel::carrySongIDs(const QList<Song> &oldSongs)
{
    const QHash<QUuid, QUuid> map = matchOldSongs(oldSongs, false);
    if (map.isEmpty())
        return;
    ConnectionsFile file = m_links.connectionsFile();
    // The qualified name is needed, because the member function of the same name hides the free
    // one here.
    for (QString &entry : file.notTheSame)
        entry = vellory::carrySongIDs(entry, map);
    m_links.setConnectionsFile(file);
    saveStateFile(m_links.connectionsFile(), QStringLiteral("connections.json"));
    m_songs.remapNotThis(map);
}

void SongsPageModel::carrySongExtras(const QList<Song> &oldSongs)
{
    const QHash<QUuid, QUuid> targets = matchOldSongs(oldSongs, true);
    NotesModel &notesArea = m_links.notes();
    // Notes, styles and progress are edited as copies and put in place once, after the loop.
    NotesFile notes = notesArea.notes();
    SongStyles styles = m_songStyles;
    ProgressFile progress = m_links.progressFile();
    for (const Song &old : oldSongs) {
        const auto target = targets.constFind(old.id);
        if (target == targets.constEnd())
            continue;
        const QString from = songKey(old.id);
        const QString to = songKey(*target);
        // A target's own notes are never overwritten. When two old songs lead to one target, the
        // first to bring notes keeps the place.
        if (notes.songs.contains(from) && !notes.songs.contains(to) && notesArea.songNotes(*target).isEmpty()) {
            notes.songs.insert(to, notes.songs.take(from));
        }
        if (styles.contains(from) && !styles.contains(to) && !pickedColour(*target)) {
            styles.insert(to, styles.take(from));
        }
        // Finished by the whole rule: a song that already counts by its name keeps the old
        // song's record where it is.
        if (!m_links.isFinishedWith(progress, *target)) {
            for (FinishedSong &f : progress.finished)
                if (f.id == from) {
                    f.id = to;
                    break;
                }
        }
        // Naming styles have no copy: they move at once, and the old id is cleared so that the
        // style has one owner.
        if (const std::optional<NamingScheme> style = m_naming.style(old.id); style && !m_naming.style(*target)) {
            m_naming.setStyle(style, *target);
            m_naming.setStyle(std::nullopt, old.id);
        }
    }
    // The new values go in before the saves below, which write what the model and the links hold
    // by then.
    notesArea.setNotes(notes);
    setSongStyles(styles);
    m_links.setProgressFile(progress);
    notesArea.scheduleNotesWrite();
    saveStateFile(m_songStyles, QStringLiteral("songstyle.json"));
    saveStateFile(m_links.progressFile(), QStringLiteral("progress.json"));
}

} // namespace vellory
