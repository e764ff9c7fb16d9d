#pragma once
// The drag-ask walk: whether a press moves the main window from the top bar's empty space
// and from nowhere else, measured in fifteen states of the window (two appearances times
// three sizes, put back, the five pages, a song's page, the player bar, the window sent
// back), with stages of its own: slides along the window's border, 40 Tab presses, double
// clicks on the bar's empty places and on Home, and a double click in full screen.
#include <QSize>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// What the walk's own stages counted, for its verdict.
struct DragAskTally
{
    bool mainHold = true;       // the size, put-back, page, song page and player bar measurements
    bool behindHolds = true;    // the measurement with the window sent back
    int focusHeld = 0;          // Tab presses after which the bar's empty space had the focus
    int tried = 0;              // empty places double-clicked
    int filledBack = 0;         // of them, filled the usable area and came back
    int clicks = 0;             // double clicks made on the bar
    qint64 doubleClicksSeen = 0; // the window's double-click actions during the bar stage
    bool homeHolds = false;
    std::optional<bool> fullScreenNothingHappened; // none: the window didn't go full screen
};

// At least 5 places tried, every one filled and came back, and each double click reached
// the window's action exactly once.
bool dragAskBarHolds(const DragAskTally &tally);
bool dragAskHolds(const DragAskTally &tally);

// "<appearance>, <size name> (<width> by <height>)".
QString dragAskSizeLabel(const QString &appearance, const QString &sizeName, QSize frame);
// "Drag region, as session 20 left the window: … could start N of 12 times."
QString dragAskBorderNote(int dragsStarted);
// "Drag region, the Tab key 40 times: a block held the keyboard N times. (Tab focus is on|off
// on this computer.)"
QString dragAskTabNote(int focusHeld, bool tabFocusOn);
// The bar's double clicks, the window size they started from and the shell's double-click
// setting ("the default" when none is set).
QString dragAskBarNote(int tried, QSize size0, int filledBack, const std::optional<QString> &setting);
QString dragAskHomeNote(bool homeHolds);
// The full-screen line: what happened, or that the window didn't go full screen.
QString dragAskFullScreenNote(std::optional<bool> nothingHappened);

QCoro::Task<bool> session22DragAskTest(AppModel &model);

} // namespace vellory
