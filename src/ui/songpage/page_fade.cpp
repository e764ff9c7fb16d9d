#include "ui/songpage/page_fade.h"

#include "ui/design/motion/whole_fade.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace vellory {

PageFadeEffect::PageFadeEffect(QWidget *page) : QGraphicsOpacityEffect(page), m_page(page)
{
    // A change of opacity asks for the page itself to be drawn again, and the widgets' repaint
    // leaves out of that whatever the page's opaque parts cover (a scroll area's view, a paper):
    // a page made of them would draw no frame of its fade and show only once it stands whole.
    // An empty widget over the page has no such parts, so asking through it draws the page's
    // whole area at each step, the page left under it and the page coming through this effect.
    if (QWidget *stack = page->parentWidget()) {
        m_frames = new QWidget(stack);
        m_frames->setObjectName(QStringLiteral("PageFadeFrames"));
        m_frames->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_frames->setGeometry(page->geometry());
        page->installEventFilter(this);
    }
    connect(this, &QGraphicsOpacityEffect::opacityChanged, this, &PageFadeEffect::askForFrame);
}

PageFadeEffect::~PageFadeEffect() { delete m_frames; }

void PageFadeEffect::askForFrame()
{
    if (!m_page || !m_frames || m_frames->parentWidget() != m_page->parentWidget())
        return;
    m_frames->setGeometry(m_page->geometry());
    if (m_frames->parentWidget()->children().constLast() != m_frames)
        m_frames->raise();
    m_frames->setVisible(m_page->isVisible());
    m_frames->update();
}

bool PageFadeEffect::eventFilter(QObject *watched, QEvent *event)
{
    // A page put away before its fade ends leaves nothing standing over the stack.
    if (watched == m_page && event->type() == QEvent::Hide && m_frames)
        m_frames->hide();
    return QGraphicsOpacityEffect::eventFilter(watched, event);
}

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
