#pragma once
// The record a names break leaves for the next launch's repair check: what it did to the
// library and how the library looked, in "eval/names-broken.json".
#include "platform/result.h"
#include "store/json_codec.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::Session23Tests {

struct BrokenLibrary
{
    QMap<QString, QStringList> songs; // song id (upper-case UUID) -> its memo ids, in order
    QStringList loose;                // "Loose ideas", in order
    QString typedID;
    QString typedName;
    QMap<QString, QString> bad;  // memo id -> the bad name it was given
    QMap<QString, QString> fine; // memo id -> the good name a wild memo was given
    std::optional<QString> doubledID;
    std::optional<QString> oldSongID;
    QMap<QString, QString> oldSongNames; // song id -> the name the old rules gave it

    bool operator==(const BrokenLibrary &) const = default;

    // Seven members required; the two optional ids left out when absent and read as absent
    // when missing or null; other members ignored; names compared case and all.
    static auto jsonMembers()
    {
        return std::tuple(json::member("songs", &BrokenLibrary::songs), json::member("loose", &BrokenLibrary::loose),
                          json::member("typedID", &BrokenLibrary::typedID),
                          json::member("typedName", &BrokenLibrary::typedName), json::member("bad", &BrokenLibrary::bad),
                          json::member("fine", &BrokenLibrary::fine),
                          json::member("doubledID", &BrokenLibrary::doubledID),
                          json::member("oldSongID", &BrokenLibrary::oldSongID),
                          json::member("oldSongNames", &BrokenLibrary::oldSongNames));
    }
};

// The record as one compact JSON object.
Result<QByteArray> encodeBrokenLibrary(const BrokenLibrary &record);
// None for bytes that are not JSON or not of the record's shape.
std::optional<BrokenLibrary> decodeBrokenLibrary(const QByteArray &bytes);

// "names-broken.json" beside the harness notes.
QString brokenLibraryPath();
// Writes the record there; false when it could not be encoded or written (the folder is not
// made here).
bool writeBrokenLibrary(const BrokenLibrary &record, const QString &path = brokenLibraryPath());
// None when the file is missing or does not decode.
std::optional<BrokenLibrary> readBrokenLibrary(const QString &path = brokenLibraryPath());

} // namespace vellory::Session23Tests
