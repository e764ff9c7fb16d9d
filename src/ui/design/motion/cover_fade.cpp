#include "ui/design/motion/cover_fade.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace vellory {

namespace {

const char kCoverName[] = "pictureBeneath";

// The holders from the window down to `screen`, the window first.
QList<QWidget *> chainDownTo(QWidget *screen)
{
    QList<QWidget *> chain;
    for (QWidget *w = screen; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.prepend(w);
    return chain;
}

// What stands beneath `screen` in its window as it is drawn there now: the window and every
// widget inside it that lies under the screen, each drawn once; the screen itself and whatever
// stands above it are left out.
QImage pictureBeneath(QWidget *screen)
{
    QWidget *window = screen->window();
    const QRect area(screen->mapTo(window, QPoint()), screen->size());
    const qreal ratio = screen->devicePixelRatioF();
    QImage picture(screen->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const auto draw = [&](QWidget *part, QWidget::RenderFlags flags) {
        const QPoint at = part->mapTo(window, QPoint());
        const QRect source = area.translated(-at) & part->rect();
        if (!source.isEmpty())
            part->render(&painter, at + source.topLeft() - area.topLeft(), QRegion(source), flags);
    };
    // From the window down to the screen: each holder itself, then its children stacked
    // below the next one on the way down, each with all it holds.
    const QList<QWidget *> chain = chainDownTo(screen);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        QWidget *holder = chain.at(i);
        draw(holder, i == 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        for (QObject *child : holder->children()) {
            if (child == chain.at(i + 1))
                break;
            if (auto *part = qobject_cast<QWidget *>(child); part && !part->isHidden() && !part->isWindow())
                draw(part, QWidget::DrawChildren);
        }
    }
    return picture;
}

// Whether anything shown stands above the chain's last over `area`: the window's picture there holds
// it too, where the picture beneath must leave it out.
bool coveredAbove(const QList<QWidget *> &chain, const QRect &area)
{
    QWidget *window = chain.constFirst();
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        bool above = false;
        for (QObject *child : chain.at(i)->children()) {
            if (child == chain.at(i + 1)) {
                above = true;
                continue;
            }
            auto *part = qobject_cast<QWidget *>(child);
            if (above && part && !part->isHidden() && !part->isWindow()
                && QRect(part->mapTo(window, QPoint()), part->size()).intersects(area))
                return true;
        }
    }
    return false;
}

// The pixels the window keeps of itself, when they can be read.
const QImage *keptPixels(QWidget *window)
{
    QBackingStore *store = window->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
}

// Into `kept`: the window below `screen` as it now stands on screen, read from the pixels the
// window keeps of itself once what waits to be drawn there is drawn. False when the window keeps
// none that can be read or something stands over the screen's area.
bool pictureShownBeneath(QWidget *screen, QImage &kept)
{
    QWidget *window = screen->window();
    QWindow *handle = window->windowHandle();
    QWidget *holder = screen->parentWidget();
    if (!handle || !handle->isExposed() || !screen->isHidden() || !holder || !holder->isVisible())
        return false;
    const QList<QWidget *> chain = chainDownTo(screen);
    const QRect area(screen->mapTo(window, QPoint()), screen->size());
    if (!window->rect().contains(area) || coveredAbove(chain, area))
        return false;
    // Changes not yet drawn are drawn now: the picture is never older than the page.
    QEvent sync(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &sync);
    // Only read, never painted on: no need to wait for the display to be done with them.
    const QImage *image = keptPixels(window);
    if (!image)
        return false;
    const qreal ratio = image->devicePixelRatio();
    const QRect part = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect();
    if (image->size() != (QSizeF(window->size()) * ratio).toSize() || !image->rect().contains(part) || image->depth() % 8)
        return false;
    // Written where the last picture was: its memory is not new at every showing. A picture a
    // cover still holds is left as it is (writing detaches it).
    if (kept.size() != part.size() || kept.format() != image->format())
        kept = QImage(part.size(), image->format());
    kept.setDevicePixelRatio(ratio);
    const qsizetype pixel = image->depth() / 8, row = qsizetype(part.width()) * pixel;
    uchar *to = kept.bits();
    for (int y = 0; y < part.height(); ++y)
        memcpy(to + y * kept.bytesPerLine(), image->constScanLine(part.y() + y) + part.x() * pixel, size_t(row));
    return true;
}

// Laid over the screen while it fades in: the picture of what stood beneath, drawn at what is
// left of the fade. It stays above every part of the screen, those added meanwhile too.
class PictureCover : public QWidget
{
public:
    PictureCover(QWidget *screen, QImage beneath) : QWidget(screen), m_beneath(std::move(beneath))
    {
        setObjectName(QLatin1String(kCoverName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hideFromAccessibility(this);
        setGeometry(screen->rect());
        screen->installEventFilter(this);
        show();
        raise();
    }

    double shown() const { return m_shown; }
    void setShown(double shown)
    {
        m_shown = shown;
        if (parent()->children().constLast() != this)
            raise();
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(1.0 - m_shown);
        painter.drawImage(0, 0, m_beneath);
    }

private:
    QImage m_beneath;
    double m_shown = 0;
};

PictureCover *coverOf(const QWidget *screen)
{
    return dynamic_cast<PictureCover *>(
        screen->findChild<QWidget *>(QLatin1String(kCoverName), Qt::FindDirectChildrenOnly));
}

} // namespace

bool pictureBeneathAsShown(QWidget *screen, QImage &kept)
{
    return screen && !screen->isWindow() && pictureShownBeneath(screen, kept);
}

void keepRoomForPictureBeneath(QWidget *screen, QImage &kept)
{
    if (!screen || screen->isWindow() || screen->size().isEmpty())
        return;
    const QImage *image = keptPixels(screen->window());
    const qreal ratio = image ? image->devicePixelRatio() : screen->devicePixelRatioF();
    const QImage::Format format = image ? image->format() : QImage::Format_RGB32;
    const QSize size = (QSizeF(screen->size()) * ratio).toSize();
    if (kept.size() == size && kept.format() == format)
        return;
    kept = QImage(size, format);
    // Its memory touched now, not at the showing.
    kept.fill(0);
}

bool fadeInOverPicture(QWidget *screen, QImage beneath, int ms, int aheadMs, std::function<void()> whole)
{
    if (!screen || screen->isWindow() || coverOf(screen))
        return false;
    // A picture taken for another size of the screen is drawn again as it stands now.
    if (beneath.isNull() || beneath.deviceIndependentSize().toSize() != screen->size())
        beneath = pictureBeneath(screen);
    QPointer<PictureCover> cover = new PictureCover(screen, std::move(beneath));
    auto *fade = new QVariantAnimation(screen);
    fade->setDuration(ms);
    fade->setEasingCurve(easeOut());
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    nameFade(fade, screen, true);
    QObject::connect(fade, &QVariantAnimation::valueChanged, cover, [cover](const QVariant &v) {
        cover->setShown(v.toDouble());
    });
    QObject::connect(fade, &QVariantAnimation::finished, screen, [cover, whole = std::move(whole)] {
        delete cover.data();
        if (whole)
            whole();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    fade->setCurrentTime(aheadMs);
    return true;
}

bool fadingInOverPicture(const QWidget *screen) { return screen && coverOf(screen); }

double shownOverPicture(const QWidget *screen)
{
    const PictureCover *cover = screen ? coverOf(screen) : nullptr;
    return cover ? cover->shown() : 1.0;
}

} // namespace vellory
