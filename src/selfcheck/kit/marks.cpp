/*
 * Finds marks, turns them into points, and reads pixels at them so a check can tell what a window
 * shows. Marks come from one shared registry that is read afresh on each call, so a rectangle may
 * be out of date once the page scrolls or the event loop runs. The waiting routines are coroutines
 * that pause between looks and hold widgets through guarded pointers, since a widget can be
 * destroyed during a pause. Missing marks, windows or colours come back as empty values.
 */
#include "selfcheck/kit/marks.h"

#include "devtools/diagnostics/scroll_views.h"
#include "model/import/import_drop_state.h"
#include "model/app_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "ui/design/environment/film_director.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace vellory {

std::optional<QRectF> markFrame(const QString &id) { return FrameMarks::shared().frame(id); }

bool markExists(const QString &id) { return FrameMarks::shared().contains(id); }

QCoro::Task<std::optional<QRectF>> waitForMark(const QString &id, double timeoutSeconds)
{
    Clock &clock = Clock::shared();
    const qint64 start = clock.elapsedMs();
    // A timeout that is not finite becomes 0: the loop is skipped and the mark is read just once
    // at the end.
    const double limitMs = std::isfinite(timeoutSeconds) ? timeoutSeconds * 1000.0 : 0.0;
    while (double(clock.elapsedMs() - start) < limitMs) {
        if (markExists(id))
            break;
        co_await pause(50);
    }
    co_return markFrame(id);
}

QPointF framePoint(const QRectF &rect, double x, double y, const QWidget *window)
{
    if (!window)
        return {0, 0};
    // For a rectangle 96 by 32 at 20, 100, the fractions 0.5 and 0.5 give content point 68, 116,
    // which the next call converts to window coordinates.
    const QPointF content(rect.x() + x * rect.width(), rect.y() + y * rect.height());
    return windowPointFromWidgetPoint(window, content);
}

std::optional<double> dropPageScrollAmount(const QRectF &mark, const QRectF &area)
{
    if (mark.top() >= area.top() + 4 && mark.bottom() <= area.bottom() - 4)
        return std::nullopt;
    // With an area from 100 to 500, a mark from 520 to 552 gives 92, which leaves its bottom at
    // 460, 40 inside the edge. The bottom is tested first, so a mark that sticks out at both ends
    // scrolls down.
    if (mark.bottom() > area.bottom() - 4)
        return mark.bottom() - area.bottom() + 40;
    return -(area.top() - mark.top() + 40);
}

QCoro::Task<std::optional<QRectF>> bringMarkIntoDropPage(AppModel &app, const QString &id, QWidget *window,
                                                         std::function<QRectF()> pageArea)
{
    if (!pageArea) {
        // Guarded because the area is read again after each pause; once the drop is gone the area
        // is empty, and no mark counts as inside it.
        QPointer<OutsideDrop> drop(&app.windows().outsideDrop());
        pageArea = [drop] { return drop ? drop->pageArea() : QRectF(); };
    }
    QPointer<QWidget> w = window;
    for (int scrolls = 0;; ++scrolls) {
        const std::optional<QRectF> mark = markFrame(id);
        if (!mark)
            co_return std::nullopt;
        const std::optional<double> amount = dropPageScrollAmount(*mark, pageArea());
        if (!amount)
            co_return mark;
        // Tested after the mark is judged, so the position reached by the eighth scroll still
        // counts.
        if (scrolls == 8 || !w)
            co_return std::nullopt;
        QAbstractScrollArea *list = nullptr;
        for (QAbstractScrollArea *area : scrollViews(w, true))
            if (contentHeight(area) > area->viewport()->height() + 4) {
                list = area;
                break;
            }
        if (!list)
            co_return std::nullopt;
        QScrollBar *bar = list->verticalScrollBar();
        const double end = std::max(0, contentHeight(list) - list->viewport()->height());
        // Clamped to the list's range; a list already at its end stays put and the round is still
        // used up.
        bar->setValue(int(std::min(end, std::max(0.0, bar->value() + *amount))));
        co_await pause(350);
    }
}

std::optional<QColor> pixelColour(QWidget *window, double x, double y)
{
    if (!window)
        return std::nullopt;
    const QImage image = window->grab().toImage();
    if (image.isNull())
        return std::nullopt;
    const double scale = double(image.width()) / double(std::max(window->width(), 1));
    const int px = int(x * scale);
    const int py = int(y * scale);
    // The sign is tested before the cut to int, because -0.5 would become column 0 and read a
    // pixel that was not asked for.
    if (x * scale < 0 || y * scale < 0 || px >= image.width() || py >= image.height())
        return std::nullopt;
    return image.pixelColor(px, py).toRgb();
}

double colourDistance(const std::optional<QColor> &a, const std::optional<QColor> &b)
{
    // 9 lies beyond the largest real sum, 3, so a missing colour cannot pass for a close match.
    if (!a || !b)
        return 9.0;
    return std::abs(a->redF() - b->redF()) + std::abs(a->greenF() - b->greenF()) + std::abs(a->blueF() - b->blueF());
}

QString frameText(const QRectF &frame)
{
    return QStringLiteral("%1 by %2 at %3, %4")
        .arg(qint64(frame.width()))
        .arg(qint64(frame.height()))
        .arg(qint64(frame.x()))
        .arg(qint64(frame.y()));
}

QCoro::Task<FirstFrame> measureFirstFrame(QWidget *window, bool minimised)
{
    FirstFrame out;
    QPointer<QWidget> w = window;
    if (!w)
        co_return out;
    Clock &clock = Clock::shared();
    const qint64 start = clock.elapsedMs();
    // Clears only the minimised bit, so a maximised or full-screen state survives.
    if (minimised)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    auto onScreen = [&] {
        return w && w->isVisible() && !w->isMinimized() && w->windowHandle() && w->windowHandle()->isExposed();
    };
    // The pauses add up to at least 3 seconds when the window never shows; the measuring below
    // still runs then, and the time is simply what elapsed.
    for (int round = 0; round < 600 && !onScreen(); ++round)
        co_await pause(5);
    // Read before the grabs below, so their cost stays out of the figure.
    out.ms = int(clock.elapsedMs() - start);
    if (!w)
        co_return out;
    out.showMe = markFrame(QStringLiteral("build:showme"));
    if (out.showMe) {
        out.facePoint = QPointF(out.showMe->left() + 12, out.showMe->center().y());
        out.face = pixelColour(w, out.facePoint->x(), out.facePoint->y());
        // For a mark from 20 to 116 across, the face is read at 32 and the page at 176; if that
        // lies outside the window the distance is 9.
        const std::optional<QColor> page = pixelColour(w, out.showMe->right() + 60, out.showMe->center().y());
        out.faceDistance = colourDistance(out.face, page);
    }
    co_return out;
}

} // namespace vellory
