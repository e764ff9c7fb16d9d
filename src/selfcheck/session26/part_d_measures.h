#pragma once
// The Part D check's judgements of what it measured, kept apart from the measuring: where
// the big-change card sits, and whether the Still building card's buttons are the app's
// own small buttons side by side. Frames are window content rectangles, origin top left.
#include <QRectF>

namespace vellory {

struct BigChangeCardReading
{
    double windowWidth = 0;
    double windowHeight = 0;
    bool barShows = false;  // the mini player was drawn when the first card was measured
    QRectF cardWithBar;     // the first card (with the mini player when it showed)
    QRectF nameInBar;       // the memo's name in the mini player
    QRectF cardWithoutBar;  // the third card, with the player unloaded
    double insetWithBar = 0;
    double insetWithoutBar = 0;
};

// 20 points in from the right edge and its bottom on the corner inset (the bar's when the
// bar shows, and then not below the top of the player's name and higher than without the
// bar), each within 1.5 points (0.5 for the name).
bool bigChangeCardPlaced(const BigChangeCardReading &reading);

// Each at least 24 points tall, their middles within 1.5 points, the second starting at or
// right of the first one's right edge.
bool smallButtonsSideBySide(const QRectF &first, const QRectF &second);

} // namespace vellory
