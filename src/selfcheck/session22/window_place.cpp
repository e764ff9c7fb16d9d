/*
 * Compares the main window's frame with where it ought to be, and on a first launch also checks
 * that a new frame gets saved. session22WindowPlaceTest takes one reading of the window and its
 * screen, then follows one of two paths: with a saved frame it only compares, without one it
 * judges the opening, moves the window and looks for the moved frame in the saved setting. The
 * note functions do the comparing as they write, handing the result back through a reference, so
 * the words and the verdict come from the same test.
 */
#include "selfcheck/session22/window_place.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "ui/design/tokens/interface_scale.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int placeRounded(double value) { return int(std::round(value)); }

QString placeTrueOrFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// The fraction is dropped, not rounded, so 12.9 reads "12" and -0.7 reads "0". Two frames that
// differ by less than a point can read alike.
QString placeCut(double value) { return QString::number(qint64(std::trunc(value))); }

WindowPlaceReading readWindowPlace(QWidget *window, QScreen *screen)
{
    WindowPlaceReading reading;
    reading.usable = screen->availableGeometry();
    reading.frame = window->frameGeometry();
    // Equal least and greatest sizes would mean a window that can't be resized, which does not
    // count as normal.
    reading.normal = !window->isFullScreen() && window->minimumSize() != window->maximumSize() && window->isVisible();
    // Uses the interface scale at the moment of reading, so it has to be read before a resize can
    // change that scale.
    reading.smallest = window->minimumSize() == windowPlaceLeastSize(InterfaceScale::shared().value());
    return reading;
}

} // namespace

QString rectText(const QRectF &rect)
{
    return placeCut(rect.width()) + QStringLiteral(" by ") + placeCut(rect.height()) + QStringLiteral(" at (") + placeCut(rect.x()) +
           QStringLiteral(", ") + placeCut(rect.y()) + QLatin1Char(')');
}

// Flips a rect measured from the bottom left: y 80 and height 20 in a container 200 high give a
// top of 200 - (80 + 20) = 100.
QString topLeftRectText(const QRectF &rect, double containerHeight)
{
    return placeCut(rect.x()) + QLatin1Char(',') + placeCut(containerHeight - (rect.y() + rect.height())) + QLatin1Char(' ') +
           placeCut(rect.width()) + QLatin1Char('x') + placeCut(rect.height());
}

// With a usable area of 1920 by 1040 at (0, 0), 80% gives 1536 by 832, both above the minimum, so
// the frame is at (192, 104). With 1366 by 728 the minimum takes over: 1280 wide, and the full 728
// high because 820 does not fit, at (43, 0).
QRect expectedFirstLaunchFrame(const QRect &usable)
{
    const int width = std::max(placeRounded(0.8 * usable.width()), std::min(usable.width(), 1280));
    const int height = std::max(placeRounded(0.8 * usable.height()), std::min(usable.height(), 820));
    const double midX = usable.x() + usable.width() / 2.0;
    const double midY = usable.y() + usable.height() / 2.0;
    return QRect(placeRounded(midX - width / 2.0), placeRounded(midY - height / 2.0), width, height);
}

// The least size is the interface scale's rule, 980 by 608 times the scale, and the notes
// say so rather than "980 by 640": that larger size is the same content under a 32-point
// title strip, and this window draws its own top bar inside its content with no strip above.
QSize windowPlaceLeastSize(double scale) { return QSize(placeRounded(980 * scale), placeRounded(608 * scale)); }

// The size is fixed and not limited to the usable area. An area starting at (0, 25) gives a frame
// at (123, 86).
QRect windowPlaceMoveFrame(const QRect &usable) { return QRect(usable.x() + 123, usable.y() + 61, 1107, 713); }

QString firstLaunchNote(const WindowPlaceReading &reading, bool &placed)
{
    const QRect expected = expectedFirstLaunchFrame(reading.usable);
    // The match is exact, so one point off in position or size is a failure.
    placed = reading.frame == expected;
    return QStringLiteral("Window place, a first launch: the usable screen is ") + rectText(reading.usable) +
           QStringLiteral(" and the window opened at ") + rectText(reading.frame) +
           QStringLiteral(": 80% of it, centred, 1280 by 820 at least (") + rectText(expected) + QStringLiteral(") ") +
           placeTrueOrFalse(placed) + QStringLiteral(". A normal window, not full screen ") +
           placeTrueOrFalse(reading.normal) + QStringLiteral(". Smallest size still 980 by 608 times the interface scale ") +
           placeTrueOrFalse(reading.smallest) + QLatin1Char('.');
}

QString movedNote(const QRect &moved, bool saved)
{
    return QStringLiteral("Window place: moved to ") + rectText(moved) + QStringLiteral("; saved for next time ") +
           placeTrueOrFalse(saved) + QLatin1Char('.');
}

QString laterLaunchNote(const WindowPlaceReading &reading, const QRect &saved, bool &same)
{
    same = reading.frame == saved;
    return QStringLiteral("Window place, a later launch: it was left at ") + rectText(saved) +
           QStringLiteral(" and opened at ") + rectText(reading.frame) + QStringLiteral(": the same ") +
           placeTrueOrFalse(same) + QStringLiteral(". A normal window ") + placeTrueOrFalse(reading.normal) +
           QStringLiteral(". Smallest size still 980 by 608 times the interface scale ") +
           placeTrueOrFalse(reading.smallest) + QLatin1Char('.');
}

// Matches by prefix, so platform names such as "wayland-egl" count as Wayland too.
bool windowPlaceJudgedHere() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QString windowPlaceNotHere()
{
    return QStringLiteral("on Wayland the compositor places windows and only the size comes back");
}

QCoro::Task<bool> session22WindowPlaceTest(std::optional<QRect> saved)
{
    co_await pause(2200);
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        co_return false;
    // Taken once, before the move below, so the verdict on the opening is not touched by what the
    // test then does to the window.
    const WindowPlaceReading reading = readWindowPlace(window, screen);
    if (saved) {
        bool same = false;
        harnessNote(laterLaunchNote(reading, *saved, same));
        co_return reading.normal && reading.smallest && same;
    }
    bool placed = false;
    harnessNote(firstLaunchNote(reading, placed));
    const QRect moved = windowPlaceMoveFrame(reading.usable);
    // In Qt, move places the outer frame while resize sets the size inside it. The two give
    // exactly the wanted frameGeometry only because the window has no frame of its own.
    window->move(moved.topLeft());
    window->resize(moved.size());
    window->update();
    // A window narrower than its least size at the scale it had takes the move rect once
    // the interface scale has followed its new width.
    co_await pause(300);
    if (window && window->frameGeometry() != moved) {
        window->move(moved.topLeft());
        window->resize(moved.size());
    }
    co_await pause(600);
    if (!window)
        co_return false;
    // An empty optional does not equal one that holds a rect, so nothing saved counts as not
    // saved.
    const bool wasSaved = savedMainWindowFrame() == std::optional<QRect>(moved);
    harnessNote(movedNote(moved, wasSaved));
    co_return placed && reading.normal && reading.smallest && wasSaved;
}

} // namespace vellory
