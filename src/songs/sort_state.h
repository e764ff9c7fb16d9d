#pragma once
// The whole sort of the library into songs and "Loose ideas": the content of sort.json.
#include "songs/song.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <tuple>

namespace vellory {

// The naming rules a sort made now is formed by.
inline constexpr int kCurrentRulesVersion = 3;

struct SortState
{
    QList<Song> songs;     // in their stored order
    QStringList looseIDs;  // "Loose ideas", in order
    std::optional<int> rulesVersion;                       // the naming rules the songs were formed by
    std::optional<QMap<QString, QList<QUuid>>> notThis;    // memo id -> songs it must not join

    // Field by field; an absent optional equals only an absent one (an empty notThis map
    // differs from none). The songs model stores and saves a change only when this says so.
    bool operator==(const SortState &) const = default;

    static auto jsonMembers()
    {
        return std::tuple(json::member("songs", &SortState::songs), json::member("looseIDs", &SortState::looseIDs),
                          json::member("rulesVersion", &SortState::rulesVersion),
                          json::member("notThis", &SortState::notThis));
    }
};

// The bytes of sort.json: the same pretty-printed, key-sorted JSON the generic state-file
// encoder makes, written directly, since the sort is saved after every change.
QByteArray encodeSortFile(const SortState &state);

} // namespace vellory
