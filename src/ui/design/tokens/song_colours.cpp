/*
 * Derives the readable and wash forms of a song colour from its plain value and the page colour
 * that the dark flag picks.
 */
#include "ui/design/tokens/song_colours.h"

#include "ui/design/tokens/readable_colour.h"

namespace vellory {

namespace {
QColor page(bool dark) { return dark ? srgb(0x0E1430) : srgb(0xF5EEDD); }
} // namespace

QColor songColour(SongColour colour) { return srgb(srgbValue(colour)); }

QColor songReadableColour(SongColour colour, bool dark) { return readableColour(songColour(colour), 4.5, page(dark)); }

// The mix starts at the page, so 0.08 leaves 92 % of the page in the result.
QColor songWashColour(SongColour colour, bool dark) { return mixColours(page(dark), songColour(colour), dark ? 0.16 : 0.08); }

} // namespace vellory
