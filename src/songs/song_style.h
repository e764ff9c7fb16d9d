#pragma once
// A song's colour as the app model keeps it in songstyle.json.
#include "songs/song_colour.h"
#include "store/json_codec.h"

#include <QString>
#include <tuple>

namespace vellory {

// A colour is stored as its text ("teal"); a text that names no colour does not decode.
template <>
struct JsonCodec<SongColour>
{
    static bool write(SongColour value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, SongColour &out, JsonError &error);
};

struct SongStyle
{
    QString name;
    SongColour colour = SongColour::blue;

    friend bool operator==(const SongStyle &, const SongStyle &) = default;

    // Both members are required.
    static auto jsonMembers()
    {
        return std::tuple(json::member("name", &SongStyle::name), json::member("colour", &SongStyle::colour));
    }
};

} // namespace vellory
