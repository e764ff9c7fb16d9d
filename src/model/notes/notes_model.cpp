// The notes of memos and songs (notes.json).
#include "model/notes/notes_model.h"

#include "model/model_records.h"
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QCoreApplication>

namespace vellory {

namespace {
constexpr qint64 kNotesSaveDelayMs = 500;
} // namespace

NotesModel::NotesModel(Clock &clock, SongsModel &songs, NotesLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_songs(songs), m_links(links)
{
    m_notes = loadStateFile<NotesFile>(QStringLiteral("notes.json")).value_or(NotesFile{});
}

// An unknown memo gives a default entry, so its note reads as empty text.
QString NotesModel::memoNotes(const QString &memoID) const { return m_notes.memos.value(memoID).notes; }

void NotesModel::setMemoNotes(const QString &text, const QString &memoID)
{
    // A change in place: always told.
    if (text.isEmpty())
        m_notes.memos.remove(memoID);
    else
        m_notes.memos.insert(memoID, MemoNotes{text});
    Q_EMIT changed();
    Q_EMIT notesChanged();
    scheduleNotesWrite();
}

QSet<QString> NotesModel::songKeys() const
{
    QSet<QString> keys;
    for (const Song &song : m_songs.state().songs)
        keys.insert(songKey(song.id));
    return keys;
}

// The text is upper-cased before the lookup, so an id typed in lower case still finds a song key
// held in upper case.
bool NotesModel::hasSong(const QString &idText) const { return songKeys().contains(idText.toUpper()); }

// The entry a song's notes come from: its own, else the first orphan of its name.
std::optional<std::pair<QString, SongNotes>> NotesModel::adoptedSongNotes(const QUuid &songID) const
{
    const QString key = songKey(songID);
    const auto own = m_notes.songs.constFind(key);
    // The song's own entry wins whatever name is stored in it, so renaming a song does not cut it
    // off from its notes.
    if (own != m_notes.songs.constEnd())
        return std::pair{key, *own};
    const QString name = m_songs.songName(songID);
    // Without this a nameless song would take over any orphan whose stored name is empty.
    if (name.isEmpty())
        return std::nullopt;
    // The song keys are listed only when an entry carries the name: progress asks every
    // song for its notes, and listing them each time made that quadratic.
    std::optional<QSet<QString>> current;
    for (auto it = m_notes.songs.cbegin(); it != m_notes.songs.cend(); ++it) {
        if (it->name != name)
            continue;
        if (!current)
            current = songKeys();
        // An entry whose key belongs to a present song is not an orphan. With two songs named Rain
        // where only the first has notes, the second gets none; once the first is gone from the
        // list, the second finds them.
        if (!current->contains(it.key()))
            return std::pair{it.key(), it.value()};
    }
    return std::nullopt;
}

// Reading leaves an orphan under its old key; the entry moves only when changeSongNotes() next
// runs for the song.
SongNotes NotesModel::songNotes(const QUuid &songID) const
{
    const auto adopted = adoptedSongNotes(songID);
    return adopted ? adopted->second : SongNotes{};
}

// Starts from the notes the song shows now, adopted ones included, so setting the vibe keeps the
// lyrics found under an old key. The result is stored under the song's own key.
void NotesModel::changeSongNotes(const QUuid &songID, const std::function<void(SongNotes &)> &change)
{
    const QString key = songKey(songID);
    const auto adopted = adoptedSongNotes(songID);
    SongNotes notes = adopted ? adopted->second : SongNotes{};
    change(notes);
    // The current name is stamped at each change, because adoptedSongNotes() matches orphans by
    // this stored name.
    notes.name = m_songs.songName(songID);
    NotesFile next = m_notes;
    // Only the orphan whose notes this song took over goes; other entries of the same name
    // (another song's words) stay.
    if (adopted && adopted->first != key)
        next.songs.remove(adopted->first);
    if (notes.isEmpty())
        next.songs.remove(key);
    else
        next.songs.insert(key, notes);
    m_notes = next;
    Q_EMIT changed();
    Q_EMIT notesChanged();
    m_links.raiseNamingRevision();
    scheduleNotesWrite();
}

void NotesModel::setSongVibe(const QString &text, const QUuid &songID)
{
    changeSongNotes(songID, [&](SongNotes &n) { n.vibe = text; });
}

void NotesModel::setSongLyrics(const QString &text, const QUuid &songID)
{
    changeSongNotes(songID, [&](SongNotes &n) { n.lyrics = text; });
}

void NotesModel::setSongNotes(const QString &text, const QUuid &songID)
{
    changeSongNotes(songID, [&](SongNotes &n) { n.notes = text; });
}

void NotesModel::writeNotesNow() const { saveStateFile(m_notes, QStringLiteral("notes.json")); }

void NotesModel::scheduleNotesWrite()
{
    // Each change restarts the wait: changes at 0 ms and 300 ms give one write at 800 ms, not two.
    m_clock.cancel(m_notesSaveTask);
    m_notesSaveHeld = true;
    m_notesSaveTask = m_clock.schedule(kNotesSaveDelayMs, [this] { writeNotesNow(); }, this);
    startNotesFlushWatch();
}

void NotesModel::startNotesFlushWatch()
{
    // With no application object the flag stays false, so the next scheduled write tries again;
    // once connected, the flag prevents a second connection.
    if (m_notesFlushWatched || !QCoreApplication::instance())
        return;
    m_notesFlushWatched = true;
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { flushNotes(true); });
}

void NotesModel::flushNotes(bool quitting, const QString &closingWindow)
{
    if (!m_notesSaveHeld)
        return;
    // Closing another window leaves the timer running, and the held write still comes at its time.
    if (!quitting && !closingWindow.contains(QLatin1String("main")))
        return;
    // The timer goes first, so it cannot write the same notes again after this flush.
    m_clock.cancel(m_notesSaveTask);
    m_notesSaveTask = 0;
    m_notesSaveHeld = false;
    writeNotesNow();
}

} // namespace vellory
