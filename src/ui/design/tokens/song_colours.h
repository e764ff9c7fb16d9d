#pragma once
#include "songs/song_colour.h"

#include <QColor>

namespace vellory {

// A song colour as it is drawn: the plain value, the form made readable at 4.5:1 on
// the page of an appearance (cream, or the page navy), and the page faintly tinted
// with it (8 % in light, 16 % in dark).
QColor songColour(SongColour colour);
QColor songReadableColour(SongColour colour, bool dark);
QColor songWashColour(SongColour colour, bool dark);

} // namespace vellory
