#pragma once
// Scrolling a window's lists the way the checks do: by wheel through the event queue, with
// direct steps when the wheel does not move the list. Main thread.
#include <QList>
#include <QPointF>
#include <functional>
#include <qcoro/qcorotask.h>

class QAbstractScrollArea;
class QWidget;

namespace vellory {

// How a scroller sends one wheel (delta in pixels, at a checks' window point); the real one
// is postScrollWheel.
using WheelPoster = std::function<void(int delta, QPointF windowPoint)>;

// Scrolls the window's tall list (of those shown) for `seconds` and gives the points it moved: 60 wheels a
// second (down 34 for two thirds of them, then up 60), 16 ms apart, the movement measured
// after each; when that is under 50 points, steps of 30 points down toward the bottom (never
// past it), each counted as 30. No tall list, or no time: 0.
QCoro::Task<double> scrollTallList(QWidget *window, double seconds, WheelPoster wheel = {});

// The vertical offset of each of the window's lists in scrollViews order, rounded (halves
// away from zero).
QList<double> scrollOffsets(QWidget *window);
// The first list of scrollViews taller than 150 points and shown (not inside a hidden
// widget); none when there is none.
QAbstractScrollArea *pageScrollView(QWidget *window);
// Scrolls to the end and waits 300 ms, again until the end stays put (within half a point)
// and the list sits on it, at most six times; gives the end offset.
QCoro::Task<double> scrollToEnd(QAbstractScrollArea *area);
// A widget's rectangle in its window, measured from the top.
QRectF visibleFrame(const QWidget *widget, const QWidget *window);

} // namespace vellory
