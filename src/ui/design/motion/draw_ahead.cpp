#include "ui/design/motion/draw_ahead.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <utility>

namespace vellory {

namespace {

QPointer<QWidget> &pageDrawnAhead()
{
    static QPointer<QWidget> page;
    return page;
}

// What a hidden page's widgets would hear as it first shows, where a size set while hidden
// waits: the sizes its layouts gave them, parents before children, so a list builds the rows
// its real height holds.
void tellWaitingSizes(QWidget *page)
{
    QList<QWidget *> widgets{page};
    widgets += page->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget->isWindow() || !widget->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
    }
}

void drawOffScreen(QWidget *page, double ratio)
{
    QImage picture(page->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    page->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace

QEvent::Type drawAheadEvent()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void drawAhead(QWidget *page)
{
    // Drawn while hidden, the page is laid out and painted as it will first show, with no show
    // of its own: what it does on being shown waits for its visit. The first drawing lays it
    // out, the second paints what its new sizes built.
    const double ratio = page->devicePixelRatioF();
    const QPointer<QWidget> before = std::exchange(pageDrawnAhead(), page);
    drawOffScreen(page, ratio);
    tellWaitingSizes(page);
    QEvent ahead(drawAheadEvent());
    QCoreApplication::sendEvent(page, &ahead);
    drawOffScreen(page, ratio);
    pageDrawnAhead() = before;
}

bool beingDrawnAhead(const QWidget *widget)
{
    const QWidget *page = pageDrawnAhead();
    return page && widget && (widget == page || page->isAncestorOf(widget));
}

} // namespace vellory
