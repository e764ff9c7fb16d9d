// Colours the user picked for songs (songstyle.json), and carrying what belongs to a song
// (notes, colour, finished mark, naming style) to its new song after a fresh sort.
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

namespace vellory {

// The entry a song's picked colour comes from: its own, else the first orphan of its name.
std::optional<QString> AppModel::adoptedStyleKey(const QUuid &songID) const
{
    const QString key = songKey(songID);
    if (m_songStyles.contains(key))
        return key;
    const QString name = m_songs->songName(songID);
    if (name.isEmpty())
        return std::nullopt;
    // The set of current keys is made only when a kept style of the name turns up.
    std::optional<QSet<QString>> current;
    for (auto it = m_songStyles.cbegin(); it != m_songStyles.cend(); ++it) {
        if (it->name != name)
            continue;
        if (!current)
            current = songKeys();
        if (!current->contains(it.key()))
            return it.key();
    }
    return std::nullopt;
}

std::optional<SongColour> AppModel::pickedColour(const QUuid &songID) const
{
    const auto preview = m_previewColours.constFind(songID);
    if (preview != m_previewColours.constEnd())
        return *preview;
    const std::optional<QString> key = adoptedStyleKey(songID);
    if (!key)
        return std::nullopt;
    return m_songStyles.value(*key).colour;
}

void AppModel::setPickedColour(const std::optional<SongColour> &colour, const QUuid &songID)
{
    const QString key = songKey(songID);
    const QString name = m_songs->songName(songID);
    const std::optional<QString> adopted = adoptedStyleKey(songID);
    SongStyles next = m_songStyles;
    if (colour) {
        // Only the orphan whose pick this song showed goes.
        if (adopted && *adopted != key)
            next.remove(*adopted);
        next.insert(key, SongStyle{name, *colour});
    } else {
        // Cleared: every orphan of the name goes too, or an old pick would show again.
        const QSet<QString> current = songKeys();
        for (auto it = next.begin(); it != next.end();) {
            if (it->name == name && it.key() != key && !current.contains(it.key()))
                it = next.erase(it);
            else
                ++it;
        }
        next.remove(key);
    }
    setSongStyles(next);
    saveStateFile(m_songStyles, QStringLiteral("songstyle.json"));
}

QHash<QString, SongColour> AppModel::pickedColoursByMemo() const
{
    QHash<QString, SongColour> byMemo;
    for (const Song &song : m_songs->state().songs)
        if (const std::optional<SongColour> colour = pickedColour(song.id))
            for (const QString &id : song.memoIDs)
                byMemo.insert(id, *colour);
    return byMemo;
}

bool AppModel::isFinished(const QUuid &songID) const
{
    return const_cast<AppModel *>(this)->finish().isFinished(songID);
}

void AppModel::carrySongExtras(const QList<Song> &oldSongs)
{
    const QHash<QUuid, QUuid> targets = matchOldSongs(oldSongs, true);
    NotesFile notes = m_notes;
    SongStyles styles = m_songStyles;
    ProgressFile progress = m_progress;
    for (const Song &old : oldSongs) {
        const auto target = targets.constFind(old.id);
        if (target == targets.constEnd())
            continue;
        const QString from = songKey(old.id);
        const QString to = songKey(*target);
        if (notes.songs.contains(from) && !notes.songs.contains(to) && songNotes(*target).isEmpty()) {
            notes.songs.insert(to, notes.songs.take(from));
        }
        if (styles.contains(from) && !styles.contains(to) && !pickedColour(*target)) {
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
        SongNaming &naming = SongNaming::shared();
        if (const std::optional<NamingScheme> style = naming.style(old.id); style && !naming.style(*target)) {
            naming.setStyle(style, *target);
            naming.setStyle(std::nullopt, old.id);
        }
    }
    if (!(notes == m_notes)) {
        m_notes = notes;
        Q_EMIT notesChanged();
    }
    setSongStyles(styles);
    setProgress(progress);
    scheduleNotesWrite();
    saveStateFile(m_songStyles, QStringLiteral("songstyle.json"));
    saveStateFile(m_progress, QStringLiteral("progress.json"));
}

} // namespace vellory
