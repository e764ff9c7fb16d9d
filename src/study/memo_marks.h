#pragma once
// The store of memo marks ("memomarks.json" in the data folder; the app model owns the one).
// Loads at once, saves at once on every change (pretty, sorted keys, atomic), and counts
// changing saves in `revision`. Edits go on the songs model's undo stack; undoing one puts
// back only the records that edit changed, so saves made since without an undo step of their
// own stay.
// Main thread only.
#include "study/marks_file.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class Clock;
class SongsModel;

class MemoMarks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    static constexpr const char *kFileName = "memomarks.json";

    // Reads `fileName` in the data folder: nothing there gives the empty file (nothing
    // logged); bytes that are not JSON are set aside with a log line and give the empty
    // file; records that do not decode are left out, the original set aside once and the
    // cleaned file written in its place, the set-aside copy named by `clock`'s time.
    explicit MemoMarks(Clock &clock, QString fileName = QString::fromLatin1(kFileName), QObject *parent = nullptr);

    const MarksFile &file() const { return m_file; }
    qint64 revision() const { return m_revision; }

    // Stores and writes `file`; nothing at all when it equals the current one.
    void save(const MarksFile &file);
    // Applies `change` to a copy and saves it with one undo step on `songs`; gives the
    // step's token, or nothing when the change left the file as it was.
    std::optional<QUuid> edit(const std::function<void(MarksFile &)> &change, SongsModel &songs);

    // ---- lookups (copies) --------------------------------------------------------------
    // Sorted by start, then by id text.
    QList<TimeNote> notes(const QString &memoID) const;
    // The memo's snippets cut to `length`, by start, then by when they were made.
    QList<Snippet> snippetsForMemo(const QString &memoID, std::optional<double> length = std::nullopt) const;
    std::optional<Snippet> snippet(const QUuid &id) const;
    // What the song's page shows: snippets on its shelf, and those without a shelf whose
    // memo is among `memoIDs`; never those of memos the songs model lacks or took out. In
    // the song's order, unlisted ones after by when they were made.
    QList<Snippet> snippetsForSong(const QUuid &songID, const QSet<QString> &memoIDs, const SongsModel &songs) const;

    // The file `name` in the data folder as it reads now; nothing when missing or not JSON.
    static std::optional<MarksFile> readFile(const QString &name);

    // The records `before` → `after` changed, put back as in `before` on `current`.
    static MarksFile restoreChanged(const MarksFile &current, const MarksFile &before, const MarksFile &after);

Q_SIGNALS:
    void fileChanged();
    void revisionChanged();

private:
    void write() const;

    QString m_fileName;
    MarksFile m_file;
    qint64 m_revision = 0;
};

// The "memo marks examples": true when every example of the marks rules holds.
bool memoMarksExamples();

} // namespace vellory
