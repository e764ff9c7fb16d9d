#pragma once
// The colours of songs as stored. Light on purpose: the design system includes it.
#include <QList>
#include <QString>
#include <optional>

namespace vellory {

// The eight colours a song, a time note or a snippet can carry. The painted forms
// (readable colour, wash) live with the design system; this is the stored value.
enum class SongColour { blue, red, orange, yellow, green, teal, pink, purple };

const QList<SongColour> &allSongColours();
QString storedText(SongColour colour);
std::optional<SongColour> songColourFromStoredText(const QString &text);
// The stored text with its first letter capitalised ("Teal").
QString title(SongColour colour);
// The plain sRGB value, 0xRRGGBB, the same in both appearances.
unsigned srgbValue(SongColour colour);

} // namespace vellory
