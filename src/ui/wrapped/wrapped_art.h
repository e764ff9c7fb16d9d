#pragma once
// The year in review drawn: the four 360 × 640 point cards with their faces, and the
// story picture that holds a card, smaller, over a plain ground with the brand line.
// Both draw into any painter, for the screen and for the 1080 × 1920 pictures alike.
#include "model/wrapped/wrapped_stats.h"
#include "ui/design/tokens/accent_choice.h"

#include <QColor>
#include <QSizeF>
#include <optional>

class QPainter;

namespace vellory {

// Fixed colours of the year in review, the same in light and dark.
QColor wrappedCream();
QColor wrappedNavy();
// The poster colour of an accent (the stored accent when none is given).
QColor posterAccent(std::optional<AccentChoice> accent = std::nullopt);
// The light wash of the stored accent.
QColor wrappedWash();
// Card `index` (anything but 0, 1, 2 counts as 3): its ground, and the colour of its
// counter and comparison line.
QColor wrappedCardBackground(int index);
QColor wrappedCardInk(int index);
// The ground of the story picture around card `index`: cream for the sound card, else navy.
QColor wrappedStoryBackground(int index);

// "F minor" → "Fmin", "Db major" → "Dbmaj"; a text the key parser refuses stays as it is.
QString wrappedShortKeyName(const QString &key);

// Where a face is in its entry: seconds since it came on screen, or none for its final,
// still state (saved pictures, Reduce Motion).
using WrappedMoment = std::optional<double>;
// How long the face of card `index` keeps changing after it comes on screen; none when it
// never stops (the favourite song's picture bobs for as long as it shows).
std::optional<double> wrappedFaceSettles(const WrappedStats &stats, int index);

// The favourite-song face's typed line (empty without a most recorded song), and how many of
// its characters are typed `typing` seconds after its typing started (all of them without one).
QString wrappedFavouriteLine(const WrappedStats &stats);
int wrappedTypedCount(const QString &line, WrappedMoment typing);

// The card in its 360 × 640 point design, scaled to fill `size`. `typing` is where the
// favourite face's typed line is, which starts over when the line changes; none: with `moment`.
void drawWrappedCard(QPainter &painter, const QSizeF &size, const WrappedStats &stats, int index, bool fullBleed,
                     WrappedMoment moment = std::nullopt, WrappedMoment typing = std::nullopt);
// The story picture in its 360 × 640 point design, scaled to fill `size`: the card at
// 307/480 of its size between a plain band of 250/3 points above and 340/3 below.
void drawWrappedStory(QPainter &painter, const QSizeF &size, const WrappedStats &stats, int index);

// "Card 2 of 4. Your sound, …" and the comparison line after a blank when there is one.
QString wrappedCardAccessibleText(const WrappedStats &stats, int index);

// Whether rows [from, to) of an RGBA picture (8 bits a channel, `width` pixels a row)
// all lie within 2 of the band's first pixel in red, green and blue. An empty band is plain.
bool rowsAreOneColour(int from, int to, const uchar *pixels, int width);

} // namespace vellory
