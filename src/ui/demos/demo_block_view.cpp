/*
 * Draws one block of a demo and turns mouse gestures on it into signals. A press records what was
 * grabbed, a move past a small threshold makes it a drag, and the release emits the outcome. Until
 * then a drag lives only in m_moving and m_trim: shownBlock() lays the trim over the stored block,
 * and size, times and waveform are all taken from that, so they follow the pointer together. The
 * tile works on a copy of the demo taken at construction and never edits it.
 */
#include "ui/demos/demo_block_view.h"

#include "ui/design/controls/tabular_text.h"
#include "ui/snippets/mini_wave.h"

#include "study/demo_audio.h"
#include "ui/demos/demo_accessibility.h"
#include "study/demo_records.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/menus/menu_entry.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
// Equal to kPageRowTileHeight in demo_builder_page.cpp, which sizes the "Add" tile and the
// playhead. Change both together or the row stops lining up.
constexpr double kBlockTileHeight = 132;
constexpr double kBlockHandleWidth = 10;
constexpr double kBlockTrimDragStart = 1;  // points, unscaled
// Larger than the trim threshold because a press on the tile's body may still be a click, and a
// slightly shaky click must not become a move. A click on an end does nothing, so a trim can start
// almost at once.
constexpr double kBlockMoveDragStart = 6;  // points, unscaled

// A tenth of a second, halves away from zero.
double blockTenth(double seconds) { return std::round(seconds * 10) / 10; }

// The ink that reads on a part colour.
QColor blockChipInk(const QColor &fill) { return fill.lightnessF() > 0.55 ? Theme::ink.light() : Theme::paper.light(); }

// A NaN or infinite length reads as "0.0".
QString blockSecondsText(double seconds) { return QString::asprintf("%.1f", std::isfinite(seconds) ? seconds : 0.0); }
} // namespace

// Takes the whole demo and not just its block: moveTarget() needs the neighbours' widths and
// playFrom() the lengths of all blocks. `index` must be valid, since block() is read from here on.
DemoBlockView::DemoBlockView(const Demo &demo, int index, MemoInfo memo, QWidget *parent)
    : QWidget(parent), m_demo(demo), m_index(index), m_memo(std::move(memo))
{
    installDemoAccessibility();
    Q_ASSERT(index >= 0 && index < demo.blocks.size());
    setObjectName(QStringLiteral("demo:block:%1").arg(index));
    filmMark(this, objectName());
    setToolTip(QStringLiteral("Click to play from here. Drag to move it; drag an end to trim it."));
    setAccessibleName(block().part + QStringLiteral(", ") + m_memo.title + QStringLiteral(", ") +
                      blockSecondsText(block().end - block().start) + QStringLiteral(" seconds"));
    // Without tracking, move events come only while a button is held, and mouseMoveEvent() could
    // not change the cursor over the handles.
    setMouseTracking(true);
    BrandMenuCatcher::attach(this, [this](QPointF) { return menuItems(); });
    refreshShape();
}

DemoBlock DemoBlockView::shownBlock() const
{
    DemoBlock shown = block();
    if (m_trim) {
        shown.start = m_trim->first;
        shown.end = m_trim->second;
    }
    return shown;
}

void DemoBlockView::setLevels(std::vector<float> levels)
{
    m_memo.levels = std::move(levels);
    update();
}

// Runs after each trim step too, so the tile grows or shrinks under the pointer. Keep the sizes
// equal to those in sizeHint().
void DemoBlockView::refreshShape()
{
    setFixedSize(int(std::ceil(demoTileWidth(shownBlock(), interfaceScale()))), int(std::ceil(kBlockTileHeight * interfaceScale())));
    update();
}

QSize DemoBlockView::sizeHint() const
{
    return QSize(int(std::ceil(demoTileWidth(shownBlock(), interfaceScale()))), int(std::ceil(kBlockTileHeight * interfaceScale())));
}

// Walks outwards from the block, using up the drag distance tile by tile. A neighbour is passed
// once the distance left exceeds 10 points plus half its width; twice that is then taken off. With
// neighbours 100 wide at scale 1 the threshold is 60: a drag of 70 moves one place, and a drag of
// 200 moves two (200 > 60, then 80 > 60, then -40 stops). A `dx` of 0 passes nothing, and the ends
// of the list bound the result.
int DemoBlockView::moveTarget(double dx) const
{
    const double s = interfaceScale();
    int result = m_index;
    double r = std::abs(dx);
    const int step = dx > 0 ? 1 : -1;
    for (int i = m_index + step; i >= 0 && i < m_demo.blocks.size(); i += step) {
        const double t = 10 * s + demoTileWidth(m_demo.blocks[i], s) / 2;
        if (!(r > t))
            break;
        result = i;
        r -= 2 * t;
    }
    return result;
}

