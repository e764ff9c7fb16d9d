#pragma once
// The one save and the one load of every JSON state file in the data folder.
#include "store/json_codec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vellory {

// Where "sort.json" lives; every state file is named in its folder (the data folder).
// Creates nothing and reads nothing.
QString sortFileLocation();

// The name of the library's lock file inside the data folder, held by the app running over
// it: it is no state file and stays where it is.
inline constexpr char kLockInsideName[] = ".library.lock";

// The full location of a state file: `name` is relative to the data folder, usually a bare
// file name ("notes.json"), at most with one subfolder ("eval/lyricmatches.json").
QString stateFileLocation(const QString &name);

// The folders the app reads: the Recordings folder (or folders), where nothing of ours is
// ever written, and the import sources' folders, where nothing of ours is written but inside
// our own data folder, where it leads, when it is at or below one (the import passes it by). Kept for
// the process as the app's model last gave them, resolved through links; any thread.
void setFoldersRead(const QStringList &recordings, const QStringList &imported = {});
// Where `path` leads, its links resolved as far as it exists, is one of those folders or lies
// inside one, and is not ours there.
bool leadsIntoFolderRead(const QString &path);
// `path` with its links resolved as far as it exists, the rest cleaned on.
QString resolvedLocation(const QString &path);
// Where the data folder really is, its links resolved (its own too: a data folder that is a
// link is ours where it leads), or where it would be made.
QString ownDataFolderLocation();
// `path`, its links resolved, is where the data folder leads (its links resolved too) or lies
// inside it: never a folder to import from.
bool liesInOwnDataFolder(const QString &path);

// The name an undecodable file is set aside under: notes.json.unreadable-2025-03-07T140509Z.
QString setAsideName(const QString &fileName, const QDateTime &moment);

// Writes the `encoded` bytes as the state file `name` (as for stateFileLocation): first the
// folder made as needed, then the encoding's failure if it has one, else the file replaced
// atomically, so the previous one stays on any failure; never over a file that could not be
// read (see setAsideUndecodable). A full disk or a refused folder
// fails with its kind (noSpace, noPermission, readOnly), any other write with writeFailed; a
// place that leads into a folder the app reads is refused (noPermission) before anything is made.
// Logs nothing but a save held back (heldBack), once: the owners that write their own files log
// their own failure lines, and none for a save held back.
Status writeStateBytes(const QString &name, const Result<QByteArray> &encoded);
// The same save of a state file the owner names by its full location (its failures named by
// the file's name).
Status writeStateBytesAt(const QString &location, const Result<QByteArray> &encoded);

// From now on (the app's process, from its start) every state file of the data folder the app
// read or saved is kept whole: at each later save, and at keepStateFilesWritten, one that is
// missing or holds other bytes than the app last read or saved there (another program took it
// away or wrote over it) is written again with the app's, unless its save is held back as it
// could not be read.
void keepStateFilesWhole();
// The app's own removal of the state file at `location`: it goes, and is not written back.
bool removeStateFile(const QString &location);
// The app moved its state files away itself (a cancelled build's go to the Trash): none of
// those it held is written back.
void forgetStateFilesKept();
// At the app's end, once its work is done: every state file kept whole is on disk as the app
// holds it. Answers how many were written again.
int keepStateFilesWritten();

// The owner's side of a read: the whole file at `location` (regular files only: a pipe there
// is never waited on). Nothing, silently, when nothing is there, or something other than a
// file. A file that is there but can't be opened or read is read once more, then never taken
// for a missing one, and gives nothing: where its own rights refuse it, it is set aside, or
// held, as setAsideUndecodable does; where the read failed for any other cause (no descriptor
// free, no memory, the disk's error) it stays where it is, said once, and every save over it is
// held back (heldBack, said once) until a read of it goes through.
std::optional<QByteArray> readStateBytes(const QString &location);

// Sets the file at `location` aside (renamed in its folder as setAsideName gives, or, where an
// earlier one took that name, under the next free one: "<name>-2", "-3"…; never over anything)
// and logs why (`error`). Where it can't be renamed it stays in place, the log says so and why,
// once, and no save writes over it while it stands there: the save that meets it sets it aside
// first, or is held back (failing with heldBack, said once). Also for an owner that found its
// file there but could not use it.
void setAsideUndecodable(const QString &location, const QString &error);

// For an owner that read part of its file and writes the rest back: a copy of the file at
// `location` is kept beside it under setAsideName's name for `moment` or the next free one, the
// file itself left in place, and why (`error`) is logged. False when no copy could be made: then
// it is held as setAsideUndecodable holds a file it can't rename.
bool copyAsideUndecodable(const QString &location, const QString &error, const QDateTime &moment);

// Moves what stands at `location` (a file, a pipe, a folder whole, a link as a link) aside
// in its folder under setAsideName or the next free name, never over anything there. The name
// it went under, or nothing when it stays.
std::optional<QString> setAsideItem(const QString &location);

// A save of a state file that failed for the disk's sake (the folder could not be made or the
// file not written): its name and why.
struct SaveTrouble
{
    QString name;
    Failure failure;
};
// From now on, the first save that fails is told to `handler` once, on the saving thread;
// later failures are only logged. A new handler starts over; none stops the telling.
void onFirstSaveTrouble(std::function<void(const SaveTrouble &)> handler);
// Another save of ours that failed for the disk's sake (a memo's stems): told as a failed
// state save is, and only if none was told before.
void tellSaveTrouble(const SaveTrouble &trouble);

namespace detail {
Status writeStateFile(const Result<QByteArray> &encoded, const QString &name);
} // namespace detail

// Writes `value` as the state file `name`: the folder made as needed, pretty-printed JSON
// with sorted keys, replaced atomically. A failure is logged and never retried; the previous
// file stays as it was. Callers may ignore the answer: the log line is the report.
template <class T>
Status saveStateFile(const T &value, const QString &name)
{
    return detail::writeStateFile(encodeStateJson(value), name);
}

// Decodes a state file's bytes, read by the caller. Bytes that do not decode set the file
// at `location` aside (renamed in its folder, never overwritten) with a log line, and give
// nothing: the owner then starts from its default.
template <class T>
std::optional<T> decodeStateFile(const QByteArray &bytes, const QString &location)
{
    Result<T> decoded = decodeStateJson<T>(bytes);
    if (decoded)
        return std::move(decoded).value();
    setAsideUndecodable(location, decoded.error());
    return std::nullopt;
}

// The owner's side of a load: nothing, silently, when the file does not exist; a file there
// that can't be read or decoded is set aside (readStateBytes, decodeStateFile) and gives
// nothing. Callers take their default on nothing.
template <class T>
std::optional<T> loadStateFile(const QString &name)
{
    const QString location = stateFileLocation(name);
    const std::optional<QByteArray> bytes = readStateBytes(location);
    if (!bytes)
        return std::nullopt;
    return decodeStateFile<T>(*bytes, location);
}

} // namespace vellory
