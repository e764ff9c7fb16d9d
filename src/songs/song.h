#pragma once
// One song of the sort, in the form sort.json stores it (and wherever a song is stored whole).
#include "store/json_codec.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <tuple>

namespace vellory {

struct Song
{
    QUuid id;
    QString name;
    QStringList keys;    // leading title keys that gather memos into this song by name
    QStringList memoIDs; // in the song's order
    std::optional<bool> keepEmpty; // absent when never set; only true keeps a song without memos

    bool isKeptEmpty() const { return keepEmpty.value_or(false); }

    // Field by field: an absent keepEmpty equals only an absent one.
    bool operator==(const Song &) const = default;

    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &Song::id), json::member("name", &Song::name),
                          json::member("keys", &Song::keys), json::member("memoIDs", &Song::memoIDs),
                          json::member("keepEmpty", &Song::keepEmpty));
    }
};

} // namespace vellory