// Ten points of drag are one second, so at scale 1 a start at 12.0 dragged by 25 pixels becomes
// 14.5. Only the dragged bound is rounded to a tenth; the other comes back untouched. The start
// stays between 0 and 0.1 s before the end.
std::pair<double, double> DemoBlockView::trimPreview(double distance, bool atStart) const
{
    const double S = block().start;
    const double E = block().end;
    const double d = distance / (10 * interfaceScale());
    if (atStart)
        return {std::min(E - 0.1, std::max(0.0, blockTenth(S + d))), E};
    // Without a known duration the stored end is the limit, so the end can be pulled in but not
    // out. The outer max comes last, so a block keeps at least 0.1 s even where the limit is
    // lower.
    const double limit = m_memo.duration.value_or(E);
    return {S, std::max(S + 0.1, std::min(blockTenth(E + d), limit))};
}

double DemoBlockView::playFrom() const
{
    std::vector<double> lengths;
    for (const DemoBlock &b : m_demo.blocks)
        lengths.push_back(b.end - b.start);
    const std::vector<double> starts = DemoAudio::blockStarts(lengths);
    const double t = m_index < int(starts.size()) ? starts[size_t(m_index)] : 0.0;
    // The signal must carry a usable time, so a non-finite start becomes 0 and a negative one is
    // raised to 0.
    return std::isfinite(t) ? std::max(0.0, t) : 0.0;
}

BrandMenuItems DemoBlockView::menuItems()
{
    BrandMenuItem remove = BrandMenuItem::action(QStringLiteral("Remove"), BrandIcon::symbol(QStringLiteral("trash"), IconMove::wiggle),
                                                 [this] { Q_EMIT removeAsked(); });
    remove.destructive = true;
    return {BrandMenuItem::action(QStringLiteral("Swap take"),
                                  BrandIcon::symbol(QStringLiteral("arrow.triangle.2.circlepath"), IconMove::pop),
                                  [this] { Q_EMIT swapAsked(); }),
            BrandMenuItem::divider(), remove};
}

QString DemoBlockView::timeText() const
{
    const DemoBlock shown = shownBlock();
    return GoodBitsSection::clockText(shown.start) + QStringLiteral(" to ") + GoodBitsSection::clockText(shown.end) +
           QStringLiteral(" · ") + blockSecondsText(shown.end - shown.start) + QStringLiteral("s");
}

QRect DemoBlockView::startHandle() const
{
    return QRect(0, 0, int(std::round(kBlockHandleWidth * interfaceScale())), height());
}

QRect DemoBlockView::endHandle() const
{
    const int w = int(std::round(kBlockHandleWidth * interfaceScale()));
    return QRect(width() - w, 0, w, height());
}

// Places the tile from m_restingAt and not from where it is now, so repeated calls during one drag
// do not add up. Zero puts it back.
void DemoBlockView::showMoving(double dx)
{
    m_moving = dx;
    if (dx != 0) {
        raise(); // drawn above the other tiles while it moves
        move(m_restingAt + QPoint(int(std::round(dx)), 0));
    } else {
        move(m_restingAt);
    }
}

void DemoBlockView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // The start handle is tested first, so it wins where a very narrow tile makes the two strips
    // overlap.
    m_grab = startHandle().contains(at) ? Grab::startHandle : endHandle().contains(at) ? Grab::endHandle : Grab::tile;
    // Kept in global coordinates because the tile itself moves or resizes during the drag, which
    // would shift positions measured within it.
    m_pressedAt = event->globalPosition();
    m_dragging = false;
    m_restingAt = pos();
}

