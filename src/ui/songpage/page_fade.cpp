#include "ui/songpage/page_fade.h"

#include "ui/design/motion/whole_fade.h"

#include <QPainter>
#include <QWidget>

namespace vellory {

PageFadeEffect::PageFadeEffect(QWidget *page) : QGraphicsOpacityEffect(page), m_page(page) {}

void PageFadeEffect::draw(QPainter *painter)
{
    const double opacity = this->opacity();
    if (qFuzzyIsNull(opacity))
        return;
    // Whole, or drawn through a turn or a scale: the plain way.
    if (qFuzzyIsNull(opacity - 1) || !m_page || painter->worldTransform().type() > QTransform::TxTranslate) {
        QGraphicsOpacityEffect::draw(painter);
        return;
    }
    const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QSize size = m_page->size() * ratio;
    if (m_picture.size() != size || m_picture.devicePixelRatio() != ratio) {
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
    }
    // A page that paints every pixel of itself opaque leaves nothing of the last frame to clear.
    if (!m_page->testAttribute(Qt::WA_OpaquePaintEvent))
        m_picture.fill(Qt::transparent);
    // Inside this draw the page paints as itself, its children over it, as the plain effect
    // has it painted.
    m_page->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->save();
    painter->setOpacity(opacity);
    painter->drawImage(QPointF(0, 0), m_picture);
    painter->restore();
}

void beginPageFade(QWidget *page, double opacity)
{
    if (opacity < 1 && !qobject_cast<PageFadeEffect *>(page->graphicsEffect()))
        page->setGraphicsEffect(new PageFadeEffect(page));
    setWholeFade(page, opacity);
}

} // namespace vellory
