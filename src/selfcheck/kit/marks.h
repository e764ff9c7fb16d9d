#pragma once
// Frame marks, the points the checks aim at and the pixels the checks read. Marks are
// rectangles of the window's content with the origin at the top left (the frame-mark
// registry's own coordinates). Main thread.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

std::optional<QRectF> markFrame(const QString &id);
bool markExists(const QString &id);
// Looks until the mark exists or `timeoutSeconds` passed (every 50 ms, the first look at
// once), then gives the mark as it is then: a mark that showed during the last pause counts.
QCoro::Task<std::optional<QRectF>> waitForMark(const QString &id, double timeoutSeconds);
// The point at fractions of a content rectangle (0 left/top, 1 right/bottom) as a checks'
// window point (origin bottom left). No window: (0, 0).
QPointF framePoint(const QRectF &rect, double x, double y, const QWidget *window);

// Scrolls the page's list until the mark lies inside the page area under a drag, 4 points
// in from its top and bottom; gives the mark then, or none (no mark, no list that scrolls,
// or eight scrolls 350 ms apart without it). `pageArea` reads the area in mark coordinates
// (the page `app`'s outside drop reports when none is given).
QCoro::Task<std::optional<QRectF>> bringMarkIntoDropPage(AppModel &app, const QString &id, QWidget *window,
                                                         std::function<QRectF()> pageArea = {});
// The scroll one round of that makes: how far to move the list so the mark comes inside
// (down positive); none when it is inside already.
std::optional<double> dropPageScrollAmount(const QRectF &mark, const QRectF &area);

// The colour of the window's content at a content point as drawn now; none outside it.
// The grab's pixels per point come from its width, for both axes.
std::optional<QColor> pixelColour(QWidget *window, double x, double y);
// |Δred| + |Δgreen| + |Δblue| of two colours (0 to 3); 9 when either is missing.
double colourDistance(const std::optional<QColor> &a, const std::optional<QColor> &b);
// "96 by 32 at 20, 612": each number cut toward zero.
QString frameText(const QRectF &frame);

// The first frame of a window brought forward from out of sight.
struct FirstFrame
{
    int ms = 0; // from just before the window was brought forward to it being on screen
    std::optional<QRectF> showMe;
    double faceDistance = 9.0;
    std::optional<QColor> face;
    std::optional<QPointF> facePoint;
};
// Shows (or restores, when minimised) and raises the window, waits up to 600 rounds of 5 ms
// for it to be shown and exposed, then reads the "build:showme" mark and the colours of its
// face (12 points in) and of the page 60 points right of it.
QCoro::Task<FirstFrame> measureFirstFrame(QWidget *window, bool minimised);

} // namespace vellory