void DemoBlockView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grab == Grab::none) {
        const QPoint at = event->position().toPoint();
        if (startHandle().contains(at) || endHandle().contains(at))
            pointerShape(this, PointerShape::sideways);
        else
            unsetCursor();
        return;
    }
    const double dx = event->globalPosition().x() - m_pressedAt.x();
    const double dy = event->globalPosition().y() - m_pressedAt.y();
    const double distance = std::hypot(dx, dy);
    if (m_grab == Grab::tile) {
        if (!m_dragging && distance < kBlockMoveDragStart)
            return;
        // Stays set until the release, so coming back within the threshold does not turn the drag
        // into a click again.
        m_dragging = true;
        showMoving(dx);
        return;
    }
    if (!m_dragging && distance < kBlockTrimDragStart)
        return;
    m_dragging = true;
    m_trim = trimPreview(dx, m_grab == Grab::startHandle);
    refreshShape();
}

void DemoBlockView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_grab == Grab::none)
        return QWidget::mouseReleaseEvent(event);
    // The grab is cleared before any signal goes out, so the tile is already idle when the host
    // reacts.
    const Grab grab = std::exchange(m_grab, Grab::none);
    const bool dragged = std::exchange(m_dragging, false);
    const double dx = event->globalPosition().x() - m_pressedAt.x();
    if (grab == Grab::tile) {
        if (!dragged) {
            Q_EMIT played(playFrom());
            return;
        }
        const int target = moveTarget(dx);
        // Back to its resting place before `moved` is emitted: the tile does not reorder itself,
        // and a drag that ends on its own index must leave no trace.
        showMoving(0);
        if (target != m_index)
            Q_EMIT moved(target);
        return;
    }
    if (!dragged || !m_trim)
        return;
    // Copies the bounds, then emits while m_trim still holds them. The tile is used again after
    // the signal, so a host that rebuilds its tiles in response must delete this one later and not
    // at once, as DemoBuilderPage does.
    const auto [start, end] = *m_trim;
    Q_EMIT trimmed(start, end);
    m_trim.reset();
    refreshShape();
}

void DemoBlockView::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = rect();
    painter.fillPath(continuousRoundedRect(tile, 14 * s), Theme::card.in(this));
    strokeInside(painter, tile, 14 * s, 2 * s, Theme::ink.in(this));

    const DemoBlock shown = shownBlock();
    const QColor partFill = songColour(partColour(block().part));
    const QRectF inner = tile.adjusted(10 * s, 10 * s, -10 * s, -10 * s);
    // Running top edge: each part below draws at `y` and moves it down by its own height plus a
    // gap, so their order here is their order on the tile.
    double y = inner.top();

    // Part chip.
    const QFont chipFont = appFont(Face::instrumentSansBold, 13 * s);
    const QFontMetricsF chipMetrics(chipFont);
    const QString part = chipMetrics.elidedText(block().part, Qt::ElideRight, inner.width() - 12 * s);
    const QRectF chip(inner.left(), y, std::min(inner.width(), chipMetrics.horizontalAdvance(part) + 12 * s),
                      chipMetrics.height() + 4 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(partFill);
    painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter.setFont(chipFont);
    painter.setPen(blockChipInk(partFill));
    painter.drawText(chip, Qt::AlignCenter, part);
    y = chip.bottom() + 4 * s;

    // Memo title, then the times.
    const QFont titleFont = appFont(Face::instrumentSansSemiBold, 12 * s);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(Theme::ink.in(this));
    painter.drawText(QRectF(inner.left(), y, inner.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_memo.title, Qt::ElideRight, inner.width()));
    y += titleMetrics.height() + 4 * s;
    const QFont timeFont = appFont(Face::instrumentSansSemiBold, 11 * s);
    const QFontMetricsF timeMetrics(timeFont);
    QColor dim = Theme::ink.in(this);
    dim.setAlphaF(0.7f);
    painter.setFont(timeFont);
    painter.setPen(dim);
    drawTabularIn(painter, QRectF(inner.left(), y, inner.width(), timeMetrics.height()), Qt::AlignLeft, timeText());
    y += timeMetrics.height() + 4 * s;

    // The stretch of the memo's waveform, in the part's colour.
    const QRectF wave(inner.left(), y, inner.width(), std::min(40 * s, inner.bottom() - y));
    // With no known duration the stored end stands in, at least 1 s, so the time scale is never
    // zero and holds still during a trim.
    const double memoLength = m_memo.duration.value_or(std::max(1.0, block().end));
    if (wave.height() > 0)
        paintMiniWave(painter, wave, m_memo.levels, memoLength, shown.start, shown.end, partFill, Theme::ink.in(this), s);
}

} // namespace vellory
