#pragma once
// The one save and the one load of every JSON state file in the data folder.
#include "store/json_codec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace vellory {

// Where "sort.json" lives; every state file is named in its folder (the data folder).
// Creates nothing and reads nothing.
QString sortFileLocation();

// The full location of a state file: `name` is relative to the data folder, usually a bare
// file name ("notes.json"), at most with one subfolder ("eval/lyricmatches.json").
QString stateFileLocation(const QString &name);

// The name an undecodable file is set aside under: notes.json.unreadable-2025-03-07T140509Z.
QString setAsideName(const QString &fileName, const QDateTime &moment);

// Writes the `encoded` bytes as the state file `name` (as for stateFileLocation): first the
// folder made as needed, then the encoding's failure if it has one, else the file replaced
// atomically, so the previous one stays on any failure. Empty on success, else the reason.
// Logs nothing: the owners that write their own files log their own failure lines.
QString writeStateBytes(const QString &name, const Result<QByteArray> &encoded);

// Sets the state file `name` (as for stateFileLocation) aside as an undecodable one is:
// renamed in its folder under setAsideName, never over an earlier one, with a log line
// giving `reason`. For an owner that found its file there but could not use it.
void setAsideStateFile(const QString &name, const QString &reason);

namespace detail {
void writeStateFile(const Result<QByteArray> &encoded, const QString &name);
void setAsideUndecodable(const QString &location, const QString &error);
std::optional<QByteArray> readWholeFile(const QString &location);
} // namespace detail

// Writes `value` as the state file `name`: the folder made as needed, pretty-printed JSON
// with sorted keys, replaced atomically. A failure is logged, never retried or reported;
// the previous file stays as it was.
template <class T>
void saveStateFile(const T &value, const QString &name)
{
    detail::writeStateFile(encodeStateJson(value), name);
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
    detail::setAsideUndecodable(location, decoded.error());
    return std::nullopt;
}

// The owner's side of a load: nothing, silently, when the file cannot be read (above all
// when it does not exist); otherwise decodeStateFile. Callers take their default on nothing.
template <class T>
std::optional<T> loadStateFile(const QString &name)
{
    const QString location = stateFileLocation(name);
    const std::optional<QByteArray> bytes = detail::readWholeFile(location);
    if (!bytes)
        return std::nullopt;
    return decodeStateFile<T>(*bytes, location);
}

} // namespace vellory
