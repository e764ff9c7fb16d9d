/*
 * Draws a demo's blocks as a row of coloured segments whose widths follow their lengths. Painting
 * works the segments out anew from the blocks and the height, so setBlocks needs only a repaint;
 * the size hint depends on the given width and the scale alone.
 */
#include "ui/demos/demo_strip.h"

#include "study/demo_records.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/songs/song_ink.h"

#include <QPainter>
#include <cmath>

namespace vellory {

DemoStrip::DemoStrip(QList<DemoBlock> blocks, double width, QWidget *parent)
    : QWidget(parent), m_blocks(std::move(blocks)), m_width(width)
{
    // Presses go through to the widget beneath, so a card can be clicked and dragged by its strip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DemoStrip::setBlocks(const QList<DemoBlock> &blocks)
{
    m_blocks = blocks;
    update();
}

QSize DemoStrip::sizeHint() const
{
    const double s = interfaceScale();
    return QSize(int(std::ceil(m_width * s)), int(std::ceil(20 * s)));
}

QList<QRectF> DemoStrip::segments() const
{
    const double s = interfaceScale();
    double total = 0;
    for (const DemoBlock &b : m_blocks)
        total += std::isfinite(b.end - b.start) ? std::max(b.end - b.start, 0.0) : 0.0;
    // Keeps the division below away from zero when the blocks have no length.
    if (!(total > 0.1))
        total = 0.1;
    const double gap = 2 * s;
    const double room = m_width * s - gap * std::max<qsizetype>(m_blocks.size() - 1, 0);
    QList<QRectF> out;
    double x = 0;
    const double top = (height() - 20 * s) / 2;
    for (const DemoBlock &b : m_blocks) {
        const double length = std::isfinite(b.end - b.start) ? std::max(b.end - b.start, 0.0) : 0.0;
        // The floor of 6 keeps a very short block visible.
        const double w = std::max(6.0, length / total * room);
        out.append(QRectF(x, top, w, 20 * s));
        x += w + gap;
    }
    return out;
}

void DemoStrip::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(appFont(Face::instrumentSansBold, 10 * s));
    const QList<QRectF> rects = segments();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const SongColour colour = partColour(m_blocks[i].part);
        painter.fillPath(continuousRoundedRect(rects[i], 3 * s), songColour(colour));
        // Narrower segments show their colour without the part's name.
        if (rects[i].width() > 40) {
            painter.setPen(songInkColour(colour));
            const QRectF text = rects[i].adjusted(3 * s, 0, -3 * s, 0);
            painter.drawText(text, Qt::AlignCenter,
                             painter.fontMetrics().elidedText(m_blocks[i].part, Qt::ElideRight, int(text.width())));
        }
    }
}

} // namespace vellory
