#pragma once
// Files, folders and zip archives dropped on the window: the walk of what was dropped, the
// count the drag's words use, and the copy into the data folder's "Imported" folder.
// Nothing here writes anywhere but the Imported folder and our private temporary folder.
#include "platform/zip_reader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

namespace vellory {

namespace DropFiles {

struct Item
{
    QString path;     // the file as the walk found it
    QString relative; // where its copy goes below the Imported folder ("Demos/Old/b.wav")
    bool operator==(const Item &) const = default;
};

// Why the Imported folder took no copy at all; none when it could take them.
enum class ImportedTrouble {
    none,
    link,        // a link stands at its place: never copied through
    notOurs,     // something else is there, or a folder of another user
    notWritable, // it can't be made, or written into
};

struct CopyResult
{
    int found = 0;                // files the walk found, audio or not
    QStringList added;            // "/Demos/a.m4a": each copy made, inside the Imported folder
    int alreadyHere = 0;          // files already in the Imported folder
    QStringList passedOver;       // file names not brought in (archives that failed first)
    QStringList alreadyHerePaths; // the matching files inside the Imported folder
    QStringList tooLarge;         // archives refused for what they would unpack to (also in passedOver)
    QStringList links;            // names of an archive's link entries, never made (not in passedOver)
    ImportedTrouble imported = ImportedTrouble::none; // all passed over for the Imported folder's sake
    bool operator==(const CopyResult &) const = default;
};

// Dropped paths in order; a folder gives its regular files (hidden ones and links left out).
QList<Item> items(const QStringList &paths);
// How many of the walk's files look like recordings or archives, by name only.
int count(const QStringList &paths);
// Opens as audio with at least one audio track; the name plays no part.
bool isPlayableAudio(const QString &path);
// The whole copy, on the calling thread (callers run it off the main thread). Archives are
// unpacked into the private temporary folder, which is removed before this returns.
CopyResult copyIntoImported(const QStringList &paths, const QString &importedFolder, const ZipLimits &limits = {},
                            const std::atomic<bool> *stop = nullptr);
// The sentence the drop's summary ends with when archives were refused for their unpacked size
// (" Big.zip was too large to unpack."); empty when none was.
QString tooLargeLine(const QStringList &archives);
// The drop's whole toast when the Imported folder took nothing: why, and what to do about it.
QString importedTroubleLine(ImportedTrouble trouble);
// It asks something of the user: it stays up longer than a summary.
inline constexpr double kImportedTroubleSeconds = 6;
// The folder an archive unpacks into, named after the archive without its extension: never
// empty, "." or "..", whatever the archive is called.
QString unpackFolderName(const QString &archivePath);
// Left free on every disk an archive is unpacked onto or moved to.
inline constexpr qint64 kUnpackingMargin = qint64(512) * 1024 * 1024;
// What an archive may unpack to: `cap`, held under the free space of each folder's disk less
// the margin.
qint64 unpackingRoom(const QStringList &folders, qint64 cap);
// Takes the copy at `inside` ("/Demos/a.wav") back out of the Imported folder at
// `importedFolder`, with the folders on its way that it leaves empty, each reached from the
// Imported folder without following a link; only a regular file. False when nothing went.
bool removeCopy(const QString &importedFolder, const QString &inside);
// Its rules on files of its own making hold.
bool examplesHold();

// The Imported folder at `imported`, opened as a real folder of ours and never through a link:
// its descriptor (the caller closes it), or -1 (errno ENOENT when nothing is there).
int openImportedFolder(const QString &imported);

} // namespace DropFiles

// The user's home folder from the user database, else $HOME.
QString realHomeFolder();

} // namespace vellory
