#pragma once
// The text colour written on a song colour: dark or light ink, whichever reads better
// (ties go to dark).
#include "songs/song_colour.h"

#include <QColor>

namespace vellory {

QColor darkSongInk();
QColor lightSongInk();
QColor songInkColour(SongColour colour);

} // namespace vellory
