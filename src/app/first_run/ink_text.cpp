#include "app/first_run/ink_text.h"

#include "ui/design/environment/follow_design.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace vellory {

InkText::InkText(const QString &text, Face face, double designSize, double opacity, QWidget *parent)
    : QWidget(parent), m_text(text), m_face(face), m_designSize(designSize), m_opacity(opacity)
{
    setAccessibleName(text);
    followDesign(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void InkText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont InkText::font() const { return appFont(m_face, m_designSize * interfaceScale()); }

QSize InkText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

int InkText::heightForWidth(int width) const
{
    return QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, m_text).height();
}

void InkText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(float(m_opacity));
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

} // namespace vellory
