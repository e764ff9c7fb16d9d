#include "ui/design/controls/kept_scroll_bar.h"

#include "ui/design/tokens/theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vellory {

KeptScrollBar::KeptScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent) {}

void KeptScrollBar::paintEvent(QPaintEvent *event)
{
    // Under the pointer or held, the style's hover and press looks need its own full drawing.
    if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton || maximum() <= minimum()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.activeSubControls = QStyle::SC_None;
    const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const double ratio = devicePixelRatioF();
    // Everything the groove's look rests on: its size, the state, the colours and whether
    // the ends are reached (the arrows dim there); the handle's place is left out.
    const Look common{size(), ratio, int(option.state), palette().cacheKey(), groundColour(this).rgba(), {}, false, false};
    Look grooveKey = common;
    grooveKey.atStart = value() == minimum();
    grooveKey.atEnd = value() == maximum();
    const auto draw = [&](QPixmap &into, const QSize &size, QPoint origin, QStyle::SubControls parts) {
        into = QPixmap(size * ratio);
        into.setDevicePixelRatio(ratio);
        into.fill(Qt::transparent);
        QPainter painter(&into);
        painter.translate(-origin);
        QStyleOptionSlider part = option;
        part.subControls = parts;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &part, &painter, this);
        ++m_redraws;
    };
    // In the style's order: the groove, the handle, then the arrows over both.
    if (grooveKey != m_grooveKey) {
        draw(m_groove, size(), QPoint(), QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage | QStyle::SC_ScrollBarSubPage);
        draw(m_ends, size(), QPoint(),
             QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine | QStyle::SC_ScrollBarFirst | QStyle::SC_ScrollBarLast);
        m_grooveKey = grooveKey;
    }
    Look handleKey = common;
    handleKey.handle = handle.size();
    // The style may draw a little beyond the handle's rectangle: the picture keeps a margin.
    const int margin = 4;
    const QRect handleArea(0, handle.top() - margin, width(), handle.height() + 2 * margin);
    if (handleKey != m_handleKey && handle.isValid()) {
        draw(m_handle, handleArea.size(), handleArea.topLeft(), QStyle::SC_ScrollBarSlider);
        m_handleKey = handleKey;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_groove);
    if (handle.isValid())
        painter.drawPixmap(handleArea.topLeft(), m_handle);
    painter.drawPixmap(0, 0, m_ends);
}

} // namespace vellory
