#pragma once
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

// The main window's frame rules, in screen coordinates with the origin at the top
// left (y grows downwards). Frames are whole points.

// Set by the self-checks that size the main window past the screen, always in pairs (on
// before, off after): while it is on, the main window's restore and settle leave its frame
// as the check set it. Off at launch. Main thread.
bool &framesUnconstrained();

// A frame of `size` centred on `visible`, its origin rounded to whole points, halves away
// from zero.
QRect centredFrame(const QRect &visible, const QSize &size);
// The first-launch frame on a screen's usable area.
QRect centredMainWindowFrame(const QRect &visible);
// The frame to open with, as `restoredMainWindowFrame` gives it.
using MainFrameRule = std::function<QRect(const std::optional<QRect> &saved, const QList<QRect> &screens,
                                          const QRect &visible)>;
// The first-launch rule on built-in screens: 80% of the usable area, centred, at least 1280
// by 820 where that fits, never past the area; and a saved frame kept, pulled back onto the
// screen or grown to 980 by 640. `rule` is the opening rule under test.
bool windowPlaceExamplesHold(const MainFrameRule &rule);
bool windowPlaceExamplesHold();
// The frame to open with: the saved one (grown to 980 by 640) when its title strip
// is well on a screen, else pulled onto `visible`; the centred frame without one or
// when the saved one is larger than `visible`.
QRect restoredMainWindowFrame(const std::optional<QRect> &saved, const QList<QRect> &screens, const QRect &visible);
// The size of a window that neither fills nor is tiled.
QSize floatingSize(const QRect &visible, const std::optional<QSize> &saved);
// Whether a frame looks filled or tiled on the usable area.
bool looksTiled(const QRect &frame, const QRect &visible);
bool framesNearlyEqual(const QRect &a, const QRect &b);
// Where a double click that fills or unfills takes the window.
QRect fillToggleTarget(const QRect &frame, const QRect &visible, const std::optional<QRect> &beforeFill,
                       const std::optional<QSize> &savedFloating);
// The double click's rule on a usable area: a window snapped to the left half looks tiled and
// fills, and goes back to exactly that half; a filling window with nothing remembered goes to
// its own size, centred; a floating window does not look tiled.
bool snappedWindowExamplesHold();

// "{{212, 131}, {1100, 700}}" and "{1100, 700}"; anything else, or a side under 1, is none.
std::optional<QRect> parseFrameText(const QString &text);
std::optional<QSize> parseSizeText(const QString &text);
QString frameText(const QRect &frame);
QString sizeText(const QSize &size);

// The Settings window's top-left corner: centred over the main window, kept inside
// the usable area (against its left or top edge when larger than it).
QPoint settingsOrigin(const QSize &size, const QRect &main, const std::optional<QRect> &visible);

// The guide window's frame: the stored one while its title strip lies well on one of
// `screens`; else a window of `size` centred over the main window (on the primary
// screen's usable area `primary` when there is none), kept inside `primary`.
QRect guideWindowFrame(const std::optional<QRect> &saved, const QList<QRect> &screens, const QRect &primary,
                       const QSize &size, const std::optional<QRect> &main);

} // namespace vellory
