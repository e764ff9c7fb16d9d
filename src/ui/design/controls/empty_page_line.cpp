/*
 * Lays a wrapped, centred text over a page. attach() keeps one such overlay per page, stores the
 * text and its look in it, then places the mark and asks for a repaint. Painting and the mark both
 * take their rectangle from textRect(), which is computed from the page's present size and scale
 * on each call.
 */
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/interaction/accessibility.h"

#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace vellory {

EmptyPageLine *EmptyPageLine::attach(QWidget *page, std::optional<QString> text, double size, BodyWeight weight, double opacity)
{
    // Only direct children are searched, so a line belonging to a page nested in this one is not
    // taken over.
    auto *line = page->findChild<EmptyPageLine *>(QStringLiteral("emptyPageLine"), Qt::FindDirectChildrenOnly);
    if (!line)
        line = new EmptyPageLine(page);
    line->m_text = std::move(text);
    line->m_size = size;
    line->m_weight = weight;
    line->m_opacity = opacity;
    line->setAccessibleName(line->m_text.value_or(QString()));
    // Must follow the assignments above, because textRect() reads the text, size and weight.
    line->placeMark();
    // Read while it says something; an overlay with nothing to say is not met at all.
    setHiddenFromAccessibility(line, line->m_text.value_or(QString()).isEmpty());
    line->update();
    return line;
}

EmptyPageLine::EmptyPageLine(QWidget *page) : DecorationOverlay(page, true)
{
    setObjectName(QStringLiteral("emptyPageLine"));
    // The mark is the text's own frame, there only while there is a text.
    m_mark = filmMarkPart(this, QStringLiteral("empty:line"));
    m_mark->hide();
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        placeMark();
        update();
    });
}

void EmptyPageLine::placeMark()
{
    const QRectF text = textRect();
    m_mark->setGeometry(text.translated(areaInOverlay().topLeft()).toAlignedRect());
    // An empty rectangle, as when there is no text or no host, hides the mark.
    m_mark->setVisible(!text.isEmpty());
}

void EmptyPageLine::resizeEvent(QResizeEvent *event)
{
    DecorationOverlay::resizeEvent(event);
    placeMark();
}

QFont EmptyPageLine::font() const { return appFont(faceFor(m_weight), m_size); }

QRectF EmptyPageLine::textRect() const
{
    if (!m_text || !host())
        return {};
    const double s = interfaceScale();
    const QRectF page(host()->rect());
    // At scale 1 a page 900 wide gives 560, one 400 wide gives 344, and one narrower than 56 gives
    // 0 instead of a negative width.
    const double width = std::max(0.0, std::min(560 * s, page.width() - 56 * s));
    const QFontMetricsF metrics(font());
    // The height is practically unlimited, so only the width decides the wrapping.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, *m_text);
    const double w = std::min(width, needed.width());
    return QRectF(page.center().x() - w / 2, page.center().y() - needed.height() / 2, w, needed.height());
}

void EmptyPageLine::paintEvent(QPaintEvent *)
{
    if (!m_text)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(float(m_opacity));
    painter.setPen(ink);
    painter.drawText(textRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, *m_text);
}

} // namespace vellory
