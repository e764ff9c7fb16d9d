#include "ui/design/motion/cover_fade.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace vellory {

namespace {

const char kCoverName[] = "pictureBeneath";

// What stands beneath `screen` in its window as it is drawn there now: the window and every
// widget inside it that lies under the screen, each drawn once; the screen itself and whatever
// stands above it are left out.
QPixmap pictureBeneath(QWidget *screen)
{
    QWidget *window = screen->window();
    const QRect area(screen->mapTo(window, QPoint()), screen->size());
    const qreal ratio = screen->devicePixelRatioF();
    QPixmap picture(screen->size() * ratio);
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
    QList<QWidget *> chain;
    for (QWidget *w = screen; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.prepend(w);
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

// Laid over the screen while it fades in: the picture of what stood beneath, drawn at what is
// left of the fade. It stays above every part of the screen, those added meanwhile too.
class PictureCover : public QWidget
{
public:
    PictureCover(QWidget *screen, QPixmap beneath) : QWidget(screen), m_beneath(std::move(beneath))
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
        painter.drawPixmap(0, 0, m_beneath);
    }

private:
    QPixmap m_beneath;
    double m_shown = 0;
};

PictureCover *coverOf(const QWidget *screen)
{
    return dynamic_cast<PictureCover *>(
        screen->findChild<QWidget *>(QLatin1String(kCoverName), Qt::FindDirectChildrenOnly));
}

} // namespace

bool fadeInOverPicture(QWidget *screen, int ms, int aheadMs, std::function<void()> whole)
{
    if (!screen || screen->isWindow() || coverOf(screen))
        return false;
    QPointer<PictureCover> cover = new PictureCover(screen, pictureBeneath(screen));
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
