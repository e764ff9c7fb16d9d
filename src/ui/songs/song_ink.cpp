/*
 * Chooses a song's ink by measuring two fixed inks against its fill at each call, so no table
 * pairs colours with inks.
 */
#include "ui/songs/song_ink.h"

#include "ui/design/tokens/readable_colour.h"

namespace vellory {

QColor darkSongInk() { return QColor(14, 20, 48); }
QColor lightSongInk() { return QColor(245, 238, 221); }

QColor songInkColour(SongColour colour)
{
    const QColor fill = srgb(srgbValue(colour));
    return contrastRatio(fill, darkSongInk()) >= contrastRatio(fill, lightSongInk()) ? darkSongInk() : lightSongInk();
}

} // namespace vellory
