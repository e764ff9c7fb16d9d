#pragma once
// The notes of memos and songs (notes.json): a memo's note, a song's vibe, lyrics and notes,
// kept by the song's id and found again by its name when the song is made again. Writes wait
// half a second after the last change and are flushed at quit and when the main window
// closes. Main thread only; observed fields tell their signal only when the value really
// changed, and every one of them also tells changed().
#include "platform/observable.h"
#include "store/notes_file.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

namespace vellory {

class Clock;
class SongsModel;

// What the area asks of the rest of the app; the app model answers.
class NotesLinks
{
public:
    virtual ~NotesLinks() = default;
    // A song's notes changed: names shown through them are worked out again.
    virtual void raiseNamingRevision() = 0;
};

class NotesModel : public QObject
{
    Q_OBJECT

public:
    // Reads notes.json. Every argument must outlive the model.
    NotesModel(Clock &clock, SongsModel &songs, NotesLinks &links, QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    VELLORY_OBSERVED(NotesFile, notes, setNotes)

public:
    QString memoNotes(const QString &memoID) const;
    void setMemoNotes(const QString &text, const QString &memoID);
    SongNotes songNotes(const QUuid &songID) const;
    void setSongVibe(const QString &text, const QUuid &songID);
    void setSongLyrics(const QString &text, const QUuid &songID);
    void setSongNotes(const QString &text, const QUuid &songID);
    bool hasSong(const QString &idText) const;
    void scheduleNotesWrite();
    // Writes a held notes save now: at quit, and when the main window closes (a window whose
    // identifier holds "main").
    void flushNotes(bool quitting, const QString &closingWindow = {});

private:
    void writeNotesNow() const;
    std::optional<std::pair<QString, SongNotes>> adoptedSongNotes(const QUuid &songID) const;
    void changeSongNotes(const QUuid &songID, const std::function<void(SongNotes &)> &change);
    QSet<QString> songKeys() const;
    void startNotesFlushWatch();

    Clock &m_clock;
    SongsModel &m_songs;
    NotesLinks &m_links;
    quint64 m_notesSaveTask = 0;
    bool m_notesSaveHeld = false;
    bool m_notesFlushWatched = false;
};

} // namespace vellory
