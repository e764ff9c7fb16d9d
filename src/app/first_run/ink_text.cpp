/*
 * Wraps a text with QTextLayout and paints it in ink at the given opacity. Height, line tops and
 * painting all go through layOut(), so they agree on where each line breaks and stands.
 */
#include "app/first_run/ink_text.h"

#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

InkText::InkText(const QString &text, Face face, double designSize, double opacity, QWidget *parent)
    : FirstRunText(text, parent), m_face(face), m_designSize(designSize), m_opacity(opacity)
{
}

void InkText::setLineSpacing(double designPoints)
{
    m_lineSpacing = designPoints;
    updateGeometry();
    update();
}

// This hides QWidget::font(), which is not virtual: a call through a QWidget pointer gets the
// widget's own font, not this scaled one.
QFont InkText::font() const { return appFont(m_face, m_designSize * interfaceScale()); }

double InkText::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(option);
    const double gap = m_lineSpacing * interfaceScale();
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less, as before the first layout, is raised to 1.
        line.setLineWidth(std::max(width, 1));
        if (line.lineNumber() > 0)
            y += gap;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QList<double> InkText::lineTops(int width) const
{
    QTextLayout layout;
    layOut(layout, width);
    QList<double> tops;
    for (int i = 0; i < layout.lineCount(); ++i)
        tops << layout.lineAt(i).y();
    return tops;
}

// The size for the whole text on one line; the wrapped height comes from heightForWidth().
QSize InkText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height());
}

int InkText::heightForWidth(int width) const
{
    QTextLayout layout;
    return int(std::ceil(layOut(layout, width)));
}

void InkText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(float(m_opacity));
    painter.setPen(ink);
    QTextLayout layout;
    layOut(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace vellory
