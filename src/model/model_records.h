#pragma once
// Records of state files the app model reads at construction whose owners have not landed
// yet (connections, finishing progress, rescues, tidies, automatic colours). Each keeps the
// JSON keys of its file, so the owner can take it over unchanged.
#include "analysis/connections/connection.h"
#include "songs/song_colour.h"
#include "songs/song_style.h"
#include "store/json_codec.h"
#include "study/finish_calendar.h"
#include "study/progress_file.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <tuple>

namespace vellory {

// rescued.json: memos rescued from Recently Deleted.
struct RescueFile
{
    int version = 1;
    QStringList ids;
    std::optional<QString> folder;
    bool operator==(const RescueFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &RescueFile::version), json::member("ids", &RescueFile::ids),
                          json::member("folder", &RescueFile::folder));
    }
};

// tidied.json: the memos the library held when tidies ran.
struct TidiedFile
{
    QStringList ids;
    std::optional<QDateTime> date;
    bool operator==(const TidiedFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("ids", &TidiedFile::ids), json::member("date", &TidiedFile::date));
    }
};

// autocolours.json: the automatic colour numbers of songs.
struct AutoColourFile
{
    int next = 0;
    QMap<QString, int> songs;
    bool operator==(const AutoColourFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("next", &AutoColourFile::next), json::member("songs", &AutoColourFile::songs));
    }
    // Gives each song without a number the next one, in list order. Numbers only grow: a
    // hand-edited `next` below a number already given starts past it.
    void handOut(const QList<QUuid> &songIDs);
    // The colour of a number: its place in the eight, counted round (negative numbers too).
    static SongColour colourOf(int number);
    // Three songs C, B, A handed out as [C, B] then [A, B, C] get 0, 1, 2.
    static bool examplesHold();
};

using SongStyles = QMap<QString, SongStyle>; // by the song's upper-case UUID text

// The upper-case text of a song id, as state files key songs.
QString songKey(const QUuid &id);

} // namespace vellory
