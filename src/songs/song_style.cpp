/*
 * Stores a song colour as its text and reads it back; writing always succeeds, while reading fails
 * when no text can be read or it names no colour.
 */
#include "songs/song_style.h"

namespace vellory {

bool JsonCodec<SongColour>::write(SongColour value, QJsonValue &out, JsonError &)
{
    out = storedText(value);
    return true;
}

bool JsonCodec<SongColour>::read(const QJsonValue &in, SongColour &out, JsonError &error)
{
    QString text;
    if (!readJson(in, text, error))
        return false;
    const std::optional<SongColour> colour = songColourFromStoredText(text);
    if (!colour) {
        error.set(QStringLiteral("no song colour is called \"%1\"").arg(text));
        return false;
    }
    // Written only on success, so a failed read leaves the caller's colour as it was.
    out = *colour;
    return true;
}

} // namespace vellory
