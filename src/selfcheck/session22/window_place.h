#pragma once
// Where the main window opens: 80% of the usable screen, centred, on a first launch (then
// moved, and the moved frame saved for next time); exactly where it was left on a later
// launch. Frames are screen points with the origin top left.
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

inline constexpr char kWindowPlaceClaim[] =
    "the window opens at 80% of the usable screen the first time, then where it was left";

// "1280 by 820 at (116, 88)": width, height, x and y, each cut toward zero.
QString rectText(const QRectF &rect);
// "10,100 30x20": x, the container's height less the rect's bottom, width and height, cut.
QString topLeftRectText(const QRectF &rect, double containerHeight);

// The first-launch frame on a usable area: 80% of each side, rounded half away from zero,
// at least 1280 by 820 (the usable side where smaller), centred with the origin rounded.
QRect expectedFirstLaunchFrame(const QRect &usable);
// The window's least size at an interface scale: 980 by 608 points times the scale (a
// frameless window: no title strip above its content).
QSize windowPlaceLeastSize(double scale);
// Where a first launch moves the window to see it saved: 123 and 61 into the usable area,
// 1107 by 713.
QRect windowPlaceMoveFrame(const QRect &usable);

// What the window shows of itself at the check.
struct WindowPlaceReading
{
    QRect usable;
    QRect frame;
    bool normal = false;   // not full screen, resizable, visible
    bool smallest = false; // its least size is still the least size at its scale
};

// The first launch's first note and whether the window opened where it should.
QString firstLaunchNote(const WindowPlaceReading &reading, bool &placed);
// "Window place: moved to … ; saved for next time …."
QString movedNote(const QRect &moved, bool saved);
// The later launch's note and whether the window opened at the saved frame.
QString laterLaunchNote(const WindowPlaceReading &reading, const QRect &saved, bool &same);

// Without a window manager that keeps where windows go (Wayland) there is nothing to judge.
bool windowPlaceJudgedHere();
QString windowPlaceNotHere();

// The check: 2.2 s after the hook, reads the main window and its screen; with no saved
// frame judges a first launch, moves the window and looks for the saved frame 0.6 s later;
// with one, judges that the window opened there. False with no window or screen.
QCoro::Task<bool> session22WindowPlaceTest(std::optional<QRect> saved);

} // namespace vellory
