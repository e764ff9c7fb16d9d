#pragma once
// One listing of the Recordings folder: its audio files, tallies of every kind of entry,
// and the database files beside them.
#include "platform/result.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace vellory {

struct FolderScan
{
    struct AudioFile
    {
        QString url;        // absolute path
        // The earlier of the creation and modification dates (a copy is born late but keeps its
        // modification date), else whichever of them the file system gives, else the distant
        // past. A link whose recording is away is dated by the link itself.
        QDateTime fileDate;
        QDateTime modified; // content modification date, else fileDate
        qint64 size = 0;    // bytes; 0 when unknown
    };

    std::vector<AudioFile> audioFiles;   // in listing order
    QMap<QString, int> allExtensions;    // every entry: "m4a", "(no extension)", "db-wal", "m4a (folder)"…
    QMap<QString, int> audioExtensions;  // audio files by lower-case extension
    QStringList databaseNames;           // files ending ".db" or ".sqlite" (any case), in listing order

    // Lists the folder one level deep, hidden entries included. Fails only when the folder
    // cannot be listed (or is gone by the end of the listing), with the system's reason.
    // Needs an open access scope.
    static Result<FolderScan> read(const QString &folder);
};

// FolderScan::read inside the folder's access scope (with its log line).
Result<FolderScan> scanRecordingsFolder(const QString &folder);

// The twelve extensions that are always audio: m4a, qta, wav, caf, aac, mp3, aif, aiff,
// aifc, flac, m4b, m4r.
const QSet<QString> &knownAudioExtensions();

// `extension` in lower case, possibly empty: one of the twelve, or one the MIME database
// knows as an audio type.
bool isAudioExtension(const QString &extension);

// "120 m4a, 3 wav": larger counts first, equal counts by name; empty for an empty tally.
QString describeTally(const QMap<QString, int> &tally);

// The extension of a file name as the tallies take it: the text after the last dot, empty
// when there is none, when the dot ends the name or when it starts it (".DS_Store").
QString pathExtension(const QString &fileName);
// The file name without that extension and its dot.
QString deletingPathExtension(const QString &fileName);

// 0001-01-01 00:00:00 UTC: the date of a file whose dates cannot be read.
QDateTime distantPast();

} // namespace vellory
