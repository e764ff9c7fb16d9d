#pragma once
// The fade of a page coming in over the page left. It draws what the design system's whole
// fade draws, the page as one picture at the fade's opacity, but into one picture kept for
// the fade's life instead of a new one for every frame.
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPointer>

namespace vellory {

class PageFadeEffect : public QGraphicsOpacityEffect
{
    Q_OBJECT
public:
    explicit PageFadeEffect(QWidget *page);
    ~PageFadeEffect() override;

protected:
    void draw(QPainter *painter) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askForFrame();

    QPointer<QWidget> m_page;
    // An empty widget over the page, which asks for the page's area to be drawn again.
    QPointer<QWidget> m_frames;
    QImage m_picture;
};

// Puts a fresh page fade on `page` at `opacity` (whole fade's own calls then reuse it).
void beginPageFade(QWidget *page, double opacity);

} // namespace vellory
